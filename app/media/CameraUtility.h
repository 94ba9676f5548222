#pragma once

// What the back camera's lenses offer for zooming: CameraUtility finds out once per run whether the
// machine has a camera of several lenses (three, or an ultra-wide and a wide one) and derives the zoom
// levels of the camera screen's zoom buttons from it.
//
// Two scales: a zoom factor is the camera's own video zoom factor (1 = the widest lens); a normalised
// zoom scale is the zoom factor divided by the default zoom scale (the main lens's factor), so that the
// main lens reads 1 and the ultra-wide lens 0.5. The buttons show normalised scales.
//
// The cameras are asked through a discovery function; on the desktop no camera has several lenses
// (camera::PlatformFacts), so the answer there is always no. Tests install a discovery of their own.
// Main thread (the result is cached without a lock, first filled by the camera screen).

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/camera/CameraDevice.h"

class CameraUtility {
public:
  // The multi-lens camera types asked for, in this order.
  enum class MultiCameraType { kTripleCamera, kDualWideCamera };

  // A multi-lens camera as the discovery finds it: its type name, the device, and the zoom factors at
  // which it switches from one lens to the next (first to last).
  struct MultiCamera {
    QString deviceType;
    camera::CameraDevice device;
    std::vector<double> switchOverVideoZoomFactors;
  };
  // The default camera of a type at a position, or none.
  using Discovery = std::function<std::optional<MultiCamera>(MultiCameraType type, camera::DevicePosition position)>;

  static CameraUtility& sharedInstance();

  static bool shouldUseMultiCameraIfAvailable() { return true; }
  // Detects the camera once per run and answers from the cached result afterwards.
  static bool hasMultiCamera();
  static double multiCameraMaximumZoomFactor();
  // 1.0 for the front camera or without a multi-lens camera, else the default zoom scale.
  static double defaultCameraZoomScale(bool frontFacing);
  // Empty without a multi-lens camera.
  static std::vector<float> multiCameraNormalizedZoomLevels();
  static std::vector<float> multiCameraZoomLevels();
  static unsigned multiCameraDefaultZoomLevelIndex();
  static bool hasWideAngleLens();
  // The default device of the detected type at that position; none without a multi-lens camera.
  static std::optional<camera::CameraDevice> multiCameraWithPosition(camera::DevicePosition position);

  // Replaces the discovery (null: the desktop's, which finds none) and forgets the cached answer.
  static void setDiscovery(Discovery discovery);

  // The fields of the detected camera (valid when hasMultiCamera).
  const QString& multiCameraDeviceType() const { return m_deviceType; }
  double multiCameraDeviceMaximumZoomFactor() const { return m_maximumZoomFactor; }
  double multiCameraDeviceDefaultZoomScale() const { return m_defaultZoomScale; }
  const std::vector<float>& multiCameraDeviceNormalizedZoomLevels() const { return m_normalizedZoomLevels; }
  const std::vector<float>& multiCameraDeviceZoomLevels() const { return m_zoomLevels; }
  unsigned multiCameraDeviceDefaultZoomLevelIndex() const { return m_defaultZoomLevelIndex; }
  bool multiCameraDeviceHasWideAngleLens() const { return m_hasWideAngleLens; }

private:
  CameraUtility() = default;
  bool detect();

  Discovery m_discovery;
  std::optional<bool> m_hasMultiCamera;
  QString m_deviceType;
  double m_maximumZoomFactor = 1.0;
  double m_defaultZoomScale = 1.0;
  std::vector<float> m_normalizedZoomLevels;
  std::vector<float> m_zoomLevels;
  unsigned m_defaultZoomLevelIndex = 0;
  bool m_hasWideAngleLens = false;
};
