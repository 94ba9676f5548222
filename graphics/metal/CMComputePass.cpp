// The device's compute side: compute passes, dispatches with the pipeline of each
// kernel, and the deferred deletion of compute programs.

#include <algorithm>

#include "graphics/metal/CMComputeShader.h"
#include "graphics/metal/CMDevice.h"

namespace QV::Graphics {

void CMDevice::BeginComputePass() {
  EndEncoding();
  FlushForDraw();
  if (!m_commandBuffer) return;
  m_computeEncoder = m_commandBuffer->computeCommandEncoder();
  m_computeUnits.assign(kTextureUnitCount, sComputeUnit{});
  m_highestComputeUnit = -1;
  m_texture.Initialize();
  m_computePipeline.reset();
}

void CMDevice::Dispatch(IComputeShaderProgram* program, const QV::Math::CIVector2<int>& size) {
  auto* computeProgram = static_cast<CMComputeShaderProgram*>(program);
  if (!computeProgram || !m_computeEncoder) return;
  for (int unit = 0; unit <= m_highestComputeUnit; ++unit) {
    const sComputeUnit& record = m_computeUnits[static_cast<std::size_t>(unit)];
    if (record.texture)
      m_texture.Bind(nullptr, m_computeEncoder.get(), ETextureUnitType::Compute, static_cast<unsigned>(unit),
                     record.texture, record.samplingTemplate);
  }
  // A program without a kernel (it did not compile) has nothing to run, nor has one whose pipeline the GPU
  // could not make.
  const auto pipeline = m_computePipelineStates.Get(*m_device, *computeProgram);
  if (!pipeline) return;
  const bool changed = pipeline != m_computePipeline;
  if (changed) {
    m_computeEncoder->setComputePipelineState(pipeline);
    m_computePipeline = pipeline;
  }
  computeProgram->Apply(*m_computeEncoder, changed);
  const std::uint64_t width = std::max<std::uint64_t>(1, pipeline->threadExecutionWidth());
  const std::uint64_t height = std::max<std::uint64_t>(1, pipeline->maxTotalThreadsPerThreadgroup() / width);
  if (size.x > 0 && size.y > 0)
    m_computeEncoder->dispatchThreads({std::uint64_t(size.x), std::uint64_t(size.y), 1}, {width, height, 1});
  IncrementFlushForDraw();
}

void CMDevice::Delete(IComputeShaderProgram* program) {
  if (auto* computeProgram = static_cast<CMComputeShaderProgram*>(program)) {
    auto& released = m_computePipelineStatesToDelete[static_cast<std::size_t>(m_currentMultibuffer)];
    m_computePipelineStates.Delete(*computeProgram, released);
    if (m_computePipeline && std::find(released.begin(), released.end(), m_computePipeline) != released.end())
      m_computePipeline.reset();
  }
  m_computePrograms.Add(m_currentMultibuffer, std::unique_ptr<IComputeShaderProgram>(program));
}

}  // namespace QV::Graphics
