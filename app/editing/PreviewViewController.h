#pragma once

// The small controller a previewed album item shows in (the home screen's previewing): its view holds
// the preview view (an image view of the item's picture), and it offers the actions it was given as the
// rows under the preview. Main thread.

#include <memory>
#include <vector>

#include "platform/toolkit/controllers/PreviewAction.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/View.h"

class PreviewViewController;
using PreviewViewControllerPtr = std::shared_ptr<PreviewViewController>;

class PreviewViewController : public tk::ViewController {
public:
  static PreviewViewControllerPtr make();

  // Not owned: the controller's view holds it.
  tk::View* previewView() const { return m_previewView.lock().get(); }
  // The controller's view becomes clear and flexible; view takes its bounds and is added to it.
  void setPreviewView(const tk::ViewPtr& view);

  const std::vector<tk::PreviewActionPtr>& customPreviewActionItems() const { return m_customPreviewActionItems; }
  void setCustomPreviewActionItems(std::vector<tk::PreviewActionPtr> items) {
    m_customPreviewActionItems = std::move(items);
  }
  // The custom items.
  std::vector<tk::PreviewActionPtr> previewActionItems() const override { return m_customPreviewActionItems; }

private:
  std::weak_ptr<tk::View> m_previewView;
  std::vector<tk::PreviewActionPtr> m_customPreviewActionItems;
};
