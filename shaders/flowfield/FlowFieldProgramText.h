#pragma once

// Text pieces and pass steps the flow-field generators and drivers share (not part of CShaderPrograms).

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "graphics/IDevice.h"

namespace QV::Shaders::FlowFieldText {

// The vertex uniforms of the noise coordinate after the matrix (which OpenQuadVertexStage writes):
// uNoiseScale, uNoiseTranslate.
extern const char kNoiseUniforms[];

// "vec2 textureCenter" from the clip position, then the noise coordinate vTexture0 = uNoiseScale * centre
// + uNoiseTranslate, scaled about the image's centre (0.5) when centred, else about its origin.
QV::Graphics::CSource PositionAndNoiseCoordinate(bool centred);

// Binds texture with sampling to a fragment texture unit of the device.
inline void Bind(QV::Graphics::IDevice* device, unsigned unit, const QV::Graphics::ITexture2D* texture,
                 const QV::Graphics::CTextureTemplate& sampling) {
  device->Bind(unit, texture, sampling, QV::Graphics::ETextureUnitType::Fragment);
}

}  // namespace QV::Shaders::FlowFieldText
