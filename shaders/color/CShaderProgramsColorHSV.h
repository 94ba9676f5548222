#pragma once

// The basic colour stages of the painting: a saturation matrix over img0, and a program that changes hue,
// saturation and value in HSV (each by one of six methods), optionally applies vibrancy, and writes the
// input alpha or a grey of the result as alpha. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).

#include <cstdint>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/color/CShaderProgramsVibrancy.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// How one HSV channel x changes with the parameter p. Saturation and value: 0 pow(x, p); 1 1 - pow(1 - x,
// p); 2 clamp(x + p); 3 clamp(x p); 4 clamp(p); 5 unchanged. Hue: 2 fract(h + p); 4 clamp(p); the others
// leave it.
enum class EHSVChangeMethod : std::int32_t {
  Power = 0,
  InversePower = 1,
  Add = 2,
  Multiply = 3,
  Set = 4,
  Unchanged = 5
};

// The settings of one HSV program, by name (see CreateColorHSVShader).
struct sColorHSV {
  EColorSpace colorSpace = EColorSpace::SRGB;
  bool nonlinearInput = true;
  EIlluminant illuminant = EIlluminant::D65;
  bool uniformForm = false;
  EHSVChangeMethod hueMethod = EHSVChangeMethod::Unchanged;
  float hue = 0.0f;
  EHSVChangeMethod saturationMethod = EHSVChangeMethod::Unchanged;
  float saturation = 1.0f;
  EHSVChangeMethod valueMethod = EHSVChangeMethod::Unchanged;
  float value = 1.0f;
  EVibrancyMethod vibrancyMethod = EVibrancyMethod::None;
  float vibrancy = 0.0f;
  EGrayType grayType = EGrayType::None;
  bool framebufferFetch = false;
  int varyingLimit = 1;
  EShaderPrecision samplerPrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsColorHSV {
  // c.rgb = the saturation matrix of strength (1 keeps the colour, 0 gives the luma); alpha passes.
  static void CreateColorMatrixShader(QV::Graphics::IShaderProgram*& program, float strength, int varyingLimit,
                                      EShaderPrecision precision);
  // nonlinearInput: the image holds sRGB-encoded values; otherwise linear ones, which are encoded before
  // the HSV changes and decoded after them. uniformForm: the parameters come from uHue, uSaturation, uValue
  // and uVibrancy (declared for the methods that use them, all set to 0 at first); otherwise they are
  // written in, and a parameter at its neutral value drops its change. grayType 9 keeps the input alpha,
  // 0 to 4 write the grey of the result. framebufferFetch reads fragColor instead of img0. Unknown methods,
  // grey types or colour spaces are refused with a log line.
  static void CreateColorHSVShader(QV::Graphics::IShaderProgram*& program, const sColorHSV& settings);
  // The same with the settings in order.
  static void CreateColorHSVShader(QV::Graphics::IShaderProgram*& program, EColorSpace colorSpace, bool nonlinearInput,
                                   EIlluminant illuminant, bool uniformForm, EHSVChangeMethod hueMethod, float hue,
                                   EHSVChangeMethod saturationMethod, float saturation, EHSVChangeMethod valueMethod,
                                   float value, EVibrancyMethod vibrancyMethod, float vibrancy, EGrayType grayType,
                                   bool framebufferFetch, int varyingLimit, EShaderPrecision samplerPrecision,
                                   EShaderPrecision precision);
};

}  // namespace QV::Shaders
