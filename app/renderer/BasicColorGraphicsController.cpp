#include "app/renderer/BasicColorGraphicsController.h"

#include <cmath>
#include <vector>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/ToneCurveGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"

using QV::Shaders::CRender;

namespace {

// The painting thread's stage: the render queue and the selection thumbnails' thread each paint with a
// controller of their own.
thread_local BasicColorGraphicsController* g_basicColorController = nullptr;

// A full turn as the hue control has always stored it: 2 pi in single precision.
constexpr double kHueFullTurn = double(6.2831855f);

// Row vector times matrix ("c * kRGBtoYIQ"): the GLSL constructor fills columns, so each triple below is
// the weights of one output component.
constexpr const char* kRGBtoYIQ = "mat3(0.299, 0.587, 0.114, 0.596, -0.274, -0.322, 0.212, -0.523, 0.311)";
constexpr const char* kYIQtoRGB = "mat3(1.0, 0.956, 0.621, 1.0, -0.272, -0.647, 1.0, -1.105, 1.702)";

bool Finite(double value, const char* setter) {
  if (std::isfinite(value)) return true;
  CLog::Format("BasicColorGraphicsController::%s: the value is not a finite number; ignored", setter);
  return false;
}

// Each of the three channels' middle point goes to its own setter of the tone-curve controller.
bool SendToneCurve(int channel, const std::vector<ToneCurveGraphicsController::Point>& points) {
  ToneCurveGraphicsController& curves = ToneCurveGraphicsController::sharedInstance();
  switch (channel) {
    case 0:
      return curves.setRedControlPoints(points);
    case 1:
      return curves.setGreenControlPoints(points);
    default:
      return curves.setBlueControlPoints(points);
  }
}

}  // namespace

BasicColorGraphicsController::BasicColorGraphicsController(QV::Graphics::IVertexArrayObject* quad)
    : m_vertexArray(quad) {
  SetContrast(0.5);
  SetBrightness(0.5);
  SetSaturation(0.5);
  SetVibrance(0.5);
  SetShadows(0.5);
  SetHighlights(0.5);
  SetExposure(0.5);
  SetTemperatureEnabled(true);
  SetTemperature(0.5);
  SetToneCurveEnabled(false);
  SetHueShiftEnabled(false);
  SetHueShift(0.0);
  g_basicColorController = this;
}

BasicColorGraphicsController::~BasicColorGraphicsController() {
  if (g_basicColorController == this) g_basicColorController = nullptr;
  if (m_program == nullptr && m_toneCurveTexture == nullptr) return;
  IDevice* device = CurrentDeviceOrLog("BasicColorGraphicsController: destroyed without a current device; its program and texture leak");
  if (device == nullptr) return;
  device->Delete(m_program);
  device->Delete(m_toneCurveTexture);
  m_program = nullptr;
  m_toneCurveTexture = nullptr;
}

BasicColorGraphicsController* BasicColorGraphicsController::Instance() { return g_basicColorController; }

void BasicColorGraphicsController::Uniform1f(const char* name, double value) {
  if (m_program != nullptr) m_program->Uniform1f(name, float(value));
}

// ---- Uniform controls

void BasicColorGraphicsController::SetContrast(double value) {
  if (!Finite(value, "SetContrast")) return;
  m_contrast = value + 0.5;
  Uniform1f("uContrast", m_contrast);
}

void BasicColorGraphicsController::SetBrightness(double value) {
  if (!Finite(value, "SetBrightness")) return;
  m_brightness = value + 0.5;
  if (m_program != nullptr) UpdateBrightnessUniforms();
}

void BasicColorGraphicsController::SetSaturation(double value) {
  if (!Finite(value, "SetSaturation")) return;
  m_saturation = 2.0 * value;
  Uniform1f("uSaturation", m_saturation);
}

void BasicColorGraphicsController::SetVibrance(double value) {
  if (!Finite(value, "SetVibrance")) return;
  m_vibrance = 2.0 * value - 1.0;
  Uniform1f("uVibrance", m_vibrance);
}

void BasicColorGraphicsController::SetShadows(double value) {
  if (!Finite(value, "SetShadows")) return;
  m_shadows = 2.0 * value - 1.0;
  CShaderPrograms::SetGPUImageShadowsStrengthUniform(m_program, float(m_shadows));
}

void BasicColorGraphicsController::SetHighlights(double value) {
  if (!Finite(value, "SetHighlights")) return;
  m_highlights = 2.0 * value - 1.0;
  CShaderPrograms::SetGPUImageHighlightsStrengthUniform(m_program, float(m_highlights));
}

void BasicColorGraphicsController::SetExposure(double value) {
  if (!Finite(value, "SetExposure")) return;
  m_exposure = 4.0 * value - 2.0;
  Uniform1f("uExposure", m_exposure);
}

void BasicColorGraphicsController::SetTemperature(double value) {
  if (!Finite(value, "SetTemperature")) return;
  m_temperature = 2.0 * value - 1.0;
  // Without the temperature block the program has no such uniform.
  if (m_temperatureEnabled) Uniform1f("uTemperature", m_temperature);
}

void BasicColorGraphicsController::SetHueShift(double value) {
  if (!Finite(value, "SetHueShift")) return;
  m_hueShift = value * kHueFullTurn;
  if (m_hueShiftEnabled) Uniform1f("uHueShift", m_hueShift);
}

double BasicColorGraphicsController::GetContrast() const { return m_contrast - 0.5; }
double BasicColorGraphicsController::GetBrightness() const { return m_brightness - 0.5; }
double BasicColorGraphicsController::GetSaturation() const { return m_saturation / 2.0; }
double BasicColorGraphicsController::GetVibrance() const { return (m_vibrance + 1.0) / 2.0; }
double BasicColorGraphicsController::GetShadows() const { return (m_shadows + 1.0) / 2.0; }
double BasicColorGraphicsController::GetHighlights() const { return (m_highlights + 1.0) / 2.0; }
double BasicColorGraphicsController::GetExposure() const { return (m_exposure + 2.0) / 4.0; }
double BasicColorGraphicsController::GetTemperature() const { return (m_temperature + 1.0) / 2.0; }
double BasicColorGraphicsController::GetHueShift() const { return m_hueShift / kHueFullTurn; }

void BasicColorGraphicsController::UpdateBrightnessUniforms() {
  if (m_program == nullptr) return;
  if (m_brightness <= 1.0) {
    // Darkening is a plain multiplication.
    m_program->Uniform1f("uExponentialBrightness", 0.0f);
    m_program->Uniform1f("uBrightness", float(m_brightness));
  } else {
    // Brightening raises the value to a power below 1, which keeps black and white where they are.
    m_program->Uniform1f("uExponentialBrightness", 1.0f);
    m_program->Uniform1f("uBrightness", float(1.0 / (2.0 * m_brightness - 1.0 + 0.001)));
  }
}

// ---- Structural switches

void BasicColorGraphicsController::SetStructuralSwitch(bool& member, bool enabled) {
  if (member == enabled) return;
  member = enabled;
  if (m_program != nullptr) {
    IDevice* device = IDevice::Instance();
    if (device != nullptr)
      device->Delete(m_program);
    else
      CLog::Line("BasicColorGraphicsController: no current device to delete the retired program; it leaks");
  }
  m_program = nullptr;
  m_needsRebuild = true;
}

void BasicColorGraphicsController::SetTemperatureEnabled(bool enabled) {
  SetStructuralSwitch(m_temperatureEnabled, enabled);
}

void BasicColorGraphicsController::SetHueShiftEnabled(bool enabled) { SetStructuralSwitch(m_hueShiftEnabled, enabled); }

void BasicColorGraphicsController::SetToneCurveEnabled(bool enabled) {
  SetStructuralSwitch(m_toneCurveEnabled, enabled);
}

// ---- Tone curve

void BasicColorGraphicsController::SetToneCurveCoordinate(int channel, bool y, float value, const char* setter) {
  if (!(value >= 0.0f && value <= 1.0f)) {
    // Also refuses a value that is not a number, which the range test alone would let through.
    if (!std::isfinite(value))
      CLog::Format("BasicColorGraphicsController::%s: the coordinate is not a finite number; ignored", setter);
    return;
  }
  float& stored = y ? m_toneCurveY[channel] : m_toneCurveX[channel];
  if (value == stored) return;
  const float px = y ? m_toneCurveX[channel] : value;
  const float py = y ? value : m_toneCurveY[channel];
  // The curve ends at (1, 0.75), not at white: the tone control's curves all end a quarter below white.
  SendToneCurve(channel, {{0.0f, 0.0f}, {px, py}, {1.0f, 0.75f}});
  stored = value;
}

void BasicColorGraphicsController::SetRedToneCurveX(float x) { SetToneCurveCoordinate(0, false, x, "SetRedToneCurveX"); }
void BasicColorGraphicsController::SetGreenToneCurveX(float x) {
  SetToneCurveCoordinate(1, false, x, "SetGreenToneCurveX");
}
void BasicColorGraphicsController::SetBlueToneCurveX(float x) {
  SetToneCurveCoordinate(2, false, x, "SetBlueToneCurveX");
}
void BasicColorGraphicsController::SetRedToneCurveY(float y) { SetToneCurveCoordinate(0, true, y, "SetRedToneCurveY"); }
void BasicColorGraphicsController::SetGreenToneCurveY(float y) {
  SetToneCurveCoordinate(1, true, y, "SetGreenToneCurveY");
}
void BasicColorGraphicsController::SetBlueToneCurveY(float y) {
  SetToneCurveCoordinate(2, true, y, "SetBlueToneCurveY");
}

float BasicColorGraphicsController::ToneCurveX(int channel) const {
  return channel >= 0 && channel < 3 ? m_toneCurveX[channel] : 0.0f;
}

float BasicColorGraphicsController::ToneCurveY(int channel) const {
  return channel >= 0 && channel < 3 ? m_toneCurveY[channel] : 0.0f;
}

void BasicColorGraphicsController::CreateTextures() {
  if (m_toneCurveTexture != nullptr) return;
  IDevice* device = CurrentDeviceOrLog("BasicColorGraphicsController::CreateTextures: no current device; no tone-curve texture");
  if (device == nullptr) return;
  device->Set();
  m_toneCurveTexture =
      device->Texture()->CreateTexture2D(kToneCurveSize, 1, EPixelFormat::BGRA8, false, EStorageMode::Shared);
  if (m_toneCurveTexture == nullptr) {
    CLog::Line("BasicColorGraphicsController::CreateTextures: the device made no tone-curve texture");
    return;
  }
  ToneCurveGraphicsController::sharedInstance().updateToneCurveTexture();
}

void BasicColorGraphicsController::UpdateToneCurveTexture(const std::uint8_t* bgra) {
  if (bgra == nullptr || m_toneCurveTexture == nullptr) return;
  IDevice* device = CurrentDeviceOrLog("BasicColorGraphicsController::UpdateToneCurveTexture: no current device; lookup not written");
  if (device == nullptr) return;
  device->Set();
  device->Texture()->SetTexture2D(m_toneCurveTexture, 0, 0, kToneCurveSize, 1, 0, 1, bgra);
}

// ---- Program

void BasicColorGraphicsController::CreateProgram() {
  if (m_program != nullptr) return;
  IDevice* device = CurrentDeviceOrLog("BasicColorGraphicsController::CreateProgram: no current device; no program");
  if (device == nullptr) return;
  const EShaderPrecision P = EShaderPrecision::Highp;

  CShaderSource vertex;
  auto& vs = *vertex.m_source;
  vs.Header() << CShaderPrograms::VertexShaderHeader(P, true);
  vs.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\n";
  vs.In() << CShaderPrograms::VertexShaderInputQualifier(0, "vec2", "vaPosition");
  vs.Out() << CShaderPrograms::VertexShaderOutputQualifier() << " vec2 vTexture0;\n";
  vs.Main() << "\nvoid main()\n{\n"
            << "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
            << "    vTexture0 = vaPosition;\n}\n";

  CShaderSource fragment;
  auto& fs = *fragment.m_source;
  fs.Header() << CShaderPrograms::FragmentShaderHeader(P, false, false, EShaderDataType::Float, "n/a", -1);
  fs.Uniforms() << "uniform lowp sampler2D img0;\n";
  if (m_toneCurveEnabled) fs.Uniforms() << "uniform lowp sampler2D img2;\n";
  fs.Uniforms() << "uniform vec2 uGPUImageShadowsStrengthAndOffset;\n"
                << "uniform vec2 uGPUImageHighlightsStrengthAndOffset;\n"
                << "uniform float uContrast;\n"
                << "uniform float uExponentialBrightness;\n"
                << "uniform float uBrightness;\n"
                << "uniform float uSaturation;\n"
                << "uniform float uVibrance;\n"
                << "uniform float uExposure;\n";
  if (m_hueShiftEnabled) fs.Uniforms() << "uniform float uHueShift;\n";
  fs.Uniforms() << "uniform float uTemperature;\n";
  fs.In() << CShaderPrograms::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  fs.PreMain() << "\n" << CShaderPrograms::FragmentShaderFunctionGPUImageShadowsHighlights(true, true);

  auto& body = fs.Main();
  body << "\nvoid main()\n{\n"
       << "    const mat3 kRGBtoYIQ = " << kRGBtoYIQ << ";\n"
       << "    const mat3 kYIQtoRGB = " << kYIQtoRGB << ";\n"
       << "    vec4 color = " << device->FragmentShaderTextureCall("0") << "vTexture0);\n"
       << "    vec3 c = color.rgb;\n"
       << "    float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));\n";
  if (m_toneCurveEnabled) {
    const std::string lookup = device->FragmentShaderTextureCall("2");
    body << "    c.r = " << lookup << "vec2(c.r, 0.0)).r;\n"
         << "    c.g = " << lookup << "vec2(c.g, 0.0)).g;\n"
         << "    c.b = " << lookup << "vec2(c.b, 0.0)).b;\n";
  }
  if (m_hueShiftEnabled)
    body << "    vec3 yiq = c * kRGBtoYIQ;\n"
         << "    float hue = " << device->ShaderATan2Function() << "(yiq.z, yiq.y);\n"
         << "    float chroma = sqrt(yiq.y * yiq.y + yiq.z * yiq.z);\n"
         << "    hue += -uHueShift;\n"
         << "    yiq.z = chroma * sin(hue);\n"
         << "    yiq.y = chroma * cos(hue);\n"
         << "    c = yiq * kYIQtoRGB;\n";
  if (m_temperatureEnabled)
    body << "    const vec3 warmFilter = vec3(0.93, 0.54, 0.0);\n"
         << "    vec3 t = c * kRGBtoYIQ;\n"
         << "    t.b = clamp(t.b, -0.5226, 0.5226);\n"
         << "    vec3 rgb = t * kYIQtoRGB;\n"
         << "    vec3 processed = mix(1.0 - 2.0 * (1.0 - rgb) * (1.0 - warmFilter), 2.0 * rgb * warmFilter,\n"
         << "                         vec3(lessThan(rgb, vec3(0.5))));\n"
         << "    c = mix(rgb, processed, uTemperature);\n";
  body << "    vec3 sh = clamp(gpuImageShadowsHighlights(luminance, uGPUImageShadowsStrengthAndOffset,\n"
       << "                                              uGPUImageHighlightsStrengthAndOffset) /\n"
       << "                    max(luminance, 0.001) * c, 0.0, 1.0);\n"
       << "    vec3 e = sh * pow(2.0, uExposure);\n"
       << "    vec3 b;\n"
       << "    if (uExponentialBrightness == 0.0)\n"
       << "        b = e * uBrightness;\n"
       << "    else\n    {\n"
       << "        float value = dot(e, vec3(0.299, 0.587, 0.114));\n"
       << "        float newValue = pow(value, uBrightness);\n"
       << "        b = e * max(newValue, 0.0) / max(value, 0.003);\n"
       << "    }\n"
       << "    vec3 s = mix(vec3(dot(b, vec3(0.2126, 0.7152, 0.0722))), b, uSaturation);\n"
       << "    vec3 k = mix(vec3(0.5), s, uContrast);\n"
       << "    float average = (k.r + k.g + k.b) / 3.0;\n"
       << "    float maxComponent = max(k.r, max(k.g, k.b));\n"
       << "    float amount = (maxComponent - average) * (-uVibrance * 3.0);\n"
       << "    vec3 adjusted = mix(k, vec3(maxComponent), amount);\n"
       << "    " << CShaderPrograms::FragmentShaderOutput() << " = vec4(adjusted, color.a);\n}\n";

  // Sets uModelViewProjectionMatrix too; a failed build is logged and leaves the slot empty.
  if (!CShaderPrograms::StoreShaderProgram(m_program, vertex, fragment, "BasicColorGraphicsController"))
    return;
  Uniform1f("uContrast", m_contrast);
  UpdateBrightnessUniforms();
  Uniform1f("uSaturation", m_saturation);
  Uniform1f("uVibrance", m_vibrance);
  CShaderPrograms::SetGPUImageShadowsStrengthUniform(m_program, float(m_shadows));
  CShaderPrograms::SetGPUImageHighlightsStrengthUniform(m_program, float(m_highlights));
  Uniform1f("uExposure", m_exposure);
  if (m_temperatureEnabled) Uniform1f("uTemperature", m_temperature);
  if (m_hueShiftEnabled) Uniform1f("uHueShift", m_hueShift);
}

void BasicColorGraphicsController::RebuildProgram() {
  IDevice* device = CurrentDeviceOrLog("BasicColorGraphicsController::RebuildProgram: no current device; program kept");
  if (device == nullptr) return;
  device->Set();
  device->Delete(m_program);
  m_program = nullptr;
  CreateProgram();
}

// ---- Drawing

bool BasicColorGraphicsController::Render(IDevice* device, const QV::Math::CVector4<float>& clearColor,
                                          ITexture2D* source, ITexture2D* target) {
  if (!m_enabled) return false;
  if (m_needsRebuild) {
    RebuildProgram();
    m_needsRebuild = false;
  }
  if (device == nullptr || source == nullptr || target == nullptr || source == target) {
    CLog::Line("BasicColorGraphicsController::Render: needs a device and distinct source and target textures; "
               "nothing drawn");
    return false;
  }
  if (m_program == nullptr) {
    CLog::Line("BasicColorGraphicsController::Render: no program; nothing drawn");
    return false;
  }
  if (m_toneCurveEnabled && m_toneCurveTexture == nullptr) {
    CLog::Line("BasicColorGraphicsController::Render: the tone curve is on but has no texture; nothing drawn");
    return false;
  }
  if (m_vertexArray == nullptr) {
    CLog::Line("BasicColorGraphicsController::Render: no quad; nothing drawn");
    return false;
  }

  // Cleared to the caller's colour; depth clear value 1, no depth attachment.
  device->BeginRenderPass(sRenderPassDescriptor{clearColor, true, target, 1.0f, false, nullptr});
  device->Bind(0, source, CRender::LinearTemplate(), ETextureUnitType::Fragment);
  if (m_toneCurveEnabled) device->Bind(2, m_toneCurveTexture, CRender::LinearTemplate(), ETextureUnitType::Fragment);
  device->Draw(m_program, m_vertexArray, EMode::TriangleStrip);
  return true;
}
