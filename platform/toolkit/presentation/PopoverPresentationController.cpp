#include "platform/toolkit/presentation/PopoverPresentationController.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

// Catches touches that begin outside the panel.
class OutsideTouchView : public View {
public:
  explicit OutsideTouchView(std::weak_ptr<PresentationController> owner) : m_owner(std::move(owner)) {}
  void touchesBegan(const TouchSet&, const Event&) override {
    if (auto owner = m_owner.lock()) static_cast<PopoverPresentationController&>(*owner).outsideTouch();
  }

private:
  std::weak_ptr<PresentationController> m_owner;
};

// The panel's rounded background with its arrow, drawn around the presented view's frame.
class PopoverBackgroundView : public View {
public:
  Rect panel;       // in this view's coordinates
  Point arrowTip;   // in this view's coordinates
  unsigned direction = PopoverArrowDirection::Unknown;
  Color color = Color::white(0.97);

  void draw(QPainter& painter, const Rect&) override {
    QPainterPath path;
    path.addRoundedRect(panel.toQt(), PopoverPresentationController::kCornerRadius,
                        PopoverPresentationController::kCornerRadius);
    const double half = PopoverPresentationController::kArrowBase / 2;
    QPolygonF arrow;
    switch (direction) {
      case PopoverArrowDirection::Up:
        arrow << QPointF(arrowTip.x - half, panel.minY() + 1) << arrowTip.toQt() << QPointF(arrowTip.x + half, panel.minY() + 1);
        break;
      case PopoverArrowDirection::Down:
        arrow << QPointF(arrowTip.x - half, panel.maxY() - 1) << arrowTip.toQt() << QPointF(arrowTip.x + half, panel.maxY() - 1);
        break;
      case PopoverArrowDirection::Left:
        arrow << QPointF(panel.minX() + 1, arrowTip.y - half) << arrowTip.toQt() << QPointF(panel.minX() + 1, arrowTip.y + half);
        break;
      case PopoverArrowDirection::Right:
        arrow << QPointF(panel.maxX() - 1, arrowTip.y - half) << arrowTip.toQt() << QPointF(panel.maxX() - 1, arrowTip.y + half);
        break;
      default: break;
    }
    if (!arrow.isEmpty()) {
      QPainterPath arrowPath;
      arrowPath.addPolygon(arrow);
      path = path.united(arrowPath);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1.0));
    painter.setBrush(color.toQt(traitCollection()));
    painter.drawPath(path);
  }
};

}  // namespace

PopoverPresentationController::PopoverPresentationController(ViewController& presented)
    : PresentationController(presented, ModalPresentationStyle::Popover) {}

void PopoverPresentationController::setSourceView(View* view) {
  m_sourceView = view ? view->sharedAs<View>() : std::shared_ptr<View>();
}

void PopoverPresentationController::setPermittedArrowDirections(unsigned directions) {
  directions &= PopoverArrowDirection::Any;
  if (directions == 0) {
    CLog::Line("PopoverPresentationController: no arrow direction was permitted; any is taken");
    directions = PopoverArrowDirection::Any;
  }
  m_permitted = directions;
}

void PopoverPresentationController::setBackgroundColor(const std::optional<Color>& color) {
  if (color == m_backgroundColor) return;
  m_backgroundColor = color;
  if (auto background = std::dynamic_pointer_cast<PopoverBackgroundView>(m_background)) {
    background->color = color.value_or(Color::white(0.97));
    background->setNeedsDisplay();
  }
}

Rect PopoverPresentationController::anchorRectInWindow() const {
  if (BarButtonItem* item = barButtonItem())
    if (View* view = item->view(); view && view->window()) return view->convertRect(view->bounds(), nullptr);
  if (auto source = m_sourceView.lock()) {
    const Rect rect = m_sourceRect.isEmpty() && m_sourceRect.origin == Point() ? source->bounds() : m_sourceRect;
    return source->convertRect(rect, nullptr);
  }
  return Rect::null();
}

Rect PopoverPresentationController::placePanel(const Rect& bounds, const Rect& anchor, Size size, unsigned permitted,
                                               unsigned& direction) {
  const Rect area = bounds.insetBy(kMargin, kMargin);
  size.width = std::min(size.width, area.width());
  size.height = std::min(size.height, area.height());
  // Room on each side of the anchor for a panel and its arrow.
  const double roomBelow = area.maxY() - anchor.maxY() - kArrowHeight;
  const double roomAbove = anchor.minY() - area.minY() - kArrowHeight;
  const double roomRight = area.maxX() - anchor.maxX() - kArrowHeight;
  const double roomLeft = anchor.minX() - area.minX() - kArrowHeight;
  struct Choice {
    unsigned direction;
    double room;
    double needed;
  };
  const Choice choices[] = {{PopoverArrowDirection::Up, roomBelow, size.height},
                            {PopoverArrowDirection::Down, roomAbove, size.height},
                            {PopoverArrowDirection::Left, roomRight, size.width},
                            {PopoverArrowDirection::Right, roomLeft, size.width}};
  const Choice* chosen = nullptr;
  for (const Choice& c : choices)
    if ((permitted & c.direction) && c.room >= c.needed) {
      chosen = &c;
      break;
    }
  if (!chosen) {
    for (const Choice& c : choices)
      if ((permitted & c.direction) && (!chosen || c.room > chosen->room)) chosen = &c;
    if (!chosen) chosen = &choices[0];
  }
  direction = chosen->direction;
  const bool vertical = direction == PopoverArrowDirection::Up || direction == PopoverArrowDirection::Down;
  if (vertical)
    size.height = std::max(0.0, std::min(size.height, chosen->room));
  else
    size.width = std::max(0.0, std::min(size.width, chosen->room));
  auto clampTo = [](double value, double low, double high) { return std::max(low, std::min(value, high)); };
  Rect panel(0, 0, size.width, size.height);
  if (vertical) {
    panel.origin.x = clampTo(anchor.midX() - size.width / 2, area.minX(), area.maxX() - size.width);
    panel.origin.y = direction == PopoverArrowDirection::Up ? anchor.maxY() + kArrowHeight
                                                            : anchor.minY() - kArrowHeight - size.height;
  } else {
    panel.origin.y = clampTo(anchor.midY() - size.height / 2, area.minY(), area.maxY() - size.height);
    panel.origin.x = direction == PopoverArrowDirection::Left ? anchor.maxX() + kArrowHeight
                                                              : anchor.minX() - kArrowHeight - size.width;
  }
  return panel;
}

Rect PopoverPresentationController::frameOfPresentedViewInContainerView() const {
  const Rect bounds = m_container ? m_container->bounds() : Rect();
  Size size = m_presented->preferredContentSize();
  if (size.width <= 0 || size.height <= 0) size = Size(kDefaultWidth, kDefaultHeight);
  const Rect anchorInWindow = anchorRectInWindow();
  if (anchorInWindow.isNull()) {
    m_arrowDirection = PopoverArrowDirection::Unknown;
    return centredPanel(bounds, size);
  }
  const Rect anchor = m_container ? m_container->convertRectFrom(anchorInWindow, nullptr) : anchorInWindow;
  unsigned direction = PopoverArrowDirection::Unknown;
  const Rect panel = placePanel(bounds, anchor, size, m_permitted, direction);
  m_arrowDirection = direction;
  return panel;
}

void PopoverPresentationController::installChrome() {
  if (m_delegate && !m_prepared) m_delegate->prepareForPopoverPresentation(*this);
  m_prepared = true;
  if (anchorRectInWindow().isNull()) CLog::Line("PopoverPresentationController: no anchor; the popover is centred");
  auto catcher = std::make_shared<OutsideTouchView>(weak_from_this());
  catcher->setFrame(m_container->bounds());
  catcher->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  m_container->addSubview(catcher);
  m_dimming = catcher;
  auto background = std::make_shared<PopoverBackgroundView>();
  background->setFrame(m_container->bounds());
  background->setUserInteractionEnabled(false);
  background->color = m_backgroundColor.value_or(Color::white(0.97));
  const Rect panel = frameOfPresentedViewInContainerView();
  background->panel = panel;
  const Rect anchor = m_container->convertRectFrom(anchorRectInWindow(), nullptr);
  // The tip faces the anchor's middle, its base kept clear of the panel's rounded corners.
  auto alongX = [&] {
    return std::clamp(anchor.midX(), panel.minX() + kCornerRadius + kArrowBase / 2,
                      panel.maxX() - kCornerRadius - kArrowBase / 2);
  };
  auto alongY = [&] {
    return std::clamp(anchor.midY(), panel.minY() + kCornerRadius + kArrowBase / 2,
                      panel.maxY() - kCornerRadius - kArrowBase / 2);
  };
  switch (m_arrowDirection) {
    case PopoverArrowDirection::Up: background->arrowTip = Point(alongX(), panel.minY() - kArrowHeight); break;
    case PopoverArrowDirection::Down: background->arrowTip = Point(alongX(), panel.maxY() + kArrowHeight); break;
    case PopoverArrowDirection::Left: background->arrowTip = Point(panel.minX() - kArrowHeight, alongY()); break;
    case PopoverArrowDirection::Right: background->arrowTip = Point(panel.maxX() + kArrowHeight, alongY()); break;
    default: break;
  }
  background->direction = m_arrowDirection;
  m_container->addSubview(background);
  m_background = background;
}

std::shared_ptr<ViewControllerAnimatedTransitioning> PopoverPresentationController::defaultAnimator(bool presenting) {
  using Kind = DefaultTransitionAnimator::Kind;
  return std::make_shared<DefaultTransitionAnimator>(presenting ? Kind::FadeIn : Kind::FadeOut, m_background.get());
}

void PopoverPresentationController::presentationDidEnd() {
  if (View* view = m_presented->viewIfLoaded()) {
    view->setClipsToBounds(true);
    view->layer().setCornerRadius(kCornerRadius);
  }
}

void PopoverPresentationController::outsideTouch() {
  if (!m_presenting || isTransitioning() || m_presented->isBeingDismissed()) return;
  if (m_delegate && !m_delegate->popoverPresentationControllerShouldDismissPopover(*this)) return;
  auto keep = shared_from_this();
  m_presented->dismiss(true, [weak = std::weak_ptr<PresentationController>(keep)] {
    auto self = std::static_pointer_cast<PopoverPresentationController>(weak.lock());
    if (self && self->m_delegate) self->m_delegate->popoverPresentationControllerDidDismissPopover(*self);
  });
}

}  // namespace tk
