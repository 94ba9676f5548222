// One frame of the painting: its decisions, style modes 1 and 2, the input steps of style mode 0, the
// finish; and the off-screen render into an image.

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "app/renderer/ColorGraphicsController.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraSmoothingPrograms.h"
#include "app/signature/EngineNames.h"
#include "foundation/CImage.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "math/CConstants.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "shaders/core/CRenderPassSteps.h"
#include "shaders/core/QVRender.h"

using QV::Shaders::CRender;

namespace {

CVector2<float> InverseSize(const ITexture2D* texture) {
  return CVector2<float>(1.0f / float(texture->Width()), 1.0f / float(texture->Height()));
}

CVector2<float> TextureSize(const ITexture2D* texture) {
  return CVector2<float>(float(texture->Width()), float(texture->Height()));
}

// The turn (and mirror) that shows a frame stored in the given orientation upright on the screen's
// full-screen quad: the mirrored forms are mirrored left to right first.
CMatrix4<float> ShownUpright(int orientation) {
  using QV::Foundation::EImageOrientation;
  const auto value = static_cast<EImageOrientation>(orientation);
  CMatrix4<float> turn;
  const float quarter = float(QV::Math::CConstants::HalfPI);
  switch (value) {
    case EImageOrientation::Down:
    case EImageOrientation::DownMirrored: turn.RotateZ(2.0f * quarter); break;
    case EImageOrientation::Left:
    case EImageOrientation::LeftMirrored: turn.RotateZ(quarter); break;
    case EImageOrientation::Right:
    case EImageOrientation::RightMirrored: turn.RotateZ(-quarter); break;
    default: break;
  }
  if (value == EImageOrientation::UpMirrored || value == EImageOrientation::DownMirrored ||
      value == EImageOrientation::LeftMirrored || value == EImageOrientation::RightMirrored) {
    CMatrix4<float> mirror;
    mirror.Scale(-1.0f, 1.0f, 1.0f);
    turn = turn * mirror;
  }
  return turn;
}

}  // namespace

bool PigmoraGraphicsController::DrawPass(IDevice* device, IShaderProgram* program, const char* what,
                                         ITexture2D* target, std::initializer_list<ITexture2D*> inputs,
                                         const CTextureTemplate& sampling, bool clear) {
  std::vector<sPassInput> list;
  for (ITexture2D* input : inputs) list.push_back({input, &sampling});
  switch (list.size()) {
    case 0: return DrawPassWith(device, program, what, target, {}, clear);
    case 1: return DrawPassWith(device, program, what, target, {list[0]}, clear);
    case 2: return DrawPassWith(device, program, what, target, {list[0], list[1]}, clear);
    case 3: return DrawPassWith(device, program, what, target, {list[0], list[1], list[2]}, clear);
    default: return DrawPassWith(device, program, what, target, {list[0], list[1], list[2], list[3]}, clear);
  }
}

bool PigmoraGraphicsController::DrawPassWith(IDevice* device, IShaderProgram* program, const std::string& what,
                                             ITexture2D* target, std::initializer_list<sPassInput> inputs,
                                             bool clear) {
  if (device == nullptr || program == nullptr || target == nullptr || m_quadVertexArray == nullptr) {
    CLog::Format("PigmoraGraphicsController: the %s pass is skipped: %s", what.c_str(),
                 program == nullptr ? "its program was not made" : "it has no target");
    return false;
  }
  if (m_passLog != nullptr) m_passLog->push_back({what, target});
  device->BeginRenderPass(sRenderPassDescriptor::Color(target, clear, QV::Shaders::gBlack));
  unsigned unit = 0;
  for (const sPassInput& input : inputs) {
    if (input.texture != nullptr) device->Bind(unit, input.texture, *input.sampling, ETextureUnitType::Fragment);
    ++unit;
  }
  device->Draw(program, m_quadVertexArray, EMode::TriangleStrip);
  return true;
}

bool PigmoraGraphicsController::NeedsClear(const IShaderProgram* program, bool fullScreen) {
  return !(fullScreen && QV::Shaders::RenderPassSteps::WritesEveryTexel(program));
}

ITexture2D* PigmoraGraphicsController::OtherOutput() const {
  // The texture of the pair that is not current; when the current texture is not one of the pair, the one
  // that was not written last.
  ITexture2D* first = OutputPairTexture(0);
  ITexture2D* second = OutputPairTexture(1);
  if (m_outputTexture == first) return second;
  if (m_outputTexture == second) return first;
  return m_lastOutput == 0 ? second : first;
}

void PigmoraGraphicsController::ConvertInput(IDevice* device, ITexture2D* target) {
  ITexture2D* input = m_inputFrames[static_cast<std::size_t>(m_currentInputFrame)].texture;
  if (m_displayP3 == 0 || m_displayP3 == 1) {
    const EProgramSlot slot = m_displayP3 == 0 ? EProgramSlot::Scale : EProgramSlot::ScaleNonlinearY;
    DrawPass(device, Program(slot), "input conversion", target, {input}, Linear());
  } else {
    // An unknown colour space converts nothing: the target is only cleared.
    device->BeginRenderPass(sRenderPassDescriptor::Color(target, true, QV::Shaders::gBlack));
  }
  m_outputTexture = target;
}

void PigmoraGraphicsController::OutputAndFinish(IDevice* device, bool recording, bool present, bool directPresent) {
  if (directPresent) {
    if (device->BeginPresentationFramebufferRenderPass(true, QV::Shaders::gBlack)) {
      device->ScissorRect(m_fittedViewport);
      device->Viewport(m_fittedViewport);
      IShaderProgram* program = Program(EProgramSlot::PassThruScreen);
      if (program != nullptr && m_quadVertexArray != nullptr) {
        device->Bind(0, m_outputTexture, Linear(), ETextureUnitType::Fragment);
        device->Draw(program, m_quadVertexArray, EMode::TriangleStrip);
      } else {
        CLog::Line("PigmoraGraphicsController: the screen pass is skipped: its program was not made");
      }
    }
    return;
  }
  ITexture2D* target = OtherOutput();
  const EProgramSlot outputSlot = m_renderingOffscreen ? EProgramSlot::FlippedCopy : EProgramSlot::PassThru;
  if (DrawPass(device, Program(outputSlot), "output", target, {m_outputTexture}, CRender::NearestTemplate())) {
    m_outputTexture = target;
    m_lastOutput = target == OutputPairTexture(0) ? 0 : 1;
  }
  FinishFrame(device, recording, present);
}

void PigmoraGraphicsController::Render() { RenderFrame(); }

void PigmoraGraphicsController::RenderFrame() {
  const sInputFrame& input = m_inputFrames[static_cast<std::size_t>(m_currentInputFrame)];
  if (input.texture == nullptr || !m_needsUpdate) return;
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::RenderFrame: no current device; no frame");
  if (device == nullptr) return;
  device->Set();
  device->MultibufferingStart();

  bool repeat = m_repeatLastPainting && m_recordingMode == kRecordingVideoAsset && !m_uniformsDirty;
  m_repeatLastPainting = false;
  const sShaderSetsSizes sizes = SizesRecord();
  if (ShaderSetsNeedRebuild(sizes, m_displayP3)) {
    repeat = false;
    m_shaderSets.SetSizes(sizes);
    RebuildShaderPrograms();
  }
  if (m_uniformsDirty) UpdateInputTransforms();
  CreateCacheTextures();
  CreateWorkingTextures();

  bool present = true;
  if (m_renderTarget != kTargetView && m_recordingMode == kRecordingIdle)
    present = m_recordingFrameInterval != 0 && m_frameRate.Count() % unsigned(m_recordingFrameInterval) == 0;
  const bool directPresent =
      m_workingAtViewSize && m_recordingMode == kRecordingIdle && m_renderTarget != kTargetOffscreen;
  const bool recording = m_recordingMode != kRecordingIdle;

  bool handOn = false;
  if (recording) {
    m_outputFrameReady = true;
    handOn = m_framesToSkip >= 0;
    if (m_framesToSkip < 0)
      ++m_framesToSkip;
    else if (m_framesToSkip == 0)
      m_framesToSkip = 4;
    if (m_frameIndex == -1) {
      m_recordingStartTime = input.time;
      m_frameTimes.fill(input.time);
    }
    m_frameIndex = (m_frameIndex + 1) % 6;
    m_readFrameIndex = (m_readFrameIndex + 1) % 4;
  }

  m_needsUpdate = false;
  // Anything but a cached redraw from textures still there may redraw what a cached redraw starts from.
  if (m_styleMode != kStylePainting || m_outputMode != kOutputCachedPainting || m_texturesDeleted)
    ++m_workingGeneration;
  m_fineScaleChangePending = false;
  device->BeginRendering();

  if (repeat) {
    // The last painting again, as a movie's ring is flushed: only its recording.
    FinishFrame(device, recording, present);
  } else if (OutputPairTexture(0) == nullptr || OutputPairTexture(1) == nullptr || m_levelTextures[0] == nullptr) {
    CLog::Line("PigmoraGraphicsController::RenderFrame: the working textures could not be made; no frame");
  } else if (m_styleMode == kStyleColorPreLayer) {
    ConvertInput(device, OutputPairTexture(0));
    if (m_colorGraphicsController->Enabled() &&
        (m_colorGraphicsControllerRenderPosition == 0 || m_colorGraphicsControllerRenderPosition == 2) &&
        m_colorGraphicsController->Render(device, QV::Shaders::gBlack, OutputPairTexture(0), OutputPairTexture(1)))
      m_outputTexture = OutputPairTexture(1);
    ITexture2D* target = OtherOutput();
    if (DrawPass(device, Program(EProgramSlot::PassThruOpaque), "opaque", target, {m_outputTexture},
                 CRender::NearestTemplate()))
      m_outputTexture = target;
    OutputAndFinish(device, recording, present, directPresent);
  } else if (m_styleMode == kStylePainting) {
    const bool cachedKind = m_outputMode == kOutputCachedPainting || m_outputMode == kOutputCachedLayers;
    if (m_outputMode == kOutputFull || m_outputMode == kOutputImage || (m_texturesDeleted && cachedKind)) {
      m_texturesDeleted = false;
      const float x = m_smoothingPrograms->Parameters().downsampleIndex;
      const int n = static_cast<int>(std::floor(x));
      ITexture2D* level0 = m_levelTextures[0];
      ITexture2D* target = n == 0 && x > 0.0f ? OutputPairTexture(0) : level0;
      ConvertInput(device, target);
      // Without its programs the reduction is skipped (and logged): the converted input stays current.
      if (x > 0.0f && ReduceInputDetail(device, Program(EProgramSlot::DownsampleSmoothing, 0),
                                        Program(EProgramSlot::DownsampleSmoothing, 1), target)) {
        if (n > 0) {
          const int top = std::min(n, 4);
          // Our bicubic program places its taps in the source's texels: it takes the source's size.
          for (int i = top; i >= 2; --i)
            CRender::BicubicUpsample(device, Program(EProgramSlot::Bicubic), m_quadVertexArray,
                                     m_levelTextures[std::size_t(i)], InverseSize(m_levelTextures[std::size_t(i)]),
                                     TextureSize(m_levelTextures[std::size_t(i)]), m_levelTextures[std::size_t(i - 1)]);
          CRender::BicubicUpsample(device, Program(EProgramSlot::BicubicGrayAlpha), m_quadVertexArray,
                                   m_levelTextures[1], InverseSize(m_levelTextures[1]), TextureSize(m_levelTextures[1]),
                                   level0);
        }
        m_outputTexture = level0;
      }
      // The optional pre-processing passes alternate between level texture 0 and output 0.
      auto other = [&]() { return m_outputTexture == level0 ? OutputPairTexture(0) : level0; };
      if (m_colorGraphicsController->Enabled() &&
          (m_colorGraphicsControllerRenderPosition == 0 || m_colorGraphicsControllerRenderPosition == 2)) {
        ITexture2D* next = other();
        if (m_colorGraphicsController->Render(device, QV::Shaders::gBlack, m_outputTexture, next)) m_outputTexture = next;
      }
      if (m_purple) {
        ITexture2D* next = other();
        if (DrawPass(device, Program(EProgramSlot::Purple), "purple", next, {m_outputTexture}, Linear()))
          m_outputTexture = next;
      }
      if (m_quantize) {
        ITexture2D* next = other();
        IShaderProgram* program = Program(EProgramSlot::GrayscaleQuantization);
        if (program != nullptr) program->Uniform1f("uQuantizationLevels", float(m_quantizationLevels));
        if (DrawPass(device, program, "quantization", next, {m_outputTexture}, Linear())) m_outputTexture = next;
      }
      if (m_outputTexture != level0) {
        if (DrawPass(device, Program(EProgramSlot::PassThru), "working copy", level0, {m_outputTexture},
                     CRender::NearestTemplate()))
          m_outputTexture = level0;
      }
    }
    RenderPainting(device, recording, present, directPresent);
  } else {
    // Style mode 2, and any unknown mode: the photo as it is.
    ITexture2D* input = m_inputFrames[static_cast<std::size_t>(m_currentInputFrame)].texture;
    if (DrawPass(device, Program(EProgramSlot::PassThruTextureMatrix), "input", OutputPairTexture(0), {input},
                 Linear())) {
      m_outputTexture = OutputPairTexture(0);
      m_lastOutput = 0;
    }
    OutputAndFinish(device, recording, present, directPresent);
  }

  if (present) device->Present();
  device->MultibufferingEnd();
  device->EndRendering(false);
  if (handOn) RecordFrame();
  m_frameRate.Update();
}

bool PigmoraGraphicsController::ReduceInputDetail(IDevice* device, IShaderProgram* first, IShaderProgram* second,
                                                  ITexture2D* convertedInput) {
  const float x = m_smoothingPrograms->Parameters().downsampleIndex;
  const int n = std::min(static_cast<int>(std::floor(x)), 4);
  IShaderProgram* down0 = Program(EProgramSlot::Smoothing, 0);
  IShaderProgram* down1 = Program(EProgramSlot::Smoothing, 1);
  ITexture2D* temporary = m_textureLists.size() > std::size_t(n) && m_textureLists[std::size_t(n)].size() > 1
                              ? m_textureLists[std::size_t(n)][1]
                              : nullptr;
  const bool smooth = x - float(n) > 0.0f;
  // Everything is checked first, so that the levels are either all written or left alone.
  if ((n > 0 && (down0 == nullptr || down1 == nullptr)) ||
      (smooth && (first == nullptr || second == nullptr || temporary == nullptr))) {
    CLog::Line("PigmoraGraphicsController: the input is not reduced: its smoothing programs were not made");
    return false;
  }
  if (n > 0) {
    CRender::GaussianDownsample(device, down0, down1, m_quadVertexArray, convertedInput, m_downsampleTextures[0],
                                m_levelTexelSizes[0], m_levelTextures[1]);
    for (int i = 1; i < n; ++i)
      CRender::GaussianDownsample(device, down0, down1, m_quadVertexArray, m_levelTextures[std::size_t(i)],
                                  m_downsampleTextures[std::size_t(i)], m_levelTexelSizes[std::size_t(i)],
                                  m_levelTextures[std::size_t(i + 1)]);
  }
  if (smooth) {
    ITexture2D* level = n == 0 ? convertedInput : m_levelTextures[std::size_t(n)];
    first->Uniform1f("uInvTextureDimension", m_levelTexelSizes[std::size_t(n)].y);
    DrawPass(device, first, "detail smoothing", temporary, {level}, Linear());
    second->Uniform1f("uInvTextureDimension", m_levelTexelSizes[std::size_t(n)].x);
    DrawPass(device, second, "detail smoothing", m_levelTextures[std::size_t(n)], {temporary}, Linear());
  }
  return true;
}

void PigmoraGraphicsController::FinishFrame(IDevice* device, bool recording, bool present) {
  if (recording) {
    m_frameTimes[static_cast<std::size_t>(m_frameIndex)] =
        m_inputFrames[static_cast<std::size_t>(m_currentInputFrame)].time;
    ITexture2D* target =
        m_readFrameIndex >= 0 ? m_outputFrameTextures[static_cast<std::size_t>(m_readFrameIndex)] : nullptr;
    if (target != nullptr && m_outputTexture != nullptr) {
      if (target->Width() == m_outputTexture->Width() && target->Height() == m_outputTexture->Height())
        DrawPass(device, Program(EProgramSlot::ScaleExpression), "recording", target, {m_outputTexture}, Linear());
      else
        CRender::LanczosUpsample(device, Program(EProgramSlot::LanczosUpsampling),
                                 Program(EProgramSlot::LanczosUpsamplingTextureMatrix), m_quadVertexArray,
                                 m_outputTexture, InverseSize(m_outputTexture), TextureSize(m_outputTexture),
                                 m_scaledOutputTexture, target);
    }
  }
  if (present && device->BeginPresentationFramebufferRenderPass(true, QV::Shaders::gBlack)) {
    device->Viewport(m_viewport);
    IShaderProgram* copy = Program(EProgramSlot::Copy);
    if (copy != nullptr && m_quadVertexArray != nullptr && m_outputTexture != nullptr) {
      CMatrix4<float> rotation;
      rotation.RotateZ(m_outputRotation);
      if (recording && m_recordingMode == kRecordingVideoAsset)
        rotation = rotation * ShownUpright(m_assetFrameShownOrientation);
      copy->UniformMatrix4f("uModelViewProjectionMatrix", device->FullScreenQuadModelViewProjectionMatrix() * rotation);
      device->Bind(0, m_outputTexture, Linear(), ETextureUnitType::Fragment);
      device->Draw(copy, m_quadVertexArray, EMode::TriangleStrip);
    }
  }
}

bool PigmoraGraphicsController::RecordFrame() { return DeliverRecordedFrame(); }

void PigmoraGraphicsController::UpdateInputTransforms() {
  m_needsUpdate = true;
  m_uniformsDirty = false;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  const CMTime time = m_inputFrames[static_cast<std::size_t>(m_currentInputFrame)].time;
  CMatrix4<float> base;
  if (m_recordingMirrored) {
    base = device->FullScreenQuadModelViewProjectionMatrix();
  } else if (m_recordingMode == kRecordingRealTime) {
    base = device->OrthographicMatrixf(1, 0, 0, 1, -1, 1);
  } else if (time.IsZero()) {
    base = device->FullScreenQuadModelViewProjectionMatrix();
  } else if (m_renderTarget == kTargetView) {
    base = device->OrthographicMatrixf(1, 0, 0, 1, -1, 1);
  } else if (time == m_inputTransformTime) {
    return;
  } else {
    m_inputTransformTime = time;
    base = m_recordingRotated ? device->OrthographicMatrixf(1, 0, 1, 0, -1, 1)
                              : device->FullScreenQuadModelViewProjectionMatrix();
  }
  CMatrix4<float> translate, flip;
  translate.Translate(0.0f, 1.0f, 0.0f);
  flip.Scale(1.0f, -1.0f, 1.0f);
  const CMatrix4<float> matrix = base * (m_zoomTransform * translate * flip);
  for (EProgramSlot s : {EProgramSlot::Scale, EProgramSlot::ScaleNonlinearY, EProgramSlot::PassThruTextureMatrix})
    if (IShaderProgram* program = Program(s)) program->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
}

bool PigmoraGraphicsController::DirectToScreenOutputAllowed() {
  // The toolkit's reported version stands in for the system version here (see DesktopFacts). Only the
  // 17.0 releases refuse direct output.
  return tk::DesktopFacts::kToolkitMajorVersion != 17;
}

bool PigmoraGraphicsController::SetDirectToScreenOutput(bool direct) {
  if (!DirectToScreenOutputAllowed()) return false;
  m_directToScreenOutput = direct;
  return true;
}

void PigmoraGraphicsController::RecreatePresentationFramebuffer() {
  if (IDevice* device = IDevice::Instance()) device->RecreatePresentationFramebuffer();
  m_needsReconfigure = true;
}

bool PigmoraGraphicsController::PrepareTransparentVignette(bool forPixelBuffer) {
  QV::Shaders::CColorAdjustments& stage = m_colorAdjustments[1];
  if (!stage.UseVignette()) return false;
  // Without the transparent vignette the colour stays as the stage has it; the transparent form is chosen
  // only by exports that ask for it, and none does yet.
  m_savedVignetteColor = QV::Math::CVector3<float>(stage.VignetteColor.x, stage.VignetteColor.y,
                                                   stage.VignetteColor.z);
  return m_transparentVignette && !forPixelBuffer;
}

void PigmoraGraphicsController::RestoreVignetteColor() {}

CImage PigmoraGraphicsController::RenderToImage(int width, int height) {
  if (m_inputFrames[0].texture == nullptr || m_recordingMode != kRecordingIdle) return {};
  if (width < 1 || height < 1 || width > int(CImage::kMaximumSide) || height > int(CImage::kMaximumSide)) {
    CLog::Format("PigmoraGraphicsController::RenderToImage: refused a size of %d x %d", width, height);
    return {};
  }
  const bool hasAlpha = PrepareTransparentVignette(m_renderToPixelBuffer) || m_transparencyMask.SurfaceTransparent();
  // The view's geometry, put back afterwards (the off-screen set-up replaces its scaled size).
  const sFrameGeometry viewGeometry = m_frameGeometry;

  SwitchRenderTarget(kTargetOffscreen);
  // width x height is the image as it shows; the scaled size is kept as stored, so a turned image's
  // sides go in exchanged (the working size exchanges them back).
  const bool turned = m_orientation == 2 || m_orientation == 3 || m_orientation == 6 || m_orientation == 7;
  sFrameGeometry geometry = viewGeometry;
  geometry.scaledWidth = turned ? height : width;
  geometry.scaledHeight = turned ? width : height;
  Configure(geometry, m_trimLastColumn, m_orientation, m_displayP3, m_inputPixelLayout);
  m_needsReconfigure = false;
  m_needsUpdate = true;

  m_renderingOffscreen = true;
  RenderFrame();
  m_renderingOffscreen = false;

  m_renderTarget = kTargetView;
  m_needsReconfigure = true;
  m_uniformsDirty = true;
  RestoreVignetteColor();

  CImage image = ReadBackImage(hasAlpha);

  Configure(viewGeometry, m_trimLastColumn, m_orientation, m_displayP3, m_inputPixelLayout);
  m_needsReconfigure = false;
  m_needsUpdate = true;
  return image;
}

CImage PigmoraGraphicsController::ReadBackImage(bool hasAlpha) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || m_outputTexture == nullptr) return {};
  device->BeginRendering();
  device->PrepareTextureForReading(m_outputTexture);
  device->EndRendering(true);
  const int width = m_outputTexture->Width();
  const int height = m_outputTexture->Height();
  CImage image(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
  if (image.Empty() || image.BytesPerRow() > std::size_t(std::numeric_limits<int>::max())) return {};
  // The texels are read into the image's own rows and put in its channel order there.
  if (!CopyOutputFrame(0, image.Pixels(), int(image.BytesPerRow()))) return {};
  // The output pair is stored blue first; any other output texture red first.
  const bool blueFirst = m_outputTexture->PixelFormat() == QV::Graphics::EPixelFormat::BGRA8;
  for (int y = 0; y < height && (blueFirst || !hasAlpha); ++y) {
    std::uint8_t* row = image.Row(std::uint32_t(y));
    if (blueFirst)
      for (std::uint8_t* q = row; q != row + std::size_t(width) * 4; q += 4) std::swap(q[0], q[2]);
    if (!hasAlpha)
      for (std::uint8_t* q = row; q != row + std::size_t(width) * 4; q += 4) q[3] = 255;
  }
  image.SetColorSpace(m_displayP3 != 0 ? QV::Foundation::CColorSpaceName::DisplayP3
                                       : QV::Foundation::CColorSpaceName::SRGB);
  return image;
}

bool PigmoraGraphicsController::CopyOutputFrame(int mode, void* buffer, int bytesPerRow) {
  IDevice* device = IDevice::Instance();
  // While recording, mode 0 copies the ring's oldest finished frame rather than the current texture.
  ITexture2D* source = m_outputTexture;
  if (mode == 0 && m_outputFrameReady && m_readFrameIndex >= 0) {
    if (ITexture2D* ring = m_outputFrameTextures[static_cast<std::size_t>((m_readFrameIndex + 1) % 4)]) source = ring;
  }
  if (device == nullptr || source == nullptr || buffer == nullptr) return false;
  const int width = source->Width();
  const int height = source->Height();
  const int rowBytes = width * 4;
  if (bytesPerRow < rowBytes) {
    // Rows closer than a texel row would overlap one another: refuse rather than write past the rows.
    CLog::Format("PigmoraGraphicsController::CopyOutputFrame: rows of %d bytes cannot hold %d pixels", bytesPerRow,
                 width);
    return false;
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (mode == 1) {
    std::vector<std::uint8_t> temporary(std::size_t(rowBytes) * height);
    if (!device->ReadColorBuffer(source, 0, 0, width, height, temporary.data())) return false;
    for (int y = 0; y < height; ++y)
      std::memcpy(out + std::size_t(y) * bytesPerRow, &temporary[std::size_t(height - 1 - y) * rowBytes],
                  std::size_t(rowBytes));
    return true;
  }
  if (!device->ReadColorBuffer(source, 0, 0, width, height, out)) return false;
  if (bytesPerRow > rowBytes)
    for (int y = height - 1; y > 0; --y)
      std::memmove(out + std::size_t(y) * bytesPerRow, out + std::size_t(y) * rowBytes, std::size_t(rowBytes));
  return true;
}
