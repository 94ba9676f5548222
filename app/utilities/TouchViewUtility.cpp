#include "app/utilities/TouchViewUtility.h"

#include "app/utilities/ApplicationUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"

namespace {

// Whether point (in layer's coordinates) lies in one of the stored views' frames.
bool insideStoredView(const tk::View& layer, const tk::Point& point) {
  for (const tk::ViewPtr& view : TouchViewUtility::sharedInstance().views()) {
    if (view == nullptr) continue;
    const tk::Rect frame = layer.convertRectFrom(view->frame(), view->superview());
    if (frame.contains(point)) return true;
  }
  return false;
}

}  // namespace

TouchViewUtility& TouchViewUtility::sharedInstance() {
  static TouchViewUtility s_instance;
  return s_instance;
}

void TouchViewUtility::presentTouchView(const tk::ViewPtr& view, const Views& views, TouchBlock touchBlock,
                                        bool requireManualDismiss) {
  TouchViewUtility& shared = sharedInstance();
  dismissTouchView();
  tk::Window* window = ApplicationUtility::keyWindow();
  if (view == nullptr || window == nullptr) {
    QV::Foundation::CLog::Line("TouchViewUtility: a touch view needs a view and a key window");
    return;
  }
  shared.m_requiresManualDismiss = requireManualDismiss;
  shared.m_touchBlock = std::move(touchBlock);
  shared.m_views = views;
  view->setFrame(window->bounds());
  shared.m_fullScreenTouchView = view;
  view->setUserInteractionEnabled(true);
  view->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  window->addSubview(view);
}

void TouchViewUtility::presentTouchPassthroughView(TouchBlock touchBlock, const Views& cancellingViews) {
  presentTouchView(TouchPassthroughView::make(), cancellingViews, std::move(touchBlock), false);
}

void TouchViewUtility::presentTouchPassthroughView(TouchBlock touchBlock, const tk::ViewPtr& cancellingView) {
  presentTouchPassthroughView(std::move(touchBlock), cancellingView != nullptr ? Views{cancellingView} : Views{});
}

void TouchViewUtility::presentTouchInterceptView(TouchBlock touchBlock, const Views& interceptViews,
                                                 bool requireManualDismiss) {
  presentTouchView(TouchInterceptView::make(), interceptViews, std::move(touchBlock), requireManualDismiss);
}

void TouchViewUtility::presentTouchInterceptView(TouchBlock touchBlock, const tk::ViewPtr& interceptView) {
  presentTouchInterceptView(std::move(touchBlock), interceptView != nullptr ? Views{interceptView} : Views{});
}

void TouchViewUtility::raiseTouchBlock(const tk::Point& point) {
  TouchViewUtility& shared = sharedInstance();
  if (shared.m_touchBlock) {
    TouchBlock block = shared.m_touchBlock;  // the block may present another layer
    block(point);
  }
  if (!shared.m_requiresManualDismiss) dismissTouchView();
}

void TouchViewUtility::dismissTouchView() {
  TouchViewUtility& shared = sharedInstance();
  if (tk::ViewPtr layer = shared.m_fullScreenTouchView.lock()) layer->removeFromSuperview();
  shared.m_fullScreenTouchView.reset();
  shared.m_touchBlock = nullptr;
  shared.m_views.clear();
  shared.m_requiresManualDismiss = false;
}

void TouchViewUtility::requireManualDismiss() { sharedInstance().m_requiresManualDismiss = true; }

tk::ViewPtr TouchViewUtility::touchView() { return sharedInstance().fullScreenTouchView(); }

std::shared_ptr<TouchPassthroughView> TouchPassthroughView::make(const tk::Rect& frame) {
  return std::make_shared<TouchPassthroughView>(frame);
}

bool TouchPassthroughView::pointInside(const tk::Point& point, const tk::Event* /*event*/) const {
  if (insideStoredView(*this, point)) {
    tk::MainQueue::async([point] { TouchViewUtility::raiseTouchBlock(point); });
    return true;
  }
  TouchViewUtility::raiseTouchBlock(point);
  return false;
}

std::shared_ptr<TouchInterceptView> TouchInterceptView::make(const tk::Rect& frame) {
  return std::make_shared<TouchInterceptView>(frame);
}

bool TouchInterceptView::pointInside(const tk::Point& point, const tk::Event* event) const {
  // The window hit-tests touches without an event; an event of another kind is not a touch.
  if (event != nullptr && event->type() != tk::Event::Type::Touches) return true;
  if (TouchViewUtility::sharedInstance().views().empty() || insideStoredView(*this, point))
    TouchViewUtility::raiseTouchBlock(point);
  return true;
}
