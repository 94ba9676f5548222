#pragma once

// The channel split of the one-texture reduction passes (per tile, summed-area table): the selected channels
// are read and combined as one value, the others are written as zero. A list that selects no channel is
// refused with one log line naming the generator.

#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct sFilterChannelSplit {
  std::string type;         // GLSL type of the selected channels
  std::string swizzle;      // their swizzle on the output, with the leading point
  std::string readSwizzle;  // the swizzle to append to a four-channel read
  std::string restType;     // GLSL type of the other channels; empty when all four are selected
  std::string restSwizzle;

  // Splits the list for the data type; false, with a log line naming the generator, when it selects no
  // channel 0 to 3.
  bool Split(EShaderDataType dataType, const std::vector<int>& components, const char* generator) {
    std::vector<int> sorted;
    CShaderProgramsTextureReads::Components(dataType, components, true, false, sorted, type, swizzle, readSwizzle);
    if (type.empty()) {
      QV::Foundation::CLog::Format("%s: the channel list selects no channel 0 to 3; no program", generator);
      return false;
    }
    std::vector<int> rest;
    std::string restReadSwizzle;
    CShaderProgramsTextureReads::Components(dataType, components, true, true, rest, restType, restSwizzle,
                                            restReadSwizzle);
    return true;
  }

  // The end of main: the other channels cleared and the value v written to the selected ones.
  void WriteOutput(QV::Graphics::CSource& main, EShaderDataType dataType) const {
    const std::string& fragColor = CShaderProgramsTables::FragmentShaderOutput();
    if (!restType.empty())
      main << "    " << fragColor << restSwizzle << " = " << restType << "("
           << (dataType == EShaderDataType::Float ? "0.0" : "0") << ");\n    " << fragColor << swizzle << " = v;\n}\n";
    else
      main << "    " << fragColor << " = v;\n}\n";
  }
};

}  // namespace QV::Shaders
