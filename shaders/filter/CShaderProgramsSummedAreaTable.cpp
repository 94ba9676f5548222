#include "shaders/filter/CShaderProgramsSummedAreaTable.h"

#include <string>

#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/FilterChannelSplit.h"

namespace QV::Shaders {

using Tb = CShaderProgramsTables;

void CShaderProgramsSummedAreaTable::CreateSummedAreaTableShader(IShaderProgram*& slot, bool vertical, int taps,
                                                                 const std::vector<int>& components,
                                                                 int /*maxTextureVaryings*/,
                                                                 EShaderPrecision samplerPrecision,
                                                                 EShaderPrecision precision,
                                                                 EShaderDataType dataType) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateSummedAreaTableShader";
  sFilterChannelSplit channels;
  if (!channels.Split(dataType, components, kName)) return;
  const std::string& T = channels.type;
  const std::string& readSwizzle = channels.readSwizzle;
  const int n = taps < 2 ? 2 : taps;
  const std::string offset = vertical ? " + vec2(0.0, -uInvTextureDimension);\n" : " + vec2(-uInvTextureDimension, 0.0);\n";

  CShaderSource vertex;
  CShaderSource fragment;
  auto& v = *vertex.m_source;
  v.Header() << S::VertexShaderHeader(precision, true);
  v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform float uInvTextureDimension;\n";
  v.In() << S::VertexShaderInputQualifier(0, "vec2", "vaPosition");
  for (int i = 0; i < n; ++i) v.Out() << Tb::VertexShaderOutputQualifier() << " vec2 vTexture" << i << ";\n";
  CSource& vm = v.Main();
  vm << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
     << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n";
  for (int i = 1; i < n; ++i) vm << "    vTexture" << i << " = vTexture" << (i - 1) << offset;
  vm << "}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, dataType, kName, 0);
  f.Uniforms() << "uniform " << S::PrecisionQualifier(samplerPrecision) << " " << S::Sampler(dataType) << " img0;\n";
  for (int i = 0; i < n; ++i) f.In() << Tb::FragmentShaderInputQualifier() << " vec2 vTexture" << i << ";\n";
  const std::string read = R::TextureCall(0);
  const std::string axis = vertical ? ".y" : ".x";
  const std::string& scalar = S::DataType(dataType);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    " << T << " c0 = " << read << "vTexture0)" << readSwizzle << ";\n";
  for (int i = 1; i < n; ++i)
    main << "    " << T << " c" << i << " = " << scalar << "(step(0.0, vTexture" << i << axis << ")) * " << read
         << "vTexture" << i << ")" << readSwizzle << ";\n";
  main << "    " << T << " v = c0";
  for (int i = 1; i < n; ++i) main << " + c" << i;
  main << ";\n";
  channels.WriteOutput(main, dataType);

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
}

}  // namespace QV::Shaders
