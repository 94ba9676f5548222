// The colour program of the colour stage: the feature predicates, the generator that writes exactly the
// adjustments in use into one fragment program, and the uniform values it sets.
//
// Order of the colour operations in main: effect mix with the unadjusted image, grayscale (early), pastel,
// tone map, temperature, photo filter, the luminance stage (shadows and highlights, Yuan shadows and
// highlights, black and white point, exposure, exponential brightness, luminance contrast, tone curve)
// applied to the luminance and put back into the colour, saturation, exponential saturation, hue offset,
// colour contrast, vibrancy, Pouli correction, grayscale (late), vignette, split.

#include <cmath>
#include <string>

#include "foundation/CColor.h"
#include "graphics/IDevice.h"
#include "shaders/color/ColorAdjustmentsChange.h"
#include "shaders/color/QVColorAdjustments.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using QV::Foundation::CColor;
using P = CShaderPrograms;

namespace {

// Every decision the generator takes, evaluated once per call.
struct sFeatures {
  bool vignette = false;
  bool vignetteTransparent = false;
  bool vignetteNonlinear = false;
  bool photoFilter = false;
  bool split = false;
  bool shadows = false;
  bool highlights = false;
  bool blackPoint = false;
  bool whitePoint = false;
  bool toneMap = false;
  bool kestrin = false;
  bool pouli = false;
  bool pouliExponent = false;
  bool grayscale = false;
  bool grayscaleAtEnd = false;
  bool pastel = false;
  bool temperature = false;
  bool exposure = false;
  bool exponentialBrightness = false;
  bool saturation = false;
  bool exponentialSaturation = false;
  bool colorContrast = false;
  bool luminanceContrast = false;
  bool vibrancy = false;
  bool effect = false;
  bool yuanShadows = false;
  bool yuanHighlights = false;
  bool hueOffset = false;
  bool img1 = false;
  EPastelMethod pastelMethod = EPastelMethod::None;
  CColorAdjustments::EToneMap look = CColorAdjustments::EToneMap::None;
  bool lookPerChannel = false;

  // Derived.
  bool luminanceStage = false;
  bool luminanceFunction = false;
  bool linearVignette = false;
  bool textureCoordinates = false;

  void Derive(bool framebufferFetch) {
    luminanceStage = shadows || highlights || yuanShadows || yuanHighlights || blackPoint || whitePoint || exposure ||
                     exponentialBrightness || luminanceContrast || kestrin;
    const bool lookReadsLuminance =
        toneMap && (look == CColorAdjustments::EToneMap::Willow || !lookPerChannel);
    luminanceFunction = grayscale || luminanceStage || saturation || lookReadsLuminance;
    linearVignette = vignette && !vignetteNonlinear;
    textureCoordinates = !framebufferFetch || vignette || img1;
  }

  // Whether a program is worth making; the late-grayscale flag and the Pouli exponent alone change nothing.
  bool Any() const {
    return grayscale || effect || pastel || toneMap || temperature || photoFilter || shadows || highlights ||
           yuanShadows || yuanHighlights || blackPoint || whitePoint || exposure || exponentialBrightness ||
           luminanceContrast || kestrin || saturation || exponentialSaturation || colorContrast || vibrancy || split ||
           pouli || vignette || hueOffset;
  }
};

sFeatures Features(const CColorAdjustments& stage) {
  sFeatures f;
  f.vignette = stage.UseVignette();
  f.vignetteTransparent = stage.UseVignetteTransparent();
  f.vignetteNonlinear = stage.UseVignetteNonlinearBlending();
  f.photoFilter = stage.UsePhotoFilter();
  f.split = stage.UseSplit();
  f.shadows = stage.UseShadows();
  f.highlights = stage.UseHighlights();
  f.blackPoint = stage.UseBlackPoint();
  f.whitePoint = stage.UseWhitePoint();
  f.toneMap = stage.UseToneMap();
  f.kestrin = stage.UseToneCurveKestrin();
  f.pouli = stage.UsePouliCC();
  f.pouliExponent = stage.UsePouliCCSaturationExponent();
  f.grayscale = stage.UseGrayscale();
  f.grayscaleAtEnd = stage.UseGrayscaleAtEnd();
  f.pastel = stage.UsePastel();
  f.temperature = stage.UseTemperature();
  f.exposure = stage.UseExposure();
  f.exponentialBrightness = stage.UseExponentialBrightness();
  f.saturation = stage.UseSaturation();
  f.exponentialSaturation = stage.UseExponentialSaturation();
  f.colorContrast = stage.UseColorContrast();
  f.luminanceContrast = stage.UseLuminanceContrast();
  f.vibrancy = stage.UseVibrancy();
  f.effect = stage.UseEffectStrength();
  f.yuanShadows = stage.UseYuanShadows();
  f.yuanHighlights = stage.UseYuanHighlights();
  f.hueOffset = stage.UseHSVHueOffset();
  f.img1 = stage.UseImg1();
  f.pastelMethod = stage.Pastel.Method;
  f.look = stage.ToneMap;
  if (f.toneMap) f.lookPerChannel = CColorAdjustments::s_toneMapIDs[static_cast<std::size_t>(stage.ToneMap)].perChannel;
  return f;
}

// ---- GLSL functions of the program --------------------------------------------------------------------------

std::string LuminanceName(EColorSpace colorSpace) {
  return colorSpace == EColorSpace::DisplayP3 ? "displayP3ToNonlinearY" : "rgbToNonlinearY";
}

CSource CAEffect() {
  CSource text;
  text << "vec3 caEffect(vec3 cOriginal, vec3 c0, float effectStrength)\n{\n"
          "    cOriginal = nonlinearToLinearToneCurve(cOriginal);\n"
          "    c0 = nonlinearToLinearToneCurve(c0);\n"
          "    c0 = mix(cOriginal, c0, effectStrength);\n"
          "    return linearToNonlinearToneCurve(c0);\n}\n";
  return text;
}

CSource CAGrayscale(const std::string& y) {
  CSource text;
  text << "vec3 caGrayscale(vec3 c0)\n{\n"
       << "    float gray = " << y << "(c0);\n"
       << "    return vec3(gray);\n}\n";
  return text;
}

CSource CAToneMap(const sFeatures& f, const std::string& y) {
  const std::string t = P::TextureCall(2);
  CSource text;
  text << "vec3 caToneMap(vec3 c0, float toneMapStrength)\n{\n";
  if (f.look == CColorAdjustments::EToneMap::Inkwell) {
    // One grey curve, read at the luminance.
    text << "    float gray = " << y << "(c0);\n"
         << "    float c0ToneMapped = " << t << "vec2(gray, 0.5)).r;\n"
         << "    return mix(c0, vec3(c0ToneMapped), toneMapStrength);\n}\n";
  } else if (f.look == CColorAdjustments::EToneMap::Gotham) {
    // A two-dimensional table: the channel's value across, the luminance down.
    text << "    float gray = " << y << "(c0);\n"
         << "    vec3 c0ToneMapped = vec3(" << t << "vec2(c0.r, gray)).r, " << t << "vec2(c0.g, gray)).g, " << t
         << "vec2(c0.b, gray)).b);\n"
         << "    return mix(c0, c0ToneMapped, toneMapStrength);\n}\n";
  } else {
    // One curve per channel along the middle row.
    text << "    vec3 c0ToneMapped = vec3(" << t << "vec2(c0.r, 0.5)).r, " << t << "vec2(c0.g, 0.5)).g, " << t
         << "vec2(c0.b, 0.5)).b);\n";
    if (f.look == CColorAdjustments::EToneMap::Willow) {
      text << "    float gray = " << y << "(c0ToneMapped);\n"
           << "    return mix(c0, vec3(gray), toneMapStrength);\n}\n";
    } else {
      text << "    return mix(c0, c0ToneMapped, toneMapStrength);\n}\n";
    }
  }
  return text;
}

CSource CATemperature() {
  CSource text;
  // An overlay blend with the warming filter's colour (0.925490, 0.5411, 0); negative temperatures move away
  // from it, towards blue.
  text << "vec3 caTemperature(vec3 c0, float temperature)\n{\n"
          "    const vec2 warmingFilter85 = 2.0 * vec2(0.925490, 0.5411);\n"
          "    const vec2 k0 = 2.0 - warmingFilter85;\n"
          "    const vec2 k1 = warmingFilter85 - 1.0;\n"
          "    vec3 aa = step(vec3(0.5), c0);\n"
          "    vec3 processed;\n"
          "    processed.rg = ((1.0 - aa.rg) * (c0.rg * warmingFilter85)) + (aa.rg * ((k0 * c0.rg) + k1));\n"
          "    processed.b = aa.b * ((2.0 * c0.b) - 1.0);\n"
          "    return mix(c0, processed, temperature);\n}\n";
  return text;
}

CSource CAPhotoFilter() {
  CSource text;
  // An overlay blend of the filter colour, which arrives doubled.
  text << "vec3 caPhotoFilter(vec3 c0, float photoFilterStrength, vec3 photoFilterColor)\n{\n"
          "    vec3 k0 = 2.0 - photoFilterColor;\n"
          "    vec3 k1 = photoFilterColor - 1.0;\n"
          "    vec3 a = step(vec3(0.5), c0);\n"
          "    vec3 processed = ((1.0 - a) * (c0 * photoFilterColor)) + (a * ((k0 * c0) + k1));\n"
          "    return mix(c0, processed, photoFilterStrength);\n}\n";
  return text;
}

CSource CAExponentialBrightness() {
  CSource text;
  text << "float caExponentialBrightness(float gray, float exponentialBrightness, "
          "float exponentialBrightnessStrength)\n{\n"
          "    if (exponentialBrightness == 0.0)\n"
          "        return gray * exponentialBrightnessStrength;\n"
          "    return pow(max(gray, 0.0), exponentialBrightnessStrength);\n}\n";
  return text;
}

CSource CAColorModifiedWithGray(EIlluminant illuminant) {
  CSource text;
  // The colour keeps its chromaticity and takes the adjusted luminance; a colour without luminance becomes
  // the white of it (xyzToXYZWithModifiedY), so black never divides by zero.
  text << "vec3 caColorModifiedWithGray(vec3 c0, float gray)\n{\n"
          "    gray = nonlinearToLinearToneCurve(gray);\n"
          "    c0 = nonlinearToLinearToneCurve(c0);\n"
       << P::LinearRGBToXYZMat3(illuminant) << P::XYZToLinearRGBMat3(illuminant)
       << "    vec3 XYZ = c0 * linearRGBToXYZ;\n"
          "    vec3 XYZWithModifedY = xyzToXYZWithModifiedY(XYZ, gray);\n"
          "    c0 = XYZWithModifedY * xyzToLinearRGB;\n"
          "    c0 = min(c0, 1.0);\n"
          "    return linearToNonlinearToneCurve(c0);\n}\n";
  return text;
}

CSource CASaturation(const std::string& y) {
  CSource text;
  text << "vec3 caSaturation(vec3 c0, float saturationStrength)\n{\n"
       << "    float intensity = " << y << "(c0);\n"
       << "    return mix(vec3(intensity), c0, saturationStrength);\n}\n";
  return text;
}

CSource CAExponentialSaturation() {
  CSource text;
  text << "vec3 caExponentialSaturation(vec3 c0, float exponentialSaturationStrength)\n{\n"
          "    vec3 hsv = rgbToHSV(c0);\n"
          "    hsv.g = pow(hsv.g, exponentialSaturationStrength);\n"
          "    return hsvToRGB(hsv);\n}\n";
  return text;
}

CSource CAHSVHueOffset() {
  CSource text;
  text << "vec3 caHSVHueOffset(vec3 c0, float hsvHueOffset)\n{\n"
          "    vec3 hsv = rgbToHSV(c0);\n"
          "    hsv.r += hsvHueOffset;\n"
          "    if (hsv.r > 1.0)\n"
          "        hsv.r -= 1.0;\n"
          "    return hsvToRGB(hsv);\n}\n";
  return text;
}

CSource CAVibrancy() {
  CSource text;
  text << "vec3 caVibrancy(vec3 c0, float vibrancyStrength)\n{\n"
          "    float average = 0.333333 * (c0.r + c0.g + c0.b);\n"
          "    float maxComponent = max(c0.r, max(c0.g, c0.b));\n"
          "    float vibranceAmount = (maxComponent - average) * (-vibrancyStrength * 3.0);\n"
          "    return mix(c0, vec3(maxComponent), vibranceAmount);\n}\n";
  return text;
}

CSource CAVignette(const sFeatures& f) {
  static const char kDistance[] =
      "    float d = distance(vignetteTransform.xy + (textureCoordinate * vignetteTransform.zw), vec2(0.5));\n";
  // The transition is written out rather than with smoothstep: GLSL leaves smoothstep undefined for a lower
  // edge above the upper one, and the fade of a transparent vignette runs from the outer radius inwards.
  const CSource transition = P::InlineSmoothstepString("vignetteRange.x", "vignetteRange.y", "d", "t");
  CSource text;
  if (f.vignetteTransparent) {
    text << "float caVignette(float a, vec2 textureCoordinate, vec2 vignetteRange, vec4 vignetteTransform)\n{\n"
         << kDistance << transition << "    return a * (1.0 - t);\n}\n";
    return text;
  }
  text << "vec3 caVignette(vec3 c0, vec2 textureCoordinate, vec2 vignetteRange, vec4 vignetteTransform, "
          "vec4 vignetteColor)\n{\n"
       << kDistance << transition;
  if (f.linearVignette) {
    text << "    c0 = nonlinearToLinearToneCurve(c0);\n"
            "    c0 = mix(c0, vignetteColor.rgb, t);\n"
            "    return linearToNonlinearToneCurve(c0);\n}\n";
  } else {
    text << "    return mix(c0, vignetteColor.rgb, t);\n}\n";
  }
  return text;
}

CSource CASplit() {
  CSource text;
  text << "vec3 caSplit(vec3 c0, vec3 cOriginal, vec4 split)\n{\n"
          "    float o = step(0.0, dot(gl_FragCoord.xy - split.xy, split.zw));\n"
          "    return ((1.0 - o) * c0) + (o * cOriginal);\n}\n";
  return text;
}

// ---- The fragment stage ---------------------------------------------------------------------------------------

void WriteUniforms(const sFeatures& f, bool framebufferFetch, EShaderPrecision img0Precision,
                   EShaderPrecision img1Precision, CSource& text) {
  if (!framebufferFetch) text << "uniform " << P::PrecisionQualifier(img0Precision) << " sampler2D img0;\n";
  if (f.img1) text << "uniform " << P::PrecisionQualifier(img1Precision) << " sampler2D img1;\n";
  if (f.toneMap) text << "uniform lowp sampler2D img2;\n";
  if (f.effect) text << "uniform float uEffectStrength;\n";
  if (f.pastel) {
    text << "uniform float uPastelStrength;\n";
    switch (f.pastelMethod) {
      case EPastelMethod::RGB:
        text << "uniform vec2 uPastelRGBRange;\n";
        break;
      case EPastelMethod::HSL:
        text << "uniform vec2 uPastelHSLSaturationRange;\nuniform vec2 uPastelHSLLuminanceRange;\n";
        break;
      case EPastelMethod::HSV:
        text << "uniform vec2 uPastelHSVSaturationRange;\nuniform vec2 uPastelHSVValueRange;\n";
        break;
      default:
        break;
    }
  }
  if (f.toneMap) text << "uniform float uToneMapStrength;\n";
  if (f.temperature) text << "uniform float uTemperature;\n";
  if (f.photoFilter) text << "uniform float uPhotoFilterStrength;\nuniform vec4 uPhotoFilterColor;\n";
  if (f.shadows) text << "uniform vec2 uShadowsStrength;\n";
  if (f.highlights) text << "uniform vec2 uHighlightsStrength;\n";
  if (f.yuanShadows) text << "uniform float uYuanShadowsStrength;\n";
  if (f.yuanHighlights) text << "uniform float uYuanHighlightsStrength;\n";
  if (f.blackPoint || f.whitePoint) text << "uniform vec2 uMB;\n";
  if (f.exposure) text << "uniform float uExposure;\n";
  if (f.exponentialBrightness)
    text << "uniform float uExponentialBrightness;\nuniform float uExponentialBrightnessStrength;\n";
  if (f.luminanceContrast) text << "uniform float uLuminanceContrastStrength;\n";
  if (f.kestrin)
    text << "uniform vec2 uToneCurveKestrinLineRange;\nuniform vec2 uToneCurveKestrinToe;\n"
            "uniform vec2 uToneCurveKestrinLine;\nuniform vec2 uToneCurveKestrinShoulder;\n";
  if (f.saturation) text << "uniform float uSaturationStrength;\n";
  if (f.exponentialSaturation) text << "uniform float uExponentialSaturationStrength;\n";
  if (f.hueOffset) text << "uniform float uHSVHueOffset;\n";
  if (f.colorContrast) text << "uniform float uColorContrastStrength;\n";
  if (f.vibrancy) text << "uniform float uVibrancyStrength;\n";
  if (f.pouliExponent) text << "uniform float uPouliSaturationExponent;\n";
  if (f.vignette) {
    text << "uniform vec2 uVignetteRange;\nuniform vec4 uVignetteTransform;\n";
    if (!f.vignetteTransparent) text << "uniform vec4 uVignetteColor;\n";
  }
  if (f.split) text << "uniform vec4 uSplit;\n";
}

// Each function once, callee before caller, only those that something calls.
void WriteFunctions(const sFeatures& f, EColorSpace colorSpace, EIlluminant illuminant, const CColorAdjustments& stage,
                    CSource& text) {
  const std::string y = LuminanceName(colorSpace);
  auto add = [&text](const CSource& function) { text << '\n' << function; };

  if (f.pouli || f.effect || f.luminanceFunction || f.linearVignette)
    add(P::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false));
  if (f.pouli || f.effect || f.luminanceStage || f.linearVignette)
    add(P::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false));
  if (f.luminanceStage) add(P::FragmentShaderFunctionNonlinearToLinearToneCurve(1, false, false));
  if (f.luminanceFunction) {
    add(P::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false));
    add(P::FragmentShaderFunctionXXXToNonlinearY(colorSpace, true, illuminant));
  }
  if (f.luminanceStage) add(P::FragmentShaderFunctionXYZtoXYZWithModifiedY(illuminant));
  if (f.hueOffset || f.exponentialSaturation || (f.pastel && f.pastelMethod == EPastelMethod::HSV)) {
    add(P::FragmentShaderFunctionRGBToHSV());
    add(P::FragmentShaderFunctionHSVToRGB());
  }
  if (f.pastel && f.pastelMethod == EPastelMethod::HSL) {
    add(P::FragmentShaderFunctionRGBToHSL());
    add(P::FragmentShaderFunctionHSLToRGB());
  }
  if (f.pouli)
    add(P::FragmentShaderFunctionColorCorrectionMethodPouli(f.pouliExponent, EPouliSaturationBasedOnLuminance::None,
                                                            colorSpace, true, illuminant));
  if (f.effect) add(CAEffect());
  if (f.grayscale) add(CAGrayscale(y));
  if (f.pastel) add(P::FragmentShaderFunctionPastel(f.pastelMethod));
  if (f.toneMap) add(CAToneMap(f, y));
  if (f.temperature) add(CATemperature());
  // main calls caPhotoFilter whenever the photo filter is on, so its text goes with it.
  if (f.photoFilter) add(CAPhotoFilter());
  if (f.shadows || f.highlights)
    add(P::FragmentShaderFunctionShadowsHighlights(f.shadows, f.highlights, stage.Shadows.width,
                                                   stage.Highlights.width));
  if (f.yuanShadows || f.yuanHighlights)
    add(P::FragmentShaderFunctionYuanShadowsHighlights(f.yuanShadows, f.yuanHighlights, false));
  if (f.blackPoint || f.whitePoint) add(P::FragmentShaderFunctionBlackAndWhitePoint(false, false, 1));
  if (f.exponentialBrightness) add(CAExponentialBrightness());
  if (f.kestrin) add(P::FragmentShaderFunctionToneCurveKestrinAsParameters());
  if (f.luminanceStage) add(CAColorModifiedWithGray(illuminant));
  if (f.saturation) add(CASaturation(y));
  if (f.exponentialSaturation) add(CAExponentialSaturation());
  if (f.hueOffset) add(CAHSVHueOffset());
  if (f.vibrancy) add(CAVibrancy());
  if (f.vignette) add(CAVignette(f));
  if (f.split) add(CASplit());
}

void WriteMain(const sFeatures& f, bool framebufferFetch, EShaderPrecision img0Precision, EColorSpace colorSpace,
               CSource& text) {
  const std::string y = LuminanceName(colorSpace);
  text << "\nvoid main()\n{\n";
  if (framebufferFetch)
    text << "    vec3 c0 = " << P::FragmentShaderInputOutput() << ".rgb;\n";
  else
    text << "    vec3 c0 = " << P::TextureCall(0) << "vTexture0).rgb;\n";
  if (img0Precision != EShaderPrecision::Lowp) text << "    c0 = clamp(c0, 0.0, 1.0);\n";
  text << "    float a = 1.0;\n";
  if (f.img1) text << "    vec3 cOriginal = " << P::TextureCall(1) << "vTexture0).rgb;\n";
  if (f.effect) text << "    c0 = caEffect(cOriginal, c0, uEffectStrength);\n";
  if (f.grayscale && !f.grayscaleAtEnd) text << "    c0 = caGrayscale(c0);\n";
  if (f.pastel) text << "    c0 = " << P::FragmentShaderFunctionCallPastel(f.pastelMethod, "c0") << ";\n";
  if (f.toneMap) text << "    c0 = caToneMap(c0, uToneMapStrength);\n";
  if (f.temperature) text << "    c0 = caTemperature(c0, uTemperature);\n";
  if (f.photoFilter) text << "    c0 = caPhotoFilter(c0, uPhotoFilterStrength, uPhotoFilterColor.rgb);\n";
  if (f.luminanceStage) text << "    float gray = " << y << "(c0);\n";
  if (f.shadows || f.highlights) {
    text << "    gray = shadowsHighlights(gray";
    if (f.shadows) text << ", uShadowsStrength";
    if (f.highlights) text << ", uHighlightsStrength";
    text << ");\n";
  }
  if (f.yuanShadows && f.yuanHighlights)
    text << "    gray = yuanShadowsHighlights(gray, uYuanShadowsStrength, uYuanHighlightsStrength);\n";
  else if (f.yuanShadows)
    text << "    gray = yuanShadowsHighlights(gray, uYuanShadowsStrength);\n";
  else if (f.yuanHighlights)
    text << "    gray = yuanShadowsHighlights(gray, uYuanHighlightsStrength);\n";
  if (f.blackPoint || f.whitePoint) text << "    gray = blackAndWhitePoint(gray, uMB);\n";
  if (f.exposure) text << "    gray = clamp(gray * exp2(uExposure), 0.0, 1.0);\n";
  if (f.exponentialBrightness)
    text << "    gray = caExponentialBrightness(gray, uExponentialBrightness, uExponentialBrightnessStrength);\n";
  if (f.luminanceContrast) text << "    gray = mix(0.5, gray, uLuminanceContrastStrength);\n";
  if (f.kestrin)
    text << "    gray = toneCurveKestrin(gray, uToneCurveKestrinLineRange, uToneCurveKestrinToe, "
            "uToneCurveKestrinLine, uToneCurveKestrinShoulder);\n";
  if (f.luminanceStage) text << "    c0 = caColorModifiedWithGray(c0, gray);\n";
  if (f.saturation) text << "    c0 = caSaturation(c0, uSaturationStrength);\n";
  if (f.exponentialSaturation) text << "    c0 = caExponentialSaturation(c0, uExponentialSaturationStrength);\n";
  if (f.hueOffset) text << "    c0 = caHSVHueOffset(c0, uHSVHueOffset);\n";
  if (f.colorContrast) text << "    c0 = clamp(mix(vec3(0.5, 0.5, 0.5), c0, uColorContrastStrength), 0.0, 1.0);\n";
  if (f.vibrancy) text << "    c0 = caVibrancy(c0, uVibrancyStrength);\n";
  if (f.pouli)
    text << "    c0 = colorCorrectionMethodPouli(cOriginal, c0" << (f.pouliExponent ? ", uPouliSaturationExponent" : "")
         << ");\n";
  if (f.grayscale && f.grayscaleAtEnd) text << "    c0 = caGrayscale(c0);\n";
  if (f.vignette) {
    if (f.vignetteTransparent)
      text << "    a = caVignette(a, vTexture0, uVignetteRange, uVignetteTransform);\n";
    else
      text << "    c0 = caVignette(c0, vTexture0, uVignetteRange, uVignetteTransform, uVignetteColor);\n";
  }
  if (f.split) text << "    c0 = caSplit(c0, cOriginal, uSplit);\n";
  text << "    " << P::FragmentShaderOutput() << " = vec4(c0, a);\n}\n";
}

}  // namespace

// ---- Feature predicates ----------------------------------------------------------------------------------------

bool CColorAdjustments::UseVignette() const { return VignetteEnable; }
bool CColorAdjustments::UseVignetteTransparent() const { return VignetteTransparentEnable; }
bool CColorAdjustments::UseVignetteNonlinearBlending() const {
  return VignetteNonlinearBlendingEnable && !VignetteTransparentEnable;
}
bool CColorAdjustments::UsePhotoFilter() const {
  return PhotoFilterEnable && (Differs(PhotoFilterStrength, 0.0f) || Differs(PhotoFilterStrengthMultiplier, 0.0f));
}
bool CColorAdjustments::UseSplit() const { return SplitEnable; }
bool CColorAdjustments::UseShadows() const {
  return Differs(Shadows.strength, 0.0f) && Differs(Shadows.width, 0.0f);
}
bool CColorAdjustments::UseHighlights() const {
  return Differs(Highlights.strength, 1.0f) && Differs(Highlights.width, 0.0f);
}
bool CColorAdjustments::UseBlackPoint() const { return Differs(BlackAndWhitePoint.x, 0.0f); }
bool CColorAdjustments::UseWhitePoint() const { return Differs(BlackAndWhitePoint.y, 1.0f); }
bool CColorAdjustments::UseToneMap() const {
  return SelectedToneMapID() != nullptr &&
         (Differs(ToneMapStrength, 0.0f) || Differs(ToneMapStrengthMultiplier, 0.0f));
}
bool CColorAdjustments::UseToneCurveKestrin() const { return Differs(ToneCurveKestrinStrength, 1.0f); }
bool CColorAdjustments::UsePouliCC() const { return PouliColorCorrectionEnable; }
bool CColorAdjustments::UsePouliCCSaturationExponent() const {
  return PouliColorCorrectionEnable && PouliCCSaturationExponent != 1.0f;
}
bool CColorAdjustments::UseGrayscale() const { return GrayscaleEnable; }
bool CColorAdjustments::UseGrayscaleAtEnd() const { return GrayscaleAtEndEnable; }
bool CColorAdjustments::UsePastel() const {
  const auto method = static_cast<std::int32_t>(Pastel.Method);
  // The member is public: a method outside the table is no pastel at all.
  return method >= 1 && method <= 3 && Pastel.Strength > 0.0f;
}
bool CColorAdjustments::UseTemperature() const { return Differs(Temperature, 0.0f); }
bool CColorAdjustments::UseExposure() const { return Differs(Exposure, 0.0f); }
bool CColorAdjustments::UseExponentialBrightness() const { return Differs(ExponentialBrightnessStrength, 1.0f); }
bool CColorAdjustments::UseSaturation() const { return Differs(SaturationStrength, 1.0f); }
bool CColorAdjustments::UseExponentialSaturation() const { return Differs(ExponentialSaturationStrength, 1.0f); }
bool CColorAdjustments::UseColorContrast() const { return Differs(ColorContrastStrength, 1.0f); }
bool CColorAdjustments::UseLuminanceContrast() const { return Differs(LuminanceContrastStrength, 1.0f); }
bool CColorAdjustments::UseVibrancy() const { return Differs(VibrancyStrength, 0.0f); }
bool CColorAdjustments::UseEffectStrength() const { return Differs(EffectStrength, 1.0f); }
bool CColorAdjustments::UseYuanShadows() const { return Differs(YuanShadowsStrength, 0.0f); }
bool CColorAdjustments::UseYuanHighlights() const { return Differs(YuanHighlightsStrength, 0.0f); }
bool CColorAdjustments::UseHSVHueOffset() const { return HSVHueOffset != 0.0f; }
bool CColorAdjustments::UseImg1() const { return UseEffectStrength() || SplitEnable || PouliColorCorrectionEnable; }
bool CColorAdjustments::UseImg2() const { return UseToneMap() && m_toneMapTexture != nullptr; }

// ---- Uniform values ----------------------------------------------------------------------------------------------

void CColorAdjustments::ExponentialBrightnessStrengthForShader(float& mode, float& strength) const {
  const float s = ExponentialBrightnessStrength;
  if (s <= 1.0f) {
    mode = 0.0f;
    strength = s;
    return;
  }
  // Above 1 (and for not-a-number) the program raises to a power that brightens.
  mode = 1.0f;
  strength = static_cast<float>(1.0 / (2.0 * static_cast<double>(s) - 1.0 + static_cast<double>(0.001f)));
}

float CColorAdjustments::ExponentialSaturationStrengthForShader() const {
  const float e = ExponentialSaturationStrength;
  if (e < 0.001f) return 1.0f / 0.001f;
  return 1.0f / e;
}

float CColorAdjustments::EffectStrengthForShader() const {
  float encoded = 0.0f;
  return CColor::LinearToNonlinearToneCurve(false, EffectStrength, encoded);
}

// ---- Generation ---------------------------------------------------------------------------------------------------

void CColorAdjustments::SetProgramUniforms(IShaderProgram* program, const CIVector2<int>& outputSize,
                                           const CIVector4<int>& splitReference, bool toneMapInProgram) {
  if (program == nullptr) return;
  IShaderProgram* p = program;
  if (UseTemperature()) p->Uniform1f("uTemperature", Temperature);
  if (UsePhotoFilter()) {
    p->Uniform1f("uPhotoFilterStrength", PhotoFilterStrength * PhotoFilterStrengthMultiplier);
    p->Uniform4f("uPhotoFilterColor",
                 Vector4(2.0f * PhotoFilterColor.x, 2.0f * PhotoFilterColor.y, 2.0f * PhotoFilterColor.z, 0.0f));
  }
  if (UseShadows()) P::SetShadowsStrengthUniform(p, Shadows);
  if (UseHighlights()) P::SetHighlightsStrengthUniform(p, Highlights);
  if (UseYuanShadows()) P::SetYuanShadowsStrengthUniform(p, YuanShadowsStrength);
  if (UseYuanHighlights()) P::SetYuanHighlightsStrengthUniform(p, YuanHighlightsStrength);
  if (UseBlackPoint() || UseWhitePoint()) P::SetBlackAndWhitePointUniform(p, BlackAndWhitePoint);
  if (UseExposure()) p->Uniform1f("uExposure", Exposure);
  if (UseExponentialBrightness()) {
    float mode = 0.0f;
    float strength = 0.0f;
    ExponentialBrightnessStrengthForShader(mode, strength);
    p->Uniform1f("uExponentialBrightness", mode);
    p->Uniform1f("uExponentialBrightnessStrength", strength);
  }
  if (UseLuminanceContrast()) p->Uniform1f("uLuminanceContrastStrength", LuminanceContrastStrength);
  if (UseToneCurveKestrin())
    P::SetToneCurveKestrinUniforms(p, ToneCurveKestrinStrength, ToneCurveKestrinToeStrength,
                                   ToneCurveKestrinShoulderStrength);
  if (UseSaturation()) p->Uniform1f("uSaturationStrength", SaturationStrength);
  if (UseExponentialSaturation())
    p->Uniform1f("uExponentialSaturationStrength", ExponentialSaturationStrengthForShader());
  if (UseHSVHueOffset()) p->Uniform1f("uHSVHueOffset", HSVHueOffset);
  if (UseColorContrast()) p->Uniform1f("uColorContrastStrength", ColorContrastStrength);
  if (UseVibrancy()) p->Uniform1f("uVibrancyStrength", VibrancyStrength);
  if (UseEffectStrength()) p->Uniform1f("uEffectStrength", EffectStrengthForShader());
  if (UsePastel()) {
    p->Uniform1f("uPastelStrength", Pastel.Strength);
    switch (Pastel.Method) {
      case EPastelMethod::RGB:
        p->Uniform2f("uPastelRGBRange", Pastel.RGBRange);
        break;
      case EPastelMethod::HSL:
        p->Uniform2f("uPastelHSLSaturationRange", Pastel.HSLSaturationRange);
        p->Uniform2f("uPastelHSLLuminanceRange", Pastel.HSLLuminanceRange);
        break;
      case EPastelMethod::HSV:
        p->Uniform2f("uPastelHSVSaturationRange", Pastel.HSVSaturationRange);
        p->Uniform2f("uPastelHSVValueRange", Pastel.HSVValueRange);
        break;
      default:
        break;
    }
  }
  if (toneMapInProgram) p->Uniform1f("uToneMapStrength", ToneMapStrength * ToneMapStrengthMultiplier);
  if (UsePouliCCSaturationExponent()) p->Uniform1f("uPouliSaturationExponent", PouliCCSaturationExponent);
  if (UseVignette()) {
    p->Uniform2f("uVignetteRange", VignetteRangeWithSharpness());
    p->Uniform4f("uVignetteTransform", VignetteTransform);
    if (!UseVignetteTransparent()) p->Uniform4f("uVignetteColor", VignetteColorForShader());
  }
  if (UseSplit()) p->Uniform4f("uSplit", SplitForShader(outputSize.x, outputSize.y, splitReference));
}

void CColorAdjustments::CreateColorAdjustmentShader(bool framebufferFetch, const CIVector2<int>& outputSize,
                                                    const CIVector4<int>& splitReference, EColorSpace colorSpace,
                                                    EIlluminant illuminant, int maxTextureVaryings,
                                                    EShaderPrecision img0Precision, EShaderPrecision img1Precision,
                                                    EShaderPrecision precision) {
  static const char kName[] = "CreateColorAdjustmentShader";
  if (ShaderSetsShaderProgram == nullptr) return;
  IShaderProgram*& slot = ShaderSetsShaderProgram->ShaderProgram();
  if (slot != nullptr) {
    SetProgramUniforms(slot, outputSize, splitReference, UseImg2());
    return;
  }

  sFeatures f = Features(*this);
  if (!f.Any()) return;

  if (f.toneMap) {
    CreateToneMapTexture();
    // Without its lookup texture the look would read black; it is left out instead (the load has logged).
    if (m_toneMapTexture == nullptr) {
      f.toneMap = false;
      if (!f.Any()) return;
    }
  }
  f.Derive(framebufferFetch);

  CShaderSource vertex;
  CShaderSource fragment;
  P::VertexShader4(false, !f.textureCoordinates, false, true, maxTextureVaryings, precision, vertex);

  auto& source = *fragment.m_source;
  source.Header() << P::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, kName, 0);
  WriteUniforms(f, framebufferFetch, img0Precision, img1Precision, source.Uniforms());
  if (f.textureCoordinates) source.In() << P::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  WriteFunctions(f, colorSpace, illuminant, *this, source.PreMain());
  WriteMain(f, framebufferFetch, img0Precision, colorSpace, source.Main());

  if (!P::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  SetProgramUniforms(slot, outputSize, splitReference, f.toneMap);
}

}  // namespace QV::Shaders
