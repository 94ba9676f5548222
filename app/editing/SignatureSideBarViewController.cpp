#include "app/editing/SignatureSideBarViewController.h"

#include <algorithm>

#include "app/utilities/AppAppearance.h"

SignatureSideBarViewController::SignatureSideBarViewController(std::weak_ptr<PigmoraSignatureView> editor)
    : m_editor(std::move(editor)) {}

std::shared_ptr<SignatureSideBarViewController> SignatureSideBarViewController::make(
    std::weak_ptr<PigmoraSignatureView> editor) {
  return std::make_shared<SignatureSideBarViewController>(std::move(editor));
}

void SignatureSideBarViewController::viewDidLoad() {
  // The pad is dark whatever the desktop's appearance: a white signature must show on it.
  view()->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  view()->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  view()->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  placeEditor();
}

void SignatureSideBarViewController::viewWillAppear(bool) { placeEditor(); }

void SignatureSideBarViewController::viewDidLayoutSubviews() { placeEditor(); }

void SignatureSideBarViewController::placeEditor() {
  std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock();
  if (editor == nullptr || !isViewLoaded()) return;
  editor->createSignatureGraphicsView();
  const tk::ViewPtr& editorView = editor->view();
  if (editorView->superview() != view().get()) view()->addSubview(editorView);
  // The editor keeps its own size, so a signature drawn here is as large as anywhere; the column shows it
  // scaled down to its width.
  const tk::Size pad = PigmoraSignatureView::padSize();
  const tk::Size size(pad.width, pad.height + PigmoraSignatureView::kToolbarHeight);
  const double width = std::max(1.0, view()->bounds().size.width - 2.0 * kInset);
  const double scale = width / size.width;
  editorView->setTransform(tk::AffineTransform::identity());
  editorView->setFrame(tk::Rect(0, 0, size.width, size.height));
  editorView->setTransform(tk::AffineTransform::makeScale(scale, scale));
  editorView->setCenter(tk::Point(kInset + width / 2.0, kInset + size.height * scale / 2.0));
}
