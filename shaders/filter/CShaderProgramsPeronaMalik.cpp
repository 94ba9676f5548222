#include "shaders/filter/CShaderProgramsPeronaMalik.h"

#include "math/CVector.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

void CShaderProgramsPeronaMalik::CreatePeronaMalikAnisotropicDiffusionShader(
    IShaderProgram*& slot, bool eightNeighbours, bool exponential, const std::vector<int>& components,
    const std::string& outputExpression, int maxTextureVaryings, EShaderPrecision samplerPrecision,
    EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreatePeronaMalikAnisotropicDiffusionShader";
  CShaderProgramsTextureReads::sChannelStrings strings;
  if (!CShaderProgramsTextureReads::ChannelStrings(kName, components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;
  const int n = eightNeighbours ? 9 : 5;
  if (maxTextureVaryings < n) {
    CLog::Format("%s: %d texture varyings, %d needed; no program", kName, maxTextureVaryings, n);
    return;
  }
  static const char* const kOffsets[9] = {
      "",
      " + vec2(-uInvTextureDimensions.x, 0.0)",
      " + vec2(uInvTextureDimensions.x, 0.0)",
      " + vec2(0.0, -uInvTextureDimensions.y)",
      " + vec2(0.0, uInvTextureDimensions.y)",
      " + vec2(-uInvTextureDimensions.x, -uInvTextureDimensions.y)",
      " + vec2(uInvTextureDimensions.x, uInvTextureDimensions.y)",
      " + vec2(-uInvTextureDimensions.x, uInvTextureDimensions.y)",
      " + vec2(uInvTextureDimensions.x, -uInvTextureDimensions.y)"};

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsTapsVertex::NeighbourhoodOpening(
      precision, S::ShaderVaryingTextureDefinition(n, true, false, maxTextureVaryings), vertex);
  const std::span<const char* const> offsets = std::span(kOffsets).first(static_cast<std::size_t>(n));
  vertex.m_source->Main() << CShaderProgramsTapsVertex::Coordinates("vaPosition", offsets) << "}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0) << "uniform float uInvKSquared;\nuniform float uLambda;\n";
  f.In() << S::ShaderVaryingTextureDefinition(n, true, true, maxTextureVaryings);
  f.PreMain() << "\n" << T << " g(" << T << " gradient)\n{\n"
              << (exponential ? "    return exp2(-1.44269504088896 * gradient * gradient * uInvKSquared);\n"
                              : "    return 1.0 / (1.0 + (gradient * gradient * uInvKSquared));\n")
              << "}\n";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  const std::string read = R::TextureCall(0);
  for (int i = 0; i < n; ++i) main << "    " << T << " i" << i << " = " << read << "vTexture" << i << ")" << readSwizzle << ";\n";
  for (int i = 1; i < n; ++i) {
    main << "    " << T << " gradient" << i << " = ";
    if (i <= 4)
      main << "i" << i << " - i0;\n";
    else
      main << "0.5 * (i" << i << " - i0);\n";
  }
  main << "    i0 += (uLambda * (";
  for (int i = 1; i < n; ++i) main << (i == 1 ? "" : " + ") << "(g(gradient" << i << ") * gradient" << i << ")";
  main << "));\n    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uInvKSquared", 1.234568f);
  slot->Uniform1f("uLambda", eightNeighbours ? static_cast<float>(1.0 / 6.0) : 0.25f);
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
}

}  // namespace QV::Shaders
