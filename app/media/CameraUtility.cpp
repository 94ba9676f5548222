#include "app/media/CameraUtility.h"

#include "platform/camera/CameraPlatformFacts.h"

namespace {

std::optional<CameraUtility::MultiCamera> desktopDiscovery(CameraUtility::MultiCameraType, camera::DevicePosition) {
  static_assert(!camera::PlatformFacts::kMultiLensCameraAvailable);
  return std::nullopt;
}

}  // namespace

CameraUtility& CameraUtility::sharedInstance() {
  static CameraUtility instance;  // made once, thread-safe on first use
  return instance;
}

void CameraUtility::setDiscovery(Discovery discovery) {
  CameraUtility& utility = sharedInstance();
  utility = CameraUtility();
  utility.m_discovery = std::move(discovery);
}

bool CameraUtility::detect() {
  const Discovery discovery = m_discovery ? m_discovery : Discovery(desktopDiscovery);
  if (!shouldUseMultiCameraIfAvailable()) return false;
  std::optional<MultiCamera> found = discovery(MultiCameraType::kTripleCamera, camera::DevicePosition::kBack);
  if (found && !found->switchOverVideoZoomFactors.empty()) {
    const float s1 = static_cast<float>(found->switchOverVideoZoomFactors.front());
    const float s2 = static_cast<float>(found->switchOverVideoZoomFactors.back());
    m_defaultZoomScale = s1;
    m_maximumZoomFactor = s2;
    m_normalizedZoomLevels = {0.5f, s1 * 0.5f, s2 * 0.5f};
    m_zoomLevels = {1.0f, s1, s2};
  } else {
    found = discovery(MultiCameraType::kDualWideCamera, camera::DevicePosition::kBack);
    if (!found) return false;
    m_defaultZoomScale = 2.0;
    m_maximumZoomFactor = 2.0;
    m_normalizedZoomLevels = {0.5f, 1.0f};
    m_zoomLevels = {1.0f, 2.0f};
  }
  m_defaultZoomLevelIndex = 1;
  m_hasWideAngleLens = true;
  m_deviceType = found->deviceType;
  return true;
}

bool CameraUtility::hasMultiCamera() {
  CameraUtility& utility = sharedInstance();
  if (!utility.m_hasMultiCamera) utility.m_hasMultiCamera = utility.detect();
  return *utility.m_hasMultiCamera;
}

double CameraUtility::multiCameraMaximumZoomFactor() {
  return hasMultiCamera() ? sharedInstance().m_maximumZoomFactor : 1.0;
}

double CameraUtility::defaultCameraZoomScale(bool frontFacing) {
  return frontFacing || !hasMultiCamera() ? 1.0 : sharedInstance().m_defaultZoomScale;
}

std::vector<float> CameraUtility::multiCameraNormalizedZoomLevels() {
  return hasMultiCamera() ? sharedInstance().m_normalizedZoomLevels : std::vector<float>();
}

std::vector<float> CameraUtility::multiCameraZoomLevels() {
  return hasMultiCamera() ? sharedInstance().m_zoomLevels : std::vector<float>();
}

unsigned CameraUtility::multiCameraDefaultZoomLevelIndex() {
  return hasMultiCamera() ? sharedInstance().m_defaultZoomLevelIndex : 0;
}

bool CameraUtility::hasWideAngleLens() { return hasMultiCamera() && sharedInstance().m_hasWideAngleLens; }

std::optional<camera::CameraDevice> CameraUtility::multiCameraWithPosition(camera::DevicePosition position) {
  if (!hasMultiCamera()) return std::nullopt;
  CameraUtility& utility = sharedInstance();
  const Discovery discovery = utility.m_discovery ? utility.m_discovery : Discovery(desktopDiscovery);
  for (MultiCameraType type : {MultiCameraType::kTripleCamera, MultiCameraType::kDualWideCamera}) {
    const std::optional<MultiCamera> found = discovery(type, position);
    if (found && found->deviceType == utility.m_deviceType) return found->device;
  }
  return std::nullopt;
}
