#include "app/media/MotionUtility.h"

#include <cmath>

#include "platform/camera/CameraPlatformFacts.h"
#include "platform/toolkit/services/NotificationCenter.h"

MotionUtility& MotionUtility::sharedInstance() {
  static MotionUtility* instance = new MotionUtility;  // lives for the whole run
  return *instance;
}

MotionUtility::MotionUtility() = default;

bool MotionUtility::isDeviceMotionAvailable() const { return camera::PlatformFacts::kMotionAvailable; }

bool MotionUtility::isAccelerometerAvailable() const { return camera::PlatformFacts::kAccelerometerAvailable; }

void MotionUtility::startDeviceMotionUpdates() {
  std::lock_guard lock(m_mutex);
  if (!isDeviceMotionAvailable() || m_deviceMotionActive) return;
  m_deviceMotionActive = true;
}

void MotionUtility::stopDeviceMotionUpdates() {
  std::lock_guard lock(m_mutex);
  m_deviceMotionActive = false;
}

bool MotionUtility::isDeviceMotionActive() const {
  std::lock_guard lock(m_mutex);
  return m_deviceMotionActive;
}

void MotionUtility::startAccelerometerUpdates() {
  std::lock_guard lock(m_mutex);
  if (!isAccelerometerAvailable()) return;
  m_accelerometerActive = true;
}

void MotionUtility::stopAccelerometerUpdates() {
  std::lock_guard lock(m_mutex);
  m_accelerometerActive = false;
}

bool MotionUtility::isAccelerometerActive() const {
  std::lock_guard lock(m_mutex);
  return m_accelerometerActive;
}

void MotionUtility::beginObservingDeviceMotionWithThreshold(double threshold, Block block) {
  std::lock_guard lock(m_mutex);
  m_observedRotationMatrixThresholdBlock = std::move(block);
  m_observedRotationMatrixThreshold = threshold;
  m_observedRotationMatrix = m_currentRotationMatrix;
  m_observedRotationMatrixSet = true;
}

bool MotionUtility::isObservingDeviceMotion() const {
  std::lock_guard lock(m_mutex);
  return m_observedRotationMatrixSet;
}

void MotionUtility::beginObservingAccelerationWithThreshold(double threshold, Block block) {
  std::lock_guard lock(m_mutex);
  m_observedAccelerationThresholdBlock = std::move(block);
  m_observedAccelerationThreshold = threshold;
  m_observedAcceleration = m_currentAcceleration;
  m_observedAccelerationSet = true;
}

double MotionUtility::zAxisCosine(const RotationMatrix& observed, const RotationMatrix& current) {
  return observed[6] * current[6] + observed[7] * current[7] + observed[8] * current[8];
}

void MotionUtility::deviceMotionUpdateWithData(const std::optional<RotationMatrix>& attitude) {
  Block fired;
  {
    std::lock_guard lock(m_mutex);
    m_currentRotationMatrix = attitude.value_or(RotationMatrix{});
    if (m_observedRotationMatrixSet &&
        m_observedRotationMatrixThreshold > zAxisCosine(m_observedRotationMatrix, m_currentRotationMatrix)) {
      fired = std::move(m_observedRotationMatrixThresholdBlock);
      m_observedRotationMatrixThresholdBlock = nullptr;
      m_observedRotationMatrixSet = false;
    }
  }
  if (fired) fired();
}

std::optional<int> MotionUtility::orientationForAngle(float theta) {
  if (theta >= -2.0f && theta <= -1.0f) return kOrientationPortrait;
  if (theta >= -0.5f && theta <= 0.5f) return kOrientationLandscapeLeft;
  if (theta >= 1.0f && theta <= 2.0f) return kOrientationPortraitUpsideDown;
  if (theta <= -2.5f || theta >= 2.5f) return kOrientationLandscapeRight;
  return std::nullopt;
}

void MotionUtility::accelerometerUpdateWithData(const std::optional<Acceleration>& acceleration, bool error) {
  if (error || !acceleration) return;
  bool changed = false;
  {
    std::lock_guard lock(m_mutex);
    m_currentAcceleration = *acceleration;
    int device = m_deviceOrientation;
    int interface = m_interfaceOrientation;
    if (std::fabs(static_cast<float>(acceleration->z)) > 0.8f) {
      device = acceleration->z > 0.0 ? kOrientationFaceDown : kOrientationFaceUp;
    } else {
      const float theta = std::atan2(static_cast<float>(acceleration->y), -static_cast<float>(acceleration->x));
      if (const std::optional<int> band = orientationForAngle(theta)) device = interface = *band;
    }
    changed = device != m_deviceOrientation || interface != m_interfaceOrientation;
    m_deviceOrientation = device;
    m_interfaceOrientation = interface;
  }
  if (changed)
    tk::NotificationCenter::defaultCenter().post(kMotionUtilityOrientationChangedNotification, nullptr,
                                                 {{kMotionUtilityKey, this}});
}

MotionUtility::RotationMatrix MotionUtility::currentRotationMatrix() const {
  std::lock_guard lock(m_mutex);
  return m_currentRotationMatrix;
}

MotionUtility::Acceleration MotionUtility::currentAcceleration() const {
  std::lock_guard lock(m_mutex);
  return m_currentAcceleration;
}

int MotionUtility::interfaceOrientation() const {
  std::lock_guard lock(m_mutex);
  return m_interfaceOrientation;
}

int MotionUtility::deviceOrientation() const {
  std::lock_guard lock(m_mutex);
  return m_deviceOrientation;
}
