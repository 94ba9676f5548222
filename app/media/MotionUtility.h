#pragma once

// The one owner of the device's motion sensors. The camera screen starts device-motion updates while its
// focus handling is on and asks to be told once the device has turned away from its attitude (a cosine
// threshold: 0.94 fires after about 20 degrees); accelerometer samples give the device orientation and
// the matching interface orientation, announced with kMotionUtilityOrientationChangedNotification.
//
// A desktop has no motion sensors (camera::PlatformFacts): the sources report unavailable, so starting
// updates does nothing and no sample ever arrives. The handling of samples is the same as where sensors
// exist, and is fed samples by hand in the tests (deviceMotionUpdateWithData, accelerometerUpdateWithData).
//
// Samples, the attitude callback and the notification come on the thread that delivers the samples (the
// utility's update queue where there are sensors); receivers that touch the interface move to the main
// thread themselves. The fields shared with the caller's thread are guarded by a lock; the callback and
// the notification run outside it.

#include <array>
#include <functional>
#include <mutex>
#include <optional>

class MotionUtility {
public:
  static constexpr const char* kMotionUtilityOrientationChangedNotification =
      "kMotionUtilityOrientationChangedNotification";
  static constexpr const char* kMotionUtilityKey = "kMotionUtilityKey";
  static constexpr double kAccelerometerUpdateInterval = 0.1;

  // Device orientations (interface orientations share 1...4).
  enum DeviceOrientation : int {
    kOrientationUnknown = 0,
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeLeft = 3,
    kOrientationLandscapeRight = 4,
    kOrientationFaceUp = 5,
    kOrientationFaceDown = 6,
  };

  // An attitude as a rotation matrix, row by row (m11, m12, m13, m21, ... m33).
  using RotationMatrix = std::array<double, 9>;
  struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
  };
  using Block = std::function<void()>;

  static MotionUtility& sharedInstance();
  MotionUtility();

  bool isDeviceMotionAvailable() const;
  bool isAccelerometerAvailable() const;

  // Start updates when the sensor is there and not already running; stop them when running.
  void startDeviceMotionUpdates();
  void stopDeviceMotionUpdates();
  bool isDeviceMotionActive() const;
  void startAccelerometerUpdates();
  void stopAccelerometerUpdates();
  bool isAccelerometerActive() const;

  // Arms the one attitude observation (replacing a pending one): block runs once when the cosine of the
  // angle between the device's z axis now and at this call falls below threshold.
  void beginObservingDeviceMotionWithThreshold(double threshold, Block block);
  bool isObservingDeviceMotion() const;
  // Stored only: no sample consults it (where a threshold on acceleration would be measured is not
  // settled), so its block never runs.
  void beginObservingAccelerationWithThreshold(double threshold, Block block);

  // One device-motion sample; no attitude counts as all zeros.
  void deviceMotionUpdateWithData(const std::optional<RotationMatrix>& attitude);
  // One accelerometer sample; a sample with an error changes nothing.
  void accelerometerUpdateWithData(const std::optional<Acceleration>& acceleration, bool error = false);

  RotationMatrix currentRotationMatrix() const;
  Acceleration currentAcceleration() const;
  int interfaceOrientation() const;
  int deviceOrientation() const;

  // The cosine between the z axes (third rows) of two attitudes.
  static double zAxisCosine(const RotationMatrix& observed, const RotationMatrix& current);
  // The orientation band of an angle θ = atan2(y, −x), or none between the bands.
  static std::optional<int> orientationForAngle(float theta);

private:
  // Starting (on) an available sensor's updates, or stopping them; and whether they run.
  void setUpdating(bool MotionUtility::*active, bool on, bool available);
  bool isUpdating(bool MotionUtility::*active) const;

  mutable std::mutex m_mutex;
  bool m_deviceMotionActive = false;
  bool m_accelerometerActive = false;
  // One pending observation: what was observed, the threshold and the block, armed or not.
  template <typename Value>
  struct Observation {
    Value observed{};
    double threshold = 0.0;
    Block block;
    bool set = false;

    void arm(const Value& current, double newThreshold, Block newBlock) {
      block = std::move(newBlock);
      threshold = newThreshold;
      observed = current;
      set = true;
    }
  };

  RotationMatrix m_currentRotationMatrix{};
  Observation<RotationMatrix> m_observedRotationMatrix;
  Acceleration m_currentAcceleration;
  Observation<Acceleration> m_observedAcceleration;
  int m_interfaceOrientation = kOrientationUnknown;
  int m_deviceOrientation = kOrientationUnknown;
};
