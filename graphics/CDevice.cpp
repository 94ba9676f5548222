#include "graphics/CDevice.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "foundation/CLog.h"
#include "geometry/CUtility.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Math::CMatrix4;

CDevice::CDevice(CommonRenderLayer* layer, bool /*opaque*/, EColorFormat /*colorFormat*/, bool /*retainedBacking*/,
                 int multibufferCount)
    : m_layer(layer) {
  // At least one frame slot: a count below 1 would leave no slot to fence.
  m_frameData.multibufferCount = std::max(multibufferCount, 1);
  m_frameData.currentMultibuffer = m_frameData.multibufferCount - 1;
  m_passState.Initialize();

  // Not built yet: with a layer the device makes its render context for the layer here (opaque, colour
  // format and retained backing go to the layer). Until then every device draws into the thread's context.

  Set();
  m_capabilities.Set();
  // Not built yet: the texture factory is initialised from the capabilities here.
  m_viewport.Initialize();
  // Not built yet: observing the render context's frame-buffer-changed notice.
}

CDevice::~CDevice() {
  // Not built yet: the presentation framebuffer and the pass framebuffers are deleted here.
  Unset();
}

bool CDevice::Set() {
  // Not built yet: a device with a layer makes its render context current first and answers false when
  // that fails. A device without a layer uses the context the thread has.
  ThreadDictionary(this);
  return true;
}

void CDevice::Unset() {
  // Only when this device is the thread's current one: unsetting must not clear another device.
  if (Instance() == this) ThreadDictionary(nullptr);
}

void CDevice::Flush() {
  glFlush();
  m_drawsSinceFlush = 0;
}

void CDevice::FlushInterval(int draws) {
  m_flushInterval = std::max(draws, 0);
  m_drawsSinceFlush = 0;
}

void CDevice::FlushForDraw() {
  if (m_flushInterval < 1) return;
  const int before = m_drawsSinceFlush++;
  if (before >= 0 && m_drawsSinceFlush % m_flushInterval == 0) Flush();
}

void CDevice::Finish() { glFinish(); }

void CDevice::BeginRendering() {
  m_shader.ReleaseShaderCompiler();
  m_drawsSinceFlush = 0;
}

void CDevice::EndRendering(bool finish) {
  if (finish) Finish();
  m_shader.BindToNoShader();
}

IShaderSource* CDevice::CreateShaderSource() const { return m_shader.CreateShaderSource(); }

IShaderProgram* CDevice::CreateShaderProgram(const IShaderSource& vertex, const IShaderSource& fragment) const {
  return m_shader.CreateShaderProgram(vertex, fragment);
}

void CDevice::Delete(IShaderProgram* program) { m_shader.Delete(program); }

CMatrix4<float> CDevice::OrthographicMatrixf(double left, double right, double bottom, double top, double nearPlane,
                                             double farPlane) const {
  return QV::ComputationalGeometry::CUtility::OrthographicMatrixf(left, right, bottom, top, nearPlane, farPlane);
}

const CMatrix4<float>& CDevice::FullScreenQuadModelViewProjectionMatrix() const {
  // The unit square onto the whole target: OrthographicMatrixf(0, 1, 0, 1, -1, 1).
  static const CMatrix4<float> matrix(2.0f, 0.0f, 0.0f, -1.0f,  //
                                      0.0f, 2.0f, 0.0f, -1.0f,  //
                                      0.0f, 0.0f, -1.0f, 0.0f,  //
                                      0.0f, 0.0f, 0.0f, 1.0f);
  return matrix;
}

const CMatrix4<float>& CDevice::FullScreenFlipVQuadModelViewProjectionMatrix() const {
  // As above with y = 0 at the top of the target.
  static const CMatrix4<float> matrix(2.0f, 0.0f, 0.0f, -1.0f,  //
                                      0.0f, -2.0f, 0.0f, 1.0f,  //
                                      0.0f, 0.0f, -1.0f, 0.0f,  //
                                      0.0f, 0.0f, 0.0f, 1.0f);
  return matrix;
}

std::string CDevice::FragmentShaderTextureCall(const std::string& sampler) const {
  return std::string(gFragmentShaderTextureFunction) + "(img" + sampler + ", ";
}

std::string CDevice::FragmentShaderTexelFetchCall(const std::string& sampler, const std::string& coordinates) const {
  return "texelFetch(img" + sampler + ", ivec2(" + coordinates + "), ";
}

std::string CDevice::ShaderTextureSizeFunction(const std::string& sampler) const {
  return "textureSize(img" + sampler + ", 0)";
}

const std::string& CDevice::ShaderATan2Function() const {
  static const std::string name = "atan";
  return name;
}

std::string CDevice::ShaderInOutFunctionDefinition(const std::string& type, const std::string& name) const {
  return "inout " + type + " " + name;
}

std::string CDevice::ShaderOutFunctionDefinition(const std::string& type, const std::string& name) const {
  return "out " + type + " " + name;
}

bool CDevice::Error() const {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return false;
  CLog::Format("glGetError(): %d, x%x", static_cast<int>(error), static_cast<unsigned>(error));
  return true;
}

}  // namespace QV::Graphics
