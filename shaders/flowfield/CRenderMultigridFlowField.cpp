#include "shaders/flowfield/CRenderMultigridFlowField.h"

#include <string>

#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/RenderDriverNames.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/flowfield/FlowFieldProgramText.h"

namespace QV::Shaders {

namespace {

constexpr char kDriver[] = "GPU4FlowField";

using Pyramid = std::vector<std::vector<ITexture2D*>>;

// Texture j of level k, or null when the caller supplied none.
ITexture2D* At(const Pyramid& levels, int k, int j) {
  if (k < 0 || k >= static_cast<int>(levels.size())) return nullptr;
  const auto& level = levels[static_cast<std::size_t>(k)];
  if (j < 0 || j >= static_cast<int>(level.size())) return nullptr;
  return level[static_cast<std::size_t>(j)];
}

// Collects what a call needs before any pass runs, so that a refused call draws nothing.
class CRequirements {
public:
  CRequirements(const Pyramid& levels) : m_levels(levels) {}

  void Texture(int k, int j) {
    if (m_ok && At(m_levels, k, j) == nullptr) Fail("texture " + std::to_string(j) + " of level " + std::to_string(k));
  }
  void Object(const void* object, const char* what) {
    if (m_ok && object == nullptr) Fail(what);
  }
  bool Ok() const { return m_ok; }

private:
  void Fail(const std::string& what) {
    m_ok = false;
    CLog::Format("%s: the call needs %s, which is missing; nothing drawn", kDriver, what.c_str());
  }

  const Pyramid& m_levels;
  bool m_ok = true;
};

using FlowFieldText::Bind;
using RenderPassSteps::Draw;

const CTextureTemplate& Nearest() { return CRenderBasicPasses::NearestTemplate(); }
const CTextureTemplate& Linear() { return CRenderBasicPasses::LinearTemplate(); }

// Nearest when source and target have the same size, linear otherwise.
const CTextureTemplate& BySize(const ITexture2D* source, const ITexture2D* target) {
  const bool same = source->Width() == target->Width() && source->Height() == target->Height();
  return same ? Nearest() : Linear();
}

// One call's run: the plan the options select, then the passes in order. The steps share where the tensor
// currently is (current), which of the level's first two textures is free (freeIndex) and the level the
// tensor is at (level).
class CGPU4FlowFieldRun {
public:
  explicit CGPU4FlowFieldRun(const sGPU4FlowField& a)
      : m_a(a), m_p(a.programs), m_levels(*a.levels), m_device(a.device), m_i(a.workingLevel),
        m_n(static_cast<int>(a.levels->size())) {}

  // The plan and the check of what it needs; false (with a log line) refuses the call.
  bool Plan();
  void StructureTensor();
  void Multigrid();
  void Smooth();
  void Upsample();
  void PerturbTensor();
  void TensorOutput();
  void FlowField();

private:
  ITexture2D* Level(int k, int j) const { return At(m_levels, k, j); }
  void Pass(const ITexture2D* target, bool clear) const { RenderPassSteps::BeginPass(m_device, target, clear); }
  // A pass drawn by a program that writes every texel over the whole target leaves nothing of what the
  // target held: it is not cleared first.
  bool ClearFor(const IShaderProgram* program) const {
    return !(m_wholeTarget && RenderPassSteps::WritesEveryTexel(program));
  }
  const CTextureTemplate& NoiseTemplate() const {
    static const CTextureTemplate fallback;
    return m_a.noiseTemplate != nullptr ? *m_a.noiseTemplate : fallback;
  }
  void Relax();
  bool Needs() const;

  const sGPU4FlowField& m_a;
  const sGPU4FlowFieldPrograms& m_p;
  Pyramid& m_levels;
  IDevice* m_device;
  const int m_i;
  const int m_n;
  int m_jacobiIterations = 0;

  // The plan: which programs and textures the options select.
  int m_tensorIndex = 0;
  bool m_multigrid = false;
  bool m_relaxing = false;
  bool m_perturbRelax = false;
  bool m_anisotropicFetch = false;    // smoothing case A: anisotropic pass reading its own target
  bool m_separable = false;           // smoothing case B: isotropic, vertical then horizontal
  bool m_anisotropicSampler = false;  // smoothing case C: anisotropic pass with a separate sampler
  bool m_tensorPerturbation = false;
  bool m_wantFlowField = false;
  bool m_vectorPerturbation = false;
  bool m_perturbIntoOutput = false;
  bool m_wholeTarget = false;
  ITexture2D* m_second = nullptr;

  // Where the tensor is.
  ITexture2D* m_current = nullptr;
  int m_freeIndex = 0;
  int m_level = 0;
};

bool CGPU4FlowFieldRun::Plan() {
  const int i = m_i;
  const int o = m_a.outputLevel;
  if (i < 0 || i >= m_n || o < 0 || o > i) {
    CLog::Format("%s: refused working level %s and output level %s for a pyramid of %s levels; nothing drawn", kDriver,
                 std::to_string(i).c_str(), std::to_string(o).c_str(), std::to_string(m_n).c_str());
    return false;
  }
  m_jacobiIterations = m_a.jacobiIterations < 0 ? 0 : m_a.jacobiIterations;
  m_tensorIndex =
      (m_a.secondInput && Level(i, 0) != nullptr && Level(i, 0) == m_a.tensorOutput) ? 1 : 0;
  m_multigrid = !m_a.secondInput;
  m_relaxing = m_multigrid && m_n - 2 >= i;
  m_perturbRelax = m_relaxing && m_a.perturbDuringRelaxation;
  m_anisotropicFetch = m_a.smooth && m_a.anisotropic && m_p.anisotropicFetch != nullptr && m_a.framebufferFetch;
  m_separable = m_a.smooth && !m_a.anisotropic;
  m_anisotropicSampler = m_a.smooth && m_a.anisotropic && !m_anisotropicFetch;
  m_tensorPerturbation =
      m_a.flowFieldAs == EGPU4FlowFieldAs::StructureTensor && m_p.perturbation != nullptr && m_a.noise != nullptr;
  m_wantFlowField = m_p.flowField != nullptr && m_a.flowFieldOutput != nullptr;
  m_vectorPerturbation = m_wantFlowField && m_a.flowFieldAs == EGPU4FlowFieldAs::Vector &&
                         m_p.perturbation != nullptr && m_a.noise != nullptr;
  m_second = m_a.secondInputTexture != nullptr ? m_a.secondInputTexture : m_a.tensorOutput;
  // The perturbation writes into the tensor output itself when the tensor it reads is elsewhere, which
  // saves copying it there afterwards.
  m_perturbIntoOutput = m_tensorPerturbation && !m_a.framebufferFetch && m_a.tensorOutput != nullptr;
  m_wholeTarget = m_a.matrix == m_device->FullScreenQuadModelViewProjectionMatrix();
  return Needs();
}

bool CGPU4FlowFieldRun::Needs() const {
  const int i = m_i;
  const int o = m_a.outputLevel;
  const int a = m_tensorIndex;
  CRequirements need(m_levels);
  need.Texture(i, a);
  need.Object(m_a.secondInput ? m_p.sobelSecondInput : m_p.sobel, "the structure-tensor program");
  if (m_a.secondInput) need.Object(m_second, "a second input texture");
  if (m_multigrid) {
    for (int k = i + 1; k < m_n; ++k) need.Texture(k, a);
    if (i + 1 < m_n) need.Object(m_p.restriction, "the restrict program");
    if (m_relaxing) {
      need.Object(m_perturbRelax ? m_p.relaxWithPerturbation : m_p.relax, "the relax program");
      need.Object(m_p.jacobiStep, "the Jacobi program");
      if (m_perturbRelax) need.Object(m_a.noise, "the noise texture");
      if (m_jacobiIterations > 0)
        for (int k = i; k <= m_n - 2; ++k) need.Texture(k, 1 - a);
    }
  }
  if (m_a.smooth) {
    need.Texture(i, 0);
    need.Texture(i, 1);
    need.Object(m_p.verticalSmoothing, "the vertical smoothing program");
    if (m_separable) need.Object(m_p.horizontalSmoothing, "the horizontal smoothing program");
    if (m_anisotropicSampler) {
      need.Texture(i, 2);
      need.Object(m_p.anisotropicSampler, "the anisotropic program with a sampler");
    }
  }
  if (i > o) {
    need.Object(m_p.bicubic, "the bicubic program");
    for (int k = o; k < i; ++k) need.Texture(k, 0);
  }
  const int finalLevel = i > o ? o : i;
  if ((m_tensorPerturbation && !m_a.framebufferFetch) || (m_vectorPerturbation && !m_a.framebufferFetch)) {
    need.Texture(finalLevel, 0);
    need.Texture(finalLevel, 1);
  }
  if (m_a.tensorOutput != nullptr) need.Object(m_p.passThru, "the pass-through program");
  return need.Ok();
}

// 1. The structure tensor at the working level.
void CGPU4FlowFieldRun::StructureTensor() {
  m_current = Level(m_i, m_tensorIndex);
  IShaderProgram* program = m_a.secondInput ? m_p.sobelSecondInput : m_p.sobel;
  Pass(m_current, ClearFor(program));
  Bind(m_device, 0, m_a.input, BySize(m_a.input, m_current));
  if (m_a.secondInput) Bind(m_device, 1, m_second, BySize(m_second, m_current));
  program->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
  program->Uniform2f("uInvTextureDimensions", m_a.inverseSizes[m_i]);
  // The widths come from the size list: the caller may leave level 0's first texture empty.
  const float threshold =
      m_a.scaleTauR ? CShaderProgramsStructureTensor::ScaleStructureTensorTauR(m_a.tauR, m_a.sizes[0].x,
                                                                               m_a.sizes[m_i].x)
                    : m_a.tauR;
  program->Uniform1f("uTauR", threshold);
  Draw(m_device, program, m_a.quad);
  m_freeIndex = 1 - m_tensorIndex;
  m_level = m_i;
}

// 2. Restriction to the coarsest level, and 3. relaxation, coarsest to finest.
void CGPU4FlowFieldRun::Multigrid() {
  if (!m_multigrid) return;
  const int a = m_tensorIndex;
  IShaderProgram* restriction = m_p.restriction;
  if (m_i + 1 < m_n) restriction->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
  for (int k = m_i + 1; k < m_n; ++k) {
    Pass(Level(k, a), ClearFor(restriction));
    Bind(m_device, 0, Level(k - 1, a), Nearest());
    restriction->Uniform2f("uImg0HalfInvTextureDimensions", m_a.inverseSizes[k - 1] * 0.5f);
    Draw(m_device, restriction, m_a.quad);
  }
  m_current = Level(m_n - 1, a);
  if (m_relaxing) Relax();
  m_freeIndex = m_current == Level(m_i, 0) ? 1 : 0;
}

void CGPU4FlowFieldRun::Relax() {
  const int a = m_tensorIndex;
  IShaderProgram* relax = m_perturbRelax ? m_p.relaxWithPerturbation : m_p.relax;
  IShaderProgram* jacobi = m_p.jacobiStep;
  jacobi->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
  relax->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
  ITexture2D* source = m_current;
  for (int level = m_n - 2; level >= m_i; --level) {
    ITexture2D* restricted = Level(level, a);
    Pass(restricted, false);
    Bind(m_device, 0, source, Linear());
    if (m_perturbRelax) {
      Bind(m_device, 1, m_a.noise, Linear());
      const float ratio =
          static_cast<float>(m_a.sizes[level].x) * m_a.noiseScaleFactor / static_cast<float>(m_a.sizes[0].x);
      relax->Uniform2f("uNoiseScale", m_a.noiseScale * ratio);
    }
    Draw(m_device, relax, m_a.quad);

    jacobi->Uniform2f("uInvTextureDimensions", m_a.inverseSizes[level]);
    ITexture2D* previous = restricted;
    int target = 1 - a;
    for (int step = 0; step < m_jacobiIterations; ++step) {
      ITexture2D* next = Level(level, target);
      Pass(next, ClearFor(jacobi));
      Bind(m_device, 0, previous, Nearest());
      Draw(m_device, jacobi, m_a.quad);
      previous = next;
      target = 1 - target;
    }
    source = previous;
  }
  m_current = source;
}

// 4. Smoothing of the solved tensor.
void CGPU4FlowFieldRun::Smooth() {
  if (!m_a.smooth) return;
  const CVector2<float>& inverse = m_a.inverseSizes[m_i];
  const int f = 1 - m_freeIndex;
  ITexture2D* other = Level(m_i, m_freeIndex);
  IShaderProgram* vertical = m_p.verticalSmoothing;
  auto verticalInto = [&](ITexture2D* target) {
    Pass(target, ClearFor(vertical));
    Bind(m_device, 0, m_current, Linear());
    vertical->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
    vertical->Uniform1f("uInvTextureDimension", inverse.y);
    Draw(m_device, vertical, m_a.quad);
  };
  if (m_anisotropicFetch || m_separable) {
    verticalInto(other);
    if (m_anisotropicFetch) {
      // The anisotropic pass reads the unsmoothed tensor from its own target.
      IShaderProgram* anisotropic = m_p.anisotropicFetch;
      Pass(m_current, false);
      Bind(m_device, 0, other, Linear());
      anisotropic->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
      anisotropic->Uniform1f("uInvTextureDimension", inverse.x);
      CShaderProgramsInlineHelpers::SetAnisotropicSmoothingEdgesUniform(anisotropic, m_a.edges);
      Draw(m_device, anisotropic, m_a.quad);
    } else {
      IShaderProgram* horizontal = m_p.horizontalSmoothing;
      Pass(m_current, ClearFor(horizontal));
      Bind(m_device, 0, other, Linear());
      horizontal->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
      horizontal->Uniform1f("uInvTextureDimension", inverse.x);
      Draw(m_device, horizontal, m_a.quad);
    }
    return;
  }
  ITexture2D* third = Level(m_i, 2);
  verticalInto(third);
  IShaderProgram* anisotropic = m_p.anisotropicSampler;
  Pass(other, ClearFor(anisotropic));
  Bind(m_device, 0, third, Linear());
  Bind(m_device, 1, m_current, Nearest());
  anisotropic->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
  anisotropic->Uniform1f("uInvTextureDimension", inverse.x);
  CShaderProgramsInlineHelpers::SetAnisotropicSmoothingEdgesUniform(anisotropic, m_a.edges);
  Draw(m_device, anisotropic, m_a.quad);
  m_current = other;
  m_freeIndex = f;
}

// 5. Upsampling to the output level. The last step leaves the tensor beside the output when the
// perturbation is to write into it.
void CGPU4FlowFieldRun::Upsample() {
  const int o = m_a.outputLevel;
  if (m_i <= o) return;
  for (int k = m_i; k > o; --k) {
    ITexture2D* finer = Level(k - 1, 0);
    if (k - 1 == o && m_perturbIntoOutput && finer == m_a.tensorOutput) finer = Level(k - 1, 1);
    const CVector2<float> size(static_cast<float>(m_a.sizes[k].x), static_cast<float>(m_a.sizes[k].y));
    CRenderBasicPasses::BicubicUpsample(m_device, m_p.bicubic, m_a.quad, m_current, m_a.inverseSizes[k], size, finer);
    m_current = finer;
  }
  m_freeIndex = m_current == Level(o, 0) ? 1 : 0;
  m_level = o;
}

// 6. Perturbation of the tensor.
void CGPU4FlowFieldRun::PerturbTensor() {
  if (!m_tensorPerturbation) return;
  IShaderProgram* perturbation = m_p.perturbation;
  perturbation->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
  perturbation->Uniform2f("uNoiseScale", m_a.noiseScale);
  if (m_a.framebufferFetch) {
    // Drawn into the pass still open, whose target holds the current tensor.
    Bind(m_device, 0, m_a.noise, NoiseTemplate());
    Draw(m_device, perturbation, m_a.quad);
    return;
  }
  ITexture2D* next = m_perturbIntoOutput && m_a.tensorOutput != m_current ? m_a.tensorOutput
                                                                          : Level(m_level, m_freeIndex);
  Pass(next, ClearFor(perturbation));
  Bind(m_device, 0, m_a.noise, NoiseTemplate());
  Bind(m_device, 1, m_current, Nearest());
  Draw(m_device, perturbation, m_a.quad);
  // The texture the tensor was read from is free again.
  m_freeIndex = m_current == Level(m_level, 0) ? 0 : 1;
  m_current = next;
}

// 7. The tensor output.
void CGPU4FlowFieldRun::TensorOutput() {
  if (m_a.tensorOutput != nullptr && m_a.tensorOutput != m_current)
    CRenderBasicPasses::PassThru(m_device, m_p.passThru, m_a.quad, m_current, m_a.tensorOutput);
}

// 8. The flow field.
void CGPU4FlowFieldRun::FlowField() {
  if (!m_wantFlowField) return;
  IShaderProgram* flowField = m_p.flowField;
  IShaderProgram* perturbation = m_p.perturbation;
  flowField->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
  if (m_vectorPerturbation) {
    perturbation->UniformMatrix4f("uModelViewProjectionMatrix", m_a.matrix);
    perturbation->Uniform2f("uNoiseScale", m_a.noiseScale);
  }
  if (m_vectorPerturbation && !m_a.framebufferFetch) {
    ITexture2D* field = Level(m_level, m_freeIndex);
    Pass(field, true);
    Bind(m_device, 0, m_current, Nearest());
    Draw(m_device, flowField, m_a.quad);
    Pass(m_a.flowFieldOutput, true);
    Bind(m_device, 0, m_a.noise, NoiseTemplate());
    Bind(m_device, 1, field, Nearest());
    Draw(m_device, perturbation, m_a.quad);
    return;
  }
  Pass(m_a.flowFieldOutput, true);
  Bind(m_device, 0, m_current, Nearest());
  Draw(m_device, flowField, m_a.quad);
  if (m_vectorPerturbation) {
    Bind(m_device, 0, m_a.noise, NoiseTemplate());
    Draw(m_device, perturbation, m_a.quad);
  }
}

}  // namespace

void CRenderMultigridFlowField::GPU4FlowField(const sGPU4FlowField& a) {
  if (a.device == nullptr || a.quad == nullptr || a.input == nullptr || a.sizes == nullptr ||
      a.inverseSizes == nullptr) {
    CLog::Format("%s: a device, quad, input image or size list is missing; nothing drawn", kDriver);
    return;
  }
  if (a.levels == nullptr) {
    CLog::Format("%s: no pyramid; nothing drawn", kDriver);
    return;
  }
  CGPU4FlowFieldRun run(a);
  if (!run.Plan()) return;
  run.StructureTensor();
  run.Multigrid();
  run.Smooth();
  run.Upsample();
  run.PerturbTensor();
  run.TensorOutput();
  run.FlowField();
}

void CRenderMultigridFlowField::GPU4FlowField(
    IDevice* device, IShaderProgram* sobel, IShaderProgram* sobelSecondInput, IShaderProgram* restriction,
    IShaderProgram* relax, IShaderProgram* relaxWithPerturbation, IShaderProgram* jacobiStep,
    IShaderProgram* verticalSmoothing, IShaderProgram* horizontalSmoothing, IShaderProgram* anisotropicFetch,
    IShaderProgram* anisotropicSampler, IShaderProgram* flowField, IShaderProgram* bicubic,
    IShaderProgram* perturbation, IShaderProgram* passThru, bool secondInput, int workingLevel, int outputLevel,
    float tauR, bool scaleTauR, int jacobiIterations, bool anisotropic, const CVector2<float>& edges,
    IVertexArrayObject* quad, const CIVector2<int>* sizes, const CVector2<float>* inverseSizes,
    const ITexture2D* input, Pyramid& levels, ITexture2D* noise, const CTextureTemplate& noiseTemplate,
    ITexture2D* tensorOutput, ITexture2D* flowFieldOutput, ITexture2D* secondInputTexture, float noiseScaleFactor,
    const CVector2<float>& noiseScale, bool smooth, bool perturbDuringRelaxation, EGPU4FlowFieldAs flowFieldAs,
    bool framebufferFetch, const CMatrix4<float>& matrix) {
  GPU4FlowField({device, {sobel, sobelSecondInput, restriction, relax, relaxWithPerturbation, jacobiStep,
                          verticalSmoothing, horizontalSmoothing, anisotropicFetch, anisotropicSampler, flowField,
                          bicubic, perturbation, passThru},
                 secondInput, workingLevel, outputLevel, tauR, scaleTauR, jacobiIterations, anisotropic, edges, quad,
                 sizes, inverseSizes, input, &levels, noise, &noiseTemplate, tensorOutput, flowFieldOutput,
                 secondInputTexture, noiseScaleFactor, noiseScale, smooth, perturbDuringRelaxation, flowFieldAs,
                 framebufferFetch, matrix});
}

}  // namespace QV::Shaders
