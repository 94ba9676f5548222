#include "app/signature/StrokeLinePrograms.h"

#include <string>

#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"

using S = CShaderPrograms;

namespace {

// The precision of every stroke program, vertex and fragment.
constexpr EShaderPrecision kStrokePrecision = EShaderPrecision::Highp;

void FragmentHeader(CShaderSource& fragment) {
  fragment.m_source->Header() << S::FragmentShaderHeader(kStrokePrecision, false, false, EShaderDataType::Float,
                                                         "n/a", -1);
}

std::string Out() { return S::VertexShaderOutputQualifier(); }
std::string In() { return S::FragmentShaderInputQualifier(); }
std::string FragColor() { return S::FragmentShaderOutput(); }

// The distance of this vertex to its neighbour record, in clip units times the render size.
std::string Distance(const std::string& neighbour) {
  return "length((gl_Position.xy - (uModelViewProjectionMatrix * vec4(" + neighbour +
         ", 0.0, 1.0)).xy) * uTextureDimensions)";
}

// The vertex stage of body vertices: the distance to the other side of the stroke.
void EdgeDistanceVertex(CShaderSource& vertex) {
  auto& v = *vertex.m_source;
  v.Header() << S::VertexShaderHeader(kStrokePrecision, true);
  v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform vec2 uTextureDimensions;\n";
  v.In() << S::VertexShaderInputQualifier(0, "vec2", "vaPrevPosition")
         << S::VertexShaderInputQualifier(1, "vec2", "vaPosition")
         << S::VertexShaderInputQualifier(2, "vec2", "vaNextPosition")
         << S::VertexShaderInputQualifier(3, "vec4", "vaColor");
  v.Out() << Out() << " float vPrevDistance;\n" << Out() << " float vNextDistance;\n";
  v.Main() << "void main()\n{\n"
           << "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
           << "    if (vaColor.a == 0.0)\n    {\n"
           << "        vPrevDistance = 0.0;\n"
           << "        vNextDistance = " << Distance("vaNextPosition") << ";\n    }\n"
           << "    else\n    {\n"
           << "        vPrevDistance = " << Distance("vaPrevPosition") << ";\n"
           << "        vNextDistance = 0.0;\n    }\n}\n";
}

// The vertex stage of caps and dots: a centre vertex's distance to its rim vertex.
void NextDistanceVertex(CShaderSource& vertex) {
  auto& v = *vertex.m_source;
  v.Header() << S::VertexShaderHeader(kStrokePrecision, true);
  v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform vec2 uTextureDimensions;\n";
  v.In() << S::VertexShaderInputQualifier(1, "vec2", "vaPosition")
         << S::VertexShaderInputQualifier(2, "vec2", "vaNextPosition")
         << S::VertexShaderInputQualifier(3, "vec4", "vaColor");
  v.Out() << Out() << " float vNextDistance;\n";
  v.Main() << "void main()\n{\n"
           << "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
           << "    if (vaColor.a == 0.0)\n"
           << "        vNextDistance = " << Distance("vaNextPosition") << ";\n"
           << "    else\n"
           << "        vNextDistance = 0.0;\n}\n";
}

// A fragment stage writing the coverage a from the distances: as the stroke colour's alpha, or into red.
void CoverageFragment(CShaderSource& fragment, bool body, bool mask) {
  FragmentHeader(fragment);
  auto& f = *fragment.m_source;
  if (!mask) f.Uniforms() << "uniform vec4 uColor;\n";
  if (body) f.In() << In() << " float vPrevDistance;\n";
  f.In() << In() << " float vNextDistance;\n";
  f.Main() << "void main()\n{\n";
  if (body) {
    f.Main() << "    float distance = min(vPrevDistance, vNextDistance);\n"
             << "    float k = " << StrokeLinePrograms::kBodyCoverageFactor << ";\n"
             << "    float a = min(k * distance, 1.0);\n";
  } else {
    f.Main() << "    float k = 1.0 / 2.0;\n"
             << "    float a = min(k * vNextDistance, 1.0);\n";
  }
  f.Main() << "    " << FragColor() << " = " << (mask ? "vec4(a, 0.0, 0.0, 0.0)" : "vec4(uColor.rgb, a)") << ";\n}\n";
}

bool Store(IShaderProgram*& slot, const CShaderSource& vertex, const CShaderSource& fragment, const char* name) {
  return QV::Shaders::CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, name);
}

bool BuildDistanceProgram(IShaderProgram*& slot, bool body, bool mask, const char* name) {
  if (slot) return true;
  CShaderSource vertex, fragment;
  if (body)
    EdgeDistanceVertex(vertex);
  else
    NextDistanceVertex(vertex);
  CoverageFragment(fragment, body, mask);
  return Store(slot, vertex, fragment, name);
}

bool BuildRamp(IShaderProgram*& slot) {
  if (slot) return true;
  CShaderSource vertex, fragment;
  auto& v = *vertex.m_source;
  v.Header() << S::VertexShaderHeader(kStrokePrecision, true);
  v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\n";
  v.In() << S::VertexShaderInputQualifier(1, "vec2", "vaPosition")
         << S::VertexShaderInputQualifier(3, "vec4", "vaColor");
  v.Out() << Out() << " vec4 vFragmentColor;\n";
  v.Main() << "void main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
           << "    vFragmentColor = vaColor;\n}\n";
  FragmentHeader(fragment);
  auto& f = *fragment.m_source;
  f.Uniforms() << "uniform vec4 uColor;\n";
  f.In() << In() << " vec4 vFragmentColor;\n";
  f.Main() << "void main()\n{\n    " << FragColor() << " = vec4(uColor.rgb, vFragmentColor.a);\n}\n";
  return Store(slot, vertex, fragment, "StrokeLinePrograms ramp");
}

bool BuildOverlayStroke(IShaderProgram*& slot) {
  if (slot) return true;
  CShaderSource vertex, fragment;
  auto& v = *vertex.m_source;
  v.Header() << S::VertexShaderHeader(kStrokePrecision, true)
             << "uniform mat4 uModelViewProjectionMatrix;\nuniform mat4 uTextureTransformMatrix;\n"
             << S::VertexShaderInputQualifier(0, "vec2", "vaPosition")
             << S::VertexShaderInputQualifier(1, "vec4", "vaColor") << Out() << " vec2 vTexture0;\n"
             << Out() << " vec4 vFragmentColor;\n"
             << "void main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
             << "    vFragmentColor = vaColor;\n"
             << "    vTexture0 = (uTextureTransformMatrix * vec4(vaPosition, 0.0, 1.0)).xy;\n}\n";
  FragmentHeader(fragment);
  auto& f = *fragment.m_source;
  f.Uniforms() << "uniform lowp sampler2D img0;\nuniform vec4 uColor;\n";
  f.In() << In() << " vec2 vTexture0;\n" << In() << " vec4 vFragmentColor;\n";
  f.PreMain() << "#define Blend(base, blend, funcf) vec3(funcf((base).r, (blend).r), funcf((base).g, (blend).g), "
                 "funcf((base).b, (blend).b))\n"
              << "#define BlendOverlayf(base, blend) ((base) < 0.5 ? (2.0 * (base) * (blend)) : "
                 "(1.0 - 2.0 * (1.0 - (base)) * (1.0 - (blend))))\n"
              << "#define BlendOverlay(base, blend) Blend(base, blend, BlendOverlayf)\n";
  f.Main() << "void main()\n{\n    vec4 texColor = vec4(" << S::TextureCall(0) << "vTexture0).rgb, 1.0);\n"
           << "    " << FragColor() << " = vec4(BlendOverlay(texColor.rgb * texColor.rgb, texColor.rgb), "
           << "vFragmentColor.a);\n}\n";
  return Store(slot, vertex, fragment, "StrokeLinePrograms overlay stroke");
}

bool BuildImage(IShaderProgram*& slot, bool mask) {
  if (slot) return true;
  CShaderSource vertex, fragment;
  S::VertexShader1(kStrokePrecision, true, vertex);
  FragmentHeader(fragment);
  auto& f = *fragment.m_source;
  f.Uniforms() << "uniform lowp sampler2D img0;\n";
  if (!mask) f.Uniforms() << "uniform vec4 uColor;\n";
  f.In() << In() << " vec2 vTexture0;\n";
  f.Main() << "void main()\n{\n    float c0 = " << S::TextureCall(0) << "vTexture0).r;\n"
           << "    " << FragColor() << " = " << (mask ? "vec4(c0, 0.0, 0.0, 0.0)" : "vec4(uColor.rgb, c0)") << ";\n}\n";
  return Store(slot, vertex, fragment, mask ? "StrokeLinePrograms image mask" : "StrokeLinePrograms image");
}

}  // namespace

bool StrokeLinePrograms::Build(int lineStyle, const QV::Math::CVector4<float>& color) {
  if (stroke != nullptr) return Complete(lineStyle);
  bool built = true;
  const QV::Math::CVector2<float> unit(1.0f, 1.0f);
  if (lineStyle == 1) {
    built &= BuildDistanceProgram(stroke, true, false, "StrokeLinePrograms stroke");
    built &= BuildDistanceProgram(strokeMask, true, true, "StrokeLinePrograms stroke mask");
    built &= BuildRamp(ramp);
    built &= BuildDistanceProgram(cap, false, false, "StrokeLinePrograms cap");
    built &= BuildDistanceProgram(capMask, false, true, "StrokeLinePrograms cap mask");
    for (IShaderProgram* p : {stroke, ramp, cap})
      if (p) p->Uniform4f("uColor", color);
    for (IShaderProgram* p : {stroke, strokeMask, cap, capMask})
      if (p) p->Uniform2f("uTextureDimensions", unit);
  } else if (lineStyle == 2) {
    built &= BuildOverlayStroke(stroke);
  }
  built &= BuildImage(image, false);
  built &= BuildImage(imageMask, true);
  if (image) image->Uniform4f("uColor", color);
  return built;
}

void StrokeLinePrograms::Delete() {
  QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  for (IShaderProgram** slot : {&stroke, &strokeMask, &ramp, &cap, &capMask, &image, &imageMask}) {
    if (*slot == nullptr) continue;
    if (device)
      device->Delete(*slot);
    else
      CLog::Line("StrokeLinePrograms::Delete: no device is current; a program is left behind");
    *slot = nullptr;
  }
}

bool StrokeLinePrograms::Complete(int lineStyle) const {
  if (!image || !imageMask) return false;
  if (lineStyle == 1) return stroke && strokeMask && ramp && cap && capMask;
  if (lineStyle == 2) return stroke != nullptr;
  return true;
}
