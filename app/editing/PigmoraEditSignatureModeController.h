#pragma once

// The signature mode of the editing screen (edit type 3): it joins the signature editor
// (PigmoraSignatureView), the one placement controller of the run (PlacementViewController), the painting
// view's signature layer and the settings. After every change of the signature it shows the editor's
// drawing as an image placed over the painting (the overlay) and hands strokes, colour, aspect ratio and
// placement transform to the painting view; it stores the strokes and the placement in the settings and
// restores the strokes from there. Main thread.
//
// Rules:
// - While signing (edit type 3) the overlay shows the signature at alpha 0.9 with the placement frame,
//   and the painting is rendered without its signature layer; in every other mode the overlay is hidden
//   and the painting carries the signature at the stored placement. The layer is switched on only when
//   the edit type is not signing, so a render never shows the signature twice.
// - Each signature change stores the strokes (signaturePoints) and posts kSignatureDidSignNotification;
//   each placement stores rotation, scale, both offsets, corner and the normalised flag, in that order,
//   and posts kStateNotification with the editing screen as sender. The settings are then saved once the
//   changes pause (kSaveInterval on the clock), so a burst of changes is one write.
// - Stored placements in the old form (not normalised) are read as scale × k × 160 / P0 and offsets / P0;
//   they are written back in the new form at the next placement.
// - Without a signature the overlay goes, the layer is emptied and switched off, and the stored placement
//   returns to its defaults in the new form. Before the editor has its pad (no painting view yet, so the
//   stored signature was never taken up) a change does nothing: what is stored stays.
// - While signing, a drag over the painting places the signature: the content view neither zooms on a
//   double tap nor drags the painting.

#include <memory>

#include "app/editing/MacSignatureCollectionViewController.h"
#include "app/editing/PigmoraEditViewControllerServices.h"
#include "app/signature/PigmoraSignatureView.h"
#include "app/signature/PlacementViewController.h"
#include "platform/toolkit/values/Color.h"

class CameraGraphicsView;
class PigmoraEditViewController;

class PigmoraEditSignatureModeController final : public PigmoraEditSignatureMode,
                                                 public PigmoraSignatureViewDelegate,
                                                 public PlacementViewControllerDelegate {
public:
  static constexpr const char* kSignatureDidSignNotification = "kPigmoraEditViewControllerSignatureDidSignNotification";
  static constexpr const char* kStateNotification = MacSignatureCollectionViewController::kStateNotification;
  static constexpr double kOverlayAlpha = 0.9;
  static constexpr double kFadeDuration = 0.2;
  static constexpr double kDefaultOffset = 20.0;
  static constexpr double kSaveInterval = 0.5;
  static constexpr const char* kSaveIdentifier = "PigmoraEditSignatureModeController.save";

  // The mode of the screen; the editor is made at once (its pad when the screen's view first appears).
  explicit PigmoraEditSignatureModeController(PigmoraEditViewController& screen);
  ~PigmoraEditSignatureModeController() override;

  PigmoraSignatureView& editor() const { return *m_editor; }
  const std::shared_ptr<PigmoraSignatureView>& editorPointer() const { return m_editor; }
  // The one placement controller of the process (null before the first createSignatureView).
  static PlacementViewController* signaturePlacementViewController();

  // --- PigmoraEditSignatureMode ---
  void signatureViewDidLoad() override;
  void signatureViewWillAppear(bool animated) override;
  void signatureViewWillDisappear(bool animated) override;
  void refreshSignatureView(bool removeSpotlights) override;
  void setShouldResetSignature(bool reset) override;
  void resetSignatureColor(bool select) override;
  void setSignatureColor(const tk::Color& color) override;
  bool signatureEditorHasSignature() const override;
  void signatureEditorUndoTouched() override;
  void signatureEditorClearTouched() override;

  // --- The mode's steps ---
  void createSignatureView();
  // isSigning: the edit type is signature.
  void signatureViewDidSign();
  void signatureViewDidSign(bool isSigning);
  void signatureViewColorDidChange();
  void signatureViewDidTransform();
  void showPlacementViewAndRender(bool render);
  void hidePlacementViewAndRender(bool render);
  void addSpotlightToSignatureView();
  void removeSpotlightInSignatureView();
  void updateSpotlightInSignatureView();

  // --- PigmoraSignatureViewDelegate ---
  void pigmoraSignatureViewWillAppear(PigmoraSignatureView& editor) override;
  void pigmoraSignatureViewDidSign(PigmoraSignatureView& editor) override;
  void pigmoraSignatureViewColorDidChange(PigmoraSignatureView& editor, const tk::Color& color) override;
  void pigmoraSignatureViewDidDismiss(PigmoraSignatureView& editor) override;

  // --- PlacementViewControllerDelegate ---
  void placementViewControllerWillPlaceView(PlacementViewController& controller, tk::View* view) override;
  void placementViewControllerIsPlacingView(PlacementViewController& controller, tk::View* view) override;
  void placementViewControllerDidPlaceView(PlacementViewController& controller, tk::View* view) override;

  // The settings' defaults in the new form: scale k × 160 × 0.25 / P0, offsets 20 / P0.
  static double defaultNormalizedScale();
  static double defaultNormalizedOffset();

private:
  bool isSigning() const;
  CameraGraphicsView* painting() const;
  // The painting view's signature layer: on only when asked and not signing.
  void setSignatureLayerEnabled(bool enabled);
  void redrawPaintingFromCache();
  // The content view's double-tap zoom and its dragging of the painting: off while signing.
  void setContentDraggingEnabled(bool enabled);
  void scheduleSave();
  // While the user has picked no colour: the signature white over a dark painting, black over a light one,
  // judged by the painting (without its signature) under the placed signature. Whether the colour changed
  // (the pad and the editor take it without signing again).
  bool chooseContrastingDefaultColor();

  PigmoraEditViewController& m_screen;
  std::shared_ptr<PigmoraSignatureView> m_editor;
  bool m_spotlightShown = false;
  bool m_colorChanging = false;
};
