#include "graphics/gl/CDevice.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "foundation/CLog.h"
#include "geometry/CUtility.h"
#include "graphics/gl/CRenderbuffer.h"
#include "graphics/platform/CommonRenderLayer.h"
#include "graphics/platform/CommonRenderer.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Foundation::CNotificationCenter;
using QV::Math::CMatrix4;

CDevice::CDevice(CommonRenderLayer* layer, bool opaque, EColorFormat colorFormat, bool retainedBacking,
                 int multibufferCount)
    : m_layer(layer) {
  // At least one frame slot: a count below 1 would leave no slot to fence.
  m_frameData.multibufferCount = std::max(multibufferCount, 1);
  m_frameData.fences.resize(static_cast<std::size_t>(m_frameData.multibufferCount));
  m_frameData.currentMultibuffer = m_frameData.multibufferCount - 1;
  m_passState.Initialize();

  if (m_layer) {
    m_layer->setOpaque(opaque);
    m_layer->setDrawableProperties(
        {{kCommonGLDrawablePropertyRetainedBacking, retainedBacking},
         {kCommonGLDrawablePropertyColorFormat, std::string(colorFormat != EColorFormat::RGBA8
                                                                ? kCommonGLColorFormatSRGBA8
                                                                : kCommonGLColorFormatRGBA8)}});
    m_context = CommonRenderer::renderContextClass::initWithAPI(MacRenderContext::kAPIOpenGL32Core, m_layer);
    if (!m_context) {
      CLog::Line("CDevice: the device has no context for its layer and cannot draw");
      return;
    }
  }

  if (!Set()) {
    CLog::Line("CDevice: the device's context cannot be made current");
    return;
  }
  m_capabilities.Set();
  m_texture.Initialize(m_capabilities);
  if (const std::string folder = CProgramCache::Folder(); !folder.empty())
    m_shader.ProgramCache(CShader::ProgramCacheForCurrentContext(folder));
  m_viewport.Initialize();
  m_usable = true;

  if (m_context) {
    // The layer's drawing changes the framebuffer binding of this device's context. Only a drawing in this
    // device's own context concerns it (another context has bindings of its own), and only there is the
    // device in use on the posting thread.
    m_frameBufferChangedObserver = CNotificationCenter::DefaultCenter().AddObserver(
        kCommonRenderContextFrameBufferChangedNotification, nullptr, [this](const QV::Foundation::sNotification&) {
          if (OwnsCurrentContext()) FrameBufferBindingNeedsUpdate();
        });
  }
}

CDevice::~CDevice() {
  // First, so that no drawing of the layer reaches a device on its way out.
  if (m_frameBufferChangedObserver != 0) CNotificationCenter::DefaultCenter().RemoveObserver(m_frameBufferChangedObserver);

  if (m_usable && Set()) {
    PurgeTexturePool();
    DeletePresentationFramebuffer();
    DeleteFramebufferObjects();
    for (sSyncData& slot : m_frameData.fences) slot.DeleteFence();
    m_texture.DeleteTextureSamplers();
    m_shader.BindToNoShader();
  }
  Unset();
  m_context.reset();
}

bool CDevice::OwnsCurrentContext() const {
  return CommonRenderer::renderContextClass::currentContext() == m_context.get();
}

bool CDevice::Set() {
  using Context = CommonRenderer::renderContextClass;
  if (Context::currentContext() != m_context.get()) {
    if (!m_context) {
      // Switching would leave no context at all: a device without a layer draws into a plain context.
      CLog::Line("CDevice::Set: a render context is current here; a device without a layer needs a plain one");
      return false;
    }
    if (!Context::setCurrentContext(m_context.get())) {
      CLog::Line("CDevice::Set: the device's context cannot be made current on this thread");
      return false;
    }
  }
  ThreadDictionary(this);
  return true;
}

void CDevice::Unset() {
  if (m_context && OwnsCurrentContext()) {
    // Only this device's own slot: unsetting must not clear another device.
    if (Instance() == this) ThreadDictionary(nullptr);
    CommonRenderer::renderContextClass::setCurrentContext(nullptr);
    return;
  }
  if (!m_context && Instance() == this) ThreadDictionary(nullptr);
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
