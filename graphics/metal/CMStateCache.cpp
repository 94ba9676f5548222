#include "graphics/metal/CMStateCache.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "graphics/metal/CMComputeShader.h"
#include "graphics/metal/CMShaderProgram.h"
#include "graphics/metal/CMTypes.h"

namespace QV::Graphics {

namespace {

// The engine rectangle (origin bottom left) with the origin top left on a target of that height.
QV::Math::CIVector4<int> CMStateCacheTopLeft(const QV::Math::CIVector4<int>& r, int targetHeight) {
  return {r.x, targetHeight - (r.y + r.w), r.z, r.w};
}

bool CMStateCacheSameRectangle(const QV::Math::CIVector4<int>& a, const QV::Math::CIVector4<int>& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

void CMViewport::Initialize(const QV::Math::CIVector4<int>& rectangle) {
  m_current = rectangle;
  m_targetHeight = rectangle.w;
}

void CMViewport::Viewport(MTL::RenderCommandEncoder& encoder, const QV::Math::CIVector4<int>& rectangle) {
  const QV::Math::CIVector4<int> flipped = CMStateCacheTopLeft(rectangle, m_targetHeight);
  if (CMStateCacheSameRectangle(flipped, m_current)) return;
  encoder.setViewport({double(flipped.x), double(flipped.y), double(flipped.z), double(flipped.w), 0.0, 1.0});
  m_current = flipped;
}

void CMScissorTest::Initialize(const QV::Math::CIVector4<int>& rectangle) {
  m_current = rectangle;
  m_targetHeight = rectangle.w;
}

void CMScissorTest::Rect(MTL::RenderCommandEncoder& encoder, const QV::Math::CIVector4<int>& rectangle) {
  const QV::Math::CIVector4<int> flipped = CMStateCacheTopLeft(rectangle, m_targetHeight);
  if (CMStateCacheSameRectangle(flipped, m_current)) return;
  // A negative value would become a huge unsigned one: it counts as 0.
  auto side = [](int value) { return static_cast<std::uint64_t>(std::max(0, value)); };
  encoder.setScissorRect({side(flipped.x), side(flipped.y), side(flipped.z), side(flipped.w)});
  m_current = flipped;
}

void CMCulling::CullFace(MTL::RenderCommandEncoder& encoder, ECullFace face) {
  if (face == m_current) return;
  encoder.setCullMode(CMTypes::CullMode(face));
  m_current = face;
}

MTL::RenderPipelineDescriptor CMTLRenderPipelineStateCache::Descriptor(const CMShaderProgram& program,
                                                                       MTL::PixelFormat colorFormat,
                                                                       MTL::PixelFormat depthFormat,
                                                                       const MTL::VertexDescriptor* vertexDescriptor) {
  MTL::RenderPipelineDescriptor descriptor;
  descriptor.vertexFunction = program.VertexFunction();
  descriptor.fragmentFunction = program.FragmentFunction();
  descriptor.colorAttachment.pixelFormat = colorFormat;
  descriptor.depthAttachmentPixelFormat = depthFormat;
  const sBlending& blending = program.Blending();
  auto& color = descriptor.colorAttachment;
  color.blendingEnabled = blending.enable;
  if (blending.enable) {
    color.sourceRGBBlendFactor = CMTypes::BlendFunctionSeparateSource(blending.sourceRGB);
    color.destinationRGBBlendFactor = CMTypes::BlendFunctionSeparateDestination(blending.destinationRGB);
    color.rgbBlendOperation = CMTypes::BlendEquationSeparate(blending.equationRGB);
    color.sourceAlphaBlendFactor = CMTypes::BlendFunctionSeparateSource(blending.sourceAlpha);
    color.destinationAlphaBlendFactor = CMTypes::BlendFunctionSeparateDestination(blending.destinationAlpha);
    color.alphaBlendOperation = CMTypes::BlendEquationSeparate(blending.equationAlpha);
  }
  const sColorMask& mask = blending.colorMask;
  color.writeMask = MTL::ColorWriteMaskNone;
  if (mask.red) color.writeMask |= MTL::ColorWriteMaskRed;
  if (mask.green) color.writeMask |= MTL::ColorWriteMaskGreen;
  if (mask.blue) color.writeMask |= MTL::ColorWriteMaskBlue;
  if (mask.alpha) color.writeMask |= MTL::ColorWriteMaskAlpha;
  if (vertexDescriptor) descriptor.vertexDescriptor = *vertexDescriptor;
  return descriptor;
}

std::shared_ptr<MTL::RenderPipelineState> CMTLRenderPipelineStateCache::Get(
    MTL::Device& device, const CMShaderProgram& program, MTL::PixelFormat colorFormat, MTL::PixelFormat depthFormat,
    const MTL::VertexDescriptor* vertexDescriptor) {
  MTL::RenderPipelineDescriptor descriptor = Descriptor(program, colorFormat, depthFormat, vertexDescriptor);
  auto found = m_cache.find(descriptor);
  if (found != m_cache.end()) return found->second;
  std::string error;
  auto state = device.newRenderPipelineState(descriptor, &error);
  if (!state) QV::Foundation::CLog::Line("CMTLRenderPipelineStateCache: " + error);
  m_cache.emplace(std::move(descriptor), state);
  return state;
}

void CMTLRenderPipelineStateCache::Delete(const CMShaderProgram& program,
                                          std::vector<std::shared_ptr<MTL::RenderPipelineState>>& released) {
  for (auto entry = m_cache.begin(); entry != m_cache.end();) {
    if (entry->first.vertexFunction == program.VertexFunction() &&
        entry->first.fragmentFunction == program.FragmentFunction()) {
      if (entry->second) released.push_back(entry->second);
      entry = m_cache.erase(entry);
    } else {
      ++entry;
    }
  }
}

std::shared_ptr<MTL::DepthStencilState> CMTLDepthStencilStateCache::Get(MTL::Device& device, bool write,
                                                                        EDepthFunction function) {
  MTL::DepthStencilDescriptor descriptor;
  descriptor.depthWriteEnabled = write;
  descriptor.depthCompareFunction = CMTypes::DepthFunction(function);
  auto found = m_cache.find(descriptor);
  if (found != m_cache.end()) return found->second;
  auto state = device.newDepthStencilState(descriptor);
  m_cache.emplace(descriptor, state);
  return state;
}

MTL::ComputePipelineDescriptor CMTLComputePipelineStateCache::Descriptor(const CMComputeShaderProgram& program) {
  MTL::ComputePipelineDescriptor descriptor;
  descriptor.computeFunction = program.Function();
  return descriptor;
}

std::shared_ptr<MTL::ComputePipelineState> CMTLComputePipelineStateCache::Get(MTL::Device& device,
                                                                              const CMComputeShaderProgram& program) {
  MTL::ComputePipelineDescriptor descriptor = Descriptor(program);
  if (!descriptor.computeFunction) return nullptr;
  auto found = m_cache.find(descriptor);
  if (found != m_cache.end()) return found->second;
  std::string error;
  auto state = device.newComputePipelineState(descriptor.computeFunction, nullptr, &error);
  if (!state) QV::Foundation::CLog::Line("CMTLComputePipelineStateCache: " + error);
  m_cache.emplace(std::move(descriptor), state);
  return state;
}

void CMTLComputePipelineStateCache::Delete(const CMComputeShaderProgram& program,
                                           std::vector<std::shared_ptr<MTL::ComputePipelineState>>& released) {
  auto found = m_cache.find(Descriptor(program));
  if (found == m_cache.end()) return;
  if (found->second) released.push_back(found->second);
  m_cache.erase(found);
}

}  // namespace QV::Graphics
