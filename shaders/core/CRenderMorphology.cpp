#include "shaders/core/CRenderMorphology.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "shaders/core/RenderDriverNames.h"

namespace QV::Shaders {

namespace {

// A pass that reads the texture it writes has no defined result.
bool SameTexture(const char* driver, const ITexture2D* a, const ITexture2D* b) {
  if (a != b) return false;
  CLog::Format("%s: the scratch or partner texture is the texture itself; nothing drawn", driver);
  return true;
}

bool BadPair(const char* driver, ITexture2D** textures, int current) {
  if (textures == nullptr) return Refused(driver, {nullptr});
  if (current != 0 && current != 1) {
    CLog::Format("%s: the ping-pong index is %d, not 0 or 1; nothing drawn", driver, current);
    return true;
  }
  return Refused(driver, {textures[0], textures[1]}) || SameTexture(driver, textures[0], textures[1]);
}

void JumpFlood(const char* driver, IDevice* device, IShaderProgram* program, const CVector2<float>& inverseSize,
               float maximumDistance, IVertexArrayObject* quad, ITexture2D** textures, int& current) {
  if (Refused(driver, {device, program, quad}) || BadPair(driver, textures, current)) return;
  const int width = textures[0]->Width();
  const int height = textures[0]->Height();
  const int passes = CRenderMorphology::JumpFloodAlgorithmNumberOfPasses(width, height, maximumDistance);
  int step = 1 << passes;
  program->Uniform2f("uTextureDimensions", CVector2<float>(static_cast<float>(width), static_cast<float>(height)));
  for (int pass = 0; pass < passes; ++pass) {
    Pass(device, textures[1 - current], textures[current], CRenderBasicPasses::NearestTemplate(), true);
    step /= 2;
    program->Uniform2f("uInvTextureDimensions", inverseSize * static_cast<float>(step));
    Draw(device, program, quad);
    current = 1 - current;
  }
}

// The two separable passes of dilation and erosion; the caller has checked every object.
void Separable(IDevice* device, IVertexArrayObject* quad, IShaderProgram* first, IShaderProgram* second,
               ITexture2D* texture, const CVector2<float>& inverseSize, ITexture2D* scratch) {
  Pass(device, texture, scratch, CRenderBasicPasses::NearestTemplate(), true);
  first->Uniform1f("uInvTextureDimension", inverseSize.y);
  Draw(device, first, quad);
  Pass(device, scratch, texture, CRenderBasicPasses::NearestTemplate(), true);
  second->Uniform1f("uInvTextureDimension", inverseSize.x);
  Draw(device, second, quad);
}

bool SeparableRefused(const char* driver, IDevice* device, IVertexArrayObject* quad, IShaderProgram* first,
                      IShaderProgram* second, ITexture2D* texture, ITexture2D* scratch) {
  return Refused(driver, {device, quad, first, second, texture, scratch}) || SameTexture(driver, texture, scratch);
}

// Opening and closing: count runs of the first operation, then count runs of the second.
void Compound(const char* driver, IDevice* device, int count, IVertexArrayObject* quad, IShaderProgram* firstA,
              IShaderProgram* secondA, IShaderProgram* firstB, IShaderProgram* secondB, ITexture2D* texture,
              const CVector2<float>& inverseSize, ITexture2D* scratch) {
  if (count <= 0) return;
  if (Refused(driver, {device, quad, firstA, secondA, firstB, secondB, texture, scratch}) ||
      SameTexture(driver, texture, scratch))
    return;
  for (int i = 0; i < count; ++i) Separable(device, quad, firstA, secondA, texture, inverseSize, scratch);
  for (int i = 0; i < count; ++i) Separable(device, quad, firstB, secondB, texture, inverseSize, scratch);
}

}  // namespace

int CRenderMorphology::JumpFloodAlgorithmNumberOfPasses(int width, int height, float maximumDistance) {
  // Not positive, or not a number: no seed travels anywhere.
  if (!(maximumDistance > 0.0f)) return 0;
  const int side = std::max(width, height);
  if (side < 2) return 0;
  const double distance = std::ceil(static_cast<double>(maximumDistance));
  int m = distance >= static_cast<double>(side) ? side : static_cast<int>(distance);
  int passes = 0;
  while (m > 1) {
    m >>= 1;
    ++passes;
  }
  return passes;
}

void CRenderMorphology::JumpFloodAlgorithmRGB(IDevice* device, IShaderProgram* program,
                                              const CVector2<float>& inverseSize, float maximumDistance,
                                              IVertexArrayObject* quad, ITexture2D** textures, int& current) {
  JumpFlood("JumpFloodAlgorithmRGB", device, program, inverseSize, maximumDistance, quad, textures, current);
}

void CRenderMorphology::JumpFloodAlgorithmFloat(IDevice* device, IShaderProgram* program,
                                                const CVector2<float>& inverseSize, float maximumDistance,
                                                IVertexArrayObject* quad, ITexture2D** textures, int& current) {
  JumpFlood("JumpFloodAlgorithmFloat", device, program, inverseSize, maximumDistance, quad, textures, current);
}

void CRenderMorphology::DistanceField(IDevice* device, IShaderProgram* program, const CVector2<float>& size, int,
                                      IVertexArrayObject* quad, ITexture2D* input, ITexture2D* output) {
  if (Refused("DistanceField", {device, program, quad, input, output}) || SameTexture("DistanceField", input, output))
    return;
  Pass(device, input, output, CRenderBasicPasses::NearestTemplate(), true);
  program->Uniform2f("uTextureDimensions", size);
  Draw(device, program, quad);
}

void CRenderMorphology::UsingDistanceField(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad,
                                           ITexture2D* input, const CTextureTemplate& sampling, ITexture2D* output) {
  if (Refused("UsingDistanceField", {device, program, quad, input, output}) ||
      SameTexture("UsingDistanceField", input, output))
    return;
  Pass(device, input, output, sampling, true);
  Draw(device, program, quad);
}

void CRenderMorphology::Voronoi(IDevice* device, IShaderProgram* program, const CVector2<float>& size,
                                const CVector2<float>& inverseSize, int, IVertexArrayObject* quad,
                                const ITexture2D* seedColors, ITexture2D** textures, int& current) {
  if (Refused("Voronoi", {device, program, quad, seedColors}) || BadPair("Voronoi", textures, current) ||
      SameTexture("Voronoi", seedColors, textures[current]))
    return;
  Pass(device, textures[1 - current], textures[current], CRenderBasicPasses::LinearTemplate(), true);
  device->Bind(1, seedColors, CRenderBasicPasses::LinearTemplate(), ETextureUnitType::Fragment);
  program->Uniform2f("uTextureDimensions", size);
  program->Uniform2f("uInvTextureDimensions", inverseSize);
  Draw(device, program, quad);
  current = 1 - current;
}

void CRenderMorphology::Dilation(IDevice* device, IVertexArrayObject* quad, IShaderProgram* first,
                                 IShaderProgram* second, ITexture2D* texture, const CVector2<float>& inverseSize,
                                 ITexture2D* scratch) {
  if (SeparableRefused("Dilation", device, quad, first, second, texture, scratch)) return;
  Separable(device, quad, first, second, texture, inverseSize, scratch);
}

void CRenderMorphology::Erosion(IDevice* device, IVertexArrayObject* quad, IShaderProgram* first,
                                IShaderProgram* second, ITexture2D* texture, const CVector2<float>& inverseSize,
                                ITexture2D* scratch) {
  if (SeparableRefused("Erosion", device, quad, first, second, texture, scratch)) return;
  Separable(device, quad, first, second, texture, inverseSize, scratch);
}

void CRenderMorphology::Opening(IDevice* device, int count, IVertexArrayObject* quad, IShaderProgram* dilationFirst,
                                IShaderProgram* dilationSecond, IShaderProgram* erosionFirst,
                                IShaderProgram* erosionSecond, ITexture2D* texture, const CVector2<float>& inverseSize,
                                ITexture2D* scratch) {
  Compound("Opening", device, count, quad, erosionFirst, erosionSecond, dilationFirst, dilationSecond, texture,
           inverseSize, scratch);
}

void CRenderMorphology::Closing(IDevice* device, int count, IVertexArrayObject* quad, IShaderProgram* dilationFirst,
                                IShaderProgram* dilationSecond, IShaderProgram* erosionFirst,
                                IShaderProgram* erosionSecond, ITexture2D* texture, const CVector2<float>& inverseSize,
                                ITexture2D* scratch) {
  Compound("Closing", device, count, quad, dilationFirst, dilationSecond, erosionFirst, erosionSecond, texture,
           inverseSize, scratch);
}

void CRenderMorphology::ZhangLineThinning(IDevice* device, IVertexArrayObject* quad, IShaderProgram* program,
                                          ITexture2D* texture, const CVector2<float>& inverseSize,
                                          ITexture2D* scratch) {
  if (Refused("ZhangLineThinning", {device, quad, program, texture, scratch}) ||
      SameTexture("ZhangLineThinning", texture, scratch))
    return;
  Pass(device, texture, scratch, CRenderBasicPasses::NearestTemplate(), true);
  program->Uniform2f("uInvTextureDimensions", inverseSize);
  program->Uniform1f("uSubiteration", 0.0f);
  Draw(device, program, quad);
  Pass(device, scratch, texture, CRenderBasicPasses::NearestTemplate(), true);
  program->Uniform2f("uInvTextureDimensions", inverseSize);
  program->Uniform1f("uSubiteration", 1.0f);
  Draw(device, program, quad);
}

}  // namespace QV::Shaders
