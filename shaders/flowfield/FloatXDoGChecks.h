#pragma once

// Checks the float XDoG generators share before they write any text (not part of CShaderPrograms).

#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders::FloatXDoGChecks {

// True for one to four distinct channels 0 ... 3; otherwise false with a log line naming the generator.
inline bool ChannelList(const std::vector<int>& channels, const char* generator, const char* what) {
  bool seen[4] = {false, false, false, false};
  bool valid = !channels.empty() && channels.size() <= 4;
  for (int c : channels) {
    if (c < 0 || c > 3 || seen[c]) {
      valid = false;
      break;
    }
    seen[c] = true;
  }
  if (!valid)
    QV::Foundation::CLog::Format("%s: the %s are not one to four distinct channels; no program", generator, what);
  return valid;
}

// True for lowp, mediump and highp; otherwise false with a log line.
inline bool Precision(EShaderPrecision precision, const char* generator) {
  const int value = static_cast<int>(precision);
  if (value >= 0 && value <= 2) return true;
  QV::Foundation::CLog::Format("%s: precision %d is not one of 0 ... 2; no program", generator, value);
  return false;
}

}  // namespace QV::Shaders::FloatXDoGChecks
