// The device's capability answers, the projections it hands to shader drivers, and the processor's
// read-back of textures and pixel buffers.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/CUtility.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMImageScaling.h"
#include "graphics/metal/CMTypes.h"

namespace QV::Graphics {

void CMDevice::CDeviceCapabilities::Set(const MTL::Device& device) {
  const MTL::Device::Limits limits = device.limits();
  aliasedPointSizeRange = {std::max(1.0f, limits.pointSizeMin), std::max(1.0f, limits.pointSizeMax)};
  // Every stage computes in IEEE singles (the 16-bit types are 32-bit floats here): exponents up to 127.
  highPMaxMagnitude = std::ldexp(1.0f, 127);
  mediumPMaxMagnitude = highPMaxMagnitude;
  lowPMaxMagnitude = highPMaxMagnitude;
  fragmentShaderHighpSupport = true;
  // Built-in outputs (the position) are not counted by these limits.
  maxVaryingElements = static_cast<int>(std::min(limits.vertexOutputComponents, limits.fragmentInputComponents));
  textureUnitCount = static_cast<int>(std::min(kTextureUnitCount, 128u));
  vertexAttributeCount = static_cast<int>(kVertexAttributeCount);
  maxTextureSize = static_cast<int>(std::min<std::uint64_t>(device.maxTexture2DSize(), 1u << 30));

  const MTL::Device::FormatSupport half = device.formatSupport(MTL::PixelFormat::RGBA16Float);
  textureHalfFloat = half.sampled;
  colorBufferHalfFloat = half.renderTarget;
  textureHalfFloatLinear = half.linearFilter;
  textureFloat = device.formatSupport(MTL::PixelFormat::R32Float).sampled;
  textureRG = device.formatSupport(MTL::PixelFormat::RG8Unorm).sampled &&
              device.formatSupport(MTL::PixelFormat::RG16Float).sampled;
  readFormatBGRA = device.formatSupport(MTL::PixelFormat::BGRA8Unorm).readBack;
  // A fragment function's colour-attachment parameter reads a copy of the attachment the draw goes to.
  shaderFramebufferFetch = true;
}

QV::Math::CMatrix4<float> CMDevice::OrthographicMatrixf(double left, double right, double bottom, double top,
                                                       double near, double far) const {
  return QV::ComputationalGeometry::CUtility::MetalOrthographicMatrixf(left, right, bottom, top, near, far);
}

const QV::Math::CMatrix4<float>& CMDevice::FullScreenQuadModelViewProjectionMatrix() const {
  static const QV::Math::CMatrix4<float> matrix(2, 0, 0, -1, 0, 2, 0, -1, 0, 0, -0.5f, 0.5f, 0, 0, 0, 1);
  return matrix;
}

const QV::Math::CMatrix4<float>& CMDevice::FullScreenFlipVQuadModelViewProjectionMatrix() const {
  static const QV::Math::CMatrix4<float> matrix(2, 0, 0, -1, 0, -2, 0, 1, 0, 0, -0.5f, 0.5f, 0, 0, 0, 1);
  return matrix;
}

namespace {

// Makes the GPU's writes to the texture visible to the processor: a texture not yet synchronised gets a
// command buffer that prepares it for reading, committed and waited for (the frame being rendered, when
// there is one). Answers whether the device was rendering before.
bool CMDeviceQueriesSynchronize(CMDevice& device, const CMTexture2D& texture) {
  const bool wasRendering = device.Rendering();
  if (!texture.Synchronized()) {
    if (!wasRendering) device.BeginRendering();
    device.PrepareTextureForReading(&texture);
    device.EndRendering(true);
  }
  texture.SemaphoreWait();
  return wasRendering;
}

}  // namespace

bool CMDevice::ReadColorBuffer(const ITexture2D* source, int x, int y, int width, int height, void* pixels) {
  const auto* texture = dynamic_cast<const CMTexture2D*>(source);
  if (!texture || !texture->Texture() || !pixels || x < 0 || y < 0 || width < 1 || height < 1 ||
      std::int64_t(x) + width > texture->Width() || std::int64_t(y) + height > texture->Height())
    return false;
  const bool wasRendering = CMDeviceQueriesSynchronize(*this, *texture);
  const std::uint64_t bytesPerRow =
      std::uint64_t(width) * CMTypes::PixelFormatByteSize(texture->Texture()->pixelFormat());
  texture->Texture()->getBytes(pixels, bytesPerRow,
                               {{std::uint64_t(x), std::uint64_t(y), 0}, {std::uint64_t(width), std::uint64_t(height), 1}},
                               0);
  // The next read synchronises again.
  const_cast<CMTexture2D*>(texture)->Synchronized(false);
  if (wasRendering && !Rendering()) BeginRendering();
  return true;
}

CPixelBufferRef CMDevice::CachedTexture2DPixelBuffer(const ITexture2D* source) {
  const auto* texture = dynamic_cast<const CMTexture2D*>(source);
  if (!texture || !texture->Cached()) return nullptr;
  const bool wasRendering = CMDeviceQueriesSynchronize(*this, *texture);
  CPixelBufferRef pixelBuffer = m_texture.CachedTexture2DPixelBuffer(texture);
  if (wasRendering && !Rendering()) BeginRendering();
  return pixelBuffer;
}

CPixelBufferRef CMDevice::Scale(const CPixelBufferRef& image, EScaleMethod method,
                                const QV::Math::CVector2<double>& size, int orientation, bool eightBitOutput,
                                bool grayToColor) {
  if (!m_utilities) m_utilities = std::make_unique<CUtilities>(this);
  return m_utilities->Scale(image, method, size, orientation, eightBitOutput, grayToColor);
}

}  // namespace QV::Graphics
