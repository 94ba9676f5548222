#pragma once

// The channel list of a generator's input, read once: its value type and swizzles, or the one log line that
// refuses a list without a channel 0 to 3.

#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/CShaderProgramsTextureReads.h"

namespace QV::Shaders {

struct CShaderProgramsChannelList {
  // CShaderProgramsTextureReads::Components of components as floats, unpacked: the value type ("float" to
  // "vec4"), the swizzle and the read swizzle. False, with one line naming generator, when the list selects
  // no channel 0 to 3; the generator then makes no program.
  static bool Read(const char* generator, const std::vector<int>& components, std::string& type,
                   std::string& swizzle, std::string& readSwizzle) {
    CShaderProgramsTextureReads::Components(components, true, false, type, swizzle, readSwizzle);
    if (!type.empty()) return true;
    QV::Foundation::CLog::Format("%s: the channel list selects no channel 0 to 3; no program", generator);
    return false;
  }
};

}  // namespace QV::Shaders
