#pragma once

// Stand-ins for the shell's answers in tests of the lower subsystems: the desktop window facts and the
// settings reader with fixed values that a test changes in place. install() makes a new one the
// installed instance and hands it back; installing nullptr (DesktopWindowFacts::install,
// AppSettingsReader::install) goes back to the defaults.

#include <memory>
#include <string>

#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DesktopWindowFacts.h"

namespace dabwork::testing {

struct FakeDesktopWindowFacts final : DesktopWindowFacts {
  double scale = 1.0;
  tk::Size screen;

  double mainWindowScaleFactor() const override { return scale; }
  tk::Size mainWindowScreenSize() const override { return screen; }

  static std::shared_ptr<FakeDesktopWindowFacts> install(double scale = 1.0, tk::Size screen = tk::Size()) {
    auto facts = std::make_shared<FakeDesktopWindowFacts>();
    facts->scale = scale;
    facts->screen = screen;
    DesktopWindowFacts::install(facts);
    return facts;
  }
};

struct FakeAppSettingsReader final : AppSettingsReader {
  bool nativeVideoFramerate = false;
  std::string exportFormat = "h264";
  bool keepOriginal = false;

  bool useNativeVideoFramerate() const override { return nativeVideoFramerate; }
  std::string videoExportFormat() const override { return exportFormat; }
  bool saveOriginal() const override { return keepOriginal; }

  static std::shared_ptr<FakeAppSettingsReader> install() {
    auto reader = std::make_shared<FakeAppSettingsReader>();
    AppSettingsReader::install(reader);
    return reader;
  }
};

}  // namespace dabwork::testing
