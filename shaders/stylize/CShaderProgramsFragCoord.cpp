#include "shaders/stylize/CShaderProgramsFragCoord.h"

#include "math/CVector.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"

namespace QV::Shaders {

using T = CShaderProgramsTables;

const CSource& CShaderProgramsFragCoord::FragmentShaderFunctionEncodeFragCoordRGB() {
  // v = N / 2^24 is exact in single precision for x and y below 4096; the fract steps peel off the bytes.
  static const CSource text = Text(
      "vec3 encodeFragCoord(vec2 fragCoord)\n{\n"
      "    const float inv4096 = 1.0 / 4096.0;\n"
      "    const float inv16777216 = 1.0 / 16777216.0;\n"
      "    const float inv256 = 1.0 / 256.0;\n"
      "    fragCoord = floor(fragCoord);\n"
      "    float v = (fragCoord.x * inv4096) + (fragCoord.y * inv16777216);\n"
      "    vec3 encodedFragCoord = vec3(v, 256.0 * v, 65536.0 * v);\n"
      "    encodedFragCoord.yz = fract(encodedFragCoord.yz);\n"
      "    encodedFragCoord.xy -= encodedFragCoord.yz * inv256;\n"
      "    encodedFragCoord *= (256.0 / 255.0);\n"
      "    return encodedFragCoord;\n"
      "}\n");
  return text;
}

const CSource& CShaderProgramsFragCoord::FragmentShaderFunctionDecodeFragCoordRGB() {
  static const CSource text = Text(
      "vec2 decodeFragCoord(vec3 encodedFragCoord)\n{\n"
      "    vec3 e = floor((encodedFragCoord * 255.0) + 0.5);\n"
      "    float v = e.y * 0.0625;\n"
      "    float f = fract(v);\n"
      "    return vec2((e.x * 16.0) + (v - f), (f * 4096.0) + e.z);\n"
      "}\n");
  return text;
}

CSource CShaderProgramsFragCoord::FragmentShaderFunctionEncodeFragCoordRGBA(bool seedFlag) {
  CSource t;
  t << "vec4 encodeFragCoord(vec2 fragCoord)\n{\n"
       "    const float inv256 = 1.0 / 256.0;\n"
       "    fragCoord = floor(fragCoord);\n"
       "    vec4 encodedFragCoord;\n"
       "    encodedFragCoord.xz = fragCoord * inv256;\n"
       "    encodedFragCoord.yw = fract(encodedFragCoord.xz);\n"
       "    encodedFragCoord.xz -= encodedFragCoord.yw;\n";
  if (seedFlag) t << "    encodedFragCoord.x += 128.0;\n";
  t << "    return encodedFragCoord * vec4(1.0 / 255.0, 256.0 / 255.0, 1.0 / 255.0, 256.0 / 255.0);\n"
       "}\n";
  return t;
}

const CSource& CShaderProgramsFragCoord::FragmentShaderFunctionDecodeFragCoordRGBA() {
  static const CSource text = Text(
      "vec2 decodeFragCoord(vec4 encodedFragCoord)\n{\n"
      "    vec4 e = floor((encodedFragCoord * 255.0) + 0.5);\n"
      "    return (256.0 * e.xz) + e.yw;\n"
      "}\n");
  return text;
}

void CShaderProgramsFragCoord::CreateFragCoordRGBShader(IShaderProgram*& program, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateFragCoordRGBShader";
  CShaderSource vertex;
  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uTextureDimensions;\n", vertex);
  v.Out() << T::VertexShaderOutputQualifier() << " vec2 vFragCoord0;\n";
  v.Main() << kMainStart
           << "    vFragCoord0 = vaPosition * uTextureDimensions;\n}\n";

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.In() << T::FragmentShaderInputQualifier() << " vec2 vFragCoord0;\n";
  f.PreMain() << "\n" << FragmentShaderFunctionEncodeFragCoordRGB();
  f.Main() << "\nvoid main()\n{\n    " << T::FragmentShaderOutput()
           << " = vec4(encodeFragCoord(vFragCoord0), 0.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

}  // namespace QV::Shaders
