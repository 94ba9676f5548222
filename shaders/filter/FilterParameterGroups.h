#pragma once

// Groups of settings that several filter generators take alike. A generator's parameter struct holds each
// group as one field, so the group is described and spelled once.

#include <string>
#include <vector>

#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// How the program turns the colour it smooths into a grey value: the grey type, the colour space and
// illuminant of the image, whether the image holds nonlinear (encoded) values and whether they may leave
// [0, 1].
struct sGrayConversion {
  EGrayType grayType{};
  EColorSpace colorSpace{};
  bool nonlinearInput{};
  bool extendedRange{};
  EIlluminant illuminant{};
};

// What the program reads of img0 and writes: the channels read (0 red ... 3 alpha), the expression given to
// the output, the varying limit, the precision of img0's sampler and the program's precision.
struct sChannelOutput {
  std::vector<int> components{};
  std::string outputExpression{};
  int maxTextureVaryings{};
  EShaderPrecision samplerPrecision{};
  EShaderPrecision precision{};
};

}  // namespace QV::Shaders
