#pragma once

// The camera as the application uses it: the list of cameras, a session that runs one of them, its
// preview and its video-data frames, the still capture, and the controls of the current camera (focus,
// exposure, zoom, flash, torch, low-light boost). An interface: QtCaptureSession is the real one (Qt
// Multimedia), FakeCaptureSession in testsupport/ the one the tests and the headless screen use.
//
// Threads (the same for every back end):
// - Every operation of this interface is called on the main thread.
// - The state handler and the preview sink are called on the main thread.
// - The video-data sink is called on the session's camera thread ("com.quorvane.camera") for the real
//   session and on the main thread for the fake; a receiver that touches the interface moves there itself
//   (tk::MainQueue::sync works from either). At most one frame per minimum interval reaches it.
// - The still-capture handler is called on the capture thread (the camera thread for the real session,
//   the main thread for the fake), once per capture, also when the capture failed.
//
// Starting and stopping never block the main thread: the real session opens and closes the camera on its
// camera thread and reports the result through the state handler. A session whose camera cannot be run
// (none present, access refused, the camera went away) ends in kFailed with the error and a message for
// the user, and is usable again: start() tries anew.
//
// Controls answer false when the current camera does not have them (CameraDevice lists what it has);
// they are never emulated.

#include <QImage>
#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

#include "platform/camera/CameraDevice.h"

namespace camera {

enum class SessionState : int { kStopped = 0, kStarting = 1, kRunning = 2, kFailed = 3 };

enum class SessionError : int {
  kNone = 0,
  kNoCamera = 1,       // the machine has no camera, or none at the position asked for
  kAccessRefused = 2,  // the camera exists but this user may not open it
  kDeviceLost = 3,     // the running camera went away (unplugged, taken by another program)
  kCouldNotStart = 4,  // the camera exists and may be opened, but would not run
};

// The text shown to the user for an error ("" for kNone).
QString messageForError(SessionError error);

// One frame of the camera: upright as the camera delivers it (the sensor's orientation is not applied),
// 32-bit ARGB premultiplied, with its time on the toolkit clock (seconds).
struct VideoFrame {
  QImage image;
  double time = 0.0;
  DevicePosition position = DevicePosition::kUnspecified;
};

// One still picture. image holds the pixels as stored; orientation is the toolkit's image orientation
// (0 up, 1 down, 2 left, 3 right, 4...7 their mirrors) that turns them upright. metadata is the
// picture's metadata dictionary in the layout app/media's ImageMetadata reads ("Orientation" 1...8,
// "PixelWidth", "PixelHeight", "{Exif}" and "{TIFF}" sub-dictionaries), holding what the camera told:
// the application completes it (capture date, software, location) as the camera screen does.
// A failed capture has a null image, an empty dictionary and a message.
struct StillPicture {
  QImage image;
  int orientation = 0;
  QVariantMap metadata;
  QString errorMessage;

  bool isValid() const { return !image.isNull(); }
};

class CaptureSession {
public:
  using StateHandler = std::function<void(SessionState state, SessionError error)>;
  using FrameSink = std::function<void(const VideoFrame& frame)>;
  using StillHandler = std::function<void(const StillPicture& picture)>;
  using FocusAdjustingHandler = std::function<void(bool adjusting)>;
  using ExposureAdjustingHandler = std::function<void(bool adjusting)>;

  virtual ~CaptureSession() = default;

  // --- Devices ---
  // The cameras present now (asks the system on each call).
  virtual std::vector<CameraDevice> devices() const = 0;
  // The camera the session runs (or will run on start), or none.
  virtual std::optional<CameraDevice> currentDevice() const = 0;
  // Makes the camera with that id current; a running session switches to it. False for an unknown id.
  virtual bool setCurrentDevice(const QString& uniqueID) = 0;

  // --- Session ---
  // Starts the current camera (the back camera, else the first, when none was chosen). Returns at once;
  // the state handler reports kStarting, then kRunning or kFailed with the error.
  virtual void start() = 0;
  // Stops the camera; the state handler reports kStopped. Nothing when not started.
  virtual void stop() = 0;
  virtual SessionState state() const = 0;
  bool isRunning() const { return state() == SessionState::kRunning; }
  // The error of the last kFailed (kNone after a successful start).
  virtual SessionError lastError() const = 0;
  virtual void setStateHandler(StateHandler handler) = 0;

  // --- Frames ---
  // The preview: the latest frame on the main thread (frames that arrive while one waits replace it).
  // While the preview is disabled no frame is delivered, so a view keeps showing its last one (frozen).
  virtual void setPreviewSink(FrameSink sink) = 0;
  virtual void setPreviewEnabled(bool enabled) = 0;
  virtual bool isPreviewEnabled() const = 0;
  // The video data: frames on the camera thread, at most one per minimumInterval seconds (0: every
  // frame). A null sink stops them.
  virtual void setVideoDataSink(FrameSink sink, double minimumInterval) = 0;

  // --- Still capture ---
  // Takes one picture with the current flash mode; false (and no handler call) when the session is not
  // running.
  virtual bool captureStillImage(StillHandler handler) = 0;

  // --- Controls of the current camera (false: the camera has no such control, nothing changed) ---
  virtual bool setFocusMode(FocusMode mode) = 0;
  virtual FocusMode focusMode() const = 0;
  // point in the camera's unit square: (0, 0) top left, (1, 1) bottom right of the frame.
  virtual bool setFocusPointOfInterest(QPointF point) = 0;
  virtual QPointF focusPointOfInterest() const = 0;
  // Whether the camera is finding its focus now, and a main-thread handler told when that changes.
  virtual bool isAdjustingFocus() const = 0;
  virtual void setFocusAdjustingHandler(FocusAdjustingHandler handler) = 0;

  virtual bool setExposureMode(ExposureMode mode) = 0;
  virtual ExposureMode exposureMode() const = 0;
  virtual bool setExposurePointOfInterest(QPointF point) = 0;
  virtual QPointF exposurePointOfInterest() const = 0;
  // Bias in EV, clamped into the camera's range.
  virtual bool setExposureTargetBias(double bias) = 0;
  virtual double exposureTargetBias() const = 0;
  // Whether the camera is settling its exposure now, and a main-thread handler told when that changes.
  virtual bool isAdjustingExposure() const = 0;
  virtual void setExposureAdjustingHandler(ExposureAdjustingHandler handler) = 0;

  // The video zoom factor, clamped into the camera's range; setting it ends a ramp.
  virtual bool setVideoZoomFactor(double factor) = 0;
  virtual double videoZoomFactor() const = 0;
  // Moves the zoom factor towards factor at rate (powers of two per second) until it gets there.
  virtual bool rampToVideoZoomFactor(double factor, double rate) = 0;
  // Stops a ramp where it is.
  virtual void cancelVideoZoomRamp() = 0;
  virtual bool isRampingVideoZoom() const = 0;

  virtual bool setFlashMode(FlashMode mode) = 0;
  virtual FlashMode flashMode() const = 0;
  virtual bool setTorchMode(TorchMode mode) = 0;
  virtual TorchMode torchMode() const = 0;
  virtual bool setAutomaticallyEnablesLowLightBoostWhenAvailable(bool enabled) = 0;
  virtual bool automaticallyEnablesLowLightBoostWhenAvailable() const = 0;
};

// The camera the session starts when none was chosen: the back camera, else the first; none when empty.
std::optional<CameraDevice> defaultDevice(const std::vector<CameraDevice>& devices);

// Lets through at most one frame per minimum interval (seconds). Not thread-safe: one thread feeds it.
class FrameRateLimiter {
public:
  explicit FrameRateLimiter(double minimumInterval = 0.0) : m_minimumInterval(minimumInterval) {}
  void setMinimumInterval(double seconds) { m_minimumInterval = seconds; }
  double minimumInterval() const { return m_minimumInterval; }
  // Whether a frame at time passes (and becomes the last one let through).
  bool admit(double time);
  void reset() { m_last.reset(); }

private:
  double m_minimumInterval;
  std::optional<double> m_last;
};

}  // namespace camera
