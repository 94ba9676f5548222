#pragma once

// The crop screen: the crop view (CropView) with Cancel and Crop in its navigation bar and Rotate, Reset
// and Aspect in its toolbar. It keeps the crop last accepted (a rectangle relative to the picture, a
// quarter-turn angle and an offset angle) so that it can be applied again, to the crop view or to any copy
// of the picture, or restored after a cancel; it announces every change of the crop with
// kStateNotification and hands out the cropped images the crop view computes. The desktop window embeds
// it in the editing screen with both bars hidden and drives it from the crop side bar through
// CropScreenControls. Main thread.
//
// Rules:
// - setImage with another picture clears the accepted crop (the same picture keeps it); a host that
//   restores a crop sets the picture first, then setRelativeCropRect.
// - hasCropInfo: the accepted crop turns or cuts the picture: a quarter turn or an offset further than
//   kAngleTolerance from none (an angle that is not a number counts as turned), or a relative rectangle
//   that is not empty.
// - The stored crop reaches the crop view once per appearance, at the first layout after it appeared
//   (applyCropState); cancel followed by the screen's disappearance puts the crop view back to the
//   accepted crop, done does not.
// - The shape of the picture: a requested cropRect that is not square decides (wider than high is
//   landscape), otherwise the image does; a square counts as portrait. The aspect list names the ratios as
//   they look after the quarter turns (landscape list for a landscape picture turned 0 or 2 quarters, or a
//   portrait one turned 1 or 3); the value applied follows the shape alone, as single-precision quotients
//   ("Original" in double precision), width over height in the crop view's own unturned coordinates.
// - setCropRect offsets the crop view's present rectangle by the request's origin and can only make it
//   smaller; setCropRect and setImageCropRect exclude each other.
// - Without a crop view every result is empty (no image, zero rectangles and sizes, a zero transform).
// - The state notification is posted once after every appearance (on the next turn of the main queue)
//   and after every change the crop view reports.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editing/CropScreenControls.h"
#include "app/editing/CropView.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/ViewController.h"

class CropViewController : public tk::ViewController, public CropScreenControls {
public:
  static constexpr const char* kTitle = "Crop Photo";
  static constexpr double kAngleTolerance = 1e-6;
  static constexpr int kAspectChoiceCount = 8;

  CropViewController();
  ~CropViewController() override;
  static std::shared_ptr<CropViewController> make();

  // --- The picture and the accepted crop ---
  const tk::ImagePtr& image() const { return m_image; }
  void setImage(const tk::ImagePtr& image);
  void setRelativeCropRect(const tk::Rect& rect, double rotationAngle, double rotationOffsetAngle);
  const tk::Rect& relativeCropRect() const { return m_relativeCropRect; }
  double rotationAngle() const { return m_rotationAngle; }
  double acceptedRotationOffsetAngle() const { return m_rotationOffsetAngle; }
  // Gives the accepted crop to the crop view.
  void applyCropState();
  bool hasCropInfo() const;
  // Posts kStateNotification with the screen as object.
  void setCropState();

  // --- Requested geometry ---
  double cropAspectRatio() const { return m_cropAspectRatio; }
  void setCropAspectRatio(double ratio);
  bool keepingCropAspectRatio() const { return m_keepingCropAspectRatio; }
  void setKeepingCropAspectRatio(bool keeping);
  const tk::Rect& cropRect() const { return m_cropRect; }
  void setCropRect(const tk::Rect& rect);
  const tk::Rect& imageCropRect() const { return m_imageCropRect; }
  void setImageCropRect(const tk::Rect& rect);
  bool rotationOffsetEnabled() const { return m_rotationOffsetEnabled; }
  void setRotationOffsetEnabled(bool enabled);
  void resetCropRect(bool animated);

  // --- Flags ---
  bool toolbarHidden() const { return m_toolbarHidden; }
  void setToolbarHidden(bool hidden) { m_toolbarHidden = hidden; }
  bool hideToolbarAndNavigationBar() const { return m_hideToolbarAndNavigationBar; }
  void setHideToolbarAndNavigationBar(bool hide) { m_hideToolbarAndNavigationBar = hide; }
  bool isAppearing() const { return m_isAppearing; }
  bool wasCanceled() const { return m_wasCanceled; }
  void setIsAnimatingPresentation(bool animating) { m_isAnimatingPresentation = animating; }

  // --- Callbacks ---
  // Crop: with the crop view's zoomedCropRect.
  std::function<void(const tk::Rect& zoomedCropRect)> cropBlock;
  // Cancel: with true.
  std::function<void(bool)> cancelBlock;

  // --- Results from the crop view ---
  CropView* cropView() const { return m_cropView.get(); }
  tk::ImagePtr croppedImage() const;
  tk::ImagePtr croppedAndScaledImage() const;
  tk::ImagePtr croppedAndScaledAndRotatedImage() const;
  tk::ImagePtr croppedImageForImage(const tk::ImagePtr& image) const;
  tk::ImagePtr croppedAndScaledImageForImage(const tk::ImagePtr& image) const;
  tk::Rect croppedImageRectForImage(const tk::ImagePtr& image) const;
  tk::Rect relativeCroppedImageRect() const;
  tk::Rect zoomedCropRect() const;
  tk::Size croppedAndScaledImageSizeForImage(const tk::ImagePtr& image) const;
  tk::Size croppedAndScaledAndRotatedImageSizeForImage(const tk::ImagePtr& image) const;
  tk::Size croppedAndRotatedImageSizeForImage(const tk::ImagePtr& image) const;
  tk::AffineTransform rotationOffsetTransform() const;

  // --- The accepted crop applied to any picture ---
  tk::ImagePtr croppedAndRotatedImageForImage(const tk::ImagePtr& image) const;
  tk::ImagePtr croppedAndScaledAndRotatedImageForImage(const tk::ImagePtr& image) const;

  // --- Aspect ---
  // Whether the picture counts as landscape (see the rules).
  bool pictureIsLandscape() const;
  // The eight entries offered now.
  std::vector<std::string> aspectTitles() const;
  // The ratio (width over height) choice 0...7 gives now; nothing for another index.
  std::optional<double> aspectRatioForChoice(int index) const;
  void actionSheetTappedButtonAtIndex(int index);
  const tk::AlertControllerPtr& actionSheet() const { return m_actionSheet; }

  // --- CropScreenControls (the actions) ---
  void aspect(tk::View* anchor) override;
  tk::MenuPtr aspectMenu() override;
  void rotate() override;
  void reset() override;
  void cancel() override;
  void done() override;
  bool isCropped() const override;
  bool wasCropped() const override { return m_wasCropped; }
  bool isAnimatingPresentation() const override { return m_isAnimatingPresentation; }
  double relativeZoomScale() const override;
  void setRelativeZoomScale(double scale) override;
  double rotationOffsetAngle() const override;
  void setRotationOffsetAngle(double angle) override;

  // --- Life cycle ---
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

private:
  void installBarItems();

  tk::ImagePtr m_image;
  std::shared_ptr<CropView> m_cropView;
  tk::Rect m_relativeCropRect;
  double m_rotationAngle = 0.0;
  double m_rotationOffsetAngle = 0.0;
  tk::Rect m_cropRect;
  tk::Rect m_imageCropRect;
  double m_cropAspectRatio = 0.0;
  bool m_keepingCropAspectRatio = false;
  bool m_rotationOffsetEnabled = false;
  bool m_toolbarHidden = false;
  bool m_hideToolbarAndNavigationBar = false;
  bool m_isAppearing = false;
  bool m_wasCanceled = false;
  bool m_wasCropped = false;
  bool m_isAnimatingPresentation = false;
  tk::AlertControllerPtr m_actionSheet;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

using CropViewControllerPtr = std::shared_ptr<CropViewController>;

// The navigation container the window embeds the crop screen in: a navigation controller of its own name,
// with no behaviour of its own.
class CropViewNavigationController final : public tk::NavigationController {
public:
  using tk::NavigationController::NavigationController;
};
