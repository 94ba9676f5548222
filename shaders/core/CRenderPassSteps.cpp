#include "shaders/core/CRenderPassSteps.h"

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CRenderBasicPasses.h"

namespace QV::Shaders::RenderPassSteps {

using QV::Foundation::CLog;
using namespace QV::Graphics;

bool Refused(const char* driver, std::initializer_list<const void*> objects) {
  for (const void* object : objects) {
    if (object == nullptr) {
      CLog::Format("%s: a device, program, quad or texture is missing; nothing drawn", driver);
      return true;
    }
  }
  return false;
}

bool ReadsItsTarget(const char* driver, const ITexture2D* source, const ITexture2D* destination) {
  if (source != destination) return false;
  CLog::Format("%s: a pass would read the texture it writes; nothing drawn", driver);
  return true;
}

bool WritesEveryTexel(const IShaderProgram* program) {
  if (program == nullptr) return false;
  const sBlending& blending = program->Blending();
  const sColorMask& mask = blending.colorMask;
  return !blending.enable && mask.red && mask.green && mask.blue && mask.alpha;
}

void BeginPass(IDevice* device, const ITexture2D* destination, bool clear) {
  device->BeginRenderPass(sRenderPassDescriptor::Color(destination, clear, gBlack));
}

void Pass(IDevice* device, const ITexture2D* source, const ITexture2D* destination, const CTextureTemplate& sampling,
          bool clear) {
  BeginPass(device, destination, clear);
  device->Bind(0, source, sampling, ETextureUnitType::Fragment);
}

void Draw(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad) {
  device->Draw(program, quad, EMode::TriangleStrip);
}

}  // namespace QV::Shaders::RenderPassSteps
