#pragma once

// Checks of the arguments that the grid, noise, media-simulation, structure-grid, squiggle and stroke
// generators write into their texts: each returns false with one log line naming the generator when the text could not
// compile. Internal to the shader library.

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders::StylizeChecks {

// Every precision names a keyword (lowp, mediump or highp).
inline bool ValidPrecisions(const char* generator, std::initializer_list<EShaderPrecision> precisions) {
  for (EShaderPrecision precision : precisions)
    if (CShaderProgramsScaffolding::PrecisionQualifier(precision).empty()) {
      QV::Foundation::CLog::Format("%s: precision %d does not exist; no program", generator,
                                   static_cast<int>(precision));
      return false;
    }
  return true;
}

// One to four different channels, each 0 (red) to 3 (alpha); no log line.
inline bool DistinctChannels(const std::vector<int>& channels) {
  if (channels.empty() || channels.size() > 4) return false;
  bool seen[4] = {false, false, false, false};
  for (int c : channels) {
    if (c < 0 || c > 3 || seen[c]) return false;
    seen[c] = true;
  }
  return true;
}

// A channel list of one to four different channels, each 0 (red) to 3 (alpha).
inline bool ValidChannels(const char* generator, const std::vector<int>& channels) {
  const bool valid = DistinctChannels(channels);
  if (!valid)
    QV::Foundation::CLog::Format("%s: the channels must be one to four different ones of 0 to 3; no program",
                                 generator);
  return valid;
}

// The caller's expression for fragColor is there.
inline bool HasOutput(const char* generator, const std::string& output) {
  if (!output.empty()) return true;
  QV::Foundation::CLog::Format("%s: no output expression; no program", generator);
  return false;
}

}  // namespace QV::Shaders::StylizeChecks
