#include "app/utilities/AppSettingsReader.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

class DefaultSettingsReader final : public AppSettingsReader {
public:
  bool useNativeVideoFramerate() const override { return false; }
  std::string videoExportFormat() const override { return "h264"; }
};

struct Installation {
  std::shared_ptr<const AppSettingsReader> reader;
  bool toldDefaults = false;
};

Installation& installation() {
  static Installation value;
  return value;
}

}  // namespace

AppSettingsReader::~AppSettingsReader() = default;

void AppSettingsReader::install(std::shared_ptr<const AppSettingsReader> reader) {
  Installation& current = installation();
  current.reader = std::move(reader);
  current.toldDefaults = false;
}

std::shared_ptr<const AppSettingsReader> AppSettingsReader::installed() { return installation().reader; }

const AppSettingsReader& AppSettingsReader::current() {
  Installation& current = installation();
  if (current.reader) return *current.reader;
  if (!current.toldDefaults) {
    current.toldDefaults = true;
    CLog::Line("AppSettingsReader: none installed; the settings' defaults answer");
  }
  static const DefaultSettingsReader defaults;
  return defaults;
}
