#pragma once

// Checks of the arguments that the grid, noise, media-simulation and structure-grid generators write into
// their texts: each returns false with one log line naming the generator when the text could not compile.
// Internal to the shader library.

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

// A channel list of one to four different channels, each 0 (red) to 3 (alpha).
inline bool ValidChannels(const char* generator, const std::vector<int>& channels) {
  bool valid = !channels.empty() && channels.size() <= 4;
  for (std::size_t i = 0; valid && i < channels.size(); ++i) {
    valid = channels[i] >= 0 && channels[i] <= 3;
    for (std::size_t j = 0; valid && j < i; ++j) valid = channels[j] != channels[i];
  }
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
