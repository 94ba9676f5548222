#include "shaders/core/CRenderBasicPasses.h"

#include <cstdint>
#include <initializer_list>

#include "shaders/core/RenderDriverNames.h"

namespace QV::Shaders {

using QV::Graphics::ETextureMinMagFilter;
using QV::Graphics::ETextureMipFilter;
using QV::Graphics::ETextureWrap;

const QV::Math::CVector4<float> gBlack(0.0f, 0.0f, 0.0f, 0.0f);

namespace {

// The two passes of the separable drivers: along y into the intermediate, along x into the output. With
// pairOfSteps the uniform is (s, 2s) under uSingleAndDoubleInvTextureDimensions, otherwise s under
// uInvTextureDimension.
void TwoPasses(const char* driver, IDevice* device, IShaderProgram* first, IShaderProgram* second,
               const CVector2<float>& inverseSize, bool clearSecond, IVertexArrayObject* quad, ITexture2D* input,
               ITexture2D* intermediate, ITexture2D* output, const CTextureTemplate& sampling, bool pairOfSteps) {
  if (Refused(driver, {device, first, second, quad, input, intermediate, output})) return;
  if (ReadsItsTarget(driver, input, intermediate) || ReadsItsTarget(driver, intermediate, output)) return;
  const auto set = [pairOfSteps](IShaderProgram* program, float s) {
    if (pairOfSteps)
      program->Uniform2f("uSingleAndDoubleInvTextureDimensions", CVector2<float>(s, 2.0f * s));
    else
      program->Uniform1f("uInvTextureDimension", s);
  };
  Pass(device, input, intermediate, sampling, true);
  set(first, inverseSize.y);
  Draw(device, first, quad);
  Pass(device, intermediate, output, sampling, clearSecond);
  set(second, inverseSize.x);
  Draw(device, second, quad);
}

void OneResamplingPass(const char* driver, IDevice* device, IShaderProgram* program, IVertexArrayObject* quad,
                       ITexture2D* input, const CVector2<float>& inverseSize, const CVector2<float>& size,
                       ITexture2D* output, const CTextureTemplate& sampling) {
  if (Refused(driver, {device, program, quad, input, output})) return;
  if (ReadsItsTarget(driver, input, output)) return;
  Pass(device, input, output, sampling, true);
  program->Uniform2f("uInvTextureDimensions", inverseSize);
  program->Uniform2f("uTextureDimensions", size);
  Draw(device, program, quad);
}

}  // namespace

const CTextureTemplate& CRenderBasicPasses::NearestTemplate() {
  static const CTextureTemplate sampling(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest,
                                         ETextureMipFilter::None, ETextureWrap::ClampToEdge, ETextureWrap::ClampToEdge);
  return sampling;
}

const CTextureTemplate& CRenderBasicPasses::LinearTemplate() {
  static const CTextureTemplate sampling(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear,
                                         ETextureMipFilter::None, ETextureWrap::ClampToEdge, ETextureWrap::ClampToEdge);
  return sampling;
}

void CRenderBasicPasses::PassThru(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad, ITexture2D* input,
                                  ITexture2D* output) {
  if (Refused("PassThru", {device, program, quad, input, output})) return;
  if (ReadsItsTarget("PassThru", input, output)) return;
  Pass(device, input, output, NearestTemplate(), true);
  Draw(device, program, quad);
}

void CRenderBasicPasses::TwoPass(IDevice* device, IShaderProgram* first, IShaderProgram* second,
                                 const CVector2<float>& inverseSize, bool clearSecond, IVertexArrayObject* quad,
                                 ITexture2D* input, ITexture2D* intermediate, ITexture2D* output,
                                 const CTextureTemplate& sampling) {
  TwoPasses("TwoPass", device, first, second, inverseSize, clearSecond, quad, input, intermediate, output, sampling,
            false);
}

void CRenderBasicPasses::GaussianDownsample(IDevice* device, IShaderProgram* first, IShaderProgram* second,
                                            IVertexArrayObject* quad, ITexture2D* input, ITexture2D* intermediate,
                                            const CVector2<float>& inverseSize, ITexture2D* output) {
  TwoPasses("GaussianDownsample", device, first, second, inverseSize, true, quad, input, intermediate, output,
            LinearTemplate(), false);
}

void CRenderBasicPasses::Downsample(IDevice* device, IShaderProgram* first, IShaderProgram* second,
                                    IVertexArrayObject* quad, ITexture2D* input, ITexture2D* intermediate,
                                    const CVector2<float>& inverseSize, ITexture2D* output) {
  TwoPasses("Downsample", device, first, second, inverseSize, true, quad, input, intermediate, output, LinearTemplate(),
            true);
}

void CRenderBasicPasses::Upsample(IDevice* device, IShaderProgram* first, IShaderProgram* second,
                                  IVertexArrayObject* quad, ITexture2D* input, ITexture2D* intermediate,
                                  const CVector2<float>& inverseSize, ITexture2D* output) {
  TwoPasses("Upsample", device, first, second, inverseSize, true, quad, input, intermediate, output, LinearTemplate(),
            true);
}

void CRenderBasicPasses::BicubicUpsample(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad,
                                         ITexture2D* input, const CVector2<float>& inverseSize,
                                         const CVector2<float>& size, ITexture2D* output) {
  OneResamplingPass("BicubicUpsample", device, program, quad, input, inverseSize, size, output, LinearTemplate());
}

void CRenderBasicPasses::BicubicDownsample(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad,
                                           ITexture2D* input, const CVector2<float>& inverseSize,
                                           const CVector2<float>& size, ITexture2D* output) {
  OneResamplingPass("BicubicDownsample", device, program, quad, input, inverseSize, size, output, LinearTemplate());
}

void CRenderBasicPasses::ReferenceLanczosUpsample(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad,
                                                  ITexture2D* input, const CVector2<float>& inverseSize,
                                                  const CVector2<float>& size, ITexture2D* output) {
  OneResamplingPass("ReferenceLanczosUpsample", device, program, quad, input, inverseSize, size, output,
                    NearestTemplate());
}

void CRenderBasicPasses::LanczosUpsample(IDevice* device, IShaderProgram* first, IShaderProgram* second,
                                         IVertexArrayObject* quad, ITexture2D* input,
                                         const CVector2<float>& inverseSize, const CVector2<float>& size,
                                         ITexture2D* intermediate, ITexture2D* output) {
  static const char kName[] = "LanczosUpsample";
  if (Refused(kName, {device, first, second, quad, input, intermediate, output})) return;
  if (ReadsItsTarget(kName, input, intermediate) || ReadsItsTarget(kName, intermediate, output)) return;
  OneResamplingPass(kName, device, first, quad, input, inverseSize, size, intermediate, NearestTemplate());
  // The second pass reads the intermediate, so it steps by the intermediate's own texels.
  const CVector2<float> intermediateSize(static_cast<float>(intermediate->Width()),
                                         static_cast<float>(intermediate->Height()));
  const CVector2<float> intermediateInverse(1.0f / intermediateSize.x, 1.0f / intermediateSize.y);
  OneResamplingPass(kName, device, second, quad, intermediate, intermediateInverse, intermediateSize, output,
                    NearestTemplate());
}

void CRenderBasicPasses::Histogram(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad,
                                   ITexture2D* input, ITexture2D* output) {
  static const char kName[] = "Histogram";
  if (Refused(kName, {device, program, quad, input, output})) return;
  if (ReadsItsTarget(kName, input, output)) return;
  const auto& dimensions = input->Dimensions();
  const std::int64_t instances = static_cast<std::int64_t>(dimensions.x) * dimensions.y;
  if (dimensions.x < 1 || dimensions.y < 1 || instances > INT32_MAX) {
    CLog::Format("%s: an input of %d x %d pixels cannot be counted; nothing drawn", kName, dimensions.x, dimensions.y);
    return;
  }
  BeginPass(device, output, true);
  // The vertex stage reads the input.
  device->Bind(0, input, NearestTemplate(), ETextureUnitType::Vertex);
  program->Uniform1i("uTextureDimensionX", dimensions.x);
  device->DrawInstanced(program, quad, EMode::Points, static_cast<int>(instances));
}

void CRenderBasicPasses::ShaderFramebufferFetchEmulation(IDevice* device, IShaderProgram* effect, IShaderProgram* copy,
                                                         IVertexArrayObject* quad, const ITexture2D* target,
                                                         const CTextureTemplate& sampling, ITexture2D* scratch) {
  static const char kName[] = "ShaderFramebufferFetchEmulation";
  if (Refused(kName, {device, effect, copy, quad, target, scratch})) return;
  if (ReadsItsTarget(kName, target, scratch)) return;
  Pass(device, target, scratch, sampling, true);
  Draw(device, effect, quad);
  Pass(device, scratch, target, NearestTemplate(), true);
  Draw(device, copy, quad);
}

}  // namespace QV::Shaders
