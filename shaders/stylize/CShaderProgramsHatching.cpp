#include "shaders/stylize/CShaderProgramsHatching.h"

#include <cmath>
#include <string>

#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"

namespace QV::Shaders {

void CShaderProgramsHatching::CreateHoppeHatchShader(IShaderProgram*& program, float h0, float h1, float h2, float h3,
                                                     float h4, float h5, const std::vector<int>& components,
                                                     int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateHoppeHatchShader";
  const float h[6] = {h0, h1, h2, h3, h4, h5};
  bool increasing = std::isfinite(h0) && h0 > 0.0f && std::isfinite(h5) && h5 < 255.0f;
  for (int i = 1; i < 6; ++i) increasing = increasing && h[i] > h[i - 1];
  if (!increasing) {
    CLog::Format("%s: the thresholds must rise strictly between 0 and 255; no program", kName);
    return;
  }
  const auto [type, swizzle, partSwizzle] = R::ChannelStrings(components);
  const bool colour = swizzle == ".rgb" || swizzle == ".rgba";
  const bool gray = components.size() == 1 && components[0] >= 0 && components[0] <= 3;
  if ((!colour || (components.size() != 3 && components.size() != 4)) && !gray) {
    CLog::Format("%s: the channels must be one gray index, or red, green, blue (and alpha); no program", kName);
    return;
  }
  if (varyingLimit < 2) {
    CLog::Format("%s: the program needs two texture-coordinate varyings, the limit is %d; no program", kName,
                 varyingLimit);
    return;
  }

  CShaderSource vertex;
  {
    auto& v = OpenQuadVertexStage(precision, "uniform vec2 uTextureScale;\nuniform vec2 uTextureTranslate;\n", vertex);
    v.Out() << S::ShaderVaryingTextureDefinition(2, true, false, varyingLimit);
    v.Main() << kMainStart
             << "    vTexture0 = vaPosition;\n"
                "    vTexture1 = mat2(0.707106769, 0.707106769, -0.707106769, 0.707106769) * "
                "((uTextureScale * vaPosition) + uTextureTranslate);\n}\n";
  }

  CShaderSource fragment;
  auto& f = S::OpenFloatFragmentStage(
      kName, precision, false,
      "uniform lowp sampler2D img0;\nuniform lowp sampler2D img1;\nuniform lowp sampler2D img2;\n"
      "uniform lowp sampler2D img3;\n",
      2, true, false, varyingLimit, fragment);

  const CSource& luma = CShaderProgramsGray::YUVLuminanceVec3();
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    " << type << " c0 = " << R::TextureCall(0) << "vTexture0)" << partSwizzle
       << ";\n    vec4 c1 = " << R::TextureCall(1) << "vTexture1);\n    vec4 c2 = " << R::TextureCall(2)
       << "vTexture1);\n    float edge = " << R::TextureCall(3) << "vTexture0).a;\n";
  if (colour)
    main << "    float gray = dot(c0.rgb, " << luma << ");\n    float grayGray = gray * gray;\n"
         << "    float k0 = (gray + gray - (grayGray * grayGray));\n";
  else
    main << "    float c0c0 = c0 * c0;\n    float k0 = c0 + c0 - (c0c0 * c0c0);\n";
  for (int i = 0; i < 6; ++i) main << "    const float h" << i << " = " << h[i] << ";\n";
  for (int i = 0; i < 6; ++i) main << "    const float n" << i << " = h" << i << " / 255.0;\n";
  main << "    float luminance;\n";

  // Bands from the top: the scale of the band, the lower threshold, and the blend of its two levels.
  static const char* const kLevels[] = {"c1.r", "c1.g", "c1.b", "c2.r", "c2.g", "c2.b"};
  main << "    if (k0 > n5)\n    {\n        const float k1 = 255.0 / (255.0 - h5);\n"
       << "        k0 = k1 * (k0 - n5);\n        luminance = ((1.0 - k0) * c1.r) + k0;\n    }\n";
  for (int i = 4; i >= 0; --i) {
    main << "    else if (k0 > n" << i << ")\n    {\n        const float k1 = 255.0 / (h" << (i + 1) << " - h" << i
         << ");\n        k0 = k1 * (k0 - n" << i << ");\n        luminance = ((1.0 - k0) * " << kLevels[5 - i]
         << ") + (k0 * " << kLevels[4 - i] << ");\n    }\n";
  }
  main << "    else\n    {\n        const float k1 = 255.0 / h0;\n        k0 = k1 * k0;\n"
       << "        luminance = k0 * c2.b;\n    }\n";

  const std::string& out = CShaderProgramsTables::FragmentShaderOutput();
  if (colour)
    main << "    vec3 color = ((edge * (1.0 - luminance)) * c0.rgb) + (edge * luminance);\n"
         << "    luminance = dot(color, " << luma << ");\n    " << out << " = vec4(color, luminance);\n}\n";
  else
    main << "    luminance *= edge;\n    " << out << " = vec4(luminance);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uTextureScale", CVector2<float>(1.0f, 1.0f));
  program->Uniform2f("uTextureTranslate", CVector2<float>(0.0f, 0.0f));
}

}  // namespace QV::Shaders
