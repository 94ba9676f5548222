#pragma once

// The user's permission for the photo album, the camera, the microphone and location, read and asked
// for, and the "access required" prompt. Every answer is one integer: 0 not determined (or unknown),
// 1 restricted, 2 denied, 3 granted. Main thread.
//
// What the desktop answers, decided here once (the System below; tests put in their own):
// - Photos: the album is a folder of the user's own Pictures folder until the photo library exists, and
//   needs no permission: granted (3), also for add-only access.
// - Camera and microphone: what Qt Multimedia reports: granted (3) when there is at least one video
//   (audio) input, restricted (1) when there is none (nothing the user could allow).
// - Location: there are no location services on the desktop: restricted (1).
// - A request that is already granted answers 3 at once without asking; otherwise it asks the system and
//   answers on a later main-queue turn.
// - There is no common address of a privacy settings page on Linux desktops: openSettings logs that and
//   opens nothing.

#include <functional>
#include <memory>

class AccessViewController {
public:
  AccessViewController() = delete;

  static constexpr int kNotDetermined = 0;
  static constexpr int kRestricted = 1;
  static constexpr int kDenied = 2;
  static constexpr int kGranted = 3;

  enum class MediaType { Video, Audio };
  using Completion = std::function<void(int access)>;
  using Block = std::function<void()>;

  // The system's authorisation states, in the platform's own numbering (photo library: 0...3 and 4
  // limited; capture: 0...3; location: 0...2, 3 always and 4 when in use).
  class System {
  public:
    virtual ~System();
    // Access level 0 read and write, 1 add only.
    virtual int photoAuthorizationStatus(int accessLevel) = 0;
    virtual void requestPhotoAuthorization(int accessLevel, std::function<void(int status)> answer) = 0;
    virtual int captureAuthorizationStatus(MediaType type) = 0;
    virtual void requestCaptureAccess(MediaType type, std::function<void(bool granted)> answer) = 0;
    virtual int locationAuthorizationStatus() = 0;
  };

  // 1...3 unchanged; 4 (limited) is 3 from toolkit version 14 on; anything else 0.
  static int accessForPhotoStatus(int status);
  // 1...3 unchanged; anything else 0.
  static int accessForMediaAccess(int status);
  // 1, 2, 3 unchanged; 4 (when in use) 3; anything else 0.
  static int accessForLocationStatus(int status);

  static int hasPhotoAccess();
  static int hasAddOnlyPhotoAccess();
  static int hasMediaAccess(MediaType type);
  static int hasCameraAccess();
  static int hasMicrophoneAccess();
  static bool hasCameraAndPhotoAccess();
  static int hasLocationAccess();
  // No: a limited selection of photos does not exist here.
  static bool hasLimitedPhotoAccess() { return false; }
  static void presentedLimitedPhotoAccessPicker(const Block&) {}

  static void requestPhotoAccess(Completion completion);
  // Answers on the main queue.
  static void requestAddOnlyPhotoAccess(Completion completion);
  static void requestMediaAccess(Completion completion, MediaType type);
  static void requestCameraAccess(Completion completion);
  static void requestMicrophoneAccess(Completion completion);

  static void showNotAuthorizedPrompt();
  // "Settings" (preferred) opens the settings, then runs the block; "Dismiss" runs the block.
  static void showNotAuthorizedPromptWithDismissBlock(Block block);
  static void openSettings();

  // Null brings the desktop's answers back.
  static void setSystemForTesting(std::shared_ptr<System> system);
};
