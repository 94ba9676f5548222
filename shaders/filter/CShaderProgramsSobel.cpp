#include "shaders/filter/CShaderProgramsSobel.h"

#include <algorithm>

#include "math/CVector.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/CShaderProgramsMultiSobel.h"

namespace QV::Shaders {

namespace {

bool ChannelsInRange(const std::vector<int>& channels) {
  return std::all_of(channels.begin(), channels.end(), [](int c) { return c >= 0 && c <= 3; });
}

}  // namespace

void CShaderProgramsSobel::CreateSobelShader(IShaderProgram*& program, const std::vector<int>& gradientComponents,
                                             const std::vector<int>& centreComponents,
                                             const std::string& outputExpression, int maxTextureVaryings,
                                             EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateSobelShader";
  const int n = static_cast<int>(gradientComponents.size());
  if (n < 1 || n > 4 || !ChannelsInRange(gradientComponents) ||
      static_cast<int>(R::SortComponents(gradientComponents, false).size()) != n) {
    CLog::Format("%s: the gradient channels must be one to four distinct channels 0 to 3 (%d given); no program",
                 kName, n);
    return;
  }
  if (!ChannelsInRange(centreComponents)) {
    CLog::Format("%s: a centre channel is not one of 0 to 3; no program", kName);
    return;
  }
  const bool centre = !centreComponents.empty();
  const int m = centre ? 9 : 8;
  if (maxTextureVaryings < m) {
    CLog::Format("%s: %d varyings are fewer than the %d coordinates the program reads; no program", kName,
                 maxTextureVaryings, m);
    return;
  }
  const auto [T, swizzle, readSwizzle] = R::ChannelStrings(gradientComponents);
  const auto [centreT, centreSwizzle, centreReadSwizzle] =
      centre ? R::ChannelStrings(centreComponents) : R::sChannelStrings{};

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsMultiSobel::VertexShaderEightNeighbours(precision, maxTextureVaryings, centre, vertex);

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0)
               << S::ShaderVaryingTextureDefinitionUniform(m, false, maxTextureVaryings);
  for (int k = 0; k < n; ++k) f.Uniforms() << "uniform vec2 uExponentInvert" << k << ";\n";
  f.In() << S::ShaderVaryingTextureDefinition(m, true, true, maxTextureVaryings);

  const std::string call = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < 8; ++i)
    main << "    " << T << " c" << i << " = " << call << "vTexture" << i << ")" << readSwizzle << ";\n";
  if (centre) main << "    " << centreT << " c8 = " << call << "vTexture8)" << centreReadSwizzle << ";\n";
  main << "    " << T << " sx = (0.183 * (c0 + c1 - c2 - c3)) + (0.634 * (c4 - c5));\n"
       << "    " << T << " sy = (0.183 * (c2 + c0 - c3 - c1)) + (0.634 * (c6 - c7));\n";
  static const char* const kComponents[] = {".x", ".y", ".z", ".w"};
  for (int k = 0; k < n; ++k) {
    const std::string c = n == 1 ? "" : kComponents[k];
    const std::string v = "v" + std::to_string(k);
    const std::string u = "uExponentInvert" + std::to_string(k);
    main << "    float " << v << " = length(vec2(sx" << c << ", sy" << c << "));\n"
         << "    " << v << " = clamp(pow(" << v << ", " << u << ".x), 0.0, 1.0);\n"
         << "    if (" << u << ".y == 1.0) " << v << " = 1.0 - " << v << ";\n";
  }
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  for (int k = 0; k < n; ++k) program->Uniform2f("uExponentInvert" + std::to_string(k), CVector2<float>(1.0f, 0.0f));
}

}  // namespace QV::Shaders
