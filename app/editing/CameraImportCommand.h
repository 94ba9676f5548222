#pragma once

// File > Import from Camera in the desktop window: the camera screen (PigmoraCameraViewController) over
// the editing column; the photo the user confirms ends on the editing screen as an opened file does (the
// window's setPicture: a new untitled picture named "Camera Photo", the camera's metadata with it). Cancel
// takes the screen away with nothing changed. The screen and its camera session are made on the first
// import and kept for the next ones.
//
// The menu entry is enabled only while DeviceUtility::hasCamera answers yes; run without a camera, the
// command says so in an alert and shows nothing. Main thread.

#include <functional>
#include <memory>

#include "app/media/camera/PigmoraCameraViewController.h"
#include "platform/camera/CaptureSession.h"

class MainWindow;
class PigmoraMacAppController;

class CameraImportCommand final : public PigmoraCameraViewControllerDelegate {
public:
  using SessionFactory = std::function<std::shared_ptr<camera::CaptureSession>()>;

  static constexpr const char* kTitle = "Import from Camera";
  static constexpr const char* kPictureName = "Camera Photo";
  static constexpr const char* kNoCameraMessage = "No camera is connected to this computer.";

  // The session is the machine's camera (Qt Multimedia) unless a factory is given.
  explicit CameraImportCommand(MainWindow& window, SessionFactory factory = {});
  ~CameraImportCommand() override;

  // The controller runs the command from the File menu, the toolbar and its key.
  void handOnTo(PigmoraMacAppController& controller);
  // Shows the camera screen over the editing column; false (with an alert) without a camera, and false
  // while the screen already shows.
  bool run();
  // Takes the screen away without handing anything over.
  void cancel();
  bool showing() const { return m_showing; }
  const PigmoraCameraViewControllerPtr& screen() const { return m_screen; }
  // The delegate the camera screen reports to (null: the command itself); one that takes the photo
  // passes it on to the command.
  void setScreenDelegate(PigmoraCameraViewControllerDelegate* delegate) { m_screenDelegate = delegate; }

  // --- The screen's delegate ---
  void pigmoraCameraViewControllerDidCaptureImage(PigmoraCameraViewController& screen, const tk::ImagePtr& image,
                                                 const tk::ImagePtr& originalImage, const tk::Size& imageSize,
                                                 const QVariantMap& metadata) override;
  void pigmoraCameraViewControllerDidConfirm(PigmoraCameraViewController& screen, bool confirmed) override;
  void pigmoraCameraViewControllerDidRetake(PigmoraCameraViewController& screen, bool retake) override;
  void pigmoraCameraViewControllerDidCancel(PigmoraCameraViewController& screen, bool cancelled) override;

private:
  void remove();

  MainWindow& m_window;
  SessionFactory m_factory;
  PigmoraCameraViewControllerPtr m_screen;
  bool m_showing = false;
  tk::ImagePtr m_taken;
  PigmoraCameraViewControllerDelegate* m_screenDelegate = nullptr;
};
