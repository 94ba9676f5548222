#include "shaders/filter/CRenderGaussianPyramid.h"

#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CRenderPassSteps.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using QV::Math::CMatrix4;
using QV::Math::CVector2;

using namespace RenderPassSteps;

namespace {

float Width(const ITexture2D* texture) { return static_cast<float>(texture->Width()); }
float Height(const ITexture2D* texture) { return static_cast<float>(texture->Height()); }

}  // namespace

void CRenderGaussianPyramid::GaussianPyramidReduce(IDevice* device, IShaderProgram* reduce, IVertexArrayObject* quad,
                                                   ITexture2D* input, ITexture2D* intermediate, ITexture2D* output) {
  static const char kName[] = "GaussianPyramidReduce";
  if (Refused(kName, {device, reduce, quad, input, intermediate, output})) return;
  if (ReadsItsTarget(kName, input, intermediate) || ReadsItsTarget(kName, intermediate, output)) return;
  // Each pass decimates along its own axis: target position u = (i + 0.5) / targetSize reads the source at
  // (2i + 0.5) / sourceSize, the centre of source texel 2i. The vertical pass keeps the input's width.
  const CMatrix4<float> identity = CMatrix4<float>().Identity();
  CMatrix4<float> rows = identity;
  rows.m[5] = 2.0f * Height(intermediate) / Height(input);
  rows.m[13] = -0.5f / Height(input);
  Pass(device, input, intermediate, CRenderBasicPasses::LinearTemplate(), true);
  reduce->UniformMatrix4f("uModelViewProjectionTextureMatrix", rows);
  reduce->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 1.0f / Height(input)));
  Draw(device, reduce, quad);

  CMatrix4<float> columns = identity;
  columns.m[0] = 2.0f * Width(output) / Width(intermediate);
  columns.m[12] = -0.5f / Width(intermediate);
  Pass(device, intermediate, output, CRenderBasicPasses::LinearTemplate(), true);
  reduce->UniformMatrix4f("uModelViewProjectionTextureMatrix", columns);
  reduce->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / Width(intermediate), 0.0f));
  Draw(device, reduce, quad);
  reduce->UniformMatrix4f("uModelViewProjectionTextureMatrix", identity);
}

void CRenderGaussianPyramid::GaussianPyramidExpand(IDevice* device, IShaderProgram* expand, IVertexArrayObject* quad,
                                                   ITexture2D* input, ITexture2D* intermediate, ITexture2D* output) {
  static const char kName[] = "GaussianPyramidExpand";
  if (Refused(kName, {device, expand, quad, input, intermediate, output})) return;
  if (ReadsItsTarget(kName, input, intermediate) || ReadsItsTarget(kName, intermediate, output)) return;
  Pass(device, input, intermediate, CRenderBasicPasses::NearestTemplate(), true);
  expand->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 1.0f / Height(intermediate)));
  expand->Uniform2f("uTextureDimensions", CVector2<float>(Width(intermediate), Height(intermediate)));
  Draw(device, expand, quad);
  Pass(device, intermediate, output, CRenderBasicPasses::NearestTemplate(), true);
  expand->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / Width(output), 0.0f));
  expand->Uniform2f("uTextureDimensions", CVector2<float>(Width(output), Height(output)));
  Draw(device, expand, quad);
}

}  // namespace QV::Shaders
