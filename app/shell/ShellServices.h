#pragma once

// The shell's answers to what the lower subsystems ask of it through interfaces of their own: the
// desktop window facts from the desktop bridge (DeskBridgeWindowFacts) and the settings they read from
// the settings store (PigmoraAppSettingsReader). installShared() hands one instance of each in; the
// application delegate calls it at launch, and tests of the shell that need the live answers call it
// too. Both read their source at every question. Main thread.

#include <string>

#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DesktopWindowFacts.h"

class DeskBridgeWindowFacts final : public DesktopWindowFacts {
public:
  double mainWindowScaleFactor() const override;
  tk::Size mainWindowScreenSize() const override;
};

class PigmoraAppSettingsReader final : public AppSettingsReader {
public:
  bool useNativeVideoFramerate() const override;
  std::string videoExportFormat() const override;
  int saveType() const override;
  bool saveOriginal() const override;
};

class ShellServices {
public:
  ShellServices() = delete;

  // Installs a DeskBridgeWindowFacts and a PigmoraAppSettingsReader (again, when they are there already).
  static void installShared();
};
