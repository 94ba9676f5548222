#pragma once

// Fewer gray levels, hue kept: each pixel's colour is scaled so that its gray level becomes the quantized
// level. The gray level is read from the alpha of img0 (colour in rgb, its gray in alpha), and the program
// writes the same layout. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The settings of one quantization program, by name (see CreateGrayscaleQuantizationShader).
struct sGrayscaleQuantization {
  bool luminanceTexture = false;
  bool levelsUniform = false;
  int levels = 255;
  bool smooth = false;
  float rampWidth = 0.0f;
  bool offsetRamp = false;
  float saturation = 1.0f;
  EGrayType grayType = EGrayType::None;
  EColorSpace colorSpace = EColorSpace::SRGB;
  EIlluminant illuminant = EIlluminant::D65;
  int varyingLimit = 1;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsGrayscaleQuantization {
  // "float grayscaleQuantization(float a[, float quantizationLevels])": the level of a in [0, 1] for n
  // levels (n + 1 values 0, 1/n, ..., 1). n is the parameter with levelsUniform, else the constant written
  // in. Not smooth: rounding. Smooth with the offset ramp and rampWidth k0 > 0: a linear ramp of width 2 k0/n
  // centred on each boundary, flat at the levels (k0 <= 0: rounding). Smooth without the offset ramp: a
  // fixed steep ramp around each level, flat half-way between.
  static QV::Graphics::CSource FragmentShaderFunctionGrayscaleQuantization(bool levelsUniform, int levels, bool smooth,
                                                                           float rampWidth, bool offsetRamp);
  // luminanceTexture: img1's alpha multiplies the colour. levelsUniform: "uniform float uQuantizationLevels"
  // (1.0 at first) gives n; otherwise the constant levels does, 255 meaning none. Without a level count the
  // colour passes through. A saturation other than 1 applies the saturation matrix after the scaling.
  // grayType 9 writes alpha 1, 0 to 4 the gray of the output colour; other values, and gray types a colour
  // space cannot give, are refused with a log line. A pixel of gray 0 gives black.
  static void CreateGrayscaleQuantizationShader(QV::Graphics::IShaderProgram*& program,
                                                const sGrayscaleQuantization& settings);
  // The same with the settings in order.
  static void CreateGrayscaleQuantizationShader(QV::Graphics::IShaderProgram*& program, bool luminanceTexture,
                                                bool levelsUniform, int levels, bool smooth, float rampWidth,
                                                bool offsetRamp, float saturation, EGrayType grayType,
                                                EColorSpace colorSpace, EIlluminant illuminant, int varyingLimit,
                                                EShaderPrecision precision);
};

}  // namespace QV::Shaders
