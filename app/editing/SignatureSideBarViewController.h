#pragma once

// The signature panel of the desktop window's right column, as it stands until the signature side bar
// and the capture window exist: the signature editor of the editing screen at the top of the column, at
// its own size and shown scaled down to the column's width. The editor's toolbar clears, undoes,
// colours and finishes as everywhere; the placement happens on the painting. Main thread.

#include <memory>

#include "app/signature/PigmoraSignatureView.h"
#include "platform/toolkit/ViewController.h"

class SignatureSideBarViewController : public tk::ViewController {
public:
  static constexpr double kInset = 8.0;

  explicit SignatureSideBarViewController(std::weak_ptr<PigmoraSignatureView> editor);
  static std::shared_ptr<SignatureSideBarViewController> make(std::weak_ptr<PigmoraSignatureView> editor);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // Null when the editor has gone.
  std::shared_ptr<PigmoraSignatureView> editor() const { return m_editor.lock(); }

private:
  // Takes the editor's view in (it may have been shown elsewhere) and scales it to the column's width.
  void placeEditor();

  std::weak_ptr<PigmoraSignatureView> m_editor;
};
