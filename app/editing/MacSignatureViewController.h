#pragma once

// The window in which a new signature is made, presented as a sheet over the desktop window. A bar at the
// top (Cancel, Undo and Clear at the left, the "New Signature" title in the middle, Options and Save at the
// right), a segmented control choosing the way of signing, an instruction under it, and the rounded
// signature area (800 by 206 points) holding the editing screen's signature editor, lent by its owner for
// as long as the window shows (its own toolbar hidden meanwhile), with the signing line over it. Everything
// is laid out at windowSize(); a sheet the desktop holds narrower shows it scaled down to fit.
//
// Ways of signing: with the mouse on the pad, with the pointer as a trackpad finger, or from a photograph
// of a signature written on paper. The trackpad way is offered while the desktop bridge can capture: a
// click on the area ("Click here to begin") starts, a tenth of a second later, the bridge's capture over
// the area, which hides the cursor and turns the pointer's motion into one finger on a pad of the area's
// size, its left button down touching; the reports go to the pad's trackpad tracking until the capture
// ends (a key press, the window deactivated or closed, another way chosen, the window going away), and
// then the area waits for a click again. The photograph comes from an open-file dialog (the shared file
// dialog presenter); it shows in the area, zoomed to the ink the extraction found, and the user pans and
// zooms it; Save keeps what the area shows (at most 800 by 800 points) and hands it to the pad as its
// signature image. With a camera connected the camera way is offered too: a click on the area shows the
// camera screen (PigmoraCameraViewController) over the window, and the photo the user confirms is
// positioned as a loaded photograph is.
//
// Rules:
// - Every switch of way starts from an empty signature with the placement settings kept; on every
//   appearance the way goes back to the mouse.
// - Save, Undo and Clear are enabled exactly when the pad holds a signature or a photograph is shown; they
//   follow every did-sign notification of the editing screen and every change made here.
// - Undo and Clear run the owner's closures with the mouse; with the photograph they start that way afresh.
// - The Options menu offers five pen widths (the pad's minimum width, maximum width and dot size) and the
//   smoothing switch; the width matching the pad is marked ("Extra Fine" when none does).
// - An unset closure makes its button do nothing. Returning the editor (returnEditor) puts its view back
//   where it was, toolbar shown. Main thread.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/MacButton.h"
#include "app/media/camera/PigmoraCameraViewController.h"
#include "app/signature/PigmoraSignatureView.h"
#include "app/utilities/ContentView.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/SegmentedControl.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class MacSignatureViewController : public tk::ViewController {
public:
  enum class SignatureType { Mouse = 0, Trackpad = 1, Photo = 2, Camera = 3 };

  // One row of the pen widths: the pad's minimum and maximum stroke width and its dot size.
  struct PenWidth {
    const char* title;
    double minWidth;
    double maxWidth;
    double pointSize;
  };

  static constexpr const char* kTitle = "New Signature";
  static constexpr const char* kOptionsTitle = "Options";
  static constexpr const char* kSmoothTitle = "Smooth Signature";
  static constexpr const char* kMouseInstruction = "Use mouse to sign";
  static constexpr const char* kTrackpadInstruction = "Use trackpad to sign";
  static constexpr const char* kTrackpadListeningInstruction = "Press any key to finish";
  static constexpr const char* kPhotoInstruction = "Sign your name on white paper, then position";
  static constexpr const char* kMouseHint = "Sign here";
  static constexpr const char* kTrackpadHint = "Click here to begin";
  static constexpr const char* kTrackpadListeningHint = "Sign with trackpad";
  static constexpr const char* kPhotoHint = "Click here to load photo";
  static constexpr const char* kCameraHint = "Click here to take photo";
  static constexpr double kMargin = 24.0;
  static constexpr double kBarHeight = 44.0;
  static constexpr double kBarSpace = 20.0;
  static constexpr double kButtonWidth = 72.0;
  static constexpr double kButtonHeight = 28.0;
  static constexpr double kSegmentWidth = 320.0;
  static constexpr double kSegmentHeight = 30.0;
  static constexpr double kSegmentFontSize = 16.0;
  // A segment title wider than its equal share less this makes the segments size to their titles.
  static constexpr double kSegmentTitleSlack = 15.0;
  static constexpr double kDescriptionHeight = 22.0;
  static constexpr double kCornerRadius = 12.0;
  static constexpr double kLineInset = 40.0;
  static constexpr double kLineHeight = 1.0;
  // The signing line's height in the area, as a share of the area's height.
  static constexpr double kLinePosition = 0.72;
  static constexpr double kLineAlpha = 0.3;
  static constexpr double kMaximumPhotoSide = 800.0;
  // The trackpad capture starts this long (seconds) after the click on the area.
  static constexpr double kTrackpadStartDelay = 0.1;
  static constexpr double kTrackpadBorderWidth = 2.0;
  static constexpr double kTrackpadBorderAlpha = 0.25;

  using Block = std::function<void()>;

  explicit MacSignatureViewController(std::weak_ptr<PigmoraSignatureView> editor);
  ~MacSignatureViewController() override;
  // A form sheet of windowSize().
  static std::shared_ptr<MacSignatureViewController> make(std::weak_ptr<PigmoraSignatureView> editor);

  Block cancelBlock;
  Block saveBlock;
  Block undoBlock;
  Block clearBlock;

  // The size the sheet asks for.
  static tk::Size windowSize();
  // The ways offered now, in segment order (the camera only while one is connected); the window keeps the
  // ways offered when its view loaded.
  static std::vector<SignatureType> offeredTypes();
  // Where the camera way's sessions come from (null: the machine's camera). Process-wide.
  using CameraSessionFactory = std::function<std::shared_ptr<camera::CaptureSession>()>;
  static void setCameraSessionFactory(CameraSessionFactory factory);

  // --- Parts (null before the view loads) ---
  // What the parts below sit in, at windowSize().
  tk::View* contentView() const { return m_content.get(); }
  tk::SegmentedControl* typeSwitchView() const { return m_typeSwitch.get(); }
  tk::Label* titleLabel() const { return m_titleLabel.get(); }
  tk::Label* descriptionLabel() const { return m_description.get(); }
  tk::View* signatureBackgroundView() const { return m_background.get(); }
  tk::View* signatureLineView() const { return m_line.get(); }
  const MacButtonPtr& cancelButton() const { return m_cancel; }
  const MacButtonPtr& undoButton() const { return m_undo; }
  const MacButtonPtr& clearButton() const { return m_clear; }
  const MacButtonPtr& optionsButton() const { return m_options; }
  const MacButtonPtr& saveButton() const { return m_save; }
  // The transparent button over the area while the trackpad way waits for a click or listens.
  const MacButtonPtr& trackpadButton() const { return m_trackpadButton; }
  // The transparent button over the area while the photograph way waits for a photograph.
  const MacButtonPtr& photoButton() const { return m_photoButton; }
  // The same for the camera way, and the camera screen while it shows (null otherwise).
  const MacButtonPtr& cameraButton() const { return m_cameraButton; }
  const PigmoraCameraViewControllerPtr& cameraScreen() const { return m_cameraScreen; }
  // The photograph being positioned, and its view; null without one.
  ContentView* imageContentView() const { return m_imageContentView.get(); }
  tk::ImageView* imageView() const { return m_imageView.get(); }

  // --- Ways of signing ---
  SignatureType signatureType() const { return m_type; }
  // The way of the selected segment; an index outside the segments does nothing.
  void typeSwitchViewTouched();
  void setSignatureType(SignatureType type);
  // Lets the segments size to their titles when one does not fit its equal share.
  void adjustLabelFrames();
  void signatureChanged();

  // --- Bar buttons ---
  void cancel();
  // With a photograph shown, its visible part becomes the pad's signature image first.
  void save();
  void undo();
  void clear();

  // --- The trackpad ---
  void beginTrackpadSignature();
  // Marks the area and starts the capture kTrackpadStartDelay later.
  void continueTrackpadSignature();
  // Stops a capture that is starting or listening and takes the button away.
  void finishTrackpadSignature();
  // Whether a capture of this window is starting or listening.
  bool trackpadCaptureIsActive() const { return m_trackpadCapture != nullptr; }

  // --- The photograph ---
  void beginPhotoSignature();
  // Asks for a photograph with the open-file dialog.
  void continuePhotoSignature();
  void finishPhotoSignature();
  // Reads the file and shows it to be positioned; a file that is no picture leaves the area empty.
  void photoChosen(const std::string& path);
  // Shows the photograph upright to be positioned; null takes any photograph away.
  void setSignatureImage(const tk::ImagePtr& photo);
  void addCroppingViewWithImage(const tk::ImagePtr& photo);
  void removeCroppingView();

  // --- The camera ---
  void beginCameraSignature();
  // Shows the camera screen over the window.
  void continueCameraSignature();
  void finishCameraSignature();
  // The confirmed photo (null: the camera screen was left without one); the screen goes away.
  void cameraPhotoTaken(const tk::ImagePtr& photo);
  // The part of the photograph the area shows, resized; null without a photograph.
  tk::ImagePtr croppedImage() const;
  // The image cut to the rectangle (pixels), then resized; null when nothing is inside.
  static tk::ImagePtr croppedImageForImage(const tk::ImagePtr& image, const tk::Rect& cropRect);
  // Fitted, keeping its aspect, into kMaximumPhotoSide by kMaximumPhotoSide.
  static tk::ImagePtr resizedImageForImage(const tk::ImagePtr& image);
  // The signature in the photograph becomes the pad's signature image, shown in image mode.
  void setSignatureGraphicsImage(const tk::ImagePtr& photo);

  // --- Pen widths and smoothing ---
  static const std::array<PenWidth, 5>& signatureWidthsAndPointSize();
  // The row equal to the pad's values (compared as floats); none when no row is, or without a pad.
  std::optional<int> signatureWidth() const;
  // Out-of-range indexes do nothing (a log line).
  void setSignatureWidthAndPointSize(int index);
  bool signatureRefinement() const;
  void setSignatureRefinement(bool refine);
  // The Options menu as things stand: the widths inline (one marked), then "Smooth Signature".
  tk::MenuPtr menuForSignatureWidthButtonItem() const;

  // Puts the editor's view back into the view it came from (null when it came from nowhere).
  void returnEditor();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

private:
  SignatureGraphicsView* pad() const;
  void placeEditor();
  void layoutViews();
  void setHint(const std::string& text);
  void stopTrackpadCapture();
  void trackpadReport(const tk::Point& point, const tk::Size& deviceSize, int state, double timestamp,
                      bool finished);
  void updateOptionsMenu();
  MacButtonPtr makeButton(const std::string& title, void (MacSignatureViewController::*method)());
  // A clear button over the whole background that calls method on the events: how each kind of signature
  // waits for its first click.
  MacButtonPtr makeBackgroundButton(unsigned events, void (MacSignatureViewController::*method)());
  // The control calls method on the events while this controller lives.
  void callOn(tk::Control& control, unsigned events, void (MacSignatureViewController::*method)());

  std::weak_ptr<PigmoraSignatureView> m_editor;
  std::weak_ptr<tk::View> m_editorHome;
  bool m_lent = false;
  SignatureType m_type = SignatureType::Mouse;

  tk::ViewPtr m_content;
  tk::LabelPtr m_titleLabel;
  tk::SegmentedControlPtr m_typeSwitch;
  tk::LabelPtr m_description;
  tk::ViewPtr m_background;
  tk::ViewPtr m_line;
  MacButtonPtr m_cancel;
  MacButtonPtr m_undo;
  MacButtonPtr m_clear;
  MacButtonPtr m_options;
  MacButtonPtr m_save;
  MacButtonPtr m_trackpadButton;
  // Set while a capture of this window is starting or listening; its reports count only while it is.
  std::shared_ptr<int> m_trackpadCapture;
  tk::Clock::EventId m_trackpadStart = 0;
  MacButtonPtr m_photoButton;
  MacButtonPtr m_cameraButton;
  PigmoraCameraViewControllerPtr m_cameraScreen;
  std::unique_ptr<PigmoraCameraViewControllerDelegate> m_cameraDelegate;
  std::vector<SignatureType> m_offeredTypes;
  ContentViewPtr m_imageContentView;
  tk::ImageViewPtr m_imageView;
  tk::NotificationCenter::Token m_signObserver = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
