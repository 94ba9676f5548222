// The transparency mask drawn into one channel of a layer: the enabled submasks directly, or, when they
// are combined, through the combined texture made once and kept until a change makes it stale.

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"

int PigmoraGraphicsController::EnabledSubmaskCount() { return m_transparencyMask.EnabledSubmaskCount(); }

void PigmoraGraphicsController::RenderTransparencyMask(int levelCode, ITexture2D* target, bool blueChannel,
                                                       const CMatrix4<float>& matrix) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || target == nullptr) return;
  auto& mask = m_transparencyMask;
  const int enabled = mask.EnabledSubmaskCount();
  if (enabled == 0) return;
  ITexture2D* input = mask.Input().Enabled() ? m_inputFrames[static_cast<std::size_t>(m_currentInputFrame)].texture
                                             : nullptr;
  ITexture2D* segmentation = mask.Segmentation().Enabled() ? mask.Segmentation().Texture() : nullptr;
  ITexture2D* second = mask.SecondMask().Enabled() ? mask.SecondMask().Texture() : nullptr;
  // The inputs in the order input, segmentation, second mask, without gaps.
  ITexture2D* inputs[3] = {nullptr, nullptr, nullptr};
  int count = 0;
  for (ITexture2D* texture : {input, segmentation, second})
    if (texture != nullptr) inputs[count++] = texture;

  if (!mask.CombineSubmasks() || enabled == 1) {
    TransparencyMaskPass(levelCode, input != nullptr, {inputs[0], inputs[1], inputs[2]}, target, blueChannel, matrix);
    return;
  }
  ITexture2D*& combined = mask.CombinedTexture();
  if (combined == nullptr && !m_levelSizes.empty()) {
    // Made between frames of rendering: the device's texture creation must not fall inside a pass.
    device->EndRendering(false);
    // Four channels: the combination is written into all of them, so that the pass that draws it reads it
    // from red like any single submask (a one-channel texture would lose the alpha it is written into).
    combined = device->Texture()->CreateTexture2D(m_levelSizes[0].x, m_levelSizes[0].y, EPixelFormat::RGBA8, false,
                                                  EStorageMode::Shared);
    device->BeginRendering();
    if (combined == nullptr) {
      CLog::Line("PigmoraGraphicsController: no combined transparency mask could be made");
      return;
    }
    // Cleared to transparent black, then the enabled submasks into its alpha.
    TransparencyMaskPass(levelCode, input != nullptr, {inputs[0], inputs[1], inputs[2]}, combined, false, matrix, true);
  }
  if (combined != nullptr) TransparencyMaskPass(levelCode, false, {combined}, target, blueChannel, matrix);
}

void PigmoraGraphicsController::TransparencyMaskPass(int levelCode, bool alphaFamily,
                                                     std::initializer_list<ITexture2D*> inputs, ITexture2D* target,
                                                     bool blueChannel, const CMatrix4<float>& matrix, bool clear) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || target == nullptr) return;
  ITexture2D* bound[3] = {nullptr, nullptr, nullptr};
  int count = 0;
  for (ITexture2D* texture : inputs)
    if (texture != nullptr && count < 3) bound[count++] = texture;
  if (count == 0) return;
  EProgramSlot slot;
  int index = 0;
  if (alphaFamily) {
    slot = EProgramSlot::SubmaskAlpha;
    index = count - 1;
  } else if (count == 1) {
    slot = EProgramSlot::Submask;
  } else if (count == 2) {
    slot = EProgramSlot::SubmaskPair;
  } else {
    // The red family has no program for three inputs; the alpha family's reads the same textures.
    slot = EProgramSlot::SubmaskAlpha;
    index = 2;
  }
  IShaderProgram* program = Program(slot, index);
  const std::string name = SlotPassName(slot, index);
  if (program == nullptr) {
    CLog::Format("PigmoraGraphicsController: the %s pass is skipped: its program was not made", name.c_str());
    return;
  }
  const CMatrix4<float>& fullScreen = device->FullScreenQuadModelViewProjectionMatrix();
  program->UniformMatrix4f("uModelViewProjectionMatrix", levelCode == kFeatures ? fullScreen : matrix);
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", m_transparencyMask.TextureTransform());
  sColorMask channel;
  if (target != m_transparencyMask.CombinedTexture()) {
    channel.red = channel.green = false;
    channel.blue = blueChannel;
    channel.alpha = !blueChannel;
  }
  program->ColorMask(channel);
  const auto& linear = QV::Shaders::CRender::LinearTemplate();
  DrawPassWith(device, program, name, target, {{bound[0], &linear}, {bound[1], &linear}, {bound[2], &linear}}, clear);
  program->UniformMatrix4f("uModelViewProjectionMatrix", fullScreen);
}
