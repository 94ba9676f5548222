#include "app/utilities/PortraitAlignedView.h"

#include <numbers>

#include "app/utilities/DeviceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace {

double rotationForOrientation(int orientation) {
  switch (orientation) {
    case 2: return std::numbers::pi;
    case 3: return -std::numbers::pi / 2.0;
    case 4: return std::numbers::pi / 2.0;
    default: return 0.0;
  }
}

}  // namespace

PortraitAlignedView::PortraitAlignedView(const tk::Rect& frame) : tk::View(frame) {
  setAutoresizesSubviews(false);
  setClipsToBounds(false);
  setBackgroundColor(tk::Color::clear());
  tk::NotificationCenter::defaultCenter().addObserver(
      kOrientationDidChangeNotification, nullptr, [this](const tk::Notification&) { orientationChanged(); }, this);
}

PortraitAlignedView::~PortraitAlignedView() {
  tk::NotificationCenter::defaultCenter().removeObservers(this);
  if (m_alignedView != nullptr) {
    m_alignedView->removeFromSuperview();
    m_alignedView->setTransform(tk::AffineTransform());
    m_alignedView->setFrame(m_alignedViewFrame);
  }
}

PortraitAlignedViewPtr PortraitAlignedView::make(const tk::Rect& frame) {
  return std::make_shared<PortraitAlignedView>(frame);
}

PortraitAlignedViewPtr PortraitAlignedView::viewWithView(const tk::ViewPtr& view) {
  auto container = make(view != nullptr ? view->frame() : tk::Rect());
  container->setAlignedView(view);
  return container;
}

void PortraitAlignedView::setAlignedView(const tk::ViewPtr& view) {
  if (view == nullptr) {
    QV::Foundation::CLog::Line("PortraitAlignedView: no view to align");
    return;
  }
  m_alignedView = view;
  m_alignedViewFrame = view->frame();
  setFrame(m_alignedViewFrame);
  view->setFrame(view->bounds());
  addSubview(view);
  applyTransform();
}

void PortraitAlignedView::applyTransform() {
  if (m_alignedView == nullptr) return;
  m_alignedView->setTransform(tk::AffineTransform::makeRotation(rotationForOrientation(DeviceUtility::statusBarOrientation())));
  m_alignedView->setCenter(PositioningRectCenter(bounds()));
}

void PortraitAlignedView::orientationChanged() { applyTransform(); }

void PortraitAlignedView::layoutSubviews() {
  tk::View::layoutSubviews();
  applyTransform();
}
