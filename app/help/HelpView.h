#pragma once

// A help card: a small view controller showing a title, a line of explanation and a looping animation of
// the gesture or feature it explains. HelpView is the base of every card (HelpCardViews.h); the help
// presenter (HelpViewController) makes the card for a help type, puts its view into its rounded
// container, starts the animation by sending viewDidAppear and runs the card's present and dismiss
// animations on the container.
//
// Making a card (HelpView::make) loads its view at once, so that the card's viewDidLoad runs before make
// returns; then the view gets the appearance's non-adaptable background colour (in its dark variant: a card
// is light on dark in a window of either style) and rounded corners, and the label (when the card has one)
// the default font. The animation starts with viewDidAppear and loops
// until the card goes. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/utilities/AnimationUtility.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Label.h"

class HelpView : public tk::ViewController {
public:
  // The card's size: the animated area above, the texts below.
  static constexpr double kCardWidth = 260.0;
  static constexpr double kCardHeight = 264.0;
  static constexpr double kCornerRadius = 8.0;
  // Where the texts of a card with a title and a description go.
  static constexpr double kTitleTop = 142.0;
  static constexpr double kTitleHeight = 26.0;
  static constexpr double kTextMargin = 14.0;
  // The opacity of the card's own background.
  static constexpr double kBackgroundAlpha = 0.95;

  ~HelpView() override;

  // A new card of the class, its view loaded and styled (see the header comment).
  template <class Card, class... Arguments>
  static std::shared_ptr<Card> make(Arguments&&... arguments) {
    auto card = std::make_shared<Card>(std::forward<Arguments>(arguments)...);
    card->finishLoading();
    return card;
  }

  // The card's text label (the cards that have one, else null).
  const tk::LabelPtr& label() const { return m_label; }
  // The title and description under the animated area (the cards that have them, else null).
  const tk::LabelPtr& titleLabel() const { return m_titleLabel; }
  const tk::LabelPtr& descriptionLabel() const { return m_descriptionLabel; }

  // The colours the dots cycle through: the bright colours of the current colour analysis (none before
  // the first analysis).
  const std::vector<tk::Color>& colors() const { return m_colors; }
  void setColors(std::vector<tk::Color> colors);
  unsigned currentColor() const { return m_currentColor; }
  // The colour at currentColor, which then moves on (back to the first after the last); none without
  // colours.
  std::optional<tk::Color> nextColor();

  // Timing of one pass of the animations, set when the view loads.
  double duration = 0.0;
  double opacityInDuration = 0.0;
  double opacityOutDuration = 0.0;
  double delayBetweenRepeat = 0.0;

  // The container's colour while the card shows: the non-adaptable background at 0.95.
  virtual tk::Color defaultBackgroundColor() const;
  // Scale-in with bounce, and scale-out.
  const AnimationUtility::ViewAnimationBlock& defaultPresentAnimation() const;
  const AnimationUtility::ViewAnimationBlock& defaultDismissAnimation() const;

  void viewDidLoad() override;
  // Starts the card's loop.
  void viewDidAppear(bool animated) override;

  // Start the card's loop (the cards that have one).
  virtual void beginAnimation() {}

protected:
  HelpView() = default;
  // A card with a title and a description: its view gets them (addTitleAndDescription) as it loads.
  HelpView(const char* title, const char* description) : m_title(title), m_description(description) {}

  // A plain view of the card's size.
  void loadView() override;
  void setLabel(tk::LabelPtr label) { m_label = std::move(label); }
  // A label in the default font, white, centred, added to the card's view.
  tk::LabelPtr addLabel(const tk::Rect& frame, const std::string& text, int lines);
  // The title and description labels of most cards, under the animated area.
  void addTitleAndDescription(const std::string& title, const std::string& description);
  // A round dot of 32 points with a white border, filled with the colour (none: no fill).
  static tk::ViewPtr makeDot(const tk::Rect& frame, const std::optional<tk::Color>& color);
  // Stops the layer animations of every subview of the card's view and takes the subviews away.
  void removeAnimatedSubviews();

  tk::LabelPtr m_titleLabel;
  tk::LabelPtr m_descriptionLabel;

private:
  void finishLoading();

  tk::LabelPtr m_label;
  std::vector<tk::Color> m_colors;
  unsigned m_currentColor = 0;
  const char* m_title = nullptr;
  const char* m_description = nullptr;
};

using HelpViewPtr = std::shared_ptr<HelpView>;

// The texts of the cards, looked up in the translations with their English text.
std::string HelpLocalizedString(const char* english);
