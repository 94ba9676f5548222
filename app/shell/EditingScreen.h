#pragma once

// What the desktop window needs of the editing screen: the controller to host in the middle column, the
// strip of edit-type buttons shown over the selection list, the edit type, the call that hands it a
// picture, and the switch to the window's layout. The editing screens are a higher floor than the shell: they implement this interface and the
// window sees nothing else of them. Main thread.
//
// The project and export commands read the picture back (as it was handed over, with its name, metadata
// and file bytes), put a saved project's picture back with its file bytes, clear it when a project closes,
// and ask for the finished painting at the picture's full size. These have safe defaults (no picture,
// nothing painted) for screens that do not keep them.
//
// Edit types: 0 style ("Paint"), 1 colour ("Color"), 2 canvas ("Canvas"), 3 signature, 4 adjust.

#include <QByteArray>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/media/VideoAsset.h"
#include "app/utilities/AppConstants.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

class ContentView;

// A crop of a picture: a rectangle relative to it (fractions of its width and height; empty means the
// whole picture), a quarter-turn angle (0, pi/2, pi, 3pi/2, clockwise on screen) and an offset angle
// within -pi/4...+pi/4 about its centre.
struct PictureCrop {
  tk::Rect relativeRect;
  double rotationAngle = 0.0;
  double rotationOffsetAngle = 0.0;
};

class ShareViewController;

class EditingScreen {
public:
  using EditTypeChanged = std::function<void(EditType editType)>;

  virtual ~EditingScreen() = default;

  // The screen gives up the parts the window replaces: whatever it keeps for a tablet layout (a bottom
  // panel of lists and buttons, a navigation bar with undo, redo and share) leaves it, and its painting
  // fills its view at any size. The window calls this once, before it asks for the strip or the
  // controller. A screen without such parts does nothing.
  virtual void useWindowLayout() {}
  // The controller whose view fills the middle column.
  virtual tk::ViewControllerPtr viewController() = 0;
  // The strip of edit-type buttons that the window puts at the top of the selection column (its frame's
  // height is kept), or null when the screen has none.
  virtual tk::ViewPtr editTypeStrip() = 0;

  virtual EditType editType() const = 0;
  // Switches the edit type; the change handler hears of it.
  virtual void setEditType(EditType editType) = 0;
  // Called after every change of the edit type, whoever made it.
  virtual void setEditTypeChangedHandler(EditTypeChanged handler) = 0;

  // Replaces the picture (an unpainted photo as read from its file) and calls completion once the
  // screen shows it.
  virtual void clearAndSetFullSizeImage(const tk::ImagePtr& image, const std::string& imageName,
                                        const QVariantMap& metadata, std::function<void()> completion) = 0;
  virtual bool hasImage() const = 0;

  // --- Adjustments ---
  // Every adjustment and the style, colour and canvas strengths go back to their defaults (the screen
  // queues the render work). A screen without adjustments does nothing.
  virtual void resetAdjustments() {}
  // Draws the painting again from the picture, not from the cached texture. Nothing without a painting.
  virtual void redrawPainting() {}
  // Gets the painting ready while nothing else is asked of it (its programs and fixed textures made by
  // painting a small picture once, off the main thread), so that the first photo's painting does not wait
  // for them. Called once the window shows; a screen without painting does nothing.
  virtual void preparePainting() {}
  // Draws the painting again from its cached painting, for a change that acts only in the painting's
  // finish (Adjustment1D::actsOnFinish); a screen without such a cache draws it again in full.
  virtual void redrawPaintingFinish() { redrawPainting(); }

  // --- Projects and export ---
  // The picture as it was handed over (full resolution, uncropped), or null without one.
  virtual tk::ImagePtr sourcePicture() const { return nullptr; }
  // Stands for the picture on screen: the same object for as long as the screen shows that picture,
  // another one for every picture handed over later (an applied crop's too); null without a picture.
  // Asking costs nothing and reads no pixels. The default is the source picture itself, for screens
  // that hand back the picture object they were given.
  virtual std::shared_ptr<const void> pictureToken() const { return sourcePicture(); }
  virtual std::string imageName() const { return {}; }
  virtual QVariantMap imageMetadata() const { return {}; }
  // The bytes of the picture's file when the screen keeps them; empty otherwise.
  virtual QByteArray imageData() const { return {}; }
  // Replaces the picture as clearAndSetFullSizeImage does, keeping the file's bytes with it.
  virtual void setProjectPicture(const tk::ImagePtr& image, const std::string& imageName, const QByteArray& imageData,
                                 const QVariantMap& metadata, std::function<void()> completion) {
    (void)imageData;
    clearAndSetFullSizeImage(image, imageName, metadata, std::move(completion));
  }
  // The painting as it shows (signature included) drawn to fit in a square of the side, keeping the
  // picture's aspect and never larger than the picture; null without a painting.
  virtual tk::ImagePtr paintingPreview(double side) {
    (void)side;
    return nullptr;
  }
  // Lets the picture go: hasImage answers false until the next one.
  virtual void clearPicture() {}
  // The view pictures, movies and projects are dropped on and the painting is dragged from (the
  // painting's content view); null when the screen has none.
  virtual tk::View* dropTargetView() { return nullptr; }
  // The finished painting at the picture's full size. completion runs once, on the main queue, with null
  // when nothing could be drawn or the work was cancelled.
  virtual void processedFullSizedImage(std::function<void(tk::ImagePtr)> completion) {
    if (completion) completion(nullptr);
  }
  // Paints a movie other than the picture's own (a Live Photo's movie) with the painting's present
  // settings, the way the export of a painted movie paints its frames. completion runs once, on the main
  // queue, with the painted movie (a file of the private temporary folder, the receiver's to give up) or
  // null when none was made (cancelled: the user stopped it). The default paints nothing.
  using PaintedMovieCompletion = std::function<void(std::shared_ptr<VideoAsset> painted, bool cancelled)>;
  virtual void paintMovie(const std::shared_ptr<VideoAsset>& movie, PaintedMovieCompletion completion) {
    (void)movie;
    if (completion) completion(nullptr, false);
  }

  // --- Sharing ---
  // The share screen, made on the first request and kept for the screen's life, handed the painting to
  // show (the preview-sized painting, or a picture painted earlier), the picture's metadata and, when
  // given, the painting already made for sharing. Null for a screen without one.
  virtual std::shared_ptr<ShareViewController> prepareShareScreen(const tk::ImagePtr& image, const QVariantMap& metadata,
                                                                  const tk::ImagePtr& processedImage) {
    (void)image, (void)metadata, (void)processedImage;
    return nullptr;
  }

  // --- Crop ---
  // Shows the crop screen over the painting, on the picture as it was handed over the first time (the
  // crop screen keeps its accepted crop until another picture comes). Nothing for a screen without one.
  virtual void presentCropScreen() {}
  // Takes the crop screen away when it shows: with apply, a crop the picture is or was given replaces
  // the picture (style, adjustments and signature stay); otherwise the crop is cancelled.
  virtual void endCropScreen(bool apply) { (void)apply; }
  // True while an applied crop is putting its picture in place (the picture change it causes is the
  // crop's own, not another picture).
  virtual bool cropScreenUpdatingPicture() const { return false; }
  // The accepted crop of the picture shown, with the uncropped picture, when it is cropped.
  virtual std::optional<PictureCrop> acceptedCrop(tk::ImagePtr* uncropped) const {
    (void)uncropped;
    return std::nullopt;
  }
  // The picture cut, turned and scaled back to its size by the crop (the picture itself without a way
  // to crop).
  virtual tk::ImagePtr croppedPicture(const tk::ImagePtr& uncropped, const PictureCrop& crop) const {
    (void)crop;
    return uncropped;
  }
  // After a cropped project's picture was shown: the crop screen takes the uncropped picture and the crop.
  virtual void restoreCrop(const tk::ImagePtr& uncropped, const PictureCrop& crop) {
    (void)uncropped;
    (void)crop;
  }

  // --- The window's zoom, detail and compare commands ---
  // The zoomable view around the painting (its zoom scales), or null when the screen has none; the zoom
  // commands are disabled without one.
  virtual ContentView* zoomableContentView() const { return nullptr; }
  // Paints the picture again at the detail level (0 coarse to 4 finest; AppConstants::detailLevel reads
  // it back). A screen without painting keeps the level only.
  virtual void setDetailLevel(int level) { AppConstants::setDetailLevel(level); }
  // Shows the original picture in place of the painting while show is true.
  // Render activity: while set, the painting shows no activity indicator of its own while it renders and
  // calls began when a render's activity starts and finished when it ends (main thread); empty handlers
  // give the painting its own indicator back. A screen without a painting view only keeps them.
  virtual void setRenderActivityHandlers(std::function<void()> began, std::function<void()> finished) {
    m_renderActivityBegan = std::move(began);
    m_renderActivityFinished = std::move(finished);
  }
  const std::function<void()>& renderActivityBegan() const { return m_renderActivityBegan; }
  const std::function<void()>& renderActivityFinished() const { return m_renderActivityFinished; }
  virtual void setShowOriginal(bool show) { m_showOriginal = show; }
  // Folds whatever the screen has unfolded over the painting (the detail arc), as Escape does. False
  // when nothing was unfolded.
  virtual bool foldOverlays() { return false; }
  virtual bool showsOriginal() const { return m_showOriginal; }

  // --- The painting's movie (Escape and Space) ---
  // Whether the painting view holds a movie, plays it, or is painting it for an export. A screen without
  // movies holds none.
  virtual bool holdsMovie() const { return false; }
  virtual bool playsMovie() const { return false; }
  virtual bool processesMovie() const { return false; }
  // Plays or stops the movie held; nothing without one.
  virtual void playMovie() {}
  virtual void stopMovie() {}
  // Stops the painting of the movie for an export (its completion is told it was cancelled); nothing
  // while none is being painted.
  virtual void cancelMovieProcessing() {}

  // --- Signing ---
  // The ground around the painting (behind the zoomable view and in the painting's column). A screen
  // without such views keeps the colour only; none until it is first set.
  virtual void setGraphicsBackgroundColor(const tk::Color& color) { m_graphicsBackground = color; }
  virtual std::optional<tk::Color> graphicsBackgroundColor() const { return m_graphicsBackground; }
  // Ends signing as the signature editor's Done would: the editor is dismissed, the screen goes back to
  // the edit type signing interrupted and posts EditingNotifications::kSignatureDismissed. False, with
  // nothing done or posted, when the screen is not signing or has no editor.
  virtual bool endSignatureEditing() { return false; }
  // Shows or hides the handles around the placed signature (faded when animated). A screen without a
  // placed signature does nothing.
  virtual void setShowSignatureHandles(bool show, bool animated) {
    (void)show;
    (void)animated;
  }
  // The colour the signature is drawn in, and the call that sets it (redrawing the signature on the
  // painting). A screen without a signature editor has none and keeps nothing.
  virtual std::optional<tk::Color> signatureColor() const { return std::nullopt; }
  virtual void setSignatureColor(const tk::Color& color) { (void)color; }
  // The signature the settings hold (strokes, placement, the switch) replaces the one on the painting
  // and becomes the current entry of the saved signatures (added when it is not one of them). Called
  // after the settings' signature was replaced (a project applied, or the user's own put back). A screen
  // without signatures does nothing.
  virtual void showStoredSignature() {}

private:
  std::function<void()> m_renderActivityBegan;
  std::function<void()> m_renderActivityFinished;
  bool m_showOriginal = false;
  std::optional<tk::Color> m_graphicsBackground;
};

using EditingScreenPtr = std::shared_ptr<EditingScreen>;
