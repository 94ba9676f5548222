#include "shaders/filter/CShaderProgramsEdgeDilation.h"

#include <string>

#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

void CShaderProgramsEdgeDilation::CreateEdgeDilationShader(IShaderProgram*& slot, int taps, bool colorImage,
                                                           bool vertical, int maxTextureVaryings,
                                                           EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateEdgeDilationShader";
  if (taps < 3) {
    CLog::Format("%s: %d taps, at least 3 needed; no program", kName, taps);
    return;
  }
  const bool withColor = colorImage && !vertical;
  const float weight = 1.0f / static_cast<float>(taps);

  CShaderSource vertex;
  CShaderSource fragment;
  R::SeparablePassVertexStage(taps, vertical, maxTextureVaryings, precision, vertex);

  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n";
  if (withColor) uniforms << "uniform lowp sampler2D img1;\n";
  if (!vertical) uniforms << "uniform float uEdgeDilationStrength;\n";
  auto& f =
      S::OpenFloatFragmentStage(kName, precision, false, uniforms, taps, true, false, maxTextureVaryings, fragment);

  std::string sum = vertical ? "c0" : "c0.r";
  for (int i = 1; i < taps; ++i) sum += " + c" + std::to_string(i);
  const std::string& fragColor = CShaderProgramsTables::FragmentShaderOutput();
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (vertical) {
    main << "    float c0 = " << R::TextureCall(0) << "vTexture0).a;\n"
         << R::FragmentShaderTextureReading(taps, 0, "c", true, "float", ".a", maxTextureVaryings, "vTexture")
         << "    float luminance = " << weight << " * (" << sum << ");\n"
         << "    " << fragColor << " = vec4(luminance, c0, 0.0, 0.0);\n}\n";
  } else {
    main << "    vec2 c0 = " << R::TextureCall(0) << "vTexture0).rg;\n"
         << R::FragmentShaderTextureReading(taps, 0, "c", false, "float", ".r", maxTextureVaryings, "vTexture");
    if (withColor) main << "    vec3 c = " << R::TextureCall(1) << "vTexture0).rgb;\n";
    main << "    float luminance = c0.g - (uEdgeDilationStrength * (1.0 - (" << weight << " * (" << sum << "))));\n";
    if (withColor)
      main << "    c *= luminance;\n    float a = dot(c, " << CShaderProgramsGray::YUVLuminanceVec3() << ");\n"
           << "    " << fragColor << " = vec4(c, a);\n}\n";
    else
      main << "    " << fragColor << " = vec4(luminance);\n}\n";
  }

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  if (!vertical) slot->Uniform1f("uEdgeDilationStrength", 0.0f);
}

}  // namespace QV::Shaders
