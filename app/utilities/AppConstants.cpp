#include "app/utilities/AppConstants.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DesktopWindowFacts.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"

namespace {

constexpr unsigned kDetailLevelCount = 5;
constexpr double kDetailSizeStep = 640.0;

struct ConstantsState {
  unsigned detailLevel = 2;
  std::weak_ptr<tk::ViewControllerPreviewing> previewingContext;
  bool screenOverridden = false;
  std::optional<AppConstants::MainScreen> screenOverride;
};

ConstantsState& state() {
  static ConstantsState s;
  return s;
}

const std::array<float, kDetailLevelCount>& detailSizes() {
  static const std::array<float, kDetailLevelCount> sizes = [] {
    std::array<float, kDetailLevelCount> table{};
    for (unsigned i = 0; i < kDetailLevelCount; ++i)
      table[i] = static_cast<float>(AppConstants::defaultContentPreviewSize() + kDetailSizeStep * i);
    return table;
  }();
  return sizes;
}

tk::Rect swapped(const tk::Rect& r) { return {r.origin.x, r.origin.y, r.size.height, r.size.width}; }

bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }

// "Created with %@" filled with the text.
std::string createdWith(const std::string& what) { return "Created with " + what; }

std::string lowercased(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

// --- Detail levels and working sizes ---

double AppConstants::defaultContentPreviewSize() { return 1280.0; }

unsigned AppConstants::defaultDetailLevel() { return 2; }

double AppConstants::detailLevel() { return state().detailLevel; }

void AppConstants::setDetailLevel(double level) {
  // Truncation, as a conversion to an unsigned integer does; a negative or non-number level is 0.
  state().detailLevel = level >= 0.0 ? static_cast<unsigned>(level) : 0u;
}

double AppConstants::sizeForDetailLevel(unsigned level) {
  if (level >= kDetailLevelCount) return defaultContentPreviewSize();
  return detailSizes()[level];
}

double AppConstants::contentPreviewSize() { return sizeForDetailLevel(state().detailLevel); }

double AppConstants::scaleForDetailLevel(unsigned /*level*/) {
  return sizeForDetailLevel(state().detailLevel) / defaultContentPreviewSize();
}

tk::Size AppConstants::boundsForDetailLevel(unsigned /*level*/) {
  const double side = sizeForDetailLevel(state().detailLevel);
  return {side, side};
}

std::string AppConstants::detailLevelDescription(unsigned level) {
  static const std::array<const char*, kDetailLevelCount> descriptions = {
      "Least Detail", "Less Detail", "Normal Detail", "More Detail", "Most Detail"};
  // Callers pass 0 to 4 only; anything else gets the empty text rather than a read past the table.
  return level < kDetailLevelCount ? descriptions[level] : "";
}

double AppConstants::maximumHighResolutionImageSize() { return std::numeric_limits<float>::max(); }

tk::Size AppConstants::maximumHighResolutionSizeForImageSize(const tk::Size& size) {
  return highResolutionSizeForImageSize(size, maximumHighResolutionImageSize());
}

tk::Size AppConstants::highResolutionSizeForImageSize(const tk::Size& size, double limit) {
  const float r = std::sqrt(1.0f / static_cast<float>(size.width * size.height));
  const float k = r * static_cast<float>(limit);
  return {std::floor(size.width * k + 0.5), std::floor(size.height * k + 0.5)};
}

tk::Size AppConstants::maximumContentPreviewSizeForImageSize(const tk::Size& size) {
  const double side = contentPreviewSize();
  return PositioningUtility::resizedImageSizeForImageSize(size, tk::ContentMode::ScaleAspectFit, {side, side});
}

// --- Screen and frame geometry ---

std::optional<AppConstants::MainScreen> AppConstants::mainScreen() {
  if (state().screenOverridden) return state().screenOverride;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return std::nullopt;
  const QRect geometry = screen->geometry();
  const QRect available = screen->availableGeometry();
  MainScreen main;
  main.bounds = {0.0, 0.0, static_cast<double>(geometry.width()), static_cast<double>(geometry.height())};
  main.applicationFrame = {static_cast<double>(available.x() - geometry.x()),
                           static_cast<double>(available.y() - geometry.y()),
                           static_cast<double>(available.width()), static_cast<double>(available.height())};
  main.scale = screen->devicePixelRatio();
  return main;
}

bool AppConstants::screenBoundsInterfaceOriented() {
  return DeviceUtility::userInterfaceIdiom() == DeviceUtility::kUserInterfaceIdiomTablet &&
         isLandscape(DeviceUtility::statusBarOrientation()) && DeviceUtility::iOSVersionGreaterThanOrEqualTo("8.0");
}

tk::Rect AppConstants::nativeScreenBounds() {
  const std::optional<MainScreen> screen = mainScreen();
  if (!screen) return {};
  return screenBoundsInterfaceOriented() ? swapped(screen->bounds) : screen->bounds;
}

tk::Rect AppConstants::nativeApplicationFrame() {
  const std::optional<MainScreen> screen = mainScreen();
  if (!screen) return {};
  return screenBoundsInterfaceOriented() ? swapped(screen->applicationFrame) : screen->applicationFrame;
}

tk::Rect AppConstants::screenBounds() {
  const tk::Rect bounds = nativeScreenBounds();
  if (DeviceUtility::userInterfaceIdiom() == DeviceUtility::kUserInterfaceIdiomTablet &&
      isLandscape(DeviceUtility::statusBarOrientation()))
    return swapped(bounds);
  return bounds;
}

tk::Rect AppConstants::screenBoundsWithNavigationBar() {
  tk::Rect bounds = screenBounds();
  bounds.size.height -= defaultNavigationBarHeight();
  return bounds;
}

double AppConstants::defaultNavigationBarHeight() {
  return static_cast<double>(kNavigationBarHeight) + defaultExtendedNavigationBarHeightOffset();
}

double AppConstants::defaultExtendedNavigationBarHeightOffset() { return DeviceUtility::safeAreaInsets().top; }

double AppConstants::defaultTopSafeAreaInsetHeight() { return DeviceUtility::safeAreaInsets().top; }

double AppConstants::defaultBottomSafeAreaInsetHeight() { return DeviceUtility::safeAreaInsets().bottom; }

tk::Rect AppConstants::defaultContentViewFrame() {
  const tk::Rect bounds = screenBounds();
  return {0.0, 0.0, bounds.size.width,
          bounds.size.height - 256.0 - defaultExtendedNavigationBarHeightOffset() - defaultBottomSafeAreaInsetHeight()};
}

double AppConstants::defaultContentScale() { return screenScale(); }

double AppConstants::screenScale() {
  const std::optional<MainScreen> screen = mainScreen();
  return screen ? screen->scale : 1.0;
}

double AppConstants::angleForOrientation(int orientation) {
  switch (orientation) {
    case 2: return std::numbers::pi;
    case 3: return std::numbers::pi / 2.0;
    case 4: return -std::numbers::pi / 2.0;
    default: return 0.0;
  }
}

double AppConstants::catalystContentViewScale() {
  // The toolkit draws one point as one logical pixel of the window, with no interface scaling of its own.
  return DesktopWindowFacts::scaleFactor();
}

// --- Camera, thumbnails and switches ---

bool AppConstants::useTransparentCamera() { return DeviceUtility::has3Point5InchDisplay() || DeviceUtility::isIPad(); }

bool AppConstants::cameraViewIsTransparent() { return useTransparentCamera(); }

bool AppConstants::useSideCameraButtonFrame() { return DeviceUtility::isIPad(); }

tk::Rect AppConstants::defaultCameraViewFrame() {
  if (DeviceUtility::isIPad() || DeviceUtility::has3Point5InchDisplay()) return nativeScreenBounds();
  return {0.0, 0.0, 320.0, 426.0};
}

tk::Size AppConstants::defaultThumbnailSize() {
  const double f = DeviceUtility::is5OrHigher() ? 3.0 : 1.0;
  return {176.0 * f, 182.0 * f};
}

bool AppConstants::shouldGenerateThumbnails() { return false; }
bool AppConstants::shouldUseSmallThumbnail() { return DeviceUtility::has3Point5InchDisplay(); }
bool AppConstants::useProcessedImageOnSnap() { return DeviceUtility::is4SOrHigher() && !DeviceUtility::is4S(); }
bool AppConstants::useShakeUndoRedo() { return !DeviceUtility::isIPad(); }
bool AppConstants::usePhotoCollectionVideo() { return DeviceUtility::hasAXGPU(); }

bool AppConstants::useNativeFramerateForVideo() {
  return AppSettingsReader::current().useNativeVideoFramerate();
}

bool AppConstants::useDetailAdjustment() { return true; }
bool AppConstants::supportsRawFormats() { return true; }
bool AppConstants::convertVideoColorspaces() { return true; }
bool AppConstants::convertVideoColorspacesOnOutput() { return true; }

QVariantMap AppConstants::defaultRawOptions() { return {}; }

const std::vector<int>& AppConstants::versionSpecificBrushTypes() {
  static const std::vector<int> types;
  return types;
}

const std::vector<int>& AppConstants::versionSpecificColorTypes() {
  static const std::vector<int> types;
  return types;
}

const std::vector<int>& AppConstants::versionSpecificCanvasTypes() {
  static const std::vector<int> types;
  return types;
}

std::string AppConstants::titleForEditType(EditType editType) {
  static const std::array<const char*, 5> titles = {"Paint", "Color", "Canvas", "Sign", "Adjust"};
  return isEditType(editType) ? titles[editTypeIndex(editType)] : "";
}

std::string AppConstants::imageForEditType(EditType editType) {
  static const std::array<const char*, 5> images = {"toolbarBrush.png", "toolbarColor.png", "toolbarCanvas.png",
                                                    "toolbarSignature.png", "toolbarAdjustments.png"};
  return isEditType(editType) ? images[editTypeIndex(editType)] : "";
}

std::string AppConstants::applicationGroupContainerPath() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/dabwork/") + QString::fromLatin1(kApplicationGroupIdentifier);
  if (!QFileInfo::exists(path) && QDir().mkpath(path))
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path.toStdString();
}

bool AppConstants::originalFileSupportedForExtension(const std::string& extension) {
  if (extension.empty()) return false;
  enum class ImageType { JPEG, HEIC, HEIF };
  struct Entry {
    const char* extension;
    ImageType type;
  };
  static constexpr std::array<Entry, 5> kTypes = {{{"jpg", ImageType::JPEG},
                                                   {"jpeg", ImageType::JPEG},
                                                   {"jpe", ImageType::JPEG},
                                                   {"heic", ImageType::HEIC},
                                                   {"heif", ImageType::HEIF}}};
  const std::string lower = lowercased(extension);
  // Every type the table knows is one an original file may have.
  return std::any_of(kTypes.begin(), kTypes.end(), [&](const Entry& e) { return lower == e.extension; });
}

void AppConstants::setPreviewingContext(const std::shared_ptr<tk::ViewControllerPreviewing>& context) {
  state().previewingContext = context;
}

std::shared_ptr<tk::ViewControllerPreviewing> AppConstants::previewingContext() {
  return state().previewingContext.lock();
}

bool AppConstants::isPreviewingGestureRecognizer(const tk::GestureRecognizer& recognizer) {
  const std::shared_ptr<tk::ViewControllerPreviewing> context = previewingContext();
  return context && context->previewingGestureRecognizerForFailureRelationship() == &recognizer;
}

std::string AppConstants::defaultShareString() { return createdWith(kProductName); }

std::string AppConstants::defaultTagShareString() { return createdWith(std::string("#") + kProductName + "App"); }

std::string AppConstants::defaultHTMLShareString() {
  return createdWith(std::string("<a href=\"") + kStorePageAddress + "\">" + kProductName + "</a>");
}

// --- Test hooks ---

void AppConstants::setMainScreenForTesting(std::optional<MainScreen> screen) {
  state().screenOverridden = true;
  state().screenOverride = screen;
}

void AppConstants::setNativeScreenBoundsForTesting(const tk::Rect& bounds, double scale) {
  setMainScreenForTesting(MainScreen{bounds, bounds, scale});
}

void AppConstants::resetForTesting() { state() = ConstantsState(); }

std::ostream& operator<<(std::ostream& stream, EditType type) { return stream << editTypeNumber(type); }
