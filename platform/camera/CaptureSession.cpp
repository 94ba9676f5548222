#include "platform/camera/CaptureSession.h"

#include <QCoreApplication>

#include <cmath>

namespace camera {

QString messageForError(SessionError error) {
  switch (error) {
    case SessionError::kNone:
      return QString();
    case SessionError::kNoCamera:
      return QCoreApplication::translate("camera", "No camera is connected to this computer.");
    case SessionError::kAccessRefused:
      return QCoreApplication::translate("camera",
                                         "Dabwork may not use the camera. Allow your user to use the camera "
                                         "(on most systems by joining the group \"video\") and try again.");
    case SessionError::kDeviceLost:
      return QCoreApplication::translate("camera", "The camera is no longer available.");
    case SessionError::kCouldNotStart:
      return QCoreApplication::translate("camera",
                                         "The camera could not be started. Another program may be using it.");
  }
  return QString();
}

std::optional<CameraDevice> defaultDevice(const std::vector<CameraDevice>& devices) {
  if (const CameraDevice* back = deviceWithPosition(devices, DevicePosition::kBack)) return *back;
  if (devices.empty()) return std::nullopt;
  return devices.front();
}

bool FrameRateLimiter::admit(double time) {
  // A nanosecond of slack, so that frames a whole interval apart on a decimal clock count as "not more".
  constexpr double kSlack = 1e-9;
  if (m_minimumInterval > 0.0 && m_last && std::fabs(time - *m_last) <= m_minimumInterval + kSlack) return false;
  m_last = time;
  return true;
}

}  // namespace camera
