#pragma once

// The application's settings: one object for the whole process, made on first use. Main thread.
//
// Only the settings that the code built so far reads are here; the rest, and their storage, come with
// the screens that use them.

class PigmoraAppSettings {
public:
  static PigmoraAppSettings& sharedInstance();

  PigmoraAppSettings(const PigmoraAppSettings&) = delete;
  PigmoraAppSettings& operator=(const PigmoraAppSettings&) = delete;

  // Whether movies are painted at the source's own frame rate. Default: no.
  bool useNativeVideoFramerate() const { return m_useNativeVideoFramerate; }
  void setUseNativeVideoFramerate(bool value) { m_useNativeVideoFramerate = value; }

private:
  PigmoraAppSettings() = default;

  bool m_useNativeVideoFramerate = false;
};
