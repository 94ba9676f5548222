#pragma once

// The presentation of a popover: a panel of the presented controller's preferred content size next to
// an anchor (a bar-button item, or a source view and a rectangle in it), with an arrow pointing at the
// anchor. Main thread.
//
// Arrow: the first permitted direction, in the order up, down, left, right, whose panel fits inside the
// window less kMargin on every side (up: the panel hangs below the anchor, down: above it, left: to its
// right, right: to its left); when none fits, the permitted direction with the most room, the panel cut
// to that room. Along the other axis the panel is centred on the anchor and kept inside the window. The
// arrow is kArrowHeight deep and is drawn, with the panel's background, by a view behind the presented
// view (backgroundColor, a light grey unless set).
//
// Without an anchor the panel is centred in the window with no arrow (a log line). A touch that begins
// outside the panel asks the delegate (shouldDismiss) and dismisses the popover, animated; the delegate
// hears didDismiss after that dismissal. The default transition fades the popover in and out.

#include <memory>
#include <optional>

#include "platform/toolkit/presentation/PresentationController.h"
#include "platform/toolkit/values/Color.h"

namespace tk {

class BarButtonItem;
class PopoverPresentationController;

// The toolkit's arrow directions (bits).
struct PopoverArrowDirection {
  static constexpr unsigned Up = 1u << 0;
  static constexpr unsigned Down = 1u << 1;
  static constexpr unsigned Left = 1u << 2;
  static constexpr unsigned Right = 1u << 3;
  static constexpr unsigned Any = Up | Down | Left | Right;
  static constexpr unsigned Unknown = 0xFFFFFFFFu;
};

class PopoverPresentationControllerDelegate {
public:
  virtual ~PopoverPresentationControllerDelegate() = default;
  // Before the popover is placed; the anchor may still change.
  virtual void prepareForPopoverPresentation(PopoverPresentationController&) {}
  virtual bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) { return true; }
  // After a dismissal by a touch outside (not after one by code).
  virtual void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) {}
};

class PopoverPresentationController : public PresentationController {
public:
  static constexpr double kArrowHeight = 13.0;
  static constexpr double kArrowBase = 26.0;
  static constexpr double kMargin = 10.0;
  static constexpr double kCornerRadius = 13.0;
  static constexpr double kDefaultWidth = 320.0;
  static constexpr double kDefaultHeight = 480.0;

  explicit PopoverPresentationController(ViewController& presented);

  // --- Anchor ---
  View* sourceView() const { return m_sourceView.lock().get(); }
  void setSourceView(View* view);
  const Rect& sourceRect() const { return m_sourceRect; }
  void setSourceRect(const Rect& rect) { m_sourceRect = rect; }
  BarButtonItem* barButtonItem() const { return m_barButtonItem.lock().get(); }
  void setBarButtonItem(const std::shared_ptr<BarButtonItem>& item) { m_barButtonItem = item; }
  unsigned permittedArrowDirections() const { return m_permitted; }
  // No direction at all is taken as any, with a log line.
  void setPermittedArrowDirections(unsigned directions);
  // The direction chosen when the popover was placed; Unknown before.
  unsigned arrowDirection() const { return m_arrowDirection; }
  // The anchor rectangle in window coordinates, or null when there is none.
  Rect anchorRectInWindow() const;

  const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
  void setBackgroundColor(const std::optional<Color>& color);
  PopoverPresentationControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(PopoverPresentationControllerDelegate* delegate) { m_delegate = delegate; }

  // Where a panel of size goes in bounds (window coordinates) for an anchor, and its arrow direction.
  static Rect placePanel(const Rect& bounds, const Rect& anchor, Size size, unsigned permitted, unsigned& direction);

  Rect frameOfPresentedViewInContainerView() const override;

  // Run by the view that catches touches outside the panel.
  void outsideTouch();

protected:
  void installChrome() override;
  std::shared_ptr<ViewControllerAnimatedTransitioning> defaultAnimator(bool presenting) override;
  void presentationDidEnd() override;

private:
  std::weak_ptr<View> m_sourceView;
  Rect m_sourceRect;
  std::weak_ptr<BarButtonItem> m_barButtonItem;
  unsigned m_permitted = PopoverArrowDirection::Any;
  mutable unsigned m_arrowDirection = PopoverArrowDirection::Unknown;
  std::optional<Color> m_backgroundColor;
  PopoverPresentationControllerDelegate* m_delegate = nullptr;
  std::shared_ptr<View> m_background;
  bool m_prepared = false;
};

}  // namespace tk
