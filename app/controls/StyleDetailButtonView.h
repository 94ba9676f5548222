#pragma once

// The round switch of the detail chooser: a filled disc (grey until the holder colours it) in a container
// that gives the press its bounce, with two icons over it, each 8 points larger than the disc on every
// side. Hidden, the first icon shows the "detail" mark and the second is transparent; showing, both show
// the "detailDismiss" bar, turned by +45° and −45° and scaled by 0.9, so that together they form a cross.
//
// A press on the disc toggles showing 0.1 s after it starts (one toggle a press, however often the press
// is reported within that time): the container shrinks to 0.8 and springs back, the icons spring to their
// new state and block hears (showing, animated). A drag that starts on the disc and moves above the
// view's top edge is a pan: the first point above the edge reaches panDidBeginBlock, every later one
// panChangedBlock, and the release panDidFinishBlock with (0, 0); points are in the view's coordinates.
// A drag that stays at or below the top edge does nothing.
//
// setRotationAngle turns the icons (the holder turns them back when it turns the whole chooser). The
// views may outlive the holder in a window that still shows them. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

class StyleDetailButtonView;
using StyleDetailButtonViewPtr = std::shared_ptr<StyleDetailButtonView>;

class StyleDetailButtonView : public tk::View {
public:
  using Block = std::function<void(bool showing, bool animated)>;
  using PanBlock = std::function<void(const tk::Point& pointInView)>;
  using Completion = std::function<void(bool finished)>;

  // A press toggles this long after it starts.
  static constexpr double kPressDelay = 0.1;
  // The icons reach this far past the disc on every side.
  static constexpr double kIconOutset = 8.0;
  static constexpr double kPressedScale = 0.8;
  static constexpr double kCrossScale = 0.9;
  static constexpr double kPressDuration = 0.6;
  static constexpr double kIconDuration = 0.3;
  static constexpr double kSpringDamping = 0.8;
  static constexpr double kSpringVelocity = 3.0;

  explicit StyleDetailButtonView(const tk::Rect& frame = tk::Rect());
  ~StyleDetailButtonView() override;
  static StyleDetailButtonViewPtr make(const tk::Rect& frame = tk::Rect());

  // The disc's fill.
  tk::Color color() const;
  void setColor(const tk::Color& color);

  bool isShowing() const { return m_showing; }
  void setShowing(bool showing) { setShowing(showing, true); }
  // Stores the state and tells block; the icons are left as they are (toggleShowing changes them).
  void setShowing(bool showing, bool animated);
  void toggleShowing() { toggleShowing(true); }
  void toggleShowing(bool animated) { toggleShowing(animated, {}); }
  // Flips showing, bounces the disc and turns the icons; completion runs when the icons have settled.
  void toggleShowing(bool animated, Completion completion);
  const Block& block() const { return m_block; }
  void setBlock(Block block) { m_block = std::move(block); }

  // Whether a drag above the view is being followed.
  bool isPanning() const { return m_panning; }
  const PanBlock& panDidBeginBlock() const { return m_panDidBegin; }
  void setPanDidBeginBlock(PanBlock block) { m_panDidBegin = std::move(block); }
  const PanBlock& panChangedBlock() const { return m_panChanged; }
  void setPanChangedBlock(PanBlock block) { m_panChanged = std::move(block); }
  const PanBlock& panDidFinishBlock() const { return m_panDidFinish; }
  void setPanDidFinishBlock(PanBlock block) { m_panDidFinish = std::move(block); }

  double rotationAngle() const { return m_rotationAngle; }
  // Turns the icons' container to the angle (radians, clockwise on the screen).
  void setRotationAngle(double radians);

  // The touch handling of the disc: a press (after the delay), a drag at a point of the view, a release.
  void buttonTouched();
  void buttonDragged(const tk::Point& pointInView);
  void buttonTouchedUp();

  // The disc.
  const tk::ButtonPtr& button() const { return m_button; }
  // The container the press scales.
  const tk::ViewPtr& buttonContainerView() const { return m_buttonContainerView; }
  // The disc's first subview, holding the two icons; setRotationAngle turns it.
  const tk::ImageViewPtr& iconContainerView() const { return m_iconContainerView; }
  const tk::ImageViewPtr& firstIconView() const { return m_firstIcon; }
  const tk::ImageViewPtr& secondIconView() const { return m_secondIcon; }

  // The artwork: the resource images of these names, else drawn here.
  static tk::ImagePtr detailImage();
  static tk::ImagePtr detailDismissImage();

private:
  void pressBegan();

  bool m_showing = false;
  bool m_panning = false;
  double m_rotationAngle = 0.0;
  Block m_block;
  PanBlock m_panDidBegin;
  PanBlock m_panChanged;
  PanBlock m_panDidFinish;
  tk::ViewPtr m_buttonContainerView;
  tk::ButtonPtr m_button;
  tk::ImageViewPtr m_iconContainerView;
  tk::ImageViewPtr m_firstIcon;
  tk::ImageViewPtr m_secondIcon;
  // The name under which this switch's presses are debounced.
  std::string m_pressIdentifier;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
