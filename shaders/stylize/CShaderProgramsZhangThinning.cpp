#include "shaders/stylize/CShaderProgramsZhangThinning.h"

#include "math/CVector.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"

namespace QV::Shaders {

using T = CShaderProgramsTables;

namespace {

// The offsets of P2 ... P9 (north, then clockwise).
const char* const kOffsets[8] = {"vec2(0.0, uInvTextureDimensions.y)",
                                 "uInvTextureDimensions",
                                 "vec2(uInvTextureDimensions.x, 0.0)",
                                 "vec2(uInvTextureDimensions.x, -uInvTextureDimensions.y)",
                                 "vec2(0.0, -uInvTextureDimensions.y)",
                                 "-uInvTextureDimensions",
                                 "vec2(-uInvTextureDimensions.x, 0.0)",
                                 "vec2(-uInvTextureDimensions.x, uInvTextureDimensions.y)"};

// The two stages of a thinning program and the read swizzle of its channel.
struct sThinningStages {
  CShaderSource vertex;
  CShaderSource fragment;
  std::string swizzle;
};

// The two stages up to main's body, main's opening included; false (with a log line) for refused arguments.
bool Stages(const char* generator, const std::vector<int>& components, int maxVaryings,
            EShaderPrecision samplerPrecision, EShaderPrecision precision, sThinningStages& stages) {
  if (maxVaryings < 9) {
    CLog::Format("%s: the nine taps need nine varyings, not %d; no program", generator, maxVaryings);
    return false;
  }
  if (components.size() != 1 || components[0] < 0 || components[0] > 3) {
    CLog::Format("%s: thinning reads one channel 0 to 3; no program", generator);
    return false;
  }
  std::string type;
  std::string all;
  R::Components(components, true, false, type, all, stages.swizzle);

  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uInvTextureDimensions;\n", stages.vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(9, true, false, maxVaryings);
  v.Main() << kMainStart
           << "    vTexture0 = vaPosition;\n";
  for (int i = 1; i < 9; ++i) v.Main() << "    vTexture" << i << " = vaPosition + " << kOffsets[i - 1] << ";\n";
  v.Main() << "}\n";

  auto& f = S::OpenFloatFragmentStage(generator, precision, false,
                                      S::Sampler2DUniform(samplerPrecision, 0) + "uniform float uSubiteration;\n", 9,
                                      true, false, maxVaryings, stages.fragment);
  f.Main() << "\nvoid main()\n{\n";
  return true;
}

std::string ReadTap(int tap, const std::string& swizzle) {
  return R::TextureCall(0) + "vTexture" + std::to_string(tap) + ")" + swizzle;
}

// The pairs (P2, P3) ... (P9, P2) around the pixel.
std::string Pair(int i, bool second) {
  const int first = i + 2;
  return "P" + std::to_string(second ? (first == 9 ? 2 : first + 1) : first);
}

void FinishThinningProgram(IShaderProgram*& program, const sThinningStages& stages, const char* generator) {
  if (!CShaderProgramsGenerators::StoreShaderProgram(program, stages.vertex, stages.fragment, generator)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform1f("uSubiteration", 0.0f);
}

}  // namespace

void CShaderProgramsZhangThinning::CreateReferenceZhangLineThinningShader(
    IShaderProgram*& program, const std::vector<int>& components, const std::string& output, bool brightForeground,
    int maxVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateReferenceZhangLineThinningShader";
  sThinningStages stages;
  if (!Stages(kName, components, maxVaryings, samplerPrecision, precision, stages)) return;
  CSource& main = stages.fragment.m_source->Main();
  for (int i = 0; i < 9; ++i)
    main << "    float P" << i + 1 << " = " << (brightForeground ? "" : "1.0 - ") << ReadTap(i, stages.swizzle)
         << ";\n";
  main << "    float B = P2 + P3 + P4 + P5 + P6 + P7 + P8 + P9;\n"
          "    B = ((2.0 <= B) && (B <= 6.0)) ? 1.0 : 0.0;\n"
          "    float A = 0.0;\n";
  for (int i = 0; i < 8; ++i)
    main << "    A += ((" << Pair(i, false) << " == 0.0) && (" << Pair(i, true) << " == 1.0)) ? 1.0 : 0.0;\n";
  main << "    A = (A == 1.0) ? 1.0 : 0.0;\n"
          "    float conditionC;\n"
          "    float conditionD;\n"
          "    if (uSubiteration == 0.0)\n    {\n"
          "        conditionC = ((P2 * P4 * P6) == 0.0) ? 1.0 : 0.0;\n"
          "        conditionD = ((P4 * P6 * P8) == 0.0) ? 1.0 : 0.0;\n    }\n"
          "    else\n    {\n"
          "        conditionC = ((P2 * P4 * P8) == 0.0) ? 1.0 : 0.0;\n"
          "        conditionD = ((P2 * P6 * P8) == 0.0) ? 1.0 : 0.0;\n    }\n"
          "    float v = ((B + A + conditionC + conditionD) != 4.0) ? P1 : 0.0;\n";
  if (!brightForeground) main << "    v = 1.0 - v;\n";
  main << "    " << T::FragmentShaderOutput() << " = " << output << ";\n}\n";
  FinishThinningProgram(program, stages, kName);
}

void CShaderProgramsZhangThinning::CreateZhangLineThinningShader(IShaderProgram*& program,
                                                                 const std::vector<int>& components,
                                                                 const std::string& output, bool brightForeground,
                                                                 int maxVaryings, EShaderPrecision samplerPrecision,
                                                                 EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateZhangLineThinningShader";
  sThinningStages stages;
  if (!Stages(kName, components, maxVaryings, samplerPrecision, precision, stages)) return;
  CSource& main = stages.fragment.m_source->Main();
  for (int i = 0; i < 9; ++i) {
    if (brightForeground)
      main << "    float P" << i + 1 << " = step(0.5, " << ReadTap(i, stages.swizzle) << ");\n";
    else
      main << "    float P" << i + 1 << " = step(" << ReadTap(i, stages.swizzle) << ", 0.5);\n";
  }
  main << "    float B = P2 + P3 + P4 + P5 + P6 + P7 + P8 + P9;\n    float A = ";
  for (int i = 0; i < 8; ++i)
    main << (i == 0 ? "" : " + ") << "((" << Pair(i, false) << " < " << Pair(i, true) << ") ? 1.0 : 0.0)";
  main << ";\n"
          "    float C = P2 * P4 * mix(P6, P8, uSubiteration);\n"
          "    float D = P6 * P8 * mix(P4, P2, uSubiteration);\n"
          "    float v = ((2.0 <= B) && (B <= 6.0) && (A == 1.0) && (C == 0.0) && (D == 0.0)) ? "
       << (brightForeground ? "0.0 : P1" : "1.0 : 1.0 - P1") << ";\n"
       << "    " << T::FragmentShaderOutput() << " = " << output << ";\n}\n";
  FinishThinningProgram(program, stages, kName);
}

}  // namespace QV::Shaders
