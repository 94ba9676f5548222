#include "shaders/core/CShaderProgramsNoise.h"

#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

using QV::Graphics::CSource;

namespace {

CSource MiscNoiseText() {
  CSource text;
  for (const char* type : {"vec3", "vec2", "float"}) {
    text << type << " mod289(" << type << " x)\n"
         << "{\n"
         << "    return x - floor(x * (1.0 / 289.0)) * 289.0;\n"
         << "}\n";
  }
  for (const char* type : {"vec3", "float"}) {
    text << type << " permute(" << type << " x)\n"
         << "{\n"
         << "    return mod289(((x * 34.0) + 1.0) * x);\n"
         << "}\n";
  }
  return text;
}

CSource RandText(const char* name, const char* type, const char* weights) {
  CSource text;
  text << "float " << name << "(" << type << " co)\n"
       << "{\n"
       << "    return fract(sin(dot(co, " << type << "(" << weights << "))) * 43758.5453);\n"
       << "}\n";
  return text;
}

}  // namespace

const CSource& CShaderProgramsNoise::FragmentShaderFunctionMiscNoise() {
  static const CSource text = MiscNoiseText();
  return text;
}

CSource CShaderProgramsNoise::FragmentShaderFunctionSNoise2() {
  CSource text;
  text << FragmentShaderFunctionMiscNoise()
       << "float snoise(vec2 v)\n"
          "{\n"
          "    const vec4 C = vec4(0.211324865405187, 0.366025403784439, -0.577350269189626, 0.024390243902439);\n"
          "    vec2 i = floor(v + dot(v, C.yy));\n"
          "    vec2 x0 = v - i + dot(i, C.xx);\n"
          "    vec2 i1 = (x0.x > x0.y) ? vec2(1.0, 0.0) : vec2(0.0, 1.0);\n"
          "    vec4 x12 = x0.xyxy + C.xxzz;\n"
          "    x12.xy -= i1;\n"
          "    i = mod289(i);\n"
          "    vec3 p = permute(permute(i.y + vec3(0.0, i1.y, 1.0)) + i.x + vec3(0.0, i1.x, 1.0));\n"
          "    vec3 m = max(0.5 - vec3(dot(x0, x0), dot(x12.xy, x12.xy), dot(x12.zw, x12.zw)), 0.0);\n"
          "    m = m * m;\n"
          "    m = m * m;\n"
          "    vec3 x = 2.0 * fract(p * C.www) - 1.0;\n"
          "    vec3 h = abs(x) - 0.5;\n"
          "    vec3 ox = floor(x + 0.5);\n"
          "    vec3 a0 = x - ox;\n"
          "    m *= 1.79284291400159 - 0.85373472095314 * (a0 * a0 + h * h);\n"
          "    vec3 g;\n"
          "    g.x = a0.x * x0.x + h.x * x0.y;\n"
          "    g.yz = a0.yz * x12.xz + h.yz * x12.yw;\n"
          "    return 130.0 * dot(m, g);\n"
          "}\n";
  return text;
}

const CSource& CShaderProgramsNoise::FragmentShaderFunctionRGrad2() {
  static const CSource text = Text(
      "vec2 rgrad2(vec2 p, float rot)\n"
      "{\n"
      "    float u = permute(permute(p.x) + p.y) * 0.0243902439 + rot;\n"
      "    u = fract(u) * 6.28318530718;\n"
      "    return vec2(cos(u), sin(u));\n"
      "}\n");
  return text;
}

CSource CShaderProgramsNoise::FragmentShaderFunctionPSRNoise() {
  CSource text;
  text << FragmentShaderFunctionMiscNoise() << "\n"
       << FragmentShaderFunctionRGrad2()
       << "float psrnoise(vec2 pos, vec2 per, float rot)\n"
          "{\n"
          "    pos.y += 0.001;\n"
          "    vec2 uv = vec2(pos.x + pos.y * 0.5, pos.y);\n"
          "    vec2 i0 = floor(uv);\n"
          "    vec2 f0 = fract(uv);\n"
          "    vec2 i1 = (f0.x > f0.y) ? vec2(1.0, 0.0) : vec2(0.0, 1.0);\n"
          "    vec2 p0 = vec2(i0.x - i0.y * 0.5, i0.y);\n"
          "    vec2 p1 = vec2(p0.x + i1.x - i1.y * 0.5, p0.y + i1.y);\n"
          "    vec2 p2 = vec2(p0.x + 0.5, p0.y + 1.0);\n"
          "    vec2 d0 = pos - p0;\n"
          "    vec2 d1 = pos - p1;\n"
          "    vec2 d2 = pos - p2;\n"
          "    vec3 xw = mod(vec3(p0.x, p1.x, p2.x), per.x);\n"
          "    vec3 yw = mod(vec3(p0.y, p1.y, p2.y), per.y);\n"
          "    vec3 iuw = xw + 0.5 * yw;\n"
          "    vec3 ivw = yw;\n"
          "    vec2 g0 = rgrad2(vec2(iuw.x, ivw.x), rot);\n"
          "    vec2 g1 = rgrad2(vec2(iuw.y, ivw.y), rot);\n"
          "    vec2 g2 = rgrad2(vec2(iuw.z, ivw.z), rot);\n"
          "    vec3 w = vec3(dot(g0, d0), dot(g1, d1), dot(g2, d2));\n"
          "    vec3 t = max(0.8 - vec3(dot(d0, d0), dot(d1, d1), dot(d2, d2)), 0.0);\n"
          "    vec3 t2 = t * t;\n"
          "    vec3 t4 = t2 * t2;\n"
          "    return 11.0 * dot(t4, w);\n"
          "}\n";
  return text;
}

const CSource& CShaderProgramsNoise::FragmentShaderFunctionRand2D() {
  static const CSource text = RandText("rand2D", "vec2", "12.9898, 78.233");
  return text;
}

const CSource& CShaderProgramsNoise::FragmentShaderFunctionRand3D() {
  static const CSource text = RandText("rand3D", "vec3", "12.9898, 78.233, 144.7272");
  return text;
}

CSource CShaderProgramsNoise::FragmentShaderFunctionSparseDotNoise(bool invert) {
  CSource text;
  text << "float sparseDotNoise2D(float x, float y, vec2 fractionalDotSize, float dotDensity)\n"
          "{\n"
          "    float ix = x - fract(x);\n"
          "    float iy = y - fract(y);\n"
          "    float fx = x - ix;\n"
          "    float fy = y - iy;\n"
          "    if (rand2D(vec2(ix + 1.0, iy + 1.0)) > dotDensity)\n"
          "        return "
       << (invert ? 0.0f : 1.0f)
       << ";\n"
          "    float ox = rand2D(vec2(ix, iy)) - 0.5;\n"
          "    float oy = rand2D(vec2(ix + 1.0, iy)) - 0.5;\n"
          "    float s = fractionalDotSize.x + (fractionalDotSize.y - fractionalDotSize.x) * rand2D(vec2(ix, iy + "
          "1.0));\n"
          "    vec2 c = vec2(0.5 + ox * (1.0 - s), 0.5 + oy * (1.0 - s));\n"
          "    float d = length(c - vec2(fx, fy));\n"
          "    float r = 0.5 * s;\n"
          "    return "
       << (invert ? "1.0 - " : "") << "smoothstep(0.3 * r, 1.0 * r, d);\n"
       << "}\n";
  return text;
}

}  // namespace QV::Shaders
