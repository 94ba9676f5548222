// The device's render side: render passes on engine textures and on the layer's drawables, the pending
// draw state sent at each draw (only what changed), texture units, the draws, and read preparation.

#include <algorithm>

#include "foundation/CLog.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMShaderProgram.h"
#include "graphics/metal/CMTypes.h"

namespace QV::Graphics {

void CMDevice::BeginRenderPass(const sRenderPassDescriptor& descriptor) {
  EndEncoding();
  FlushForDraw();
  if (!m_commandBuffer) return;
  auto* color = static_cast<CMTexture2D*>(const_cast<ITexture2D*>(descriptor.colorTexture));
  auto* depth = static_cast<CMTexture2D*>(const_cast<ITexture2D*>(descriptor.depthTexture));
  MTL::RenderPassDescriptor pass;
  if (color) pass.colorAttachment.texture = color->Texture();
  pass.colorAttachment.clear = descriptor.clearColorAttachment;
  const QV::Math::CVector4<float>& clearColor = descriptor.clearColor;
  pass.colorAttachment.clearColor[0] = clearColor.x;
  pass.colorAttachment.clearColor[1] = clearColor.y;
  pass.colorAttachment.clearColor[2] = clearColor.z;
  pass.colorAttachment.clearColor[3] = clearColor.w;
  // No pixel format of the interface holds depth: a pass keeps its depth texture's records only.
  for (CMTexture2D* texture : {color, depth}) {
    if (!texture) continue;
    texture->LastWrittenFrame(m_currentFrame);
    texture->Synchronized(false);
  }
  m_renderEncoder = m_commandBuffer->renderCommandEncoder(pass);
  InitializeRenderPass(pass.colorAttachment.texture, depth);
}

bool CMDevice::BeginPresentationFramebufferRenderPass(bool clear, const QV::Math::CVector4<float>& clearColor) {
  Flush();
  EndEncoding();
  if (!m_commandBuffer || !m_layer) return false;
  m_drawable = m_layer->nextDrawable();
  if (!m_drawable) return false;
  MTL::RenderPassDescriptor pass;
  pass.colorAttachment.texture = m_drawable->texture();
  pass.colorAttachment.clear = clear;
  pass.colorAttachment.clearColor[0] = clearColor.x;
  pass.colorAttachment.clearColor[1] = clearColor.y;
  pass.colorAttachment.clearColor[2] = clearColor.z;
  pass.colorAttachment.clearColor[3] = clearColor.w;
  m_renderEncoder = m_commandBuffer->renderCommandEncoder(pass);
  InitializeRenderPass(pass.colorAttachment.texture, nullptr);
  return m_renderEncoder != nullptr;
}

void CMDevice::InitializeRenderPass(std::shared_ptr<MTL::Texture> colorTarget, const CMTexture2D* depthTexture) {
  CRenderPassState& pass = m_renderPass;
  pass.depthTest = {false, false, EDepthFunction::Always};
  const int width = colorTarget ? static_cast<int>(colorTarget->width())
                    : depthTexture ? depthTexture->Width()
                                   : 0;
  const int height = colorTarget ? static_cast<int>(colorTarget->height())
                     : depthTexture ? depthTexture->Height()
                                    : 0;
  const QV::Math::CIVector4<int> whole{0, 0, width, height};
  pass.viewport = whole;
  pass.scissor = whole;
  pass.viewportCache.Initialize(whole);
  pass.scissorCache.Initialize(whole);
  pass.cullFace = ECullFace::None;
  pass.culling.Initialize();
  pass.vertexUnits.Initialize();
  pass.fragmentUnits.Initialize();
  m_texture.Initialize();
  pass.vertexBufferMask = 0;
  pass.colorTarget = std::move(colorTarget);
  pass.depthTexture = depthTexture;
  pass.pipelineState.reset();
  pass.depthStencilState.reset();
}

void CMDevice::Bind(unsigned unit, const ITexture2D* texture, const CTextureTemplate& samplingTemplate,
                    ETextureUnitType type) {
  if (unit >= kTextureUnitCount) return;
  if (type == ETextureUnitType::Compute) {
    if (!m_computeEncoder) return;
    m_computeUnits[unit] = {texture, samplingTemplate};
    m_highestComputeUnit = std::max(m_highestComputeUnit, static_cast<int>(unit));
    return;
  }
  if (!m_renderEncoder || (type != ETextureUnitType::Vertex && type != ETextureUnitType::Fragment)) return;
  sTextureUnits& units = type == ETextureUnitType::Vertex ? m_renderPass.vertexUnits : m_renderPass.fragmentUnits;
  units.units[unit] = {texture, samplingTemplate};
  units.highest = std::max(units.highest, static_cast<int>(unit));
}

void CMDevice::ApplyRenderPassState(CMShaderProgram& program, const CMVertexArrayObject& vertices) {
  CRenderPassState& pass = m_renderPass;
  MTL::RenderCommandEncoder& encoder = *m_renderEncoder;
  // Depth: writes only while the test is on, and a test that is off passes everything.
  const sDepthTestDescriptor& depth = pass.depthTest;
  if (depth.enable || depth.depthMask || depth.function != EDepthFunction::Always || pass.depthStencilState) {
    auto state = pass.depthStencilStateCache.Get(*m_device, depth.enable && depth.depthMask,
                                                 depth.enable ? depth.function : EDepthFunction::Always);
    if (state != pass.depthStencilState) {
      encoder.setDepthStencilState(state);
      pass.depthStencilState = state;
    }
  }
  pass.viewportCache.Viewport(encoder, pass.viewport);
  pass.scissorCache.Rect(encoder, pass.scissor);
  pass.culling.CullFace(encoder, pass.cullFace);
  for (auto [units, type] : {std::pair{&pass.vertexUnits, ETextureUnitType::Vertex},
                             std::pair{&pass.fragmentUnits, ETextureUnitType::Fragment}}) {
    for (int unit = 0; unit <= units->highest; ++unit) {
      const sTextureUnit& record = units->units[static_cast<std::size_t>(unit)];
      if (record.texture)
        m_texture.Bind(&encoder, nullptr, type, static_cast<unsigned>(unit), record.texture, record.samplingTemplate);
    }
  }

  vertices.EnableDisable();

  const MTL::PixelFormat colorFormat = pass.colorTarget ? pass.colorTarget->pixelFormat() : MTL::PixelFormat::Invalid;
  const MTL::PixelFormat depthFormat = pass.depthTexture && pass.depthTexture->Texture()
                                           ? pass.depthTexture->Texture()->pixelFormat()
                                           : MTL::PixelFormat::Invalid;
  auto state = m_renderPipelineStates.Get(*m_device, program, colorFormat, depthFormat, vertices.VertexDescriptor());
  const bool changed = state != pass.pipelineState;
  if (changed) {
    encoder.setRenderPipelineState(state);
    pass.pipelineState = state;
  }
  program.Apply(&encoder, changed);

  m_vertexArray.Set(encoder, vertices);

  // Buffer indices an earlier draw of the pass bound and this one does not use are unbound.
  const std::uint32_t used = program.VertexBufferMask() | vertices.UsedBufferMask();
  const std::uint32_t stale = pass.vertexBufferMask & ~used;
  for (std::uint32_t index = 0; index < 32; ++index)
    if (stale & (1u << index)) encoder.setVertexBuffer(nullptr, 0, index);
  pass.vertexBufferMask = used;
}

void CMDevice::DrawVertices(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count,
                            int instances, bool whole) {
  auto* metalProgram = dynamic_cast<CMShaderProgram*>(program);
  auto* metalVertices = dynamic_cast<CMVertexArrayObject*>(vertices);
  if (!metalProgram || !metalVertices || !m_renderEncoder || instances < 1) return;
  if (!whole && (first < 0 || count < 1)) return;
  ApplyRenderPassState(*metalProgram, *metalVertices);
  const MTL::PrimitiveType type = CMTypes::Mode(mode);
  if (const auto* indices = static_cast<const CMIndexBuffer*>(metalVertices->IndexBuffer())) {
    const std::uint64_t total = indices->NumberOfIndices();
    const std::uint64_t start = whole ? 0 : static_cast<std::uint64_t>(first);
    const std::uint64_t length = whole ? total : static_cast<std::uint64_t>(count);
    if (start < total && length <= total - start)
      m_renderEncoder->drawIndexedPrimitives(type, length, indices->IndexType(), indices->Buffer(), start * 2,
                                             static_cast<std::uint64_t>(instances));
    else
      QV::Foundation::CLog::Line("CMDevice::Draw: the range leaves the index buffer; nothing is drawn");
  } else {
    const std::uint64_t start = whole ? 0 : static_cast<std::uint64_t>(first);
    const std::uint64_t length = whole ? metalVertices->VertexCount() : static_cast<std::uint64_t>(count);
    if (length > 0)
      m_renderEncoder->drawPrimitives(type, start, length, static_cast<std::uint64_t>(instances));
  }
  IncrementFlushForDraw();
}

void CMDevice::Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode) {
  DrawVertices(program, vertices, mode, 0, 0, 1, true);
}

void CMDevice::Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count) {
  DrawVertices(program, vertices, mode, first, count, 1, false);
}

void CMDevice::DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int instances) {
  DrawVertices(program, vertices, mode, 0, 0, instances, true);
}

void CMDevice::DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count,
                             int instances) {
  DrawVertices(program, vertices, mode, first, count, instances, false);
}

void CMDevice::PrepareTextureForReading(const ITexture2D* texture) {
  auto* metalTexture = static_cast<CMTexture2D*>(const_cast<ITexture2D*>(texture));
  if (!metalTexture) return;
  // Every texture's memory is reachable by the processor on this device: synchronising is only the flag.
  if (!metalTexture->Synchronized()) metalTexture->Synchronized(true);
  EndEncoding();
  if (m_commandBuffer) metalTexture->SemaphoreDispatch(*m_commandBuffer);
}

}  // namespace QV::Graphics
