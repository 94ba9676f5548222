#pragma once

// Fixed sizes and answers that every screen and the painting view ask for: the working size of the
// painting at each detail level, the high-resolution limit, screen and frame geometry, camera and
// thumbnail sizes, share texts, edit-type titles and icons, and feature switches. A class of class
// methods, without instances. Main thread.
//
// Decisions of the desktop build, recorded here once:
// - The main screen is Qt's primary screen (QGuiApplication::primaryScreen()); without a Qt GUI
//   application or without a screen every screen rectangle is zero and the scale is 1. Its bounds start
//   at (0, 0) like a tablet screen's; the application frame is the screen's available area.
// - There is no navigation controller to measure yet: the navigation bar is kNavigationBarHeight high.
// - There is no localisation layer yet: edit-type titles and share texts are the English texts.
// - The toolbar images do not exist yet: imageForEditType answers the resource name.
// - File-name extensions map to image types through a small table of our own (jpg, jpeg, jpe: JPEG;
//   heic: HEIC; heif: HEIF; any letter case).
// - The application group's shared container (the folder other programs of the group put files in for
//   this one to open) is a folder of our own in the user's data folder:
//   $XDG_DATA_HOME/dabwork/group.com.quorvane.dabwork (made, private to the user, on first use).

#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/utilities/EditType.h"
#include "platform/toolkit/values/Geometry.h"

namespace tk {
class GestureRecognizer;
class ViewControllerPreviewing;
}  // namespace tk

class AppConstants {
public:
  AppConstants() = delete;

  // The height of the navigation bar on the desktop, in points (single precision, as measured bars are).
  static constexpr float kNavigationBarHeight = 44.0f;
  // The product word of the share texts and the address of its store page.
  static constexpr const char* kProductName = "Dabwork";
  static constexpr const char* kStorePageAddress = "https://www.dabwork.app/store";

  // --- Detail levels and working sizes ---
  static double defaultContentPreviewSize();
  static unsigned defaultDetailLevel();
  static double detailLevel();
  // Stores the level as an unsigned integer; the fractional part is dropped.
  static void setDetailLevel(double level);
  // 1280 + 640 × level for levels 0 to 4; the default content preview size for any other level.
  static double sizeForDetailLevel(unsigned level);
  static double contentPreviewSize();
  // Both compute from the current level (callers make the level they pass current first).
  static double scaleForDetailLevel(unsigned level);
  static tk::Size boundsForDetailLevel(unsigned level);
  // Levels 0 to 4 only.
  static std::string detailLevelDescription(unsigned level);
  // The largest finite single-precision value: no limit.
  static double maximumHighResolutionImageSize();
  // The size scaled, aspect kept, to an area of the limit squared (callers ask only when it is larger).
  static tk::Size maximumHighResolutionSizeForImageSize(const tk::Size& size);
  // The same arithmetic with a given limit.
  static tk::Size highResolutionSizeForImageSize(const tk::Size& size, double limit);
  // The size fitted, aspect kept, into a square whose side is contentPreviewSize.
  static tk::Size maximumContentPreviewSizeForImageSize(const tk::Size& size);

  // --- Screen and frame geometry ---
  static bool screenBoundsInterfaceOriented();
  static tk::Rect nativeScreenBounds();
  static tk::Rect nativeApplicationFrame();
  static tk::Rect screenBounds();
  static tk::Rect screenBoundsWithNavigationBar();
  static double defaultNavigationBarHeight();
  static double defaultExtendedNavigationBarHeightOffset();
  static double defaultTopSafeAreaInsetHeight();
  static double defaultBottomSafeAreaInsetHeight();
  static tk::Rect defaultContentViewFrame();
  static double defaultContentScale();
  static double screenScale();
  // Radians for an interface orientation: 2 π, 3 π/2, 4 −π/2, others 0.
  static double angleForOrientation(int orientation);
  // Screen pixels per point of the content views: the desktop window's scale factor. The displayed zoom
  // of a picture is its absolute zoom scale times this, so 100 % is one picture pixel per screen pixel.
  static double catalystContentViewScale();

  // --- Camera, thumbnails and switches ---
  static bool useTransparentCamera();
  static bool cameraViewIsTransparent();
  static bool useSideCameraButtonFrame();
  static tk::Rect defaultCameraViewFrame();
  static tk::Size defaultThumbnailSize();
  static bool shouldGenerateThumbnails();
  static bool shouldUseSmallThumbnail();
  static bool useProcessedImageOnSnap();
  static bool useShakeUndoRedo();
  static bool usePhotoCollectionVideo();
  static bool useNativeFramerateForVideo();
  static bool useDetailAdjustment();
  static bool supportsRawFormats();
  static bool convertVideoColorspaces();
  static bool convertVideoColorspacesOnOutput();
  // No options: an empty map.
  static QVariantMap defaultRawOptions();
  // Each the empty list, the same object on every call.
  static const std::vector<int>& versionSpecificBrushTypes();
  static const std::vector<int>& versionSpecificColorTypes();
  static const std::vector<int>& versionSpecificCanvasTypes();
  // Edit types: 0 brush, 1 colour, 2 canvas, 3 signature, 4 adjust. Above 4: "" and "" (no image).
  static std::string titleForEditType(EditType editType);
  static std::string imageForEditType(EditType editType);
  // No for an empty text; otherwise whether the extension names a JPEG, HEIC or HEIF file.
  static bool originalFileSupportedForExtension(const std::string& extension);
  // The application group and its shared container's folder (see the decisions above); the folder is made
  // when missing, readable by the user alone.
  static constexpr const char* kApplicationGroupIdentifier = "group.com.quorvane.dabwork";
  static std::string applicationGroupContainerPath();
  // The previewing context the application registered last (none until one is set), held without
  // ownership: a context that has gone reads as none. Callers' own recognisers wait for its press
  // (isPreviewingGestureRecognizer).
  static void setPreviewingContext(const std::shared_ptr<tk::ViewControllerPreviewing>& context);
  static std::shared_ptr<tk::ViewControllerPreviewing> previewingContext();
  // Whether recognizer is the press of the registered previewing context.
  static bool isPreviewingGestureRecognizer(const tk::GestureRecognizer& recognizer);
  static std::string defaultShareString();
  static std::string defaultTagShareString();
  static std::string defaultHTMLShareString();

  // --- The main screen ---
  struct MainScreen {
    tk::Rect bounds;
    tk::Rect applicationFrame;
    double scale = 1.0;
  };
  // Qt's primary screen, or the test's; none without a screen.
  static std::optional<MainScreen> mainScreen();

  // --- Test hooks ---
  // Replaces the main screen (a screen with a value, no screen with nullopt) until resetForTesting.
  static void setMainScreenForTesting(std::optional<MainScreen> screen);
  // Shorthand: a screen with these bounds, the same application frame, and the scale.
  static void setNativeScreenBoundsForTesting(const tk::Rect& bounds, double scale = 1.0);
  // Removes the screen override, restores the default detail level and clears the previewing context.
  static void resetForTesting();
};
