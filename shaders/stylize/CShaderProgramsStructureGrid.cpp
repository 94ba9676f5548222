#include "shaders/stylize/CShaderProgramsStructureGrid.h"

#include "math/CVector.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/stylize/StylizeChecks.h"

namespace QV::Shaders {

using T = CShaderProgramsTables;

CSource CShaderProgramsStructureGrid::FragmentShaderFunctionStructureGridRow(const std::string& swizzle, int n) {
  if (n < 0 || n > kMaxStructureGridPeriod) {
    CLog::Format("structureGridRow: %d samples to each side is outside 0 to %d; no text", n, kMaxStructureGridPeriod);
    return CSource();
  }
  const std::string read = CShaderProgramsTextureReads::TextureCall(0);
  CSource src;
  src << "float structureGridRow(vec2 vTexture, vec2 eigenvector)\n{\n"
      << "    float w = " << read << "vTexture)" << swizzle << ";\n"
      << "    vec2 tn = vTexture - eigenvector;\n"
      << "    vec2 tp = vTexture + eigenvector;\n";
  for (int k = 1; k <= n; ++k) {
    src << "    w += " << read << "tn)" << swizzle << " + " << read << "tp)" << swizzle << ";\n";
    if (k < n) src << "    tn -= eigenvector;\n    tp += eigenvector;\n";
  }
  src << "    return " << static_cast<float>(1.0 / (2.0 * n + 1.0)) << " * w;\n}\n";
  return src;
}

CSource CShaderProgramsStructureGrid::FragmentShaderFunctionStructureGrid(const std::string& /*unused*/, bool minor,
                                                                          int order, int n, const std::string& image) {
  if (n < 1 || n > kMaxStructureGridPeriod) {
    CLog::Format("structureGrid: a period of %d is outside 1 to %d; no text", n, kMaxStructureGridPeriod);
    return CSource();
  }
  const std::string readNext =
      std::string(minor ? "readNextMinorEigenvector" : "readNextMajorEigenvector") + "(img" + image + ", ";
  const std::string step = order == 2 ? ", invTextureDimensions, " : ", ";
  const auto readBoth = [&](CSource& src) {
    src << "    negativeEigenvector = " << readNext << "tn" << step << "negativeEigenvector);\n"
        << "    positiveEigenvector = " << readNext << "tp" << step << "positiveEigenvector);\n";
  };
  const int size = 2 * n + 1;
  CSource src;
  src << "float structureGrid(vec2 eigenvector, vec2 invTextureDimensions)\n{\n"
      << "    float w[" << size << "];\n"
      << "    w[" << n
      << "] = structureGridRow(vTexture0, vec2(-eigenvector.y, eigenvector.x) * invTextureDimensions);\n"
      << "    vec2 negativeEigenvector = -eigenvector;\n"
      << "    vec2 positiveEigenvector = eigenvector;\n"
      << "    vec2 tn = vTexture0 + (negativeEigenvector * invTextureDimensions);\n"
      << "    vec2 tp = vTexture0 + (positiveEigenvector * invTextureDimensions);\n";
  readBoth(src);
  for (int k = 1; k <= n; ++k) {
    src << "    w[" << n - k
        << "] = structureGridRow(tn, vec2(-negativeEigenvector.y, negativeEigenvector.x) * invTextureDimensions);\n"
        << "    w[" << n + k
        << "] = structureGridRow(tp, vec2(-positiveEigenvector.y, positiveEigenvector.x) * invTextureDimensions);\n";
    if (k < n) {
      src << "    tn += negativeEigenvector * invTextureDimensions;\n"
          << "    tp += positiveEigenvector * invTextureDimensions;\n";
      readBoth(src);
    }
  }
  // The fit: every start phase in eighths of a pixel, the squared error against the sawtooth; the first
  // smallest error gives the phase at the centre.
  const float period = static_cast<float>(n);
  src << "    float E = 128.0;\n"
      << "    float t = 0.0;\n"
      << "    for (float x0 = 0.0; x0 < " << period << "; x0 += 0.125)\n"
      << "    {\n"
      << "        float error = 0.0;\n"
      << "        for (int i = 0; i < " << size << "; ++i)\n"
      << "        {\n"
      << "            float difference = w[i] - (0.5 * mod(x0 + float(i), " << period << ") * (1.0 / 255.0));\n"
      << "            error += difference * difference;\n"
      << "        }\n"
      << "        if (E > error)\n"
      << "        {\n"
      << "            E = error;\n"
      << "            t = 0.5 * mod(x0 + " << static_cast<float>(n) << ", " << period << ") * (1.0 / 255.0);\n"
      << "        }\n"
      << "    }\n"
      << "    return t;\n}\n";
  return src;
}

void CShaderProgramsStructureGrid::CreateStructureGridShader(IShaderProgram*& program, int n, bool minor,
                                                             bool fromTensor, int component, const std::string& output,
                                                             const QV::Graphics::sColorMask& colorMask,
                                                             int varyingLimit, EShaderPrecision samplerPrecision,
                                                             EShaderPrecision precision, bool /*unused*/) {
  if (program != nullptr) return;
  static const char kName[] = "CreateStructureGridShader";
  if (n < 1 || n > kMaxStructureGridPeriod) {
    CLog::Format("%s: the grid period must be 1 to %d pixels, not %d; no program", kName, kMaxStructureGridPeriod, n);
    return;
  }
  if (component < 0 || component > 3) {
    CLog::Format("%s: the sampled channel must be 0 to 3, not %d; no program", kName, component);
    return;
  }
  if (!StylizeChecks::HasOutput(kName, output) || !StylizeChecks::ValidPrecisions(kName, {samplerPrecision, precision}))
    return;

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << S::Sampler2DUniform(samplerPrecision, 0)
           << (fromTensor ? "uniform mediump sampler2D img1;\n" : "uniform lowp sampler2D img1;\n")
           << "uniform vec2 uInvTextureDimensions;\n";
  OneCoordinatePass::Open(kName, uniforms, false, varyingLimit, precision, vertex, fragment);
  auto& source = *fragment.m_source;

  const auto [type, swizzle, partSwizzle] = CShaderProgramsTextureReads::ChannelStrings({component});

  CSource& functions = source.PreMain();
  if (fromTensor)
    functions << "\n" << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  functions << "\n"
            << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(minor, fromTensor, false, "1", "")
            << "\n"
            << CShaderProgramsStructureTensor::FragmentShaderFunctionReadNextEigenvector(minor, 2, false, false, "1")
            << "\n"
            << FragmentShaderFunctionStructureGridRow(swizzle, n) << "\n"
            << FragmentShaderFunctionStructureGrid("", minor, 2, n, "1");

  source.Main() << "\nvoid main()\n{\n"
                << "    vec2 eigenvector = " << (minor ? "readMinorEigenvector" : "readMajorEigenvector")
                << "(img1, vTexture0);\n"
                << "    float t = structureGrid(eigenvector, uInvTextureDimensions);\n"
                << "    " << T::FragmentShaderOutput() << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  // Written over the target as it is: the mask picks the channels, nothing is blended.
  program->Blending({.colorMask = colorMask});
}

}  // namespace QV::Shaders
