#include "shaders/filter/CShaderProgramsSummedAreaTable.h"

#include <string>

#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/FilterChannelSplit.h"
#include "shaders/filter/ReductionPass.h"

namespace QV::Shaders {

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
  const sReductionPass pass{
      .generator = kName,
      .count = n,
      .offset = vertical ? " + vec2(0.0, -uInvTextureDimension);\n" : " + vec2(-uInvTextureDimension, 0.0);\n",
      .dataType = dataType,
      .samplerPrecision = samplerPrecision,
      .precision = precision};
  CShaderSource vertex;
  CShaderSource fragment;
  pass.Open("", vertex, fragment);
  const std::string read = R::TextureCall(0);
  const std::string axis = vertical ? ".y" : ".x";
  const std::string& scalar = S::DataType(dataType);
  CSource& main = fragment.m_source->Main();
  main << "\nvoid main()\n{\n    " << T << " c0 = " << read << "vTexture0)" << readSwizzle << ";\n";
  for (int i = 1; i < n; ++i)
    main << "    " << T << " c" << i << " = " << scalar << "(step(0.0, vTexture" << i << axis << ")) * " << read
         << "vTexture" << i << ")" << readSwizzle << ";\n";
  main << "    " << T << " v = c0";
  for (int i = 1; i < n; ++i) main << " + c" << i;
  main << ";\n";
  channels.WriteOutput(main, dataType);

  pass.Store(slot, vertex, fragment);
}

}  // namespace QV::Shaders
