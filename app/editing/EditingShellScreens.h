#pragma once

// The editing screen as the desktop window sees it (the shell's EditingScreen), and the set of screens
// the window is built from with the real editing screen in it: the selection side bars list the items
// of the editing screen made last (MacSelectionCollectionViewController), the adjustment side bar drives the
// catalogue's adjustments of its painting, and the crop side bar is the crop panel
// (MacCropCollectionViewController), the signature panel is the signature side bar with the saved
// signatures of that screen (SignaturePanelController). The side bars not built yet still come from the
// shell's default set.
// The screen's presets are the catalogue's (CatalogueEditPresets). Main thread.

#include <deque>
#include <functional>
#include <memory>

#include "app/editing/EditingShareHost.h"
#include "app/shell/EditingScreen.h"
#include "app/shell/ShellScreens.h"
#include "platform/toolkit/services/NotificationCenter.h"

class PigmoraEditViewController;
class PigmoraViewController;
class PigmoraEditSignatureModeController;
class EditingSelectionStrip;
class CropViewController;
class CropViewNavigationController;
class CropPresentationTransition;
class SignaturePanelController;
namespace tk {
class NavigationController;
}

class EditingScreenAdapter final : public EditingScreen {
public:
  // Around the editing screen given (a new one when null), with its selection strip; the screen becomes
  // the shared one when its view loads.
  explicit EditingScreenAdapter(std::shared_ptr<PigmoraEditViewController> screen = nullptr);
  ~EditingScreenAdapter() override;

  PigmoraEditViewController& screen() { return *m_screen; }
  const std::shared_ptr<PigmoraEditViewController>& screenPointer() const { return m_screen; }
  EditingSelectionStrip& selectionStrip() { return *m_strip; }
  // The screen's signature mode and its editor.
  PigmoraEditSignatureModeController& signatureMode() { return *m_signatureMode; }

  // The screen's toolbar panel leaves it and the strip gives its entries up to the side bars.
  void useWindowLayout() override;
  tk::ViewControllerPtr viewController() override;
  // The screen's window strip of edit-type buttons; null before useWindowLayout (the screen keeps its
  // buttons in its own panel then).
  tk::ViewPtr editTypeStrip() override;
  EditType editType() const override;
  void setEditType(EditType editType) override;
  void setEditTypeChangedHandler(EditTypeChanged handler) override { m_editTypeChanged = std::move(handler); }
  void clearAndSetFullSizeImage(const tk::ImagePtr& image, const std::string& imageName, const QVariantMap& metadata,
                                std::function<void()> completion) override;
  bool hasImage() const override;
  void resetAdjustments() override;
  void preparePainting() override;
  void redrawPainting() override;
  void redrawPaintingFinish() override;
  tk::ImagePtr sourcePicture() const override;
  // A token of the adapter's own, made afresh for every picture handed over (the screen answers every
  // sourcePicture with a new image over its kept copy).
  std::shared_ptr<const void> pictureToken() const override;
  std::string imageName() const override;
  QVariantMap imageMetadata() const override;
  QByteArray imageData() const override;
  void setProjectPicture(const tk::ImagePtr& image, const std::string& imageName, const QByteArray& imageData,
                         const QVariantMap& metadata, std::function<void()> completion) override;
  // The screen has no way to drop its picture yet: the parked full-resolution picture and the caches go,
  // and hasImage answers false until the next picture; the painting view keeps its last frame (the
  // window covers it with the load-photo view).
  void clearPicture() override;
  // The content controller's zoomable view around the painting.
  ContentView* zoomableContentView() const override;
  // The content controller's view.
  tk::View* dropTargetView() override;
  // The ground: the zoomable view's scroll view and the content controller's view (applied again to a
  // content controller made later, when a picture is put in place).
  void setGraphicsBackgroundColor(const tk::Color& color) override;
  // The editor's Done, while the screen is signing.
  bool endSignatureEditing() override;
  bool foldOverlays() override;
  void setShowSignatureHandles(bool show, bool animated) override;
  // The editor's colour; setting it makes it the editor's own colour (not the automatic one).
  std::optional<tk::Color> signatureColor() const override;
  void setSignatureColor(const tk::Color& color) override;
  // Through the window's signature panel when it has one (the saved signatures follow), else straight
  // into the editor and onto the painting.
  void showStoredSignature() override;
  void setSignaturePanel(std::weak_ptr<SignaturePanelController> panel) { m_signaturePanel = std::move(panel); }
  void setDetailLevel(int level) override;
  // The painting view shows the picture unpainted while show is true.
  void setShowOriginal(bool show) override;
  bool showsOriginal() const override;
  // Kept and handed to every painting view the screen makes.
  void setRenderActivityHandlers(std::function<void()> began, std::function<void()> finished) override;
  // The painting view's movie.
  bool holdsMovie() const override;
  bool playsMovie() const override;
  bool processesMovie() const override;
  void playMovie() override;
  void stopMovie() override;
  void cancelMovieProcessing() override;
  // The painting view's current painting (from its cached painting), drawn at the preview's size.
  tk::ImagePtr paintingPreview(double side) override;
  // Behind a cover that dims the screen and holds its input, without an indicator of its own (the caller,
  // the exporter, shows the progress); a request made while the cover is up waits for it to go.
  void processedFullSizedImage(std::function<void(tk::ImagePtr)> completion) override;
  // Through the painting view's movie painter, with its progress told as a painted movie's is.
  void paintMovie(const std::shared_ptr<VideoAsset>& movie, PaintedMovieCompletion completion) override;
  std::shared_ptr<ShareViewController> prepareShareScreen(const tk::ImagePtr& image, const QVariantMap& metadata,
                                                          const tk::ImagePtr& processedImage) override;
  // The share screen made last (null before the first share).
  const std::shared_ptr<ShareViewController>& shareScreen() const { return m_share; }

  // --- Crop ---
  // The one crop screen (made on first use, rotation offset enabled): its Crop replaces the picture by
  // the cropped, scaled and turned one, keeping style, adjustments and signature, as one step of the undo
  // history; Crop and Cancel take it away. Every other change of picture empties it, so that it takes the
  // next picture when shown, and the history forgets the crops of the picture that went.
  const std::shared_ptr<CropViewController>& cropScreen();
  // The crop the crop screen holds for the picture on screen (its accepted crop, while it keeps the
  // uncropped picture); none while the whole picture shows. What the undo states record.
  std::optional<PictureCrop> pictureCrop() const;
  // An undone or redone crop: the crop screen takes the crop (none: the whole picture; a crop screen
  // still open closes as Cancel closes it) and the painting takes the uncropped picture cut with it.
  // Nothing changes without an uncropped picture.
  void showPictureCrop(const std::optional<PictureCrop>& crop);
  // Embedded over the painting without its bars, in a navigation container of its own, after a short
  // flight of the painting onto the crop rectangle (CropPresentationTransition) while the crop screen
  // fades in; it reports isAnimatingPresentation during the flight. Crop and Cancel send the picture
  // back onto the painting while the crop screen fades out (without animations or a window, it goes at
  // once).
  void presentCropScreen() override;
  // From the call to present until Crop or Cancel, the flight included.
  bool cropScreenShowing() const;
  // Whether a flight to or from the crop screen is under way.
  bool cropScreenAnimating() const;
  // Ends a flight under way at once, as if it had run out.
  void finishCropTransition();
  // Ends the flight to the crop screen first.
  void endCropScreen(bool apply) override;
  bool cropScreenUpdatingPicture() const override { return m_cropUpdatingImage; }
  // The flight under way, or null.
  const std::shared_ptr<CropPresentationTransition>& cropTransition() const { return m_cropTransition; }
  std::optional<PictureCrop> acceptedCrop(tk::ImagePtr* uncropped) const override;
  tk::ImagePtr croppedPicture(const tk::ImagePtr& uncropped, const PictureCrop& crop) const override;
  void restoreCrop(const tk::ImagePtr& uncropped, const PictureCrop& crop) override;

private:
  // Hands the picture to the screen (animated: behind the screen's own painting cover).
  void putPicture(const tk::ImagePtr& image, const std::string& imageName, const QByteArray& imageData,
                  const QVariantMap& metadata, bool animated, std::function<void()> completion);
  // Puts a picture cut from the crop screen's uncropped one in place as the same work: the crop screen
  // keeps its picture, the history is not reset and no question is asked about a painting of our own.
  void showCroppedPicture(const tk::ImagePtr& picture);
  // Takes the crop screen away; the flying picture is the one given, else the painting.
  void dismissCropScreen(const tk::ImagePtr& flyingPicture);
  // Puts the ground set last on the content controller's views, when it has them.
  void applyGraphicsBackgroundColor();
  void applyRenderActivityHandlers();

  std::shared_ptr<PigmoraEditViewController> m_screen;
  std::shared_ptr<EditingSelectionStrip> m_strip;
  std::shared_ptr<PigmoraEditSignatureModeController> m_signatureMode;
  EditTypeChanged m_editTypeChanged;
  tk::NotificationCenter::Token m_observer = 0;
  bool m_cleared = false;
  std::shared_ptr<const int> m_pictureToken;
  bool m_processing = false;
  std::deque<std::function<void(tk::ImagePtr)>> m_waitingForCover;
  std::shared_ptr<CropViewController> m_crop;
  std::shared_ptr<CropViewNavigationController> m_cropContainer;
  std::shared_ptr<CropPresentationTransition> m_cropTransition;
  bool m_cropUpdatingImage = false;
  std::weak_ptr<SignaturePanelController> m_signaturePanel;
  std::unique_ptr<EditingShareHost> m_shareHost;
  std::shared_ptr<ShareViewController> m_share;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class EditingShellScreens final : public ShellScreens {
public:
  EditingShellScreens();

  // The home screen, which owns the editing screen.
  const std::shared_ptr<PigmoraViewController>& homeScreen() const { return m_home; }
  // The first editing screen made is the home screen's; later ones are new screens of their own.
  EditingScreenPtr makeEditingScreen() override;
  // The home screen, holding the prompt.
  tk::ViewControllerPtr makeHomeScreen(const MacLoadPhotoViewControllerPtr& prompt) override;
  // The list of the editing screen made last, with the favourites the settings keep for the type; the
  // default panel when there is no such screen or the type has no list.
  tk::ViewControllerPtr makeSelectionSideBar(EditType editType, const std::string& name) override;
  // The adjustment side bar over the catalogue's controls (rendering through the editing screen made
  // last, its defaults following that screen's style); the crop panel, and the signature side bar over
  // that screen's signature mode.
  tk::ViewControllerPtr makeRightSideBar(RightSideBar sideBar) override;

private:
  std::shared_ptr<ShellScreens> m_defaults;
  std::shared_ptr<PigmoraViewController> m_home;
  bool m_homeEditingScreenTaken = false;
  std::weak_ptr<EditingScreenAdapter> m_lastScreen;
  // The window's signature side bar and its saved signatures.
  std::shared_ptr<SignaturePanelController> m_signaturePanel;
};
