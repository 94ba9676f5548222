#include "shaders/filter/CRenderSummedAreaTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CRenderPassSteps.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;

using namespace RenderPassSteps;

void CRenderSummedAreaTable::SummedAreaTable(IDevice* device, IShaderProgram* vertical, IShaderProgram* horizontal,
                                             IVertexArrayObject* quad, ITexture2D* input, ITexture2D* first,
                                             ITexture2D* second) {
  static const char kName[] = "SummedAreaTable";
  if (Refused(kName, {device, vertical, horizontal, quad, input, first, second})) return;
  if (ReadsItsTarget(kName, input, first) || ReadsItsTarget(kName, first, second)) return;
  const int width = input->Width();
  const int height = input->Height();
  const float largest = static_cast<float>(std::max(width, height));
  const int passes = largest > 1.0f ? static_cast<int>(std::ceil(std::log2(largest))) : 0;
  const ITexture2D* source = input;
  ITexture2D* target = first;
  ITexture2D* other = second;
  for (int axis = 0; axis < 2; ++axis) {
    IShaderProgram* program = axis == 0 ? vertical : horizontal;
    const float extent = static_cast<float>(axis == 0 ? height : width);
    for (int k = 0; k < passes; ++k) {
      Pass(device, source, target, CRenderBasicPasses::NearestTemplate(), true);
      program->Uniform1f("uInvTextureDimension", std::ldexp(1.0f, k) / extent);
      Draw(device, program, quad);
      source = target;
      std::swap(target, other);
    }
  }
}

}  // namespace QV::Shaders
