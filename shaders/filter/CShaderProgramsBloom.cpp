#include "shaders/filter/CShaderProgramsBloom.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

namespace {

constexpr double kSigmaA = 0.089442719099992;
constexpr double kSigmaB = 0.24;

}  // namespace

void CShaderProgramsBloom::CreateBloomShader(IShaderProgram*& slot, double size, double dimensionFactor, bool vertical,
                                             int channel, EBloomMixOn mixOn, EShaderPrecision samplerPrecision,
                                             int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateBloomShader";
  if (!(size > 0.0) || !std::isfinite(size) || !(dimensionFactor > 0.0) || !std::isfinite(dimensionFactor) ||
      size * dimensionFactor > 4096.0) {
    CLog::Format("%s: size %g and dimension factor %g give no kernel; no program", kName, size, dimensionFactor);
    return;
  }
  if (channel < 0 || channel > 3) {
    CLog::Format("%s: channel %d is not 0 to 3; no program", kName, channel);
    return;
  }
  const int mix = static_cast<int>(mixOn);
  if (mix < 0 || mix > 2) {
    CLog::Format("%s: blend %d is not 0, 1 or 2; no program", kName, mix);
    return;
  }
  if (!CShaderProgramsGenerators::FramebufferFetchAvailable(kName, !vertical)) return;
  const double s = size * 0.5;
  const int n = static_cast<int>(std::ceil(size * dimensionFactor)) | 1;
  std::vector<double> a;
  std::vector<double> b;
  if (!QV::Math::CDiscreteGaussianFilter::Coefficients1D(kSigmaA, n, s, 0, 1e-05, false, a) ||
      !QV::Math::CDiscreteGaussianFilter::Coefficients1D(kSigmaB, n, s, 0, 1e-05, false, b) || a.empty() ||
      b.empty()) {
    CLog::Format("%s: size %g gives no kernel; no program", kName, size);
    return;
  }
  const int m = static_cast<int>(std::max(a.size(), b.size()));

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsTapsVertex::Opening(precision, m, true, maxTextureVaryings, vertex);
  auto& v = *vertex.m_source;
  v.Main() << "    vTexture0 = vaPosition;\n";
  if (m >= 2) v.Main() << R::VertexShaderVaryingTextureSet(m, vertical, maxTextureVaryings, "vTexture");
  v.Main() << "}\n";

  CSource uniforms;
  uniforms << S::Sampler2DUniform(samplerPrecision, 0);
  if (!vertical && mixOn == EBloomMixOn::Strength) uniforms << "uniform float uStrength;\n";
  auto& f =
      S::OpenFloatFragmentStage(kName, precision, !vertical, uniforms, m, true, false, maxTextureVaryings, fragment);

  const auto [T, swizzle, readSwizzle] = R::ChannelStrings(vertical ? std::vector<int>{channel} : std::vector<int>{0, 1});
  const std::string x = vertical ? "" : ".r";
  const std::string y = vertical ? "" : ".g";
  const std::string& fragColor = CShaderProgramsTables::FragmentShaderOutput();
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n";
  if (m >= 2)
    main << R::FragmentShaderTextureReading(m, 0, "c", vertical, T, readSwizzle, maxTextureVaryings, "vTexture");
  main << "    vec2 v;\n    v.r = ";
  FoldedKernelSum(main, a, "c0" + x, x);
  main << ";\n    v.g = ";
  FoldedKernelSum(main, b, "c0" + y, y);
  main << ";\n";
  if (vertical) {
    main << "    " << fragColor << " = vec4(v, 0.0, 0.0);\n}\n";
  } else {
    static const char* const kChannel[4] = {".r", ".g", ".b", ".a"};
    const std::string target = fragColor + kChannel[channel];
    const float factorA = static_cast<float>(0.0174 * s * s);
    const float factorB = static_cast<float>(0.192 * s * s);
    main << "    float bloom = dot(v, vec2(" << factorA << ", " << factorB << "));\n";
    if (mixOn == EBloomMixOn::Target)
      main << "    bloom = mix(" << target << ", bloom, " << target << ");\n";
    else if (mixOn == EBloomMixOn::Bloom)
      main << "    bloom = mix(" << target << ", bloom, clamp(bloom, 0.0, 1.0));\n";
    else
      main << "    bloom = mix(" << target << ", bloom, uStrength);\n";
    main << "    " << fragColor << " = vec4(clamp(bloom, 0.0, 1.0));\n}\n";
  }

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  if (!vertical && mixOn == EBloomMixOn::Strength) slot->Uniform1f("uStrength", 1.0f);
}

}  // namespace QV::Shaders
