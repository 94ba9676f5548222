#include "shaders/core/CRenderBilateralSwing.h"

#include <cmath>

#include "shaders/core/RenderDriverNames.h"

namespace QV::Shaders {

namespace {

constexpr int kMaxLevels = 30;

// The operation a pass runs for, and the guide it binds (refused as missing when the operation needs one).
struct sSwingRouting {
  const char* driver;
  ITexture2D* guide;
  bool needsGuide;
};

// One cleared pass into output: the input linear on unit 0, guide (when given) linear on unit 1 and extra
// (when given) with its template on the next unit.
void SwingPass(const sSwingRouting& routing, IDevice* device, IShaderProgram* program, float exposure,
               IVertexArrayObject* quad, const CVector2<float>& inverseSize, ITexture2D* input, ITexture2D* extra,
               const CTextureTemplate& extraSampling, const CMatrix4<float>& matrix, ITexture2D* output) {
  const auto& [driver, guide, needsGuide] = routing;
  if (Refused(driver, {device, program, quad, input, output}) || (needsGuide && Refused(driver, {guide}))) return;
  if (ReadsItsTarget(driver, input, output) || ReadsItsTarget(driver, guide, output) ||
      ReadsItsTarget(driver, extra, output))
    return;
  const auto& linear = CRenderBasicPasses::LinearTemplate();
  Pass(device, input, output, linear, true);
  unsigned unit = 1;
  if (needsGuide) device->Bind(unit++, guide, linear, ETextureUnitType::Fragment);
  if (extra != nullptr) device->Bind(unit, extra, extraSampling, ETextureUnitType::Fragment);
  program->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
  program->Uniform2f("uInvTextureDimensions", inverseSize);
  program->Uniform1f("uExposure", exposure);
  Draw(device, program, quad);
}

}  // namespace

int CRenderBilateralSwing::YangBilateralN(double rangeSigma) {
  if (!(rangeSigma > 0.0)) {
    CLog::Format("CRender::YangBilateralN: range sigma %g is not above 0; %d levels", rangeSigma, kMaxLevels);
    return kMaxLevels;
  }
  const double inverse = std::ceil(1.0 / rangeSigma);
  if (inverse >= kMaxLevels) return kMaxLevels;
  const int n = static_cast<int>(inverse);
  return (n < 1 ? 1 : n) + 1;
}

double CRenderBilateralSwing::YangBilateraMinSigmaR() { return 1.0 / 51.0; }

void CRenderBilateralSwing::YangBilateral(const sYangBilateralSlots& slots, const sYangBilateral& a) {
  const char* driver = "CRender::YangBilateral";
  if (Refused(driver, {a.device, slots.levelY, slots.levelX, a.quad, a.input})) return;
  if (a.levels == 0 || a.levels < -1) {
    CLog::Format("%s: level count %d is neither -1 nor at least 1; nothing drawn", driver, a.levels);
    return;
  }
  if (a.scratch.size() < 3) {
    CLog::Format("%s: %zu scratch textures, three are needed; nothing drawn", driver, a.scratch.size());
    return;
  }
  if (Refused(driver, {a.scratch[0], a.scratch[1], a.scratch[2]})) return;
  const int n = a.levels == -1 ? YangBilateralN(a.rangeSigma) : a.levels;
  if (n > 1 && (Refused(driver, {slots.combine, a.output}) || ReadsItsTarget(driver, a.input, a.output) ||
                ReadsItsTarget(driver, a.scratch[0], a.output) || ReadsItsTarget(driver, a.scratch[1], a.output)))
    return;
  if (a.preparedSource == nullptr && !a.preparationTargets.empty()) {
    if (Refused(driver, {slots.inputProgram})) return;
    for (ITexture2D* target : a.preparationTargets)
      if (Refused(driver, {target})) return;
  }
  const auto& nearest = CRenderBasicPasses::NearestTemplate();
  const auto& linear = CRenderBasicPasses::LinearTemplate();

  ITexture2D* source = a.preparedSource;
  if (source == nullptr) {
    source = a.input;
    for (ITexture2D* target : a.preparationTargets) {
      Pass(a.device, source, target, nearest, true);
      Draw(a.device, slots.inputProgram, a.quad);
      source = target;
    }
  }

  std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
  const float step = n > 1 ? static_cast<float>(1.0 / (n - 1)) : 0.0f;
  for (int k = 1; k < n - 1; ++k) values[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k - 1)] + step;
  values.back() = 1.0f;

  auto level = [&](int k, ITexture2D* target) {
    slots.levelY->Uniform1f("uK", values[static_cast<std::size_t>(k)]);
    slots.levelX->Uniform1f("uK", values[static_cast<std::size_t>(k)]);
    CRenderBasicPasses::TwoPass(a.device, slots.levelY, slots.levelX, a.inverseSize, true, a.quad, source, a.scratch[2],
                                target, nearest);
  };
  level(0, a.scratch[0]);
  std::size_t j = 1;
  for (int k = 1; k < n; ++k, j = 1 - j) {
    level(k, a.scratch[j]);
    const float low = values[static_cast<std::size_t>(k - 1)];
    const float high = values[static_cast<std::size_t>(k)];
    Pass(a.device, a.input, a.output, nearest, false);
    a.device->Bind(1, a.scratch[1 - j], linear, ETextureUnitType::Fragment);
    a.device->Bind(2, a.scratch[j], linear, ETextureUnitType::Fragment);
    slots.combine->Uniform2f("uK", CVector2<float>(low, 1.0f / (high - low)));
    Draw(a.device, slots.combine, a.quad);
  }
}

void CRenderBilateralSwing::YangBilateral(IDevice* device, IShaderProgram*& inputProgram, IShaderProgram*& levelY,
                                          IShaderProgram*& levelX, IShaderProgram*& combine,
                                          const CVector2<float>& inverseSize, int levels, double rangeSigma,
                                          IVertexArrayObject* quad, ITexture2D* input, ITexture2D* preparedSource,
                                          const std::vector<ITexture2D*>& preparationTargets,
                                          const std::vector<ITexture2D*>& scratch, ITexture2D* output) {
  YangBilateral({inputProgram, levelY, levelX, combine}, {device, inverseSize, levels, rangeSigma, quad, input,
                                                          preparedSource, preparationTargets, scratch, output});
}

void CRenderBilateralSwing::GaussianSwing(IDevice* device, IShaderProgram* program, float exposure,
                                          IVertexArrayObject* quad, const CVector2<float>& inverseSize,
                                          ITexture2D* input, ITexture2D* second, const CTextureTemplate& secondSampling,
                                          const CMatrix4<float>& matrix, ITexture2D* output) {
  SwingPass({"CRender::GaussianSwing", nullptr, false}, device, program, exposure, quad, inverseSize, input, second,
            secondSampling, matrix, output);
}

void CRenderBilateralSwing::BilateralSwing(IDevice* device, IShaderProgram* program, float exposure,
                                           IVertexArrayObject* quad, const CVector2<float>& inverseSize,
                                           ITexture2D* input, ITexture2D* guide, ITexture2D* third,
                                           const CTextureTemplate& thirdSampling, const CMatrix4<float>& matrix,
                                           ITexture2D* output) {
  SwingPass({"CRender::BilateralSwing", guide, true}, device, program, exposure, quad, inverseSize, input, third,
            thirdSampling, matrix, output);
}

}  // namespace QV::Shaders
