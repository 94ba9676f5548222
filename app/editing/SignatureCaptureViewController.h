#pragma once

// The window in which a new signature is drawn, presented as a sheet over the desktop window: the
// signature editor, lent by its owner for as long as the window shows, at the top at its own size scaled
// to the sheet's width (its own toolbar hidden meanwhile), and a row of buttons under it: Clear and Undo
// at the left, Cancel and Save at the right. Every button runs the closure its owner installs; an unset
// one does nothing. Returning the editor (returnEditor) puts its view back where it was, toolbar shown.
// Main thread.

#include <functional>
#include <memory>

#include "app/controls/MacButton.h"
#include "app/signature/PigmoraSignatureView.h"
#include "platform/toolkit/ViewController.h"

class SignatureCaptureViewController : public tk::ViewController {
public:
  static constexpr double kInset = 12.0;
  static constexpr double kWidth = 560.0;
  static constexpr double kButtonHeight = 28.0;
  static constexpr double kButtonWidth = 96.0;

  using Block = std::function<void()>;

  explicit SignatureCaptureViewController(std::weak_ptr<PigmoraSignatureView> editor);
  ~SignatureCaptureViewController() override;
  static std::shared_ptr<SignatureCaptureViewController> make(std::weak_ptr<PigmoraSignatureView> editor);

  Block cancelBlock;
  Block saveBlock;
  Block undoBlock;
  Block clearBlock;

  const MacButtonPtr& cancelButton() const { return m_cancel; }
  const MacButtonPtr& saveButton() const { return m_save; }
  const MacButtonPtr& undoButton() const { return m_undo; }
  const MacButtonPtr& clearButton() const { return m_clear; }
  // The size the sheet asks for: the editor scaled to kWidth, the buttons under it.
  static tk::Size sheetSize();

  // Puts the editor's view back into the view it came from (null when it came from nowhere).
  void returnEditor();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

private:
  void placeEditor();
  MacButtonPtr makeButton(const char* title, Block SignatureCaptureViewController::*block);

  std::weak_ptr<PigmoraSignatureView> m_editor;
  std::weak_ptr<tk::View> m_editorHome;
  bool m_lent = false;
  MacButtonPtr m_cancel;
  MacButtonPtr m_save;
  MacButtonPtr m_undo;
  MacButtonPtr m_clear;
};
