#include "app/signature/StrokeDistortGraphicsController.h"

#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"

StrokeDistortGraphicsController::StrokeDistortGraphicsController(QV::Graphics::IVertexArrayObject* quad)
    : m_quad(quad) {}

StrokeDistortGraphicsController::~StrokeDistortGraphicsController() { DeleteProgram(); }

void StrokeDistortGraphicsController::DeleteProgram() {
  if (m_program == nullptr) return;
  if (IDevice* device = IDevice::Instance())
    device->Delete(m_program);
  else
    CLog::Line("StrokeDistortGraphicsController: no device is current; the lens program is left behind");
  m_program = nullptr;
}

void StrokeDistortGraphicsController::SetCenter(double x, double y) {
  m_center = QV::Math::CVector2<double>(x, y);
  if (m_program) m_program->Uniform2f("center", QV::Math::CVector2<float>(float(x), float(y)));
}

void StrokeDistortGraphicsController::SetRadius(double radius) {
  m_radius = radius;
  if (m_program) m_program->Uniform1f("radius", float(radius));
}

void StrokeDistortGraphicsController::SetScale(double scale) {
  m_scale = scale;
  if (m_program) m_program->Uniform1f("scale", float(scale));
}

void StrokeDistortGraphicsController::SetAspectRatio(double aspectRatio) {
  m_aspectRatio = aspectRatio;
  if (m_program) m_program->Uniform1f("aspectRatio", float(aspectRatio));
}

void StrokeDistortGraphicsController::UpdateCenter(double x, double y) {
  if (m_enabled) SetCenter(x, y);
}

void StrokeDistortGraphicsController::CreateShaderProgram() {
  if (m_program != nullptr) return;
  static const char kName[] = "StrokeDistortGraphicsController";
  using S = CShaderPrograms;
  CShaderSource vertex;
  auto& v = *vertex.m_source;
  v.Header() << S::VertexShaderHeader(EShaderPrecision::Highp, true);
  v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\n";
  v.In() << S::VertexShaderInputQualifier(0, "vec2", "vaPosition");
  v.Out() << S::VertexShaderOutputQualifier() << " vec2 vTexture0;\n";
  v.Main() << "void main()\n{\n"
           << "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
           << "    vTexture0 = vaPosition;\n}\n";

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float, "n/a", -1);
  f.Uniforms() << "uniform lowp sampler2D img0;\nuniform vec2 center;\nuniform float aspectRatio;\n"
               << "uniform float radius;\nuniform float scale;\n";
  f.In() << S::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  f.Main() << "void main()\n{\n"
           << "    vec2 t = vTexture0;\n"
           << "    vec2 scaled = vec2(t.x, t.y * aspectRatio + 0.5 - 0.5 * aspectRatio);\n"
           << "    float dist = distance(center, scaled);\n"
           << "    vec2 sampled = t;\n"
           << "    if (dist < radius)\n    {\n"
           << "        float percent = 1.0 - ((radius - dist) / radius) * scale;\n"
           << "        percent = percent * percent;\n"
           << "        sampled = center + (t - center) * percent;\n    }\n"
           << "    " << S::FragmentShaderOutput() << " = vec4(" << S::TextureCall(0) << "sampled).rgb, 1.0);\n}\n";
  if (!QV::Shaders::CShaderProgramsGenerators::StoreShaderProgram(m_program, vertex, fragment, kName)) return;
  SetAspectRatio(m_aspectRatio);
  SetCenter(m_center.x, m_center.y);
  SetRadius(m_radius);
  SetScale(m_scale);
}

bool StrokeDistortGraphicsController::Draw(IDevice* device, const QV::Math::CVector4<float>& clearColor,
                                           const QV::Graphics::ITexture2D* source,
                                           const QV::Graphics::ITexture2D* target) {
  if (!m_enabled) return false;
  if (device == nullptr || m_program == nullptr || source == nullptr || target == nullptr || m_quad == nullptr) {
    CLog::Line("StrokeDistortGraphicsController::Draw: no device, program, texture or quad; nothing drawn");
    return false;
  }
  device->BeginRenderPass(QV::Graphics::sRenderPassDescriptor::Color(target, true, clearColor));
  using namespace QV::Graphics;
  device->Bind(0, source,
               CTextureTemplate(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear, ETextureMipFilter::None,
                                ETextureWrap::ClampToEdge, ETextureWrap::ClampToEdge),
               ETextureUnitType::Fragment);
  device->Draw(m_program, m_quad, EMode::TriangleStrip);
  return true;
}
