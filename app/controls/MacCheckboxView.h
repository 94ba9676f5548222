#pragma once

// The desktop checkbox of the side-bar checkbox cells: a 19-point rounded push button at the view's left
// edge (4 points in, centred vertically), in the accent colour with a white check mark while checked and
// in a plain light (dark) fill while not, with a faint border. A click anywhere within 10 points of the
// box toggles it; the view takes the clicks, not the box. Every change of checked, by click or by code,
// is told to checkChanged; setting the current state again only redraws. A new checkbox is checked.
// Colours follow the interface style. Main thread.

#include <functional>
#include <memory>

#include "app/controls/MacButton.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

class MacCheckboxView;
using MacCheckboxViewPtr = std::shared_ptr<MacCheckboxView>;

class MacCheckboxView : public tk::View {
public:
  using CheckChanged = std::function<void(bool checked)>;

  static constexpr double kBoxSide = 19.0;
  static constexpr double kBoxInset = 4.0;
  static constexpr double kClickMargin = 10.0;
  static constexpr double kCornerRadius = 4.0;
  static constexpr double kCheckmarkSide = 11.02;

  explicit MacCheckboxView(const tk::Rect& frame = tk::Rect());
  static MacCheckboxViewPtr make(const tk::Rect& frame = tk::Rect());

  bool isChecked() const { return m_checked; }
  void setChecked(bool checked);

  const CheckChanged& checkChanged() const { return m_checkChanged; }
  void setCheckChanged(CheckChanged block) { m_checkChanged = std::move(block); }

  const MacButtonPtr& checkboxButton() const { return m_checkboxButton; }
  // Null while unchecked.
  const tk::ImageViewPtr& checkmarkImageView() const { return m_checkmarkImageView; }
  // Whether a click at point (the box's coordinates) toggles: within the box grown by 10 points.
  static bool togglesAt(const tk::Point& point);
  // The white check mark, drawn at scale 2 and kept.
  static tk::ImagePtr checkmarkImage();

  void layoutSubviews() override;
  void traitCollectionDidChange(const tk::TraitCollection& previous) override;

private:
  void initialize();
  void handleTapGesture(const tk::Point& pointInButton);
  void setCheckboxAppearance();

  bool m_checked = false;
  CheckChanged m_checkChanged;
  MacButtonPtr m_checkboxButton;
  tk::ImageViewPtr m_checkmarkImageView;
};
