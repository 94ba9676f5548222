#include "shaders/filter/ReductionPass.h"

#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"

namespace QV::Shaders {

void sReductionPass::Open(const std::string& extraUniforms, CShaderSource& vertex, CShaderSource& fragment) const {
  using Tb = CShaderProgramsTables;
  auto& v = OpenQuadVertexStage(precision, "uniform float uInvTextureDimension;\n", vertex);
  for (int i = 0; i < count; ++i) v.Out() << Tb::VertexShaderOutputQualifier() << " vec2 vTexture" << i << ";\n";
  CSource& vm = v.Main();
  vm << kMainStart
     << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n";
  for (int i = 1; i < count; ++i) vm << "    vTexture" << i << " = vTexture" << (i - 1) << offset;
  vm << "}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, dataType, generator, 0);
  f.Uniforms() << "uniform " << S::PrecisionQualifier(samplerPrecision) << " " << S::Sampler(dataType) << " img0;\n"
               << extraUniforms;
  for (int i = 0; i < count; ++i) f.In() << Tb::FragmentShaderInputQualifier() << " vec2 vTexture" << i << ";\n";
}

bool sReductionPass::Store(IShaderProgram*& slot, const CShaderSource& vertex, const CShaderSource& fragment) const {
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, generator)) return false;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
  return true;
}

}  // namespace QV::Shaders
