#include "app/media/gallery/ContextMenuPreviewProviderViewController.h"

#include "platform/toolkit/values/Color.h"

namespace {

constexpr unsigned kPreviewHostFlexibleSize = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;

}  // namespace

ContextMenuPreviewProviderViewController::ContextMenuPreviewProviderViewController() = default;

// The layout block may hold what the preview shows; it goes with the controller.
ContextMenuPreviewProviderViewController::~ContextMenuPreviewProviderViewController() {
  m_previewingLayoutBlock = nullptr;
}

ContextMenuPreviewProviderViewControllerPtr ContextMenuPreviewProviderViewController::make() {
  return std::make_shared<ContextMenuPreviewProviderViewController>();
}

void ContextMenuPreviewProviderViewController::setPreviewingView(const tk::ViewPtr& previewingView) {
  const tk::ViewPtr& host = view();
  host->setBackgroundColor(tk::Color::clear());
  host->setAutoresizingMask(kPreviewHostFlexibleSize);
  m_previewingView = previewingView;
  if (!previewingView) return;
  const tk::Rect bounds = host->bounds();
  tk::ViewPtr container = tk::View::make(bounds);
  container->setBackgroundColor(tk::Color::clear());
  container->setAutoresizingMask(kPreviewHostFlexibleSize);
  previewingView->setFrame(bounds);
  previewingView->setBackgroundColor(tk::Color::clear());
  container->addSubview(previewingView);
  host->addSubview(container);
}

void ContextMenuPreviewProviderViewController::layoutForPreview() {
  const tk::ViewPtr previewing = m_previewingView.lock();
  if (!previewing) return;
  if (m_previewingLayoutBlock) m_previewingLayoutBlock(*previewing, view()->bounds());
  setPreferredContentSize(previewing->bounds().size);
}

void ContextMenuPreviewProviderViewController::viewWillLayoutSubviews() {
  tk::ViewController::viewWillLayoutSubviews();
  layoutForPreview();
}
