#pragma once

// The user's settings as the lower subsystems read them: the few values they depend on, never the store
// itself. The shell answers from its settings store and installs its reader at start-up (install); the
// lower side reads through current(). Main thread only.
//
// Until a reader is installed (and in tests that install none) current() answers the settings' defaults
// (no native video frame rate, the "h264" export format, JPEG as the save type, camera photos not kept in
// the album); the first such answer
// says so in one log line.

#include <memory>
#include <string>

class AppSettingsReader {
public:
  virtual ~AppSettingsReader();

  // Whether movies are read at their own frame rate instead of the application's.
  virtual bool useNativeVideoFramerate() const = 0;
  // The codec name written movies use when the caller names none ("h264", "hevc").
  virtual std::string videoExportFormat() const = 0;
  // The image file type pictures are written as when other formats than JPEG are allowed (0 JPEG, 1 PNG,
  // 2 TIFF). JPEG unless the reader says otherwise.
  virtual int saveType() const { return 0; }
  // Whether the user turned motion off: no parallax and no swinging or curling of the canvas preview.
  // Motion stays on unless the reader says otherwise.
  virtual bool disableMotion() const { return false; }
  // Whether a photo taken with the camera is also kept, as it was taken, in the photo album. Off unless
  // the reader says otherwise.
  virtual bool saveOriginal() const { return false; }

  // Makes reader the one the lower subsystems read (replacing the last); nullptr goes back to the defaults.
  static void install(std::shared_ptr<const AppSettingsReader> reader);
  static std::shared_ptr<const AppSettingsReader> installed();
  // The installed reader, else the defaults.
  static const AppSettingsReader& current();
};
