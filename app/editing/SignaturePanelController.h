#pragma once

// The desktop window's share of signing: it owns the signature side bar (MacSignatureCollectionViewController)
// and the list of saved signatures (SignatureSelectionTableViewController), installs the side bar's
// callbacks over the editing screen's signature mode and the settings, keeps the saved signatures and
// which one is current, and opens the capture window in which a new signature is drawn. Main thread.
//
// Rules:
// - The saved signatures live in the settings: signaturePointsCollection (one stored signature each),
//   signaturePointsCollectionSelectionIndex (the current entry) and signatureShouldShow (the switch).
// - Each time the editing screen enters signature mode: the editor's colour chooser goes into the side
//   bar (showing the current colour; its custom swatch opens the desktop colour panel), the list is
//   rebuilt from the settings (each picture drawn in white as a template, the pad's colour restored),
//   and the current signature is selected on the next main-queue turn. Leaving the mode hides the
//   colour panel.
// - Selecting entry i (inside the list) clears the painting's signature, makes i current and, while the
//   switch is on, hands entry i to the editor and places it on the painting; the settings are saved.
//   A current index outside the list clears the signature instead.
// - Deleting entry d (the list asks the user first): the current index goes one down when it is at least
//   d and not 0; entry d leaves the collection; an emptied collection clears the signature without
//   keeping its placement; the settings are saved and the current signature selected again.
// - Clearing keeps the signature's placement (rotation, scale, offsets, corner, normalised flag) unless
//   asked not to; turning the switch off clears the painting's signature and keeps the list.
// - A new signature is drawn in the capture window; Save stores it (nothing when the pad is empty),
//   appends it to the collection as the current entry, turns the switch on, posts kStateNotification
//   with this controller as object and selects it. Cancel and Save both select the current signature
//   again. Asking for a second window while one shows or is closing does nothing.

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>

#include "app/editing/MacSignatureCollectionViewController.h"
#include "app/editing/SignatureSelectionTableViewController.h"
#include "platform/toolkit/services/NotificationCenter.h"

class EditingScreenAdapter;
class PigmoraSignatureView;
class PigmoraEditSignatureModeController;
class MacSignatureViewController;

class SignaturePanelController : public std::enable_shared_from_this<SignaturePanelController> {
public:
  explicit SignaturePanelController(std::weak_ptr<EditingScreenAdapter> screen);
  ~SignaturePanelController();
  // Makes the side bar (its view loaded, on the dark side-bar background) with its callbacks installed.
  static std::shared_ptr<SignaturePanelController> make(std::weak_ptr<EditingScreenAdapter> screen);

  const std::shared_ptr<MacSignatureCollectionViewController>& panel() const { return m_panel; }
  // Null until signature mode was first entered.
  const std::shared_ptr<SignatureSelectionTableViewController>& table() const { return m_table; }
  // The capture window while it shows, else null.
  const std::shared_ptr<MacSignatureViewController>& captureWindow() const { return m_capture; }

  // Entering (true) or leaving (false) signature mode; the editing screen's edit-type notification calls it.
  void signatureViewWillShow(bool showing);

  // --- The saved signatures ---
  void createSignatureSelectionViewController();
  void selectOrCreateCurrentSignature();
  void selectCurrentSignature();
  void selectSignatureAtIndex(std::size_t index);
  // Whether a stored signature holds nothing: no bytes, bytes that do not decode, or no strokes (a
  // photographed signature is never empty).
  static bool signaturePointsEmpty(const QByteArray& points);
  // Runs the step and then puts the stored placement back as it was before it.
  static void preserveSignaturePlacement(const std::function<void()>& step);
  void clearSignature(bool withoutPlacement = false);

  // --- The capture window ---
  void newSignature();
  // Its Save: stores the drawn signature (see the rules), then the window closes.
  void storeNewSignature();
  void dismissCaptureWindow();

private:
  PigmoraEditSignatureModeController* signatureMode() const;
  PigmoraSignatureView* editor() const;
  bool signing() const;
  void installCallbacks();
  void signatureDeleted(int row);
  // The pictures of the saved signatures, drawn in white as templates.
  std::vector<tk::ImagePtr> renderSavedSignatures();

  std::weak_ptr<EditingScreenAdapter> m_screen;
  std::shared_ptr<MacSignatureCollectionViewController> m_panel;
  std::shared_ptr<SignatureSelectionTableViewController> m_table;
  std::shared_ptr<MacSignatureViewController> m_capture;
  tk::ViewPtr m_editorSuperview;
  bool m_selectingCurrentSignature = false;
  bool m_captureDismissing = false;
  tk::NotificationCenter::Token m_editTypeObserver = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
