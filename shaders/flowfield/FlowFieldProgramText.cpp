#include "shaders/flowfield/FlowFieldProgramText.h"

#include "graphics/IDevice.h"
#include "shaders/core/CRenderBasicPasses.h"

namespace QV::Shaders::FlowFieldText {

using QV::Graphics::CSource;

const char kNoiseUniforms[] = "uniform vec2 uNoiseScale;\nuniform vec2 uNoiseTranslate;\n";

CSource PositionAndNoiseCoordinate(bool centred) {
  CSource text;
  text << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
       << "    vec2 textureCenter = (0.5 * gl_Position.xy) + 0.5;\n";
  if (centred)
    text << "    vTexture0 = (uNoiseScale * textureCenter) + (0.5 - (0.5 * uNoiseScale)) + uNoiseTranslate;\n";
  else
    text << "    vTexture0 = (uNoiseScale * textureCenter) + uNoiseTranslate;\n";
  return text;
}

}  // namespace QV::Shaders::FlowFieldText
