#include "shaders/color/CShaderProgramsVibrancy.h"

#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

namespace {

// GLSL's sign on the CPU: 0 for zero and for NaN.
float Sign(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

}  // namespace

CSource CShaderProgramsVibrancy::FragmentShaderFunctionVibrancyString(EVibrancyMethod method, bool uniform,
                                                                      float strength) {
  CSource text;
  const CSource& luma = CShaderProgramsGray::YUVLuminanceVec3();
  switch (method) {
    case EVibrancyMethod::Intensity:
      text << "vec3 Vibrancy(vec3 c)\n{\n"
           << "    float intensity = 0.333333 * (c.r + c.g + c.b);\n"
           << "    float maxComponent = max(c.r, max(c.g, c.b));\n";
      if (uniform)
        text << "    float amount = (-3.0 * uVibrancy) * (maxComponent - intensity);\n";
      else
        text << "    float amount = " << -3.0f * strength << " * (maxComponent - intensity);\n";
      text << "    return mix(c, vec3(maxComponent), amount);\n}\n";
      break;
    case EVibrancyMethod::Chroma:
      text << "vec3 Vibrancy(vec3 c)\n{\n"
           << "    float luma = dot(c, " << luma << ");\n"
           << "    float maxComponent = max(c.r, max(c.g, c.b));\n"
           << "    float minComponent = min(c.r, min(c.g, c.b));\n"
           << "    float chroma = maxComponent - minComponent;\n";
      if (uniform)
        text << "    float a = 1.0 + (uVibrancy * (1.0 - (sign(uVibrancy) * chroma)));\n";
      else
        text << "    float a = 1.0 + (" << strength << " * (1.0 - (" << Sign(strength) << " * chroma)));\n";
      text << "    return mix(vec3(luma), c, a);\n}\n";
      break;
    case EVibrancyMethod::LumaMask:
      text << "vec3 Vibrancy(vec3 c)\n{\n"
           << "    const vec3 rgbToL = " << luma << ";\n"
           << "    float luma = dot(c, rgbToL);\n"
           << "    vec3 mask = clamp(c - vec3(luma), vec3(0.0), vec3(1.0));\n"
           << "    float lumaMask = 1.0 - dot(mask, rgbToL);\n";
      if (uniform)
        text << "    return mix(vec3(luma), c.rgb, 1.0 + (uVibrancy * lumaMask));\n}\n";
      else
        text << "    return mix(vec3(luma), c.rgb, 1.0 + (" << strength << " * lumaMask));\n}\n";
      break;
    default:
      break;
  }
  return text;
}

void CShaderProgramsVibrancy::CreateColorMiscShader(IShaderProgram*& program, EVibrancyMethod method, float strength,
                                                    int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateColorMiscShader";
  const auto value = static_cast<std::int32_t>(method);
  if (value < 0 || value > 2) {
    CLog::Format("%s: vibrancy method %d has no function; no program", kName, static_cast<int>(value));
    return;
  }

  CShaderSource vertex;
  CShaderSource fragment;
  S::OneTexelStages(kName, "lowp", varyingLimit, precision, vertex, fragment);
  auto& source = *fragment.m_source;
  source.PreMain() << "\n" << FragmentShaderFunctionVibrancyString(method, false, strength);
  source.Main() << "\nvoid main()\n{\n"
                << "    vec4 c = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0);\n"
                << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(Vibrancy(c.rgb), c.a);\n}\n";

  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName);
}

}  // namespace QV::Shaders
