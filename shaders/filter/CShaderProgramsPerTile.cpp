#include "shaders/filter/CShaderProgramsPerTile.h"

#include <string>

#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/FilterChannelSplit.h"

namespace QV::Shaders {

using Tb = CShaderProgramsTables;

void CShaderProgramsPerTile::CreatePerTileShader(IShaderProgram*& slot, EPerTileOperation operation, bool vertical,
                                                 const std::vector<int>& components, int /*maxTextureVaryings*/,
                                                 EShaderPrecision samplerPrecision, EShaderPrecision precision,
                                                 EShaderDataType dataType) {
  if (slot != nullptr) return;
  static const char kName[] = "CreatePerTileShader";
  const char* combine = nullptr;
  switch (operation) {
    case EPerTileOperation::Minimum: combine = "min(c0, c1)"; break;
    case EPerTileOperation::Maximum: combine = "max(c0, c1)"; break;
    case EPerTileOperation::Sum: combine = "c0 + c1"; break;
  }
  if (combine == nullptr) {
    CLog::Format("%s: operation %d is not minimum, maximum or sum; no program", kName, static_cast<int>(operation));
    return;
  }
  sFilterChannelSplit channels;
  if (!channels.Split(dataType, components, kName)) return;
  const std::string& T = channels.type;
  const std::string& readSwizzle = channels.readSwizzle;

  CShaderSource vertex;
  CShaderSource fragment;
  auto& v = *vertex.m_source;
  v.Header() << S::VertexShaderHeader(precision, true);
  v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform float uInvTextureDimension;\n";
  v.In() << S::VertexShaderInputQualifier(0, "vec2", "vaPosition");
  for (int i = 0; i < 2; ++i) v.Out() << Tb::VertexShaderOutputQualifier() << " vec2 vTexture" << i << ";\n";
  v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
           << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
           << "    vTexture1 = vTexture0"
           << (vertical ? " + vec2(0.0, uInvTextureDimension);\n" : " + vec2(uInvTextureDimension, 0.0);\n") << "}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, dataType, kName, 0);
  f.Uniforms() << "uniform " << S::PrecisionQualifier(samplerPrecision) << " " << S::Sampler(dataType) << " img0;\n"
               << "uniform float uMaxAxisTexCoord;\n";
  for (int i = 0; i < 2; ++i) f.In() << Tb::FragmentShaderInputQualifier() << " vec2 vTexture" << i << ";\n";
  const std::string read = R::TextureCall(0);
  const std::string axis = vertical ? ".y" : ".x";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    " << T << " c0 = " << read << "vTexture0)" << readSwizzle << ";\n"
       << "    " << T << " c1 = " << S::DataType(dataType) << "(step(vTexture1" << axis << ", uMaxAxisTexCoord)) * "
       << read << "vTexture1)" << readSwizzle << ";\n"
       << "    " << T << " v = " << combine << ";\n";
  channels.WriteOutput(main, dataType);

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  slot->Uniform1f("uMaxAxisTexCoord", 1.0f);
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
}

}  // namespace QV::Shaders
