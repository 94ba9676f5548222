#pragma once

// Morphology and distance-field drivers: jump flooding (nearest-seed propagation in halving steps), the
// distance-field and Voronoi passes that read its result, drawing with a distance field, separable dilation
// and erosion, opening and closing, and one iteration of Zhang-Suen thinning. The programs come from the
// stylisation shaders. One group of CRender (shaders/core/QVRender.h).
//
// Every pass clears its target to gBlack, binds its inputs from texture unit 0, sets its uniforms and draws
// the caller's quad. The drivers allocate nothing.
//
// Ping-pong pair: two textures and the index `current` (0 or 1). A pass writes textures[current] and reads
// textures[1 - current], then flips current; between passes textures[1 - current] holds the latest result.
// In-place drivers take the texture that receives the result and a scratch of the same size.
//
// A null device, program, quad or texture, an index other than 0 or 1, or a scratch that is the texture
// itself is refused with a log line and nothing drawn.

#include "graphics/CTextureTemplate.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"

namespace QV::Shaders {

struct CRenderMorphology {
  // floor(log2(m)) for m = min(max(width, height), ceil(maximumDistance)) of at least 2, else 0; a distance
  // that is negative or not a number gives 0.
  static int JumpFloodAlgorithmNumberOfPasses(int width, int height, float maximumDistance);

  // The passes above over the pair's size (textures[0]): "uTextureDimensions" = (width, height) once, then
  // per pass "uInvTextureDimensions" = offset * inverseSize for the offsets 2^(n-1) ... 2, 1 texels (nearest
  // sampling). The seeds are read from textures[1 - current] and the result is left there.
  static void JumpFloodAlgorithmRGB(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                                    const Math::CVector2<float>& inverseSize, float maximumDistance,
                                    Graphics::IVertexArrayObject* quad, Graphics::ITexture2D** textures, int& current);
  // The same with the float-texture program.
  static void JumpFloodAlgorithmFloat(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                                      const Math::CVector2<float>& inverseSize, float maximumDistance,
                                      Graphics::IVertexArrayObject* quad, Graphics::ITexture2D** textures,
                                      int& current);

  // One nearest pass input -> output with "uTextureDimensions" = size. The int does not affect the pass.
  static void DistanceField(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                            const Math::CVector2<float>& size, int, Graphics::IVertexArrayObject* quad,
                            Graphics::ITexture2D* input, Graphics::ITexture2D* output);
  // One pass input -> output with the caller's sampling and no uniforms.
  static void UsingDistanceField(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                                 Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                 const Graphics::CTextureTemplate& sampling, Graphics::ITexture2D* output);
  // One linear pass of the pair reading the jump-flood result (unit 0) and the seed colours (unit 1), with
  // "uTextureDimensions" and "uInvTextureDimensions"; flips current. The int does not affect the pass.
  static void Voronoi(Graphics::IDevice* device, Graphics::IShaderProgram* program, const Math::CVector2<float>& size,
                      const Math::CVector2<float>& inverseSize, int, Graphics::IVertexArrayObject* quad,
                      const Graphics::ITexture2D* seedColors, Graphics::ITexture2D** textures, int& current);

  // texture -> scratch with the first program ("uInvTextureDimension" = inverseSize.y), then scratch ->
  // texture with the second (inverseSize.x); nearest sampling. The result is back in the texture, the
  // one-direction intermediate in the scratch. Erosion is the same with the erosion programs.
  static void Dilation(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad, Graphics::IShaderProgram* first,
                       Graphics::IShaderProgram* second, Graphics::ITexture2D* texture,
                       const Math::CVector2<float>& inverseSize, Graphics::ITexture2D* scratch);
  static void Erosion(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad, Graphics::IShaderProgram* first,
                      Graphics::IShaderProgram* second, Graphics::ITexture2D* texture,
                      const Math::CVector2<float>& inverseSize, Graphics::ITexture2D* scratch);

  // Opening: erosion count times, then dilation count times; Closing the other way round. A count of 0 or
  // less draws nothing.
  static void Opening(Graphics::IDevice* device, int count, Graphics::IVertexArrayObject* quad,
                      Graphics::IShaderProgram* dilationFirst, Graphics::IShaderProgram* dilationSecond,
                      Graphics::IShaderProgram* erosionFirst, Graphics::IShaderProgram* erosionSecond,
                      Graphics::ITexture2D* texture, const Math::CVector2<float>& inverseSize,
                      Graphics::ITexture2D* scratch);
  static void Closing(Graphics::IDevice* device, int count, Graphics::IVertexArrayObject* quad,
                      Graphics::IShaderProgram* dilationFirst, Graphics::IShaderProgram* dilationSecond,
                      Graphics::IShaderProgram* erosionFirst, Graphics::IShaderProgram* erosionSecond,
                      Graphics::ITexture2D* texture, const Math::CVector2<float>& inverseSize,
                      Graphics::ITexture2D* scratch);

  // One thinning iteration: texture -> scratch with "uSubiteration" 0.0, scratch -> texture with 1.0, both
  // with "uInvTextureDimensions" = inverseSize and nearest sampling.
  static void ZhangLineThinning(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad,
                                Graphics::IShaderProgram* program, Graphics::ITexture2D* texture,
                                const Math::CVector2<float>& inverseSize, Graphics::ITexture2D* scratch);
};

}  // namespace QV::Shaders
