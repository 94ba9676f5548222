#include "app/editing/PreviewViewController.h"

#include "app/utilities/FlexibleSize.h"
#include "platform/toolkit/values/Color.h"

PreviewViewControllerPtr PreviewViewController::make() { return std::make_shared<PreviewViewController>(); }

void PreviewViewController::setPreviewView(const tk::ViewPtr& previewView) {
  const tk::ViewPtr& host = view();
  host->setBackgroundColor(tk::Color::clear());
  host->setAutoresizingMask(kFlexibleSize);
  m_previewView = previewView;
  if (!previewView) return;
  previewView->setFrame(host->bounds());
  host->addSubview(previewView);
}
