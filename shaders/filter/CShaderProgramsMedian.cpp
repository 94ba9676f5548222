#include "shaders/filter/CShaderProgramsMedian.h"

#include "math/CVector.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using Tb = CShaderProgramsTables;

void CShaderProgramsMedian::CreateMedianShader(IShaderProgram*& slot, int /*maxTextureVaryings*/,
                                               EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateMedianShader";
  // The eight neighbours, then the centre.
  static const char* const kOffsets[9] = {
      " + uInvTextureDimensions",
      " + vec2(uInvTextureDimensions.x, -uInvTextureDimensions.y)",
      " + vec2(-uInvTextureDimensions.x, uInvTextureDimensions.y)",
      " - uInvTextureDimensions",
      " + vec2(uInvTextureDimensions.x, 0.0)",
      " + vec2(-uInvTextureDimensions.x, 0.0)",
      " + vec2(0.0, uInvTextureDimensions.y)",
      " + vec2(0.0, -uInvTextureDimensions.y)",
      ""};

  CShaderSource vertex;
  CShaderSource fragment;
  CSource varyings;
  for (int i = 0; i < 9; ++i) varyings << Tb::VertexShaderOutputQualifier() << " vec2 vTexture" << i << ";\n";
  CShaderProgramsTapsVertex::NeighbourhoodOpening(precision, varyings, vertex);
  auto& v = *vertex.m_source;
  v.Main() << CShaderProgramsTapsVertex::Coordinates("vaPosition", kOffsets) << "}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\n";
  for (int i = 0; i < 9; ++i) f.In() << Tb::FragmentShaderInputQualifier() << " vec2 vTexture" << i << ";\n";
  f.PreMain() << "\n#define s2(a, b) temp = a; a = min(a, b); b = max(temp, b);\n"
              << "#define mn3(a, b, c) s2(a, b); s2(a, c);\n"
              << "#define mx3(a, b, c) s2(b, c); s2(a, c);\n"
              << "#define mnmx3(a, b, c) mx3(a, b, c); s2(a, b);\n"
              << "#define mnmx4(a, b, c, d) s2(a, b); s2(c, d); s2(a, c); s2(b, d);\n"
              << "#define mnmx5(a, b, c, d, e) s2(a, b); s2(c, d); mn3(a, c, e); mx3(b, d, e);\n"
              << "#define mnmx6(a, b, c, d, e, f) s2(a, d); s2(b, e); s2(c, f); mn3(a, b, c); mx3(d, e, f);\n";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  const std::string read = CShaderProgramsTextureReads::TextureCall(0);
  for (int i = 0; i < 9; ++i) main << "    vec3 c" << i << " = " << read << "vTexture" << i << ").rgb;\n";
  main << "    vec3 temp;\n"
       << "    mnmx6(c0, c1, c2, c3, c4, c5);\n"
       << "    mnmx5(c1, c2, c3, c4, c6);\n"
       << "    mnmx4(c2, c3, c4, c7);\n"
       << "    mnmx3(c3, c4, c8);\n"
       << "    float a = dot(c4, " << CShaderProgramsGray::YUVLuminanceVec3() << ");\n"
       << "    " << Tb::FragmentShaderOutput() << " = vec4(c4, a);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(1.0f, 1.0f));
}

}  // namespace QV::Shaders
