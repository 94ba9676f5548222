#pragma once

// The scale program: one texture read per fragment of a full-screen quad drawn into a target of any size,
// so the resampling is the filtering the caller binds the source with. On the way it can swap red and blue,
// put a grey value of the colour into alpha, make the colour opaque or copy all four channels unchanged. One
// group of CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include <string>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/filter/FilterParameterGroups.h"

namespace QV::Shaders {

// The parameters of CreateScaleShader, by name.
struct sScaleShader {
  bool swapRedBlue{};
  sGrayConversion gray{};
  bool textureMatrix{};
  bool framebufferFetch{};
  std::string extraMain{};
  int maxTextureVaryings{};
  EShaderPrecision samplerPrecision{};
  EShaderPrecision precision{};
  EShaderDataType dataType{};
};

struct CShaderProgramsScale {
  // The grey type that keeps the colour and writes alpha 1.0 (the enumeration has no name for it; 9 copies
  // all four channels).
  static constexpr EGrayType kOpaqueGrayType = static_cast<EGrayType>(5);

  //   swapRedBlue: the colour is read as .bgr (.bgra when all four channels are copied).
  //   grayType: 0 to 4 keep the colour and write that grey into alpha; 5 keeps the colour with alpha 1.0;
  //             9 copies the four channels. Any other value, or a grey the colour space has no expression
  //             for, is refused with a log line (the slot stays empty).
  //   colorSpace, nonlinearInput, extendedRange, illuminant: how the grey functions read the colour.
  //   textureMatrix: the coordinate is the quad position through uModelViewProjectionTextureMatrix, which
  //                  starts as the identity.
  //   framebufferFetch: the program reads the target's current colour instead of img0.
  //   extraMain: statements pasted into the texture, grey type 5, unswapped body between "vec4 v = ..." and
  //              "fragColor = v;"; every other variant ignores it.
  //   dataType: sampler and output type. Integer data is only copied (grey type 9); other grey types with
  //             integer data are refused with a log line.
  static void CreateScaleShader(QV::Graphics::IShaderProgram*& program, const sScaleShader& p);
  // The same, the fields of sScaleShader as parameters in their order.
  static void CreateScaleShader(QV::Graphics::IShaderProgram*& program, bool swapRedBlue, EGrayType grayType,
                                EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
                                bool textureMatrix, bool framebufferFetch, const std::string& extraMain,
                                int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision,
                                EShaderDataType dataType);
  // The same with an empty extraMain.
  static void CreateScaleShader(QV::Graphics::IShaderProgram*& program, bool swapRedBlue, EGrayType grayType,
                                EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
                                bool textureMatrix, bool framebufferFetch, int maxTextureVaryings,
                                EShaderPrecision samplerPrecision, EShaderPrecision precision,
                                EShaderDataType dataType);
};

}  // namespace QV::Shaders
