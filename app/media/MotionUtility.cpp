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

void MotionUtility::setUpdating(bool MotionUtility::*active, bool on, bool available) {
  std::lock_guard lock(m_mutex);
  if (!on) {
    this->*active = false;
  } else if (available) {
    this->*active = true;
  }
}

bool MotionUtility::isUpdating(bool MotionUtility::*active) const {
  std::lock_guard lock(m_mutex);
  return this->*active;
}

void MotionUtility::startDeviceMotionUpdates() {
  setUpdating(&MotionUtility::m_deviceMotionActive, true, isDeviceMotionAvailable());
}
void MotionUtility::stopDeviceMotionUpdates() { setUpdating(&MotionUtility::m_deviceMotionActive, false, false); }
bool MotionUtility::isDeviceMotionActive() const { return isUpdating(&MotionUtility::m_deviceMotionActive); }

void MotionUtility::startAccelerometerUpdates() {
  setUpdating(&MotionUtility::m_accelerometerActive, true, isAccelerometerAvailable());
}
void MotionUtility::stopAccelerometerUpdates() { setUpdating(&MotionUtility::m_accelerometerActive, false, false); }
bool MotionUtility::isAccelerometerActive() const { return isUpdating(&MotionUtility::m_accelerometerActive); }

void MotionUtility::beginObservingDeviceMotionWithThreshold(double threshold, Block block) {
  std::lock_guard lock(m_mutex);
  m_observedRotationMatrix.arm(m_currentRotationMatrix, threshold, std::move(block));
}

bool MotionUtility::isObservingDeviceMotion() const {
  std::lock_guard lock(m_mutex);
  return m_observedRotationMatrix.set;
}

void MotionUtility::beginObservingAccelerationWithThreshold(double threshold, Block block) {
  std::lock_guard lock(m_mutex);
  m_observedAcceleration.arm(m_currentAcceleration, threshold, std::move(block));
}

double MotionUtility::zAxisCosine(const RotationMatrix& observed, const RotationMatrix& current) {
  return observed[6] * current[6] + observed[7] * current[7] + observed[8] * current[8];
}

void MotionUtility::deviceMotionUpdateWithData(const std::optional<RotationMatrix>& attitude) {
  Block fired;
  {
    std::lock_guard lock(m_mutex);
    m_currentRotationMatrix = attitude.value_or(RotationMatrix{});
    Observation<RotationMatrix>& observation = m_observedRotationMatrix;
    if (observation.set && observation.threshold > zAxisCosine(observation.observed, m_currentRotationMatrix)) {
      fired = std::move(observation.block);
      observation.block = nullptr;
      observation.set = false;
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
