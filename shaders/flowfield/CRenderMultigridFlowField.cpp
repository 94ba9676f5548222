#include "shaders/flowfield/CRenderMultigridFlowField.h"

#include <string>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CRenderPassSteps.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/flowfield/FlowFieldProgramText.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::EMode;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using QV::Math::CIVector2;
using QV::Math::CMatrix4;
using QV::Math::CVector2;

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

}  // namespace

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
  const int n = static_cast<int>(levels.size());
  const int i = workingLevel;
  const int o = outputLevel;
  if (device == nullptr || quad == nullptr || input == nullptr || sizes == nullptr || inverseSizes == nullptr) {
    CLog::Format("%s: a device, quad, input image or size list is missing; nothing drawn", kDriver);
    return;
  }
  if (i < 0 || i >= n || o < 0 || o > i) {
    CLog::Format("%s: refused working level %s and output level %s for a pyramid of %s levels; nothing drawn", kDriver,
                 std::to_string(i).c_str(), std::to_string(o).c_str(), std::to_string(n).c_str());
    return;
  }
  if (jacobiIterations < 0) jacobiIterations = 0;

  // The plan: which programs and textures the options select.
  const int a = (secondInput && At(levels, i, 0) != nullptr && At(levels, i, 0) == tensorOutput) ? 1 : 0;
  const bool multigrid = !secondInput;
  const bool relaxing = multigrid && n - 2 >= i;
  const bool perturbRelax = relaxing && perturbDuringRelaxation;
  const bool caseA = smooth && anisotropic && anisotropicFetch != nullptr && framebufferFetch;
  const bool caseB = smooth && !anisotropic;
  const bool caseC = smooth && anisotropic && !caseA;
  const bool tensorPerturbation =
      flowFieldAs == EGPU4FlowFieldAs::StructureTensor && perturbation != nullptr && noise != nullptr;
  const bool wantFlowField = flowField != nullptr && flowFieldOutput != nullptr;
  const bool vectorPerturbation =
      wantFlowField && flowFieldAs == EGPU4FlowFieldAs::Vector && perturbation != nullptr && noise != nullptr;
  ITexture2D* second = secondInputTexture != nullptr ? secondInputTexture : tensorOutput;

  CRequirements need(levels);
  need.Texture(i, a);
  need.Object(secondInput ? sobelSecondInput : sobel, "the structure-tensor program");
  if (secondInput) need.Object(second, "a second input texture");
  if (multigrid) {
    for (int k = i + 1; k < n; ++k) need.Texture(k, a);
    if (i + 1 < n) need.Object(restriction, "the restrict program");
    if (relaxing) {
      need.Object(perturbRelax ? relaxWithPerturbation : relax, "the relax program");
      need.Object(jacobiStep, "the Jacobi program");
      if (perturbRelax) need.Object(noise, "the noise texture");
      if (jacobiIterations > 0)
        for (int k = i; k <= n - 2; ++k) need.Texture(k, 1 - a);
    }
  }
  if (smooth) {
    need.Texture(i, 0);
    need.Texture(i, 1);
    need.Object(verticalSmoothing, "the vertical smoothing program");
    if (caseB) need.Object(horizontalSmoothing, "the horizontal smoothing program");
    if (caseC) {
      need.Texture(i, 2);
      need.Object(anisotropicSampler, "the anisotropic program with a sampler");
    }
  }
  if (i > o) {
    need.Object(bicubic, "the bicubic program");
    for (int k = o; k < i; ++k) need.Texture(k, 0);
  }
  const int finalLevel = i > o ? o : i;
  if ((tensorPerturbation && !framebufferFetch) || (vectorPerturbation && !framebufferFetch)) {
    need.Texture(finalLevel, 0);
    need.Texture(finalLevel, 1);
  }
  if (tensorOutput != nullptr) need.Object(passThru, "the pass-through program");
  if (!need.Ok()) return;

  auto pass = [device](const ITexture2D* target, bool clear) { RenderPassSteps::BeginPass(device, target, clear); };
  // A pass drawn by a program that writes every texel over the whole target leaves nothing of what the
  // target held: it is not cleared first.
  const bool wholeTarget = matrix == device->FullScreenQuadModelViewProjectionMatrix();
  auto clearFor = [wholeTarget](const IShaderProgram* program) {
    return !(wholeTarget && RenderPassSteps::WritesEveryTexel(program));
  };

  // 1. The structure tensor at the working level.
  ITexture2D* current = At(levels, i, a);
  {
    IShaderProgram* program = secondInput ? sobelSecondInput : sobel;
    pass(current, clearFor(program));
    Bind(device, 0, input, BySize(input, current));
    if (secondInput) Bind(device, 1, second, BySize(second, current));
    program->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
    program->Uniform2f("uInvTextureDimensions", inverseSizes[i]);
    // The widths come from the size list: the caller may leave level 0's first texture empty.
    const float threshold =
        scaleTauR ? CShaderProgramsStructureTensor::ScaleStructureTensorTauR(tauR, sizes[0].x, sizes[i].x) : tauR;
    program->Uniform1f("uTauR", threshold);
    Draw(device, program, quad);
  }

  int freeIndex = 1 - a;
  if (multigrid) {
    // 2. Restriction to the coarsest level.
    if (i + 1 < n) restriction->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
    for (int k = i + 1; k < n; ++k) {
      pass(At(levels, k, a), clearFor(restriction));
      Bind(device, 0, At(levels, k - 1, a), Nearest());
      restriction->Uniform2f("uImg0HalfInvTextureDimensions", inverseSizes[k - 1] * 0.5f);
      Draw(device, restriction, quad);
    }

    // 3. Relaxation, coarsest to finest.
    ITexture2D* source = At(levels, n - 1, a);
    if (relaxing) {
      IShaderProgram* relaxProgram = perturbRelax ? relaxWithPerturbation : relax;
      jacobiStep->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
      relaxProgram->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
      for (int level = n - 2; level >= i; --level) {
        ITexture2D* restricted = At(levels, level, a);
        pass(restricted, false);
        Bind(device, 0, source, Linear());
        if (perturbRelax) {
          Bind(device, 1, noise, Linear());
          const float ratio =
              static_cast<float>(sizes[level].x) * noiseScaleFactor / static_cast<float>(sizes[0].x);
          relaxProgram->Uniform2f("uNoiseScale", noiseScale * ratio);
        }
        Draw(device, relaxProgram, quad);

        jacobiStep->Uniform2f("uInvTextureDimensions", inverseSizes[level]);
        ITexture2D* previous = restricted;
        int target = 1 - a;
        for (int step = 0; step < jacobiIterations; ++step) {
          ITexture2D* next = At(levels, level, target);
          pass(next, clearFor(jacobiStep));
          Bind(device, 0, previous, Nearest());
          Draw(device, jacobiStep, quad);
          previous = next;
          target = 1 - target;
        }
        source = previous;
      }
    }
    current = source;
    freeIndex = current == At(levels, i, 0) ? 1 : 0;
  }

  // 4. Smoothing of the solved tensor.
  if (smooth) {
    const int f = 1 - freeIndex;
    ITexture2D* other = At(levels, i, freeIndex);
    if (caseA || caseB) {
      pass(other, clearFor(verticalSmoothing));
      Bind(device, 0, current, Linear());
      verticalSmoothing->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
      verticalSmoothing->Uniform1f("uInvTextureDimension", inverseSizes[i].y);
      Draw(device, verticalSmoothing, quad);
      if (caseA) {
        // The anisotropic pass reads the unsmoothed tensor from its own target.
        pass(current, false);
        Bind(device, 0, other, Linear());
        anisotropicFetch->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
        anisotropicFetch->Uniform1f("uInvTextureDimension", inverseSizes[i].x);
        CShaderProgramsInlineHelpers::SetAnisotropicSmoothingEdgesUniform(anisotropicFetch, edges);
        Draw(device, anisotropicFetch, quad);
      } else {
        pass(current, clearFor(horizontalSmoothing));
        Bind(device, 0, other, Linear());
        horizontalSmoothing->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
        horizontalSmoothing->Uniform1f("uInvTextureDimension", inverseSizes[i].x);
        Draw(device, horizontalSmoothing, quad);
      }
    } else {
      ITexture2D* third = At(levels, i, 2);
      pass(third, clearFor(verticalSmoothing));
      Bind(device, 0, current, Linear());
      verticalSmoothing->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
      verticalSmoothing->Uniform1f("uInvTextureDimension", inverseSizes[i].y);
      Draw(device, verticalSmoothing, quad);
      pass(other, clearFor(anisotropicSampler));
      Bind(device, 0, third, Linear());
      Bind(device, 1, current, Nearest());
      anisotropicSampler->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
      anisotropicSampler->Uniform1f("uInvTextureDimension", inverseSizes[i].x);
      CShaderProgramsInlineHelpers::SetAnisotropicSmoothingEdgesUniform(anisotropicSampler, edges);
      Draw(device, anisotropicSampler, quad);
      current = other;
      freeIndex = f;
    }
  }

  // The perturbation writes into the tensor output itself when the tensor it reads is elsewhere, which
  // saves copying it there afterwards.
  const bool perturbIntoOutput = tensorPerturbation && !framebufferFetch && tensorOutput != nullptr;

  // 5. Upsampling to the output level. The last step leaves the tensor beside the output when the
  // perturbation is to write into it.
  int level = i;
  if (i > o) {
    for (int k = i; k > o; --k) {
      ITexture2D* finer = At(levels, k - 1, 0);
      if (k - 1 == o && perturbIntoOutput && finer == tensorOutput) finer = At(levels, k - 1, 1);
      const CVector2<float> size(static_cast<float>(sizes[k].x), static_cast<float>(sizes[k].y));
      CRenderBasicPasses::BicubicUpsample(device, bicubic, quad, current, inverseSizes[k], size, finer);
      current = finer;
    }
    freeIndex = current == At(levels, o, 0) ? 1 : 0;
    level = o;
  }

  // 6. Perturbation of the tensor.
  if (tensorPerturbation) {
    perturbation->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
    perturbation->Uniform2f("uNoiseScale", noiseScale);
    if (framebufferFetch) {
      // Drawn into the pass still open, whose target holds the current tensor.
      Bind(device, 0, noise, noiseTemplate);
      Draw(device, perturbation, quad);
    } else {
      ITexture2D* next = perturbIntoOutput && tensorOutput != current ? tensorOutput : At(levels, level, freeIndex);
      pass(next, clearFor(perturbation));
      Bind(device, 0, noise, noiseTemplate);
      Bind(device, 1, current, Nearest());
      Draw(device, perturbation, quad);
      // The texture the tensor was read from is free again.
      freeIndex = current == At(levels, level, 0) ? 0 : 1;
      current = next;
    }
  }

  // 7. The tensor output.
  if (tensorOutput != nullptr && tensorOutput != current)
    CRenderBasicPasses::PassThru(device, passThru, quad, current, tensorOutput);

  // 8. The flow field.
  if (wantFlowField) {
    flowField->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
    if (vectorPerturbation) {
      perturbation->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
      perturbation->Uniform2f("uNoiseScale", noiseScale);
    }
    if (vectorPerturbation && !framebufferFetch) {
      ITexture2D* field = At(levels, level, freeIndex);
      pass(field, true);
      Bind(device, 0, current, Nearest());
      Draw(device, flowField, quad);
      pass(flowFieldOutput, true);
      Bind(device, 0, noise, noiseTemplate);
      Bind(device, 1, field, Nearest());
      Draw(device, perturbation, quad);
    } else {
      pass(flowFieldOutput, true);
      Bind(device, 0, current, Nearest());
      Draw(device, flowField, quad);
      if (vectorPerturbation) {
        Bind(device, 0, noise, noiseTemplate);
        Draw(device, perturbation, quad);
      }
    }
  }
}

}  // namespace QV::Shaders
