#include "shaders/filter/CRenderGaussianPyramid.h"

#include <string>

#include "math/CMatrix.h"
#include "shaders/core/RenderDriverNames.h"

namespace QV::Shaders {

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

namespace {

// Whether the axis of m destination texels has a pyramid map; refused sizes leave the axis alone.
bool Mappable(bool reduce, int n, int m) {
  const int smallest = reduce ? 2 : (m % 2 == 0 ? 3 : 2);
  if (n >= 1 && m >= smallest) return true;
  CLog::Format("GaussianPyramidModelViewTextureMatrix: no %s map from %s to %s texels; that axis is left alone",
               reduce ? "reduction" : "expansion", std::to_string(n).c_str(), std::to_string(m).c_str());
  return false;
}

// Translate(h) x Scale(s) x Translate(t) on the axes that change.
CMatrix4<float> AxisMatrix(bool reduce, bool xAxis, bool yAxis, int sw, int sh, int dw, int dh) {
  CMatrix4<float> matrix = CMatrix4<float>().Identity();
  float t = 0.0f;
  float s = 1.0f;
  float h = 0.0f;
  if (xAxis && Mappable(reduce, sw, dw)) {
    CRenderGaussianPyramid::GaussianPyramidModelViewTextureMatrixParameters(reduce, sw, dw, t, s, h);
    matrix.m[0] = s;
    matrix.m[12] = h + s * t;
  }
  if (yAxis && Mappable(reduce, sh, dh)) {
    CRenderGaussianPyramid::GaussianPyramidModelViewTextureMatrixParameters(reduce, sh, dh, t, s, h);
    matrix.m[5] = s;
    matrix.m[13] = h + s * t;
  }
  return matrix;
}

}  // namespace

void CRenderGaussianPyramid::GaussianPyramidModelViewTextureMatrixParameters(bool reduce, int n, int m, float& t,
                                                                             float& s, float& h) {
  const double dn = n;
  const double dm = m;
  t = static_cast<float>(-0.5 / dm);
  h = static_cast<float>(0.5 / dn);
  if (reduce) {
    const double k = n % 2 == 0 ? 1.0 : 0.0;
    s = static_cast<float>((dn - k - 1.0) * dm / ((dm - 1.0) * dn));
  } else {
    const double k = m % 2 == 0 ? 1.0 : 0.0;
    s = static_cast<float>((dn - 1.0) * dm / ((dm - 1.0 - k) * dn));
  }
}

CMatrix4<float> CRenderGaussianPyramid::GaussianPyramidReduceModelViewTextureMatrix(int sw, int sh, int dw, int dh) {
  const bool yOnly = sw == dw;
  return AxisMatrix(true, !yOnly, yOnly, sw, sh, dw, dh);
}

CMatrix4<float> CRenderGaussianPyramid::GaussianPyramidReduceByHalfModelViewTextureMatrix(int sw, int sh, int dw,
                                                                                         int dh) {
  return AxisMatrix(true, true, true, sw, sh, dw, dh);
}

CMatrix4<float> CRenderGaussianPyramid::GaussianPyramidExpandModelViewTextureMatrix(int sw, int sh, int dw, int dh) {
  return AxisMatrix(false, true, true, sw, sh, dw, dh);
}

void CRenderGaussianPyramid::GaussianPyramidSimpleExpand(IDevice* device, IShaderProgram* simpleExpand,
                                                         IVertexArrayObject* quad, ITexture2D* input,
                                                         ITexture2D* output) {
  static const char kName[] = "GaussianPyramidSimpleExpand";
  if (Refused(kName, {device, simpleExpand, quad, input, output})) return;
  if (ReadsItsTarget(kName, input, output)) return;
  Pass(device, input, output, CRenderBasicPasses::LinearTemplate(), true);
  simpleExpand->UniformMatrix4f("uModelViewProjectionTextureMatrix",
                                GaussianPyramidExpandModelViewTextureMatrix(input->Width(), input->Height(),
                                                                            output->Width(), output->Height()));
  Draw(device, simpleExpand, quad);
}

void CRenderGaussianPyramid::GaussianPyramidExpand(IDevice* device, IShaderProgram* simpleExpand,
                                                   IShaderProgram* smoothing, const CVector2<float>& inverseSize,
                                                   IVertexArrayObject* quad, ITexture2D* input,
                                                   ITexture2D* intermediate, ITexture2D* output) {
  static const char kName[] = "GaussianPyramidExpand";
  if (Refused(kName, {device, simpleExpand, smoothing, quad, input, intermediate, output})) return;
  if (ReadsItsTarget(kName, input, output) || ReadsItsTarget(kName, output, intermediate)) return;
  GaussianPyramidSimpleExpand(device, simpleExpand, quad, input, output);
  Pass(device, output, intermediate, CRenderBasicPasses::NearestTemplate(), true);
  smoothing->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, inverseSize.y));
  smoothing->Uniform2f("uTextureDimensions", CVector2<float>(Width(intermediate), Height(intermediate)));
  Draw(device, smoothing, quad);
  Pass(device, intermediate, output, CRenderBasicPasses::NearestTemplate(), true);
  smoothing->Uniform2f("uInvTextureDimensions", CVector2<float>(inverseSize.x, 0.0f));
  Draw(device, smoothing, quad);
}

void CRenderGaussianPyramid::GuidedPyramidReduce0(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1,
                                                  IShaderProgram* p2, IShaderProgram* p3,
                                                  const CVector2<float>& inverseSize, ITexture2D* scratch,
                                                  ITexture2D* input, ITexture2D* output) {
  static const char kName[] = "GuidedPyramidReduce0";
  if (Refused(kName, {device, quad, p1, p2, p3, scratch, input, output})) return;
  if (ReadsItsTarget(kName, input, output) || ReadsItsTarget(kName, output, scratch)) return;
  Pass(device, input, output, CRenderBasicPasses::NearestTemplate(), true);
  Draw(device, p1, quad);
  Pass(device, output, scratch, CRenderBasicPasses::LinearTemplate(), true);
  p2->Uniform1f("uInvTextureDimension", inverseSize.y);
  Draw(device, p2, quad);
  Pass(device, scratch, output, CRenderBasicPasses::LinearTemplate(), true);
  p3->Uniform1f("uInvTextureDimension", inverseSize.x);
  Draw(device, p3, quad);
}

void CRenderGaussianPyramid::GuidedPyramidReduce1(IDevice* device, IShaderProgram* a, IShaderProgram* b,
                                                  IVertexArrayObject* quad, ITexture2D* source, ITexture2D* guide,
                                                  ITexture2D* intermediate, const CVector2<float>& inverseSize,
                                                  ITexture2D* output) {
  static const char kName[] = "GuidedPyramidReduce1";
  if (Refused(kName, {device, a, b, quad, source, guide, intermediate, output})) return;
  if (ReadsItsTarget(kName, source, intermediate) || ReadsItsTarget(kName, intermediate, output) ||
      ReadsItsTarget(kName, guide, output))
    return;
  Pass(device, source, intermediate, CRenderBasicPasses::LinearTemplate(), true);
  a->UniformMatrix4f("uModelViewProjectionTextureMatrix",
                     GaussianPyramidReduceModelViewTextureMatrix(source->Width(), source->Height(),
                                                                 intermediate->Width(), intermediate->Height()));
  a->Uniform1f("uInvTextureDimension", inverseSize.y);
  Draw(device, a, quad);

  Pass(device, intermediate, output, CRenderBasicPasses::LinearTemplate(), true);
  const bool sameSize = guide->Width() == output->Width() && guide->Height() == output->Height();
  device->Bind(1, guide, sameSize ? CRenderBasicPasses::NearestTemplate() : CRenderBasicPasses::LinearTemplate(),
               QV::Graphics::ETextureUnitType::Fragment);
  b->UniformMatrix4f("uModelViewProjectionTextureMatrix",
                     GaussianPyramidReduceModelViewTextureMatrix(intermediate->Width(), intermediate->Height(),
                                                                 output->Width(), output->Height()));
  b->UniformMatrix4f("uIModelViewProjectionTextureMatrix",
                     GaussianPyramidReduceByHalfModelViewTextureMatrix(source->Width(), source->Height(),
                                                                       output->Width(), output->Height()));
  b->Uniform1f("uInvTextureDimension", inverseSize.x);
  Draw(device, b, quad);
}

}  // namespace QV::Shaders
