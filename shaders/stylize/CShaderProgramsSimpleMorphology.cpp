#include "shaders/stylize/CShaderProgramsSimpleMorphology.h"

#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

void CShaderProgramsSimpleMorphology::CreateSimpleDilationErosionShader(
    IShaderProgram*& program, int taps, bool brightForeground, bool dilate, bool useMask, bool gradient, bool vertical,
    const std::vector<int>& components, const std::string& output, int maxVaryings, EShaderPrecision samplerPrecision,
    EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateSimpleDilationErosionShader";
  if (taps < 3 || taps % 2 == 0) {
    CLog::Format("%s: the tap count must be odd and at least 3, not %d; no program", kName, taps);
    return;
  }
  std::string type;
  std::string readSwizzle;
  if (!StylizeText::MorphologyChannels(kName, components, type, readSwizzle)) return;

  CShaderSource vertex;
  StylizeText::WriteTapsVertexStage(vertex, precision, taps, vertical, maxVaryings);

  CShaderSource fragment;
  auto& source = S::OpenFloatFragmentStage(kName, precision, false,
                                           StylizeText::MorphologySamplers(samplerPrecision, useMask, gradient), taps,
                                           true, false, maxVaryings, fragment);

  const std::string op = StylizeText::MorphologyOperation(brightForeground, dilate);
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    " << type << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n"
       << R::FragmentShaderTextureReading(taps, 0, "c", vertical, type, readSwizzle, maxVaryings, "vTexture")
       << StylizeText::MorphologyMaskAndSourceReads(type, readSwizzle, "vTexture0", useMask, gradient);
  main << "    " << type << " v = ";
  for (int i = 1; i < taps; ++i) main << op;
  main << "c0, c1)";
  for (int i = 2; i < taps; ++i) main << ", c" << i << ")";
  main << ";\n"
       << StylizeText::MorphologyMaskAndGradient(op, useMask, gradient, brightForeground) << "    "
       << CShaderProgramsTables::FragmentShaderOutput() << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform1f("uInvTextureDimension", 0.0f);
}

}  // namespace QV::Shaders
