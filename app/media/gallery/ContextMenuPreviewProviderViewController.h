#pragma once

// The small controller that hosts the live preview of the gallery's context menu. Its view is clear and
// resizes with the menu; the previewing view (a picture, with a movie player or a Live Photo over it)
// sits inside a clear container of the same bounds. On every layout the layout block places the
// previewing view inside the bounds, and the preferred content size becomes the previewing view's size,
// so the menu's preview takes the picture's shape. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/View.h"

class ContextMenuPreviewProviderViewController;
using ContextMenuPreviewProviderViewControllerPtr = std::shared_ptr<ContextMenuPreviewProviderViewController>;

class ContextMenuPreviewProviderViewController : public tk::ViewController {
public:
  // (previewing view, the bounds of the controller's view).
  using LayoutBlock = std::function<void(tk::View& previewingView, const tk::Rect& bounds)>;

  ContextMenuPreviewProviderViewController();
  ~ContextMenuPreviewProviderViewController() override;
  static ContextMenuPreviewProviderViewControllerPtr make();

  // Not kept: the container that holds it in the controller's view does.
  tk::View* previewingView() const { return m_previewingView.lock().get(); }
  // The controller's view becomes clear and flexible; the previewing view takes its bounds with a clear
  // background, inside a clear, flexible container of the same bounds.
  void setPreviewingView(const tk::ViewPtr& view);
  const LayoutBlock& previewingLayoutBlock() const { return m_previewingLayoutBlock; }
  void setPreviewingLayoutBlock(LayoutBlock block) { m_previewingLayoutBlock = std::move(block); }

  // Runs the layout block with (previewing view, view bounds), then takes the previewing view's size as
  // the preferred content size.
  void layoutForPreview();
  void viewWillLayoutSubviews() override;

private:
  std::weak_ptr<tk::View> m_previewingView;
  LayoutBlock m_previewingLayoutBlock;
};
