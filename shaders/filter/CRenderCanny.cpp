#include "shaders/filter/CRenderCanny.h"

#include <utility>

#include "shaders/core/RenderDriverNames.h"

namespace QV::Shaders {

namespace {

void OnePass(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad, const ITexture2D* source,
             const ITexture2D* destination, const CTextureTemplate& sampling) {
  Pass(device, source, destination, sampling, true);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / static_cast<float>(source->Width()),
                                                              1.0f / static_cast<float>(source->Height())));
  Draw(device, program, quad);
}

}  // namespace

void CRenderCanny::CannyEdges(IDevice* device, IShaderProgram* gradient, IShaderProgram* suppression,
                              IShaderProgram* hysteresis, IShaderProgram* final, IVertexArrayObject* quad,
                              ITexture2D* input, ITexture2D* gradientTexture, ITexture2D* first, ITexture2D* second,
                              int passes, ITexture2D* output) {
  static const char kName[] = "CannyEdges";
  if (Refused(kName, {device, gradient, suppression, hysteresis, final, quad, input, gradientTexture, first, second,
                      output}))
    return;
  if (passes < 0) {
    CLog::Format("%s: %d hysteresis passes; nothing drawn", kName, passes);
    return;
  }
  // The texture the final pass reads: first after an even number of passes, second after an odd one.
  ITexture2D* last = passes % 2 == 0 ? first : second;
  if (ReadsItsTarget(kName, input, gradientTexture) || ReadsItsTarget(kName, gradientTexture, first) ||
      (passes > 0 && ReadsItsTarget(kName, first, second)) || ReadsItsTarget(kName, last, output))
    return;
  OnePass(device, gradient, quad, input, gradientTexture, CRenderBasicPasses::NearestTemplate());
  OnePass(device, suppression, quad, gradientTexture, first, CRenderBasicPasses::LinearTemplate());
  ITexture2D* from = first;
  ITexture2D* to = second;
  for (int pass = 0; pass < passes; ++pass) {
    OnePass(device, hysteresis, quad, from, to, CRenderBasicPasses::NearestTemplate());
    std::swap(from, to);
  }
  OnePass(device, final, quad, from, output, CRenderBasicPasses::NearestTemplate());
}

}  // namespace QV::Shaders
