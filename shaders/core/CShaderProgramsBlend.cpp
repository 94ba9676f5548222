#include "shaders/core/CShaderProgramsBlend.h"

#include <array>
#include <initializer_list>

#include "foundation/CLog.h"
#include "shaders/core/CShaderProgramsColorSpace.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using Mode = EFragmentShaderFunctionBlend;

namespace {

// How a mode's vector forms are written: the scalar expression on whole vectors, or one expression per
// component (where the expression branches per channel or calls the float form of another mode).
enum class EForm { WholeVector, PerComponent };

// One channel-wise mode. In the expression $a stands for the base, $b for the blend and $d for the local
// doubleBlend (blend + blend), which the mode declares first when it uses it.
struct sModeText {
  const char* name;
  EForm form;
  const char* expression;
};

// Indexed by mode value - 1 for modes 1 to 22.
// clang-format off
constexpr sModeText kModes[22] = {
    {"LinearDodge", EForm::WholeVector, "min($a + $b, 1.0)"},
    {"LinearBurn", EForm::WholeVector, "max($a + $b - 1.0, 0.0)"},
    {"Lighten", EForm::WholeVector, "max($a, $b)"},
    {"Darken", EForm::WholeVector, "min($a, $b)"},
    {"LinearLight", EForm::PerComponent, "$b < 0.5 ? blendLinearBurn($a, $d) : blendLinearDodge($a, $d - 1.0)"},
    {"Screen", EForm::WholeVector, "1.0 - (1.0 - $a) * (1.0 - $b)"},
    {"Overlay", EForm::PerComponent, "$a < 0.5 ? (2.0 * $a * $b) : (1.0 - 2.0 * (1.0 - $a) * (1.0 - $b))"},
    {"SoftLight", EForm::PerComponent,
     "$b < 0.5 ? (2.0 * $a * $b + $a * $a * (1.0 - 2.0 * $b)) : (sqrt($a) * (2.0 * $b - 1.0) + 2.0 * $a * (1.0 - $b))"},
    {"ColorDodge", EForm::PerComponent, "$b == 1.0 ? $b : min($a / max(1.0 - $b, 0.001), 1.0)"},
    {"ColorBurn", EForm::PerComponent, "$b == 0.0 ? $b : max(1.0 - (1.0 - $a) / $b, 0.0)"},
    {"VividLight", EForm::PerComponent, "$b < 0.5 ? blendColorBurn($a, $d) : blendColorDodge($a, $d - 1.0)"},
    {"PinLight", EForm::PerComponent, "$b < 0.5 ? blendDarken($a, $d) : blendLighten($a, $d - 1.0)"},
    {"HardMix", EForm::PerComponent, "step(0.5, blendVividLight($a, $b))"},
    {"Reflect", EForm::PerComponent, "$b == 1.0 ? $b : min($a * $a / max(1.0 - $b, 0.001), 1.0)"},
    {"Multiply", EForm::WholeVector, "$a * $b"},
    {"Average", EForm::WholeVector, "0.5 * ($a + $b)"},
    {"Difference", EForm::WholeVector, "abs($a - $b)"},
    {"Negation", EForm::WholeVector, "1.0 - abs(1.0 - $a - $b)"},
    {"Exclusion", EForm::WholeVector, "$a + $b - 2.0 * $a * $b"},
    {"HardLight", EForm::WholeVector, "blendOverlay($b, $a)"},
    {"Glow", EForm::WholeVector, "blendReflect($b, $a)"},
    {"Phoenix", EForm::WholeVector, "min($a, $b) - max($a, $b) + 1.0"},
};
// clang-format on

const char* const kTypes[4] = {"float", "vec2", "vec3", "vec4"};
const char* const kComponents[4] = {".x", ".y", ".z", ".w"};

// The expression with its placeholders replaced; suffix is the component selector ("" for whole values).
std::string Expand(const std::string& expression, const std::string& suffix) {
  std::string out;
  for (std::size_t i = 0; i < expression.size(); ++i) {
    if (expression[i] == '$' && i + 1 < expression.size()) {
      const char key = expression[i + 1];
      const char* name = key == 'a' ? "base" : key == 'b' ? "blend" : key == 'd' ? "doubleBlend" : nullptr;
      if (name != nullptr) {
        out += name;
        out += suffix;
        ++i;
        continue;
      }
    }
    out += expression[i];
  }
  return out;
}

CSource ModeText(const sModeText& mode, int n) {
  const std::string type = kTypes[n - 1];
  const std::string expression = mode.expression;
  CSource text;
  text << type << " blend" << mode.name << "(" << type << " base, " << type << " blend)\n{\n";
  if (expression.find("$d") != std::string::npos) text << "    " << type << " doubleBlend = blend + blend;\n";
  if (mode.form == EForm::WholeVector || n == 1) {
    text << "    return " << Expand(expression, "") << ";\n";
  } else {
    text << "    return " << type << "(\n";
    for (int c = 0; c < n; ++c)
      text << "        (" << Expand(expression, kComponents[c]) << (c + 1 < n ? "),\n" : "));\n");
  }
  text << "}\n";
  return text;
}

// The four forms of a channel-wise mode, built together on first use.
const CSource& Variant(Mode mode, int n) {
  static const std::array<std::array<CSource, 4>, 22> texts = [] {
    std::array<std::array<CSource, 4>, 22> all;
    for (int m = 0; m < 22; ++m)
      for (int k = 1; k <= 4; ++k) all[m][k - 1] = ModeText(kModes[m], k);
    return all;
  }();
  static const CSource empty;
  const int index = static_cast<int>(mode);
  if (index < 1 || index > 22) return empty;
  if (n < 1 || n > 4) {
    CLog::Format("FragmentShaderFunctionBlend%s: %d components; only 1 to 4 exist", kModes[index - 1].name, n);
    return empty;
  }
  return texts[index - 1][n - 1];
}

CSource HueBasedText(const char* name, const char* prelude, const char* hsv) {
  CSource text;
  text << "vec3 blend" << name << "(vec3 base, vec3 blend)\n{\n"
       << prelude << "    return hsvToRGB(vec3(" << hsv << "));\n}\n";
  return text;
}

CSource Joined(std::initializer_list<const CSource*> parts) {
  CSource text;
  bool first = true;
  for (const CSource* part : parts) {
    if (!first) text << "\n";
    text << *part;
    first = false;
  }
  return text;
}

}  // namespace

// clang-format off
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendLinearDodge(int n) { return Variant(Mode::LinearDodge, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendLinearBurn(int n) { return Variant(Mode::LinearBurn, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendLighten(int n) { return Variant(Mode::Lighten, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendDarken(int n) { return Variant(Mode::Darken, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendLinearLight(int n) { return Variant(Mode::LinearLight, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendScreen(int n) { return Variant(Mode::Screen, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendOverlay(int n) { return Variant(Mode::Overlay, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendSoftLight(int n) { return Variant(Mode::SoftLight, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendColorDodge(int n) { return Variant(Mode::ColorDodge, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendColorBurn(int n) { return Variant(Mode::ColorBurn, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendVividLight(int n) { return Variant(Mode::VividLight, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendPinLight(int n) { return Variant(Mode::PinLight, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendHardMix(int n) { return Variant(Mode::HardMix, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendReflect(int n) { return Variant(Mode::Reflect, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendMultiply(int n) { return Variant(Mode::Multiply, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendAverage(int n) { return Variant(Mode::Average, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendDifference(int n) { return Variant(Mode::Difference, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendNegation(int n) { return Variant(Mode::Negation, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendExclusion(int n) { return Variant(Mode::Exclusion, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendHardLight(int n) { return Variant(Mode::HardLight, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendGlow(int n) { return Variant(Mode::Glow, n); }
const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendPhoenix(int n) { return Variant(Mode::Phoenix, n); }
// clang-format on

const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendHue() {
  static const CSource text =
      HueBasedText("Hue", "    vec3 baseHSV = rgbToHSV(base);\n", "rgbToHSV(blend).r, baseHSV.g, baseHSV.b");
  return text;
}

const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendSaturation() {
  static const CSource text =
      HueBasedText("Saturation", "    vec3 baseHSV = rgbToHSV(base);\n", "baseHSV.r, rgbToHSV(blend).g, baseHSV.b");
  return text;
}

const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendColor() {
  static const CSource text = HueBasedText("Color", "    vec3 blendHSV = rgbToHSV(blend);\n",
                                           "blendHSV.r, blendHSV.g, max(base.r, max(base.g, base.b))");
  return text;
}

const CSource& CShaderProgramsBlend::FragmentShaderFunctionBlendLuminosity() {
  static const CSource text = HueBasedText("Luminosity", "    vec3 baseHSV = rgbToHSV(base);\n",
                                           "baseHSV.r, baseHSV.g, max(blend.r, max(blend.g, blend.b))");
  return text;
}

CSource CShaderProgramsBlend::FragmentShaderFunctionBlend(EFragmentShaderFunctionBlend mode, int n) {
  const int index = static_cast<int>(mode);
  if (index >= 23 && index <= 26) {
    const CSource& own = index == 23   ? FragmentShaderFunctionBlendHue()
                         : index == 24 ? FragmentShaderFunctionBlendSaturation()
                         : index == 25 ? FragmentShaderFunctionBlendColor()
                                       : FragmentShaderFunctionBlendLuminosity();
    return Joined({&CShaderProgramsColorSpace::FragmentShaderFunctionRGBToHSV(),
                   &CShaderProgramsColorSpace::FragmentShaderFunctionHSVToRGB(), &own});
  }
  if (index < 1 || index > 22) return {};
  const CSource& own = Variant(mode, n);
  if (own.Text().empty()) return {};
  switch (mode) {
    case Mode::LinearLight:
      return Joined({&Variant(Mode::LinearBurn, 1), &Variant(Mode::LinearDodge, 1), &own});
    case Mode::VividLight:
      return Joined({&Variant(Mode::ColorBurn, 1), &Variant(Mode::ColorDodge, 1), &own});
    case Mode::PinLight:
      return Joined({&Variant(Mode::Darken, 1), &Variant(Mode::Lighten, 1), &own});
    case Mode::HardMix:
      return Joined({&Variant(Mode::ColorBurn, 1), &Variant(Mode::ColorDodge, 1), &Variant(Mode::VividLight, 1), &own});
    case Mode::HardLight:
      return Joined({&Variant(Mode::Overlay, n), &own});
    case Mode::Glow:
      return Joined({&Variant(Mode::Reflect, n), &own});
    default:
      return own;
  }
}

CSource CShaderProgramsBlend::FragmentShaderFunctionCallBlend(EFragmentShaderFunctionBlend mode, int,
                                                              const std::string& base, const std::string& blend) {
  static const std::array<std::string, 27> prefixes = [] {
    std::array<std::string, 27> all;
    for (int m = 1; m <= 22; ++m) all[m] = std::string("blend") + kModes[m - 1].name + "(";
    all[23] = "blendHue(";
    all[24] = "blendSaturation(";
    all[25] = "blendColor(";
    all[26] = "blendLuminosity(";
    return all;
  }();
  const int index = static_cast<int>(mode);
  if (index < 1 || index > 26) {
    CLog::Format("FragmentShaderFunctionCallBlend: blend mode %d has no function", index);
    return {};
  }
  CSource text;
  text << prefixes[index] << base << ", " << blend << ")";
  return text;
}

CSource CShaderProgramsBlend::FragmentShaderFunctionCallBlend(EFragmentShaderFunctionBlend mode, int n,
                                                              const std::string& base, const std::string& blend,
                                                              const std::string& amount) {
  const CSource call = FragmentShaderFunctionCallBlend(mode, n, base, blend);
  if (call.Text().empty()) return {};
  return FragmentShaderFunctionCallBlend(call.Text(), blend, amount);
}

CSource CShaderProgramsBlend::FragmentShaderFunctionCallBlend(EFragmentShaderFunctionBlend mode, int n,
                                                              const std::string& base, const std::string& blend,
                                                              float amount) {
  const CSource call = FragmentShaderFunctionCallBlend(mode, n, base, blend);
  if (call.Text().empty()) return {};
  return FragmentShaderFunctionCallBlend(call.Text(), blend, amount);
}

CSource CShaderProgramsBlend::FragmentShaderFunctionCallBlend(const std::string& blended, const std::string& start,
                                                              const std::string& amount) {
  CSource text;
  text << "mix(" << start << ", " << blended << ", " << amount << ");";
  return text;
}

CSource CShaderProgramsBlend::FragmentShaderFunctionCallBlend(const std::string& blended, const std::string& start,
                                                              float amount) {
  CSource text;
  text << "mix(" << start << ", " << blended << ", " << amount << ");";
  return text;
}

}  // namespace QV::Shaders
