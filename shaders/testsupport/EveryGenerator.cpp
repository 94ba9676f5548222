#include "shaders/testsupport/EveryGenerator.h"

#include "graphics/QVGTypes.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/flowfield/CStructureTensorSobel.h"
#include "shaders/flowfield/CVariance.h"
#include "shaders/flowfield/CXDoGPass.h"
#include "shaders/stylize/CShaderProgramsSquiggle.h"
#include "shaders/stylize/CShaderProgramsSquiggleLines.h"

namespace QV::Testing {

using namespace QV::Shaders;
using QV::Graphics::IShaderProgram;
using QV::Graphics::sColorMask;
using Slots = CGeneratorSlots;
using P = EShaderPrecision;

namespace {

constexpr P kWalkLow = P::Lowp;
constexpr P kWalkMedium = P::Mediump;
constexpr P kWalkHigh = P::Highp;
constexpr EColorSpace kWalkSRGB = EColorSpace::SRGB;
constexpr EIlluminant kWalkD65 = EIlluminant::D65;
const std::vector<int> kWalkRGBA = {0, 1, 2, 3};
const std::vector<int> kWalkRGB = {0, 1, 2};
const QV::Math::CVector2<float> kWalkDirection{1.0f, 0.0f};
const QV::Math::CVector2<float> kWalkAngles{0.3f, 0.6f};

// The generators that can read the target's colour: once without, once with framebuffer fetch.
void AddWithFetch(std::vector<sGeneratorCall>& calls, const std::string& name,
                  const std::function<void(Slots&, bool)>& generate) {
  calls.push_back({name, [generate](Slots& s) { generate(s, false); }, false});
  calls.push_back({name + " (framebuffer fetch)", [generate](Slots& s) { generate(s, true); }, true});
}

}  // namespace

std::vector<sGeneratorCall> EveryGenerator() {
  std::vector<sGeneratorCall> calls;
  auto add = [&calls](const std::string& name, std::function<void(Slots&)> generate) {
    calls.push_back({name, std::move(generate), false});
  };

  // ---- Core ----
  add("CreatePassThruShader", [](Slots& s) {
    CShaderPrograms::CreatePassThruShader(s.Next(), kWalkRGBA, "v", false, 8, kWalkLow, true, kWalkHigh,
                                          EShaderDataType::Float);
  });
  add("CreatePassThruShader (texture matrix, on screen)", [](Slots& s) {
    CShaderPrograms::CreatePassThruShader(s.Next(), kWalkRGBA, "v", true, 8, kWalkLow, false, kWalkMedium,
                                          EShaderDataType::Float);
  });
  add("CreatePassThruShader (integer data)", [](Slots& s) {
    CShaderPrograms::CreatePassThruShader(s.Next(), kWalkRGBA, "ivec4(v)", false, 8, kWalkHigh, true, kWalkHigh,
                                          EShaderDataType::Int);
  });

  // ---- Colour ----
  AddWithFetch(calls, "CreateBWQuantizationShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateBWQuantizationShader(s.Next(), false, {0}, "vec4(qc, 0.0, 0.0, 0.0)", fetch, 8,
                                                kWalkLow, kWalkHigh);
  });
  add("CreateColorMatrixShader",
      [](Slots& s) { CShaderPrograms::CreateColorMatrixShader(s.Next(), 1.0f, 8, kWalkHigh); });
  AddWithFetch(calls, "CreateColorHSVShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateColorHSVShader(s.Next(), kWalkSRGB, true, kWalkD65, false, EHSVChangeMethod::Power, 1.0f,
                                          EHSVChangeMethod::Power, 1.0f, EHSVChangeMethod::Power, 1.0f,
                                          EVibrancyMethod::Chroma, 0.5f, EGrayType::Luma, fetch, 8, kWalkLow,
                                          kWalkHigh);
  });
  add("CreateColorHSVShader (uniform form)", [](Slots& s) {
    CShaderPrograms::CreateColorHSVShader(s.Next(), EColorSpace::DisplayP3, true, kWalkD65, true,
                                          EHSVChangeMethod::Multiply, 1.0f, EHSVChangeMethod::Add, 0.0f,
                                          EHSVChangeMethod::InversePower, 1.0f, EVibrancyMethod::Intensity, 0.5f,
                                          EGrayType::LinearLuminance, false, 8, kWalkLow, kWalkHigh);
  });
  add("CreateColorMiscShader", [](Slots& s) {
    CShaderPrograms::CreateColorMiscShader(s.Next(), EVibrancyMethod::Chroma, 0.5f, 8, kWalkHigh);
  });
  add("CreateIPTParametersShader", [](Slots& s) {
    CShaderPrograms::CreateIPTParametersShader(s.Next(), true, true, true, sColorMask(), kWalkSRGB, true, false,
                                               kWalkD65, "vec4(hue, saturation, value)", 1, kWalkLow, kWalkHigh);
  });
  add("CreateMiscColorConversionShader", [](Slots& s) {
    CShaderPrograms::CreateMiscColorConversionShader(s.Next(), true, true, true, sColorMask(), kWalkSRGB, true, false,
                                                     kWalkD65, "vec4(hue, saturation, value)", 1, kWalkLow,
                                                     kWalkHigh);
  });
  add("CreateGrayscaleQuantizationShader", [](Slots& s) {
    CShaderPrograms::CreateGrayscaleQuantizationShader(s.Next(), false, true, -1, true, 0.2f, true, 1.0f,
                                                       EGrayType::Luma, kWalkSRGB, kWalkD65, 8, kWalkHigh);
  });
  add("CreateGrayscaleQuantizationShader (levels, luminance texture)", [](Slots& s) {
    CShaderPrograms::CreateGrayscaleQuantizationShader(s.Next(), true, false, 4, false, 0.2f, false, 0.5f,
                                                       EGrayType::NonlinearLuminance, EColorSpace::DisplayP3,
                                                       kWalkD65, 8, kWalkHigh);
  });
  add("CreateGrayscaleQuantizationLookupTableShader", [](Slots& s) {
    CShaderPrograms::CreateGrayscaleQuantizationLookupTableShader(s.Next(), true, 4, true, 0.3f, true, true, true,
                                                                  true, true, true, 1, kWalkHigh);
  });
  AddWithFetch(calls, "CreateGrayscaleQuantizationUsingLookupTableShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(s.Next(), {0}, fetch, kWalkSRGB, false, false,
                                                                       kWalkD65, EGrayscaleQuantizationType::Red,
                                                                       false, 1, kWalkHigh);
  });
  add("CreateGrayscaleQuantizationUsingLookupTableShader (hue map)", [](Slots& s) {
    CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
        s.Next(), true, false, EGrayscaleQuantizationType::Alpha, kWalkSRGB, kWalkD65, 1, kWalkHigh);
  });
  AddWithFetch(calls, "CreateHueMapUsingTextureShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateHueMapUsingTextureShader(s.Next(), fetch, static_cast<EColorSpace>(2), true, false,
                                                    kWalkD65, false, 256, false, false, 1, kWalkHigh);
  });
  add("CreateGrayscaleQuantizationAndHueMapUsingTextureShader", [](Slots& s) {
    CShaderPrograms::CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
        s.Next(), false, EColorSpace::DisplayP3, static_cast<EColorSpace>(3), true, false, kWalkD65, true, true, 256,
        true, true, 1, kWalkLow, kWalkMedium);
  });
  add("CreatePTQuantizationLookupTableShader",
      [](Slots& s) { CShaderPrograms::CreatePTQuantizationLookupTableShader(s.Next(), 8, 0, kWalkHigh); });
  add("CreatePTQuantizationUsingLookupTableShader", [](Slots& s) {
    CShaderPrograms::CreatePTQuantizationUsingLookupTableShader(s.Next(), false, true, false, kWalkD65, 0,
                                                                kWalkMedium);
  });
  add("CreateLabQuantizationUsingLookupTableShader", [](Slots& s) {
    CShaderPrograms::CreateLabQuantizationUsingLookupTableShader(s.Next(), true, true, false, kWalkD65, 0,
                                                                 kWalkMedium);
  });
  AddWithFetch(calls, "CreateLuminanceShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateLuminanceShader(s.Next(), EGrayType::Luma, kWalkSRGB, true, false, kWalkD65, false, fetch,
                                           8, kWalkLow, kWalkHigh);
  });
  add("CreateRGBToIPTShader", [](Slots& s) {
    CShaderPrograms::CreateRGBToIPTShader(s.Next(), kWalkSRGB, true, false, kWalkD65, 8, kWalkHigh);
  });
  add("CreateIPTToRGBShader", [](Slots& s) {
    CShaderPrograms::CreateIPTToRGBShader(s.Next(), kWalkSRGB, true, false, kWalkD65, 8, kWalkHigh);
  });
  add("CreateRGBToICtCpShader", [](Slots& s) {
    CShaderPrograms::CreateRGBToICtCpShader(s.Next(), kWalkSRGB, true, false, kWalkD65, 8, kWalkHigh);
  });
  add("CreateICtCpToRGBShader", [](Slots& s) {
    CShaderPrograms::CreateICtCpToRGBShader(s.Next(), kWalkSRGB, true, false, kWalkD65, 8, kWalkHigh);
  });
  AddWithFetch(calls, "CreatePastelShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreatePastelShader(s.Next(), EPastelMethod::HSL, fetch, "vec4(c0, 1.0)", 0, kWalkLow,
                                        kWalkHigh);
  });

  // ---- Filters ----
  add("CreateOrientationAlignedBilateralShader", [](Slots& s) {
    CShaderPrograms::CreateOrientationAlignedBilateralShader(s.Next(), 1.2, 0.1f, 5, 1.0, false, EGrayType::Luma,
                                                             kWalkSRGB, false, false, kWalkD65, true, kWalkRGB,
                                                             "vec4(v, 1.0)", 8, kWalkMedium, kWalkHigh, true);
  });
  add("CreateIsotropicBilateralShader", [](Slots& s) {
    CShaderPrograms::CreateIsotropicBilateralShader(s.Next(), 1.0, 0.1f, 5, 1.0, true, EGrayType::Luma, kWalkSRGB,
                                                    false, kWalkD65, 8, kWalkHigh);
  });
  add("CreateBloomShader", [](Slots& s) {
    CShaderPrograms::CreateBloomShader(s.Next(), 2.0, 1.0, true, 0, EBloomMixOn::Target, kWalkHigh, 8, kWalkHigh);
  });
  add("CreateScharrGradientShader", [](Slots& s) {
    CShaderPrograms::CreateScharrGradientShader(s.Next(), 0, true, true, 0.1f, 8, kWalkMedium, kWalkHigh);
  });
  add("CreateCannyNonMaximumSuppressionShader", [](Slots& s) {
    CShaderPrograms::CreateCannyNonMaximumSuppressionShader(s.Next(), true, 8, kWalkHigh, kWalkHigh);
  });
  add("CreateCannyMultiPassEdgeTrackingByHysteresisShader", [](Slots& s) {
    CShaderPrograms::CreateCannyMultiPassEdgeTrackingByHysteresisShader(s.Next(), 0, true, false, 9, kWalkLow,
                                                                        kWalkHigh);
  });
  AddWithFetch(calls, "CreateSaturationShader",
               [](Slots& s, bool fetch) { CShaderPrograms::CreateSaturationShader(s.Next(), fetch, 4, kWalkHigh); });
  add("CreateMinMaxShader", [](Slots& s) {
    CShaderPrograms::CreateMinMaxShader(s.Next(), true, {1}, "vec4(c, c0, c3, 1.0)", 4, kWalkHigh, kWalkHigh);
  });
  add("CreateColorfulnessShader", [](Slots& s) { CShaderPrograms::CreateColorfulnessShader(s.Next(), 4, kWalkHigh); });
  add("CreateEdgeDilationShader", [](Slots& s) {
    CShaderPrograms::CreateEdgeDilationShader(s.Next(), 5, true, true, 8, kWalkHigh);
  });
  add("CreateFXAA311Shader", [](Slots& s) {
    CShaderPrograms::CreateFXAA311Shader(s.Next(), {1}, {3}, 0, "vec4(v.r, v.g, 0.0, v.b)", 9, kWalkLow, kWalkHigh);
  });
  // FXAA's own reference text passes the sampler to its functions and samples it with GLSL's texture().
  calls.push_back({"CreateReferenceFXAA311Shader",
                   [](Slots& s) {
                     CShaderPrograms::CreateReferenceFXAA311Shader(s.Next(), {0}, {}, 0, "vec4(v)", 4, kWalkLow,
                                                                   kWalkHigh);
                   },
                   false, true});
  add("CreateFlowFieldStandardDeviationShader", [](Slots& s) {
    CShaderPrograms::CreateFlowFieldStandardDeviationShader(s.Next(), 5, EGrayType::Luma, true, true, kWalkSRGB,
                                                            kWalkD65, 8, kWalkHigh, kWalkHigh, true);
  });
  add("CreateFlowFieldUnsharpMaskShader", [](Slots& s) {
    CShaderPrograms::CreateFlowFieldUnsharpMaskShader(s.Next(), 1.0, 5, 1.0, kWalkRGB, {3}, "vec4(v, c0.a)", true, true,
                                                      true, 4, kWalkHigh, EEVSamplingStepSize::UnitStep);
  });
  add("CreateBurtAdelsonGaussianShader", [](Slots& s) {
    CShaderPrograms::CreateBurtAdelsonGaussianShader(s.Next(), true, true, kWalkRGBA, "c", 5, kWalkHigh);
  });
  add("CreateGaussianPyramidReduceShader", [](Slots& s) {
    CShaderPrograms::CreateGaussianPyramidReduceShader(s.Next(), 1.0, 5, 1.0, kWalkRGBA, "v", kWalkMedium, 8,
                                                       kWalkHigh);
  });
  add("CreateGaussianPyramidExpandShader", [](Slots& s) {
    CShaderPrograms::CreateGaussianPyramidExpandShader(s.Next(), 1.0, 5, 1.0, kWalkRGBA, kWalkMedium, 8, kWalkHigh);
  });
  add("CreateGaussianPyramidSimpleExpandShader", [](Slots& s) {
    CShaderPrograms::CreateGaussianPyramidSimpleExpandShader(s.Next(), kWalkRGBA, kWalkLow, 1, kWalkHigh);
  });
  add("CreateGuidedInputShader", [](Slots& s) {
    CShaderPrograms::CreateGuidedInputShader(s.Next(), false, {1}, kWalkLow, 8, kWalkHigh);
  });
  add("CreateGuidedInputShader (grey)", [](Slots& s) {
    CShaderPrograms::CreateGuidedInputShader(s.Next(), EGrayType::Luma, kWalkSRGB, true, false, kWalkD65, kWalkLow, 8,
                                             kWalkHigh);
  });
  add("CreateGuidedSaturationInputShader", [](Slots& s) {
    CShaderPrograms::CreateGuidedSaturationInputShader(s.Next(), kWalkSRGB, true, false, kWalkD65, kWalkLow, 8,
                                                       kWalkHigh);
  });
  add("CreateGuidedJointInputShader", [](Slots& s) {
    CShaderPrograms::CreateGuidedJointInputShader(s.Next(), false, 1, kWalkLow, 8, kWalkHigh);
  });
  add("CreateJointGuidedInputShader", [](Slots& s) {
    CShaderPrograms::CreateJointGuidedInputShader(s.Next(), false, 3, 0, kWalkLow, kWalkLow, 8, kWalkHigh);
  });
  add("CreateGuidedCoefficientsShader", [](Slots& s) {
    CShaderPrograms::CreateGuidedCoefficientsShader(s.Next(), EGuidedMean::Box, false, 1.0, 5, 1.0, true, {0, 0},
                                                    kWalkHigh, 8, kWalkHigh);
  });
  add("CreateGuidedJointCoefficientsShader", [](Slots& s) {
    CShaderPrograms::CreateGuidedJointCoefficientsShader(s.Next(), EGuidedMean::Gaussian, true, 1.0, 5, 1.0, false,
                                                         kWalkHigh, 8, kWalkHigh);
  });
  AddWithFetch(calls, "CreateGuidedShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateGuidedShader(s.Next(), EGuidedMean::Box, false, 1.0, 5, 1.0, false, false, fetch, 1, false,
                                        false, 0, false, {3}, {1}, "vec4(I.y, I.x, 0.0, 1.0)", kWalkHigh, kWalkMedium,
                                        kWalkLow, 8, kWalkHigh);
  });
  add("CreateFloatHistogramShader", [](Slots& s) {
    CShaderPrograms::CreateFloatHistogramShader(s.Next(), 0, 0, 256, kWalkLow, kWalkHigh);
  });
  calls.push_back({"CreateHistogramShader (framebuffer fetch)",
                   [](Slots& s) { CShaderPrograms::CreateHistogramShader(s.Next(), 1, 0, 16, kWalkLow, kWalkHigh); },
                   true});
  add("CreatePTIsotropicGaussianShader", [](Slots& s) {
    CShaderPrograms::CreatePTIsotropicGaussianShader(s.Next(), 1.0, 5, 1.0, true, kWalkMedium, 8, kWalkHigh);
  });
  add("CreateLineIntegralShader", [](Slots& s) {
    CShaderPrograms::CreateLineIntegralShader(s.Next(), {0, 1, 2}, "vec4(c3, 1.0)", true, true, 0.5f, true, 4, kWalkHigh);
  });
  add("CreateMedianShader", [](Slots& s) { CShaderPrograms::CreateMedianShader(s.Next(), 8, kWalkHigh); });
  add("CreateMultiSobelShader", [](Slots& s) {
    CShaderPrograms::CreateMultiSobelShader(s.Next(), true, true, true, true, sColorMask(), kWalkSRGB, true, false,
                                            kWalkD65, "vec4(hueMag.x + hueMag.y, saturationMag, valueMag, saturation0)", 8, kWalkLow, kWalkHigh);
  });
  add("CreatePerTileShader", [](Slots& s) {
    CShaderPrograms::CreatePerTileShader(s.Next(), EPerTileOperation::Sum, true, kWalkRGBA, 4, kWalkHigh, kWalkHigh,
                                         EShaderDataType::Float);
  });
  add("CreatePerTileShader (unsigned)", [](Slots& s) {
    CShaderPrograms::CreatePerTileShader(s.Next(), EPerTileOperation::Maximum, false, kWalkRGBA, 4, kWalkHigh,
                                         kWalkHigh, EShaderDataType::UInt);
  });
  add("CreatePeronaMalikAnisotropicDiffusionShader", [](Slots& s) {
    CShaderPrograms::CreatePeronaMalikAnisotropicDiffusionShader(s.Next(), true, true, kWalkRGB, "vec4(i0, 1.0)", 9, kWalkHigh,
                                                                 kWalkHigh);
  });
  add("CreateBicubicInterpolationShader", [](Slots& s) {
    CShaderPrograms::CreateBicubicInterpolationShader(s.Next(), kWalkRGBA, "c", EGrayType::None, kWalkSRGB, true,
                                                      false, kWalkD65, true, 4, kWalkMedium, kWalkHigh);
  });
  add("CreateLanczosUpsamplingShader", [](Slots& s) {
    CShaderPrograms::CreateLanczosUpsamplingShader(s.Next(), 2, true, kWalkRGBA, "c", EGrayType::None, kWalkSRGB, true,
                                                   false, kWalkD65, false, 4, kWalkLow, kWalkHigh);
  });
  add("CreateReferenceLanczosUpsamplingShader", [](Slots& s) {
    CShaderPrograms::CreateReferenceLanczosUpsamplingShader(s.Next(), kWalkRGBA, "color", EGrayType::None, kWalkSRGB,
                                                            true, false, kWalkD65, true, 4, kWalkLow, kWalkHigh);
  });
  AddWithFetch(calls, "CreateScaleShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateScaleShader(s.Next(), true, EGrayType::Luma, kWalkSRGB, true, false, kWalkD65, true, fetch,
                                       4, kWalkHigh, kWalkHigh, EShaderDataType::Float);
  });
  add("CreateSobelShader", [](Slots& s) {
    CShaderPrograms::CreateSobelShader(s.Next(), {1}, {3}, "vec4(v0, c8, 0.0, 1.0)", 9, kWalkLow, kWalkHigh);
  });
  add("CreateSummedAreaTableShader", [](Slots& s) {
    CShaderPrograms::CreateSummedAreaTableShader(s.Next(), true, 2, kWalkRGB, 4, kWalkHigh, kWalkHigh,
                                                 EShaderDataType::Float);
  });
  add("CreateSwingBilateralLICShader", [](Slots& s) {
    CShaderPrograms::CreateSwingBilateralLICShader(s.Next(), 0.6, 1.2, 0.1, 5, 1.0, kWalkDirection, 2, kWalkAngles,
                                                   kWalkRGBA, "v", 4, kWalkHigh, kWalkHigh);
  });
  add("CreateSwingJointBilateralLICShader", [](Slots& s) {
    CShaderPrograms::CreateSwingJointBilateralLICShader(s.Next(), 0.6, 1.2, 0.1, 5, 1.0, kWalkDirection, 2,
                                                        kWalkAngles, kWalkRGBA, {0}, "v", 4, kWalkHigh, kWalkMedium,
                                                        kWalkHigh);
  });
  add("CreateSwingFlowFieldBilateralLICShader", [](Slots& s) {
    CShaderPrograms::CreateSwingFlowFieldBilateralLICShader(s.Next(), 0.6, 1.2, 0.1, 5, 1.0, true, false, 2,
                                                            kWalkAngles, false, kWalkRGBA, "v", 4, kWalkHigh,
                                                            kWalkHigh, true);
  });
  add("CreateSwingFlowFieldJointBilateralLICShader", [](Slots& s) {
    CShaderPrograms::CreateSwingFlowFieldJointBilateralLICShader(s.Next(), 0.6, 1.2, 0.1, 5, 1.0, true, true, 2,
                                                                 kWalkAngles, true, kWalkRGBA, {0}, "v", 4, kWalkHigh,
                                                                 kWalkMedium, kWalkHigh, true);
  });
  add("CreateSwingFlowFieldGaussianLICShader", [](Slots& s) {
    CShaderPrograms::CreateSwingFlowFieldGaussianLICShader(s.Next(), 0.6, 1.2, 5, 1.0, false, EGrayType::None,
                                                           kWalkSRGB, false, false, kWalkD65, false, 2, kWalkAngles,
                                                           false, kWalkRGBA, "v", 4, kWalkHigh, kWalkHigh, false);
  });
  add("CreateSwingGaussianLICShader", [](Slots& s) {
    CShaderPrograms::CreateSwingGaussianLICShader(s.Next(), 0.6, 1.2, 5, 1.0, kWalkDirection, EGrayType::None,
                                                  kWalkSRGB, false, false, kWalkD65, 2, kWalkAngles, kWalkRGBA, "v", 4,
                                                  kWalkHigh, kWalkHigh);
  });
  AddWithFetch(calls, "CreateUnsharpMaskShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateUnsharpMaskShader(s.Next(), 1.0, 5, 1.0, false, kWalkRGBA, "v", fetch, kWalkLow, kWalkLow,
                                             8, kWalkHigh);
  });
  add("CreateVarianceShader", [](Slots& s) {
    CShaderPrograms::CreateVarianceShader(s.Next(), 5, true, true, 0, kWalkLow, 8, kWalkHigh);
  });
  add("CreateVarianceOptimizedVerticalShader", [](Slots& s) {
    CShaderPrograms::CreateVarianceOptimizedVerticalShader(s.Next(), 5, true, 8, kWalkHigh);
  });
  add("CreateFlowFieldVarianceShader", [](Slots& s) {
    CShaderPrograms::CreateFlowFieldVarianceShader(s.Next(), 5, true, {0}, true, "vec4(variance)", kWalkMedium, 8, kWalkHigh,
                                                   true);
  });
  add("CreateWhiteBalanceLSRSNonlinearRGBToLinearRGBShader", [](Slots& s) {
    CShaderPrograms::CreateWhiteBalanceLSRSNonlinearRGBToLinearRGBShader(s.Next(), 4, kWalkHigh, kWalkHigh,
                                                                         EShaderDataType::UInt);
  });
  add("CreateWhiteBalanceLSRSLinearRGB", [](Slots& s) {
    CShaderPrograms::CreateWhiteBalanceLSRSLinearRGB(s.Next(), 4, kWalkHigh, kWalkHigh, EShaderDataType::UInt);
  });
  add("CreateYangJShader", [](Slots& s) {
    CShaderPrograms::CreateYangJShader(s.Next(), 1.0, 0.1f, EBilateralSpatialFilterShape::Gaussian,
                                       EBilateralRangeFilterShape::Tent, 5, 1.0, 2, "vec4(v)", true, 8, kWalkHigh);
  });
  add("CreateYangCombineJShader", [](Slots& s) {
    CShaderPrograms::CreateYangCombineJShader(s.Next(), 2, "vec4(v, 0.0, 0.0, a)", 0, kWalkHigh);
  });
  add("CreateYangBilateralShaders", [](Slots& s) {
    CShaderPrograms::CreateYangBilateralShaders(s.Next(), s.Next(), s.Next(), 1.0, 0.1f,
                                                EBilateralSpatialFilterShape::Box, EBilateralRangeFilterShape::Gaussian,
                                                -1, 1.0, 2, "vec4(v)", "vec4(v)", "vec4(v, 0.0, 0.0, a)", 8,
                                                kWalkHigh);
  });

  // ---- Flow fields ----
  add("CreateFloatFlowFieldXDoGSinglePassShader", [](Slots& s) {
    const CXDoGPass0 pass0;
    const CVariance variance;
    CShaderPrograms::CreateFloatFlowFieldXDoGSinglePassShader(
        s.Next(), EThresholdingFunction::SoftThreshold, 1.0, 1.6, -1, true, false, 1.0, 20.0f, 0.5f, 0.1f, pass0, 1.0f,
        true, false, 0.25f, 0.75f, 0.1f, 0.5f, kWalkRGB, kWalkRGB, EOutputMethod::Multiply, variance, true, false, 8,
        kWalkHigh, kWalkHigh, EEVSamplingStepSize::UnitStep);
  });
  add("CreateFloatFlowFieldXDoGPass0Shader", [](Slots& s) {
    const CXDoGPass0 pass0;
    const CVariance variance;
    CShaderPrograms::CreateFloatFlowFieldXDoGPass0Shader(s.Next(), EThresholdingFunction::NegatedSoft, 1.0, 1.0, -1,
                                                         false, 1.0, 20.0f, 0.1f, pass0, kWalkRGB, kWalkRGB,
                                                         EOutputMethod::Minimum, variance, true, false, 8, kWalkHigh,
                                                         kWalkHigh, EEVSamplingStepSize::UnitStep);
  });
  add("CreateFloatFlowFieldXDoGPass1Shader", [](Slots& s) {
    CShaderPrograms::CreateFloatFlowFieldXDoGPass1Shader(s.Next(), EThresholdingFunction::ThreeTones, 1.0, -1, 1.0,
                                                         kWalkRGB, 0.1f, 0.0f, 1.0f, true, false, 0.25f, 0.75f, 0.1f,
                                                         0.5f, true, 2, true, 0.0f, false, 8, kWalkHigh,
                                                         EEVSamplingStepSize::Eigenvector, 1.0f);
  });
  AddWithFetch(calls, "CreateFlowFieldVectorPerturbationShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateFlowFieldVectorPerturbationShader(s.Next(), 1.0f, fetch, false, 2, kWalkHigh);
  });
  add("CreateFlowFieldImagePerturbationShader", [](Slots& s) {
    CShaderPrograms::CreateFlowFieldImagePerturbationShader(s.Next(), true, true, true, kWalkRGB, 2, kWalkHigh, true);
  });
  AddWithFetch(calls, "CreateFlowFieldVectorQuantizationShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateFlowFieldVectorQuantizationShader(s.Next(), fetch, 1, kWalkHigh);
  });
  AddWithFetch(calls, "CreateFlowFieldStructureTensorQuantizationShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateFlowFieldStructureTensorQuantizationShader(s.Next(), fetch, 1, kWalkHigh);
  });
  add("CreateGPU4FlowFieldVisualizeStructureTensorShader", [](Slots& s) {
    CShaderPrograms::CreateGPU4FlowFieldVisualizeStructureTensorShader(s.Next(), 1, kWalkHigh);
  });
  add("CreateFlowFieldXDoGShader", [](Slots& s) {
    const CVariance variance;
    CShaderPrograms::CreateFlowFieldXDoGShader(s.Next(), EThresholdingFunction::SoftThreshold, 1.0, 5, 1.0, 20.0f,
                                               0.5f, 0.1f, 0.0f, 0.5f, 0.1f, 0.5f, false, variance, true, 8, kWalkHigh,
                                               false);
  });
  add("CreateIsotropicSmoothingShader", [](Slots& s) {
    CShaderPrograms::CreateIsotropicSmoothingShader(s.Next(), EIsotropicSmootingEquation::Gaussian, 1.0, 5, 1.0,
                                                    kWalkRGBA, {}, "v", "", false, false, kWalkMedium, 8, kWalkHigh);
  });
  add("CreateRGBToSGShader", [](Slots& s) {
    CShaderPrograms::CreateRGBToSGShader(s.Next(), kWalkSRGB, true, false, kWalkD65, EGrayType::Luma, 0, true, 1, 8,
                                         kWalkLow, kWalkHigh);
  });
  AddWithFetch(calls, "CreateGPU4FlowFieldShaders", [](Slots& s, bool fetch) {
    const CStructureTensorSobel stage;
    CShaderPrograms::CreateGPU4FlowFieldShaders(s.Next(), s.Next(), s.Next(), s.Next(), s.Next(), s.Next(), s.Next(),
                                                s.Next(), s.Next(), s.Next(), s.Next(), s.Next(), s.Next(), 1.0, -1,
                                                1.0, EGPU4FlowFieldAs::Vector, stage, 0.5f, 0.5f, true, kWalkSRGB,
                                                true, false, kWalkD65, fetch, 16, kWalkLow, kWalkHigh);
  });
  add("CreateGPU4RestrictShader",
      [](Slots& s) { CShaderPrograms::CreateGPU4RestrictShader(s.Next(), 4, kWalkMedium, kWalkHigh); });
  add("CreateGPU4RelaxShader",
      [](Slots& s) { CShaderPrograms::CreateGPU4RelaxShader(s.Next(), 1, kWalkMedium, kWalkHigh); });
  add("CreateGPU4RelaxWithStructureTensorPerturbationShader", [](Slots& s) {
    CShaderPrograms::CreateGPU4RelaxWithStructureTensorPerturbationShader(s.Next(), 0.5f, true, 2, kWalkHigh);
  });
  add("CreateGPU4JacobiStepShader",
      [](Slots& s) { CShaderPrograms::CreateGPU4JacobiStepShader(s.Next(), 5, kWalkMedium, kWalkHigh); });
  AddWithFetch(calls, "CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(s.Next(), fetch, 1.0, -1, 2.0, 8,
                                                                                  kWalkHigh);
  });
  add("CreateGPU4FlowFieldShader", [](Slots& s) { CShaderPrograms::CreateGPU4FlowFieldShader(s.Next(), 1, kWalkHigh); });
  AddWithFetch(calls, "CreateFlowFieldStructureTensorPerturbationShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateFlowFieldStructureTensorPerturbationShader(s.Next(), 1.0f, fetch, true, 2, kWalkHigh);
  });
  add("CreateShockShader", [](Slots& s) {
    CShaderPrograms::CreateShockShader(s.Next(), 3, 0.0, false, {0}, 4, kWalkHigh, true);
  });
  add("CreateAlternateShockShader", [](Slots& s) {
    CShaderPrograms::CreateAlternateShockShader(s.Next(), 2, 8, 4.0, EGrayType::Luma, 0.1f, true, false, 0, true,
                                                EColorSpace::DisplayP3, true, false, kWalkD65, 4, kWalkMedium,
                                                kWalkLow, kWalkHigh, true);
  });
  AddWithFetch(calls, "CreateFloatFlowFieldShaders", [](Slots& s, bool fetch) {
    const CStructureTensorSobel stage;
    CShaderPrograms::CreateFloatFlowFieldShaders(s.Next(), s.Next(), s.Next(), s.Next(), 1.0, -1, 1.0, 0.5f, true,
                                                 kWalkSRGB, true, false, kWalkD65, stage, fetch, 8, kWalkMedium,
                                                 kWalkHigh);
  });
  AddWithFetch(calls, "CreateUByteFlowFieldShaders", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateUByteFlowFieldShaders(s.Next(), s.Next(), s.Next(), s.Next(), 1.0, -1, 1.0, 0.5f, false,
                                                 kWalkSRGB, kWalkD65, fetch, 8, kWalkMedium, kWalkHigh, true,
                                                 EStructureTensorSobelFrom::Luma);
  });
  add("CreateFlowFieldAnisotropyShader",
      [](Slots& s) { CShaderPrograms::CreateFlowFieldAnisotropyShader(s.Next(), 8, kWalkHigh); });
  add("CreateGPU4ReferenceStreamlineIntegration", [](Slots& s) {
    CShaderPrograms::CreateGPU4ReferenceStreamlineIntegration(s.Next(), 1.0, true, 4, kWalkHigh);
  });
  add("CreateGPU4OptimizedStreamlineIntegration", [](Slots& s) {
    CShaderPrograms::CreateGPU4OptimizedStreamlineIntegration(s.Next(), 1.0, 5, 1.0, 1, true, 1.0f, true, kWalkRGBA,
                                                              "v", EGrayType::None, kWalkSRGB, false, false, kWalkD65,
                                                              true, false, 4, kWalkMedium, kWalkHigh);
  });
  AddWithFetch(calls, "CreateFloatStructureTensorSobelShader", [](Slots& s, bool fetch) {
    const CStructureTensorSobel stage;
    CShaderPrograms::CreateFloatStructureTensorSobelShader(s.Next(), true, false, fetch, kWalkSRGB, false, false,
                                                           kWalkD65, stage, 8, kWalkMedium, kWalkHigh);
  });
  add("CreateUByteStructureTensorSobelShader", [](Slots& s) {
    CShaderPrograms::CreateUByteStructureTensorSobelShader(s.Next(), true, EStructureTensorSobelFrom::Luminance,
                                                           kWalkSRGB, kWalkD65, 8, kWalkLow, kWalkHigh);
  });
  add("CreateUByteStructureTensorSmoothingShader", [](Slots& s) {
    CShaderPrograms::CreateUByteStructureTensorSmoothingShader(s.Next(), 5, {0.1, 0.2, 0.4, 0.2, 0.1}, true, 8,
                                                               kWalkHigh);
  });
  add("CreateToneMappingFromAlphaFlowFieldXDoGShader", [](Slots& s) {
    const CVariance variance;
    CShaderPrograms::CreateToneMappingFromAlphaFlowFieldXDoGShader(
        s.Next(), 1.0, 1.6, 5, 1.0, 20.0f, 10.0f, kWalkRGBA, EToneMappingInputAlpha::FromColor,
        EToneMappingOutputAlpha::Source, EToneMappingColorFrom::YIQ, 1.0f, true, variance, true, 8, kWalkHigh, true,
        true);
  });
  add("CreateToneMappingFlowFieldXDoGShader", [](Slots& s) {
    const CVariance variance;
    CShaderPrograms::CreateToneMappingFlowFieldXDoGShader(s.Next(), 1.0, 1.6, 5, 1.0, 20.0f, kWalkRGB, {3},
                                                          "vec4(difference, a)", 1.0f, true, true, variance, true,
                                                          EGrayType::Luma, kWalkSRGB, false, false, kWalkD65, 8,
                                                          kWalkHigh, EEVSamplingStepSize::UnitStep);
  });
  add("CreateToneMappingIsotropicXDoGShader", [](Slots& s) {
    CShaderPrograms::CreateToneMappingIsotropicXDoGShader(s.Next(), 1.0, 1.6, 5, 1.0, 20.0f, true, kWalkRGBA, {},
                                                          "difference", 8, kWalkMedium, kWalkHigh);
  });
  add("CreateGPU4ReferencePass0ShockShader", [](Slots& s) {
    CShaderPrograms::CreateGPU4ReferencePass0ShockShader(s.Next(), 1.0f, 0.0f, 4, kWalkHigh);
  });
  add("CreateGPU4ReferencePass1ShockShader",
      [](Slots& s) { CShaderPrograms::CreateGPU4ReferencePass1ShockShader(s.Next(), 2, 4, kWalkHigh); });
  add("CreateGPU4OptimizedShockPass0Shader", [](Slots& s) {
    CShaderPrograms::CreateGPU4OptimizedShockPass0Shader(s.Next(), 1.0f, 0.0f, true, {3}, 4, kWalkHigh, kWalkHigh);
  });
  add("CreateGPU4OptimizedShockPass1Shader", [](Slots& s) {
    CShaderPrograms::CreateGPU4OptimizedShockPass1Shader(s.Next(), 2, true, EGrayType::Luma, kWalkSRGB, false, false,
                                                         kWalkD65, 4, kWalkHigh);
  });

  // ---- Stylisation ----
  add("CreateBulgeShader", [](Slots& s) { CShaderPrograms::CreateBulgeShader(s.Next(), true, 0, kWalkHigh); });
  add("CreateColorDensityFromTextureShader", [](Slots& s) {
    CShaderPrograms::CreateColorDensityFromTextureShader(s.Next(), true, true, true, {3}, 8, kWalkHigh, false);
  });
  add("CreateFlowFieldColorDensityFromTextureShader", [](Slots& s) {
    CShaderPrograms::CreateFlowFieldColorDensityFromTextureShader(
        s.Next(), true, 4.0f, ESubTilesScaleMethod::SumOfComponents, 0, true, ESubTilesAlphaMethod::Distances, 2.0f,
        8, kWalkHigh, true, true, true);
  });
  add("CreateRenderUsingDistanceFieldByGrayShader", [](Slots& s) {
    CShaderPrograms::CreateRenderUsingDistanceFieldByGrayShader(s.Next(), 1, EDistanceFieldSign::Unsigned,
                                                                EDistanceFieldVaryType::Both, true, {0}, kWalkSRGB,
                                                                kWalkD65, 8, kWalkHigh);
  });
  add("CreateDryDabworkShader", [](Slots& s) {
    CShaderPrograms::CreateDryDabworkShader(s.Next(), EDryBrushBlendMode::InverseStrength, 4.0f, true, true,
                                            ESubTilesScaleMethod::MinimumComponent, 0, true,
                                            ESubTilesAlphaMethod::MaxNorm, 2.0f, 8, kWalkHigh, true, true);
  });
  add("CreateFragCoordRGBShader", [](Slots& s) { CShaderPrograms::CreateFragCoordRGBShader(s.Next(), kWalkHigh); });
  add("CreateGridShader", [](Slots& s) { CShaderPrograms::CreateGridShader(s.Next(), true, true, 0, kWalkHigh); });
  add("CreateHoppeHatchShader", [](Slots& s) {
    CShaderPrograms::CreateHoppeHatchShader(s.Next(), 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, {0}, 8, kWalkHigh);
  });
  add("CreateDabworkHeightMapShader", [](Slots& s) {
    CShaderPrograms::CreateDabworkHeightMapShader(s.Next(), ESubTilesMixMethod::Bilinear, true, 4.0f, 0,
                                                  ESubTilesScaleMethod::None, 0, true, ESubTilesAlphaMethod::HalfMaxNorm,
                                                  2.0f, 8, kWalkHigh, true, true, true);
  });
  add("CreateJumpFloodAlgorithmInitializeBWRGBShader", [](Slots& s) {
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeBWRGBShader(s.Next(), true, 0, kWalkHigh);
  });
  add("CreateJumpFloodAlgorithmInitializeFromTextureRGBShader", [](Slots& s) {
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureRGBShader(s.Next(), 0, kWalkHigh);
  });
  add("CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader", [](Slots& s) {
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(
        s.Next(), EDistanceFieldSign::Outside, EGrayMatch::Equal, true, 0, kWalkMedium, kWalkHigh);
  });
  add("CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader", [](Slots& s) {
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader(
        s.Next(), EDistanceFieldSign::Inside, EGrayMatch::AtLeast, 0, kWalkLow, kWalkHigh);
  });
  add("CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader", [](Slots& s) {
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader(
        s.Next(), EDistanceFieldSign::Unsigned, EGrayMatch::AtMost, 0, kWalkHigh, kWalkHigh);
  });
  add("CreateJumpFloodAlgorithmRGBShader",
      [](Slots& s) { CShaderPrograms::CreateJumpFloodAlgorithmRGBShader(s.Next(), 16.0f, 0, kWalkHigh); });
  add("CreateJumpFloodAlgorithmRGBAShader",
      [](Slots& s) { CShaderPrograms::CreateJumpFloodAlgorithmRGBAShader(s.Next(), 16.0f, 0, kWalkHigh); });
  add("CreateJumpFloodAlgorithmFloatShader",
      [](Slots& s) { CShaderPrograms::CreateJumpFloodAlgorithmFloatShader(s.Next(), 16.0f, 0, kWalkHigh); });
  add("CreateVoronoiRGBShader", [](Slots& s) { CShaderPrograms::CreateVoronoiRGBShader(s.Next(), 0, kWalkHigh); });
  add("CreateDistanceFieldByGrayRGBShader", [](Slots& s) {
    CShaderPrograms::CreateDistanceFieldByGrayRGBShader(s.Next(), EDistanceFieldSign::Outside, 8.0f, EGrayMatch::Equal,
                                                        0, kWalkHigh, kWalkHigh);
  });
  add("CreateDistanceFieldByGrayRGBAShader", [](Slots& s) {
    CShaderPrograms::CreateDistanceFieldByGrayRGBAShader(s.Next(), EDistanceFieldSign::Inside, 8.0f,
                                                         EGrayMatch::AtLeast, 0, kWalkLow, kWalkHigh);
  });
  add("CreateDistanceFieldByGrayFloatShader", [](Slots& s) {
    CShaderPrograms::CreateDistanceFieldByGrayFloatShader(s.Next(), EDistanceFieldSign::Unsigned, 8.0f,
                                                          EGrayMatch::AtMost, 0, kWalkHigh, kWalkHigh);
  });
  calls.push_back({"CreateMediaSimulationShader (framebuffer fetch)",
                   [](Slots& s) { CShaderPrograms::CreateMediaSimulationShader(s.Next(), 8, kWalkHigh); }, true});
  add("CreateSimplexNoiseShader",
      [](Slots& s) { CShaderPrograms::CreateSimplexNoiseShader(s.Next(), true, true, 0, kWalkHigh); });
  AddWithFetch(calls, "CreateSparseDotNoiseShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateSparseDotNoiseShader(s.Next(), true, true, fetch, {1, 2, 3}, "vec4(noise) + vec4(c0, 1.0)", 0, kWalkMedium,
                                                kWalkHigh);
  });
  AddWithFetch(calls, "CreateNoiseShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreateNoiseShader(s.Next(), true, fetch, {0, 2}, "vec4(noise) + vec4(c0, 0.0, 0.0)", true, 0, kWalkMedium,
                                       kWalkHigh);
  });
  add("CreateOverlayShader",
      [](Slots& s) { CShaderPrograms::CreateOverlayShader(s.Next(), false, true, true, 8, kWalkHigh); });
  add("CreateShapeDilationErosionShader", [](Slots& s) {
    CShaderPrograms::CreateShapeDilationErosionShader(s.Next(), EStructureElementShape::Disc, 5, true, true, true,
                                                      true, {0}, "vec4(v)", 8, kWalkLow, kWalkHigh);
  });
  add("CreateSimpleDilationErosionShader", [](Slots& s) {
    CShaderPrograms::CreateSimpleDilationErosionShader(s.Next(), 5, true, true, true, false, true, {0}, "vec4(v)", 8,
                                                       kWalkLow, kWalkHigh);
  });
  add("CreateRenderSquiggleShader", [](Slots& s) {
    CShaderPrograms::CreateRenderSquiggleShader(s.Next(), kWalkRGB, true, true, ESquiggleBasedOn::SimplexNoise, true,
                                                8, kWalkHigh, kWalkLow, kWalkHigh);
  });
  add("CreateRenderLineWidthSquiggleUsingDistanceFieldByGrayShader", [](Slots& s) {
    CShaderPrograms::CreateRenderLineWidthSquiggleUsingDistanceFieldByGrayShader(
        s.Next(), EDistanceFieldSign::Unsigned, EDistanceFieldVaryType::Width, true, {0},
        ESquiggleBasedOn::CosineProduct, 8, kWalkHigh);
  });
  add("CreateRenderLineSquiggleUsingDistanceFieldByGrayShader", [](Slots& s) {
    CShaderPrograms::CreateRenderLineSquiggleUsingDistanceFieldByGrayShader(
        s.Next(), EDistanceFieldSign::Outside, EDistanceFieldVaryType::Position, true, {0}, true, false,
        ESquiggleBasedOn::PeriodicRotatingNoise, 8, kWalkHigh);
  });
  add("CreateStippleShader", [](Slots& s) {
    CShaderPrograms::CreateStippleShader(s.Next(), 2.0f, true, true, true, 8, kWalkHigh, true);
  });
  add("CreateUniformStippleShader", [](Slots& s) {
    CShaderPrograms::CreateUniformStippleShader(s.Next(), true, true, true, 8, kWalkHigh, false);
  });
  add("CreateStrokeShader", [](Slots& s) {
    CShaderPrograms::CreateStrokeShader(s.Next(), 4.0f, ESubTilesScaleMethod::SubTilesOverMinimumComponent, 0, true,
                                        ESubTilesAlphaMethod::DirectDistances, 2.0f, true, kWalkRGB, "vec4(brush * c0, 1.0)", 8,
                                        kWalkHigh, true, true);
  });
  add("CreateStructureGridShader", [](Slots& s) {
    CShaderPrograms::CreateStructureGridShader(s.Next(), 4, true, true, 0, "vec4(t, eigenvector, 1.0)", sColorMask{}, 8, kWalkHigh,
                                               kWalkHigh, false);
  });
  add("CreateFiniteDifferenceHeightToNormalMapShader", [](Slots& s) {
    CShaderPrograms::CreateFiniteDifferenceHeightToNormalMapShader(s.Next(), true, ENormalMapBy::Roughness, 8,
                                                                   kWalkHigh, kWalkHigh);
  });
  AddWithFetch(calls, "CreatePencilSurfaceShader", [](Slots& s, bool fetch) {
    CShaderPrograms::CreatePencilSurfaceShader(s.Next(), ENormalMapBy::Smoothness, kWalkRGB, {3}, "vec4(v, c0.a)",
                                               fetch, true, true, true, 8, kWalkHigh);
  });
  add("CreateLitSphereShader", [](Slots& s) { CShaderPrograms::CreateLitSphereShader(s.Next(), 0, kWalkHigh); });
  add("CreateWeighted3x3DilationErosionShader", [](Slots& s) {
    CShaderPrograms::CreateWeighted3x3DilationErosionShader(s.Next(), 7, 2.0, true, true, kWalkRGBA, "v", 8,
                                                            kWalkHigh);
  });
  add("CreateFlowFieldWeighted3x3DilationErosionShader", [](Slots& s) {
    CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(s.Next(), 7, 2.0, {0}, {}, "vec4(v)", true, true,
                                                                     true, true, 8, kWalkHigh, false);
  });
  add("CreateFlowFieldTapOffsetsShader", [](Slots& s) {
    CShaderPrograms::CreateFlowFieldTapOffsetsShader(s.Next(), true, true, 8, kWalkHigh, false);
  });
  add("CreateFlowFieldDilationErosionStepsShader", [](Slots& s) {
    CShaderPrograms::CreateFlowFieldDilationErosionStepsShader(s.Next(), {true, false}, {0}, {}, "vec4(v)", true,
                                                               kWalkHigh);
  });
  add("CreateReferenceZhangLineThinningShader", [](Slots& s) {
    CShaderPrograms::CreateReferenceZhangLineThinningShader(s.Next(), {0}, "vec4(v)", true, 9, kWalkLow, kWalkHigh);
  });
  add("CreateZhangLineThinningShader", [](Slots& s) {
    CShaderPrograms::CreateZhangLineThinningShader(s.Next(), {0}, "vec4(v)", true, 9, kWalkLow, kWalkHigh);
  });
  return calls;
}

}  // namespace QV::Testing
