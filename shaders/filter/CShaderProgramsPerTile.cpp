#include "shaders/filter/CShaderProgramsPerTile.h"

#include <string>

#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/FilterChannelSplit.h"
#include "shaders/filter/ReductionPass.h"

namespace QV::Shaders {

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

  const sReductionPass pass{
      .generator = kName,
      .count = 2,
      .offset = vertical ? " + vec2(0.0, uInvTextureDimension);\n" : " + vec2(uInvTextureDimension, 0.0);\n",
      .dataType = dataType,
      .samplerPrecision = samplerPrecision,
      .precision = precision};
  CShaderSource vertex;
  CShaderSource fragment;
  pass.Open("uniform float uMaxAxisTexCoord;\n", vertex, fragment);
  const std::string read = R::TextureCall(0);
  const std::string axis = vertical ? ".y" : ".x";
  CSource& main = fragment.m_source->Main();
  main << "\nvoid main()\n{\n    " << T << " c0 = " << read << "vTexture0)" << readSwizzle << ";\n"
       << "    " << T << " c1 = " << S::DataType(dataType) << "(step(vTexture1" << axis << ", uMaxAxisTexCoord)) * "
       << read << "vTexture1)" << readSwizzle << ";\n"
       << "    " << T << " v = " << combine << ";\n";
  channels.WriteOutput(main, dataType);

  if (!pass.Store(slot, vertex, fragment)) return;
  slot->Uniform1f("uMaxAxisTexCoord", 1.0f);
}

}  // namespace QV::Shaders
