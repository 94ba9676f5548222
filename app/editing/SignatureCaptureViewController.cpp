#include "app/editing/SignatureCaptureViewController.h"

#include <QCoreApplication>

#include <algorithm>

#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/Toolbar.h"

namespace {

std::string localized(const char* english) {
  return QCoreApplication::translate("Signature", english).toStdString();
}

tk::Size editorSize() {
  const tk::Size pad = PigmoraSignatureView::padSize();
  return tk::Size(pad.width, pad.height + PigmoraSignatureView::kToolbarHeight);
}

}  // namespace

SignatureCaptureViewController::SignatureCaptureViewController(std::weak_ptr<PigmoraSignatureView> editor)
    : m_editor(std::move(editor)) {}

SignatureCaptureViewController::~SignatureCaptureViewController() { returnEditor(); }

std::shared_ptr<SignatureCaptureViewController> SignatureCaptureViewController::make(
    std::weak_ptr<PigmoraSignatureView> editor) {
  auto capture = std::make_shared<SignatureCaptureViewController>(std::move(editor));
  capture->setModalPresentationStyle(tk::ModalPresentationStyle::FormSheet);
  capture->setPreferredContentSize(sheetSize());
  return capture;
}

tk::Size SignatureCaptureViewController::sheetSize() {
  const tk::Size editor = editorSize();
  const double width = kWidth - 2.0 * kInset;
  const double scale = editor.width > 0.0 ? width / editor.width : 1.0;
  return tk::Size(kWidth, kInset + editor.height * scale + kInset + kButtonHeight + kInset);
}

MacButtonPtr SignatureCaptureViewController::makeButton(const char* title, Block SignatureCaptureViewController::*block) {
  auto button = MacButton::make(tk::Rect(0.0, 0.0, kButtonWidth, kButtonHeight));
  button->setTitle(localized(title), tk::ControlState::Normal);
  button->addAction(tk::ControlEvents::TouchUpInside, [this, block](tk::Control&, const tk::Event*) {
    if (!(this->*block)) return;
    const Block run = this->*block;
    run();
  });
  view()->addSubview(button);
  return button;
}

void SignatureCaptureViewController::viewDidLoad() {
  // The pad is dark whatever the desktop's appearance: a white signature must show on it.
  view()->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  view()->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  m_clear = makeButton("Clear", &SignatureCaptureViewController::clearBlock);
  m_undo = makeButton("Undo", &SignatureCaptureViewController::undoBlock);
  m_cancel = makeButton("Cancel", &SignatureCaptureViewController::cancelBlock);
  m_save = makeButton("Save", &SignatureCaptureViewController::saveBlock);
  placeEditor();
}

void SignatureCaptureViewController::viewDidLayoutSubviews() { placeEditor(); }

void SignatureCaptureViewController::placeEditor() {
  if (!isViewLoaded()) return;
  const tk::Rect bounds = view()->bounds();
  const double width = std::max(1.0, bounds.size.width - 2.0 * kInset);
  const tk::Size size = editorSize();
  const double scale = width / size.width;
  if (std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock()) {
    editor->createSignatureGraphicsView();
    const tk::ViewPtr& editorView = editor->view();
    if (editorView->superview() != view().get()) {
      if (!m_lent) {
        tk::View* home = editorView->superview();
        m_editorHome = home ? home->sharedAs<tk::View>() : nullptr;
        m_lent = true;
      }
      view()->addSubview(editorView);
    }
    if (tk::Toolbar* toolbar = editor->toolbar()) toolbar->setHidden(true);
    editorView->setTransform(tk::AffineTransform::identity());
    editorView->setFrame(tk::Rect(0, 0, size.width, size.height));
    editorView->setTransform(tk::AffineTransform::makeScale(scale, scale));
    editorView->setCenter(tk::Point(kInset + width / 2.0, kInset + size.height * scale / 2.0));
  }
  const double y = bounds.size.height - kInset - kButtonHeight;
  if (m_clear) m_clear->setFrame(tk::Rect(kInset, y, kButtonWidth, kButtonHeight));
  if (m_undo) m_undo->setFrame(tk::Rect(2.0 * kInset + kButtonWidth, y, kButtonWidth, kButtonHeight));
  if (m_save) m_save->setFrame(tk::Rect(bounds.size.width - kInset - kButtonWidth, y, kButtonWidth, kButtonHeight));
  if (m_cancel) {
    m_cancel->setFrame(tk::Rect(bounds.size.width - 2.0 * (kInset + kButtonWidth), y, kButtonWidth, kButtonHeight));
  }
}

void SignatureCaptureViewController::returnEditor() {
  if (!m_lent) return;
  m_lent = false;
  std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock();
  if (!editor || !editor->isViewLoaded()) return;
  const tk::ViewPtr& editorView = editor->view();
  editorView->setTransform(tk::AffineTransform::identity());
  if (tk::Toolbar* toolbar = editor->toolbar()) toolbar->setHidden(false);
  editorView->removeFromSuperview();
  if (std::shared_ptr<tk::View> home = m_editorHome.lock()) home->addSubview(editorView);
  m_editorHome.reset();
}
