#include "graphics/gl/CDeviceCapabilities.h"

#include <epoxy/gl.h>

#include <cctype>
#include <cmath>
#include <limits>

namespace QV::Graphics {

namespace {

// glGetShaderPrecisionFormat came to desktop OpenGL with 4.1 and the ES2-compatibility extension; a 3.2
// context may lack both. Desktop floats are IEEE singles in every stage, which is what the query would
// report: an exponent range up to 127 and 23 bits of precision.
bool HasShaderPrecisionFormat() {
  return epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
}

void PrecisionFormat(GLenum precisionType, GLint& rangeMax, GLint& precision) {
  rangeMax = 127;
  precision = 23;
  if (!HasShaderPrecisionFormat()) return;
  GLint range[2] = {0, 0};
  GLint bits = 0;
  glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, precisionType, range, &bits);
  rangeMax = range[1];
  precision = bits;
}

}  // namespace

bool CDeviceCapabilities::ExtensionExists(const std::string& name, const std::string& list) {
  if (name.empty()) return true;
  for (std::size_t at = list.find(name); at != std::string::npos; at = list.find(name, at + 1)) {
    const bool startsWord = at == 0 || list[at - 1] == ' ';
    const std::size_t end = at + name.size();
    const bool endsWord = end == list.size() || list[end] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

float CDeviceCapabilities::MaxMagnitude(int exponent) {
  const double value = std::ldexp(1.0, exponent);
  if (value > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

void CDeviceCapabilities::SetRenderer(const std::string& driverRenderer) {
  m_renderer = driverRenderer;
  for (char& c : m_renderer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  m_textureSamplingPerformanceBug = m_renderer.find("INTEL") != std::string::npos;
}

void CDeviceCapabilities::Set() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // No answer means no context to ask: keep what we have rather than record zero limits.
  if (renderer == nullptr) return;
  SetRenderer(renderer);

  // The list starts with a space, so every name in it is preceded by one.
  std::string extensions;
  GLint extensionCount = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensionCount);
  for (GLint i = 0; i < extensionCount; ++i) {
    const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extension == nullptr) continue;
    extensions += ' ';
    extensions += extension;
  }

  m_textureHalfFloat = true;
  m_textureFloat = true;
  m_colorBufferHalfFloat = true;
  m_textureRG = true;
  m_textureHalfFloatLinear = true;
  m_shaderFramebufferFetch = ExtensionExists("GL_EXT_shader_framebuffer_fetch", extensions);
  m_textureStorage = ExtensionExists("GL_EXT_texture_storage", extensions) ||
                     ExtensionExists("GL_ARB_texture_storage", extensions);
  m_readFormatBGRA = true;

  GLint outputComponents = 0;
  glGetIntegerv(GL_MAX_VERTEX_OUTPUT_COMPONENTS, &outputComponents);
  // Four components carry the position.
  m_maxVaryingElements = outputComponents - 4;

  GLint rangeMax = 0, precision = 0;
  PrecisionFormat(GL_HIGH_FLOAT, rangeMax, precision);
  m_fragmentShaderHighpSupport = precision > 0;
  m_highPMaxMagnitude = MaxMagnitude(rangeMax);
  PrecisionFormat(GL_MEDIUM_FLOAT, rangeMax, precision);
  m_mediumPMaxMagnitude = MaxMagnitude(rangeMax);
  PrecisionFormat(GL_LOW_FLOAT, rangeMax, precision);
  m_lowPMaxMagnitude = MaxMagnitude(rangeMax);

  GLint value = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
  m_combinedTextureUnits = value;
  value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  m_maxTextureSize = value;
  value = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
  m_maxVertexAttributes = value;
}

}  // namespace QV::Graphics
