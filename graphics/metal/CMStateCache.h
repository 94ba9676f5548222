#pragma once

// The render encoder's state caches and the caches of GPU state objects of the explicit-GPU device.
//
// CMViewport, CMScissorTest and CMCulling hold what was last sent to the open render encoder and send a
// rectangle or cull mode only when it changes. Rectangles come in the engine's convention (origin bottom
// left) and go to the encoder with the origin top left: y becomes H - (y + height), H the target height.
//
// CMTLRenderPipelineStateCache, CMTLDepthStencilStateCache and CMTLComputePipelineStateCache keep one state
// object per distinct descriptor: two descriptors built apart with equal settings find the same entry. They
// have no size limit; render and compute pipeline states leave only when their program is deleted (queued
// for deferred release) or on Clear. A state the GPU could not make is stored as null and answered as such,
// so it is not tried again.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/IDevice.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

class CMComputeShaderProgram;
class CMShaderProgram;

class CMViewport {
public:
  virtual ~CMViewport() = default;
  // The rectangle (0, 0, width, height) of a new target is current: the encoder's default needs no call.
  void Initialize(const QV::Math::CIVector4<int>& rectangle);
  // Sends the rectangle, flipped, with depth range 0 to 1, unless it is the current one.
  void Viewport(MTL::RenderCommandEncoder& encoder, const QV::Math::CIVector4<int>& rectangle);
  // The current rectangle as sent (origin top left).
  virtual const QV::Math::CIVector4<int>& Viewport() const { return m_current; }

private:
  QV::Math::CIVector4<int> m_current{-1, -1, -1, -1};
  int m_targetHeight = -1;
};

class CMScissorTest {
public:
  virtual ~CMScissorTest() = default;
  void Initialize(const QV::Math::CIVector4<int>& rectangle);
  // Sends the rectangle, flipped, unless it is the current one. Negative values count as 0.
  void Rect(MTL::RenderCommandEncoder& encoder, const QV::Math::CIVector4<int>& rectangle);
  virtual const QV::Math::CIVector4<int>& Rect() const { return m_current; }

private:
  QV::Math::CIVector4<int> m_current{0, 0, 0, 0};
  int m_targetHeight = 0;
};

class CMCulling {
public:
  virtual ~CMCulling() = default;
  void Initialize() { m_current = ECullFace::None; }
  void CullFace(MTL::RenderCommandEncoder& encoder, ECullFace face);
  ECullFace CullFace() const { return m_current; }

private:
  ECullFace m_current = ECullFace::None;
};

template <typename TDescriptor, typename TState>
class CMTLStateCacheMap {
public:
  struct sHash {
    std::size_t operator()(const TDescriptor& descriptor) const { return descriptor.hash(); }
  };
  using TMap = std::unordered_map<TDescriptor, std::shared_ptr<TState>, sHash>;

  CMTLStateCacheMap() { m_cache.max_load_factor(1.0f); }
  ~CMTLStateCacheMap() { Clear(); }
  void Clear() { m_cache.clear(); }
  std::size_t Size() const { return m_cache.size(); }

protected:
  TMap m_cache;
};

class CMTLRenderPipelineStateCache
    : public CMTLStateCacheMap<MTL::RenderPipelineDescriptor, MTL::RenderPipelineState> {
public:
  // The state of the program's two functions with its blending and colour mask, the attachment formats
  // (Invalid for none) and the vertex descriptor (null: no vertex inputs); made on a miss.
  std::shared_ptr<MTL::RenderPipelineState> Get(MTL::Device& device, const CMShaderProgram& program,
                                                MTL::PixelFormat colorFormat, MTL::PixelFormat depthFormat,
                                                const MTL::VertexDescriptor* vertexDescriptor);
  // Removes every entry of the program's two functions and hands their states to released (to be let go
  // of once no frame in flight can use them).
  void Delete(const CMShaderProgram& program, std::vector<std::shared_ptr<MTL::RenderPipelineState>>& released);
  // The descriptor Get looks up, for checks.
  static MTL::RenderPipelineDescriptor Descriptor(const CMShaderProgram& program, MTL::PixelFormat colorFormat,
                                                  MTL::PixelFormat depthFormat,
                                                  const MTL::VertexDescriptor* vertexDescriptor);
};

class CMTLDepthStencilStateCache : public CMTLStateCacheMap<MTL::DepthStencilDescriptor, MTL::DepthStencilState> {
public:
  // Depth writes on when write is set; the compare function of function.
  std::shared_ptr<MTL::DepthStencilState> Get(MTL::Device& device, bool write, EDepthFunction function);
};

class CMTLComputePipelineStateCache
    : public CMTLStateCacheMap<MTL::ComputePipelineDescriptor, MTL::ComputePipelineState> {
public:
  // The state of the program's kernel; made on a miss. A program without a kernel has none: null, and
  // nothing is stored.
  std::shared_ptr<MTL::ComputePipelineState> Get(MTL::Device& device, const CMComputeShaderProgram& program);
  // Removes the entry of the program's kernel and hands its state to released (to be let go of once no
  // frame in flight can use it).
  void Delete(const CMComputeShaderProgram& program,
              std::vector<std::shared_ptr<MTL::ComputePipelineState>>& released);
  // The descriptor Get looks up, for checks.
  static MTL::ComputePipelineDescriptor Descriptor(const CMComputeShaderProgram& program);
};

}  // namespace QV::Graphics
