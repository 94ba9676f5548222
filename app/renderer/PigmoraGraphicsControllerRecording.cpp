// Real-time recording of the painting: the recorder's frame source, the ring of output-frame textures the
// frame loop fills, the frame times and the start and stop of a recording.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "foundation/QVRealTimeVideoRecorder.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"

using QV::Foundation::QVAudioSampleBuffer;
using QV::Foundation::QVRealTimeVideoRecorder;
using QV::Foundation::QVRealTimeVideoRecorderFrame;
using QV::Foundation::QVRecorderTime;

namespace {

QVRecorderTime RecorderTime(const CMTime& time) {
  return time.IsValid() ? QVRecorderTime::Make(time.value, time.timescale) : QVRecorderTime::Sentinel();
}

}  // namespace

// The recorder's frame source: the controller's output frame three frames behind the newest, at its
// smoothed time. Called from the recorder within RecordFrame, on the render queue.
class QVFramebufferFrame : public QVRealTimeVideoRecorderFrame {
public:
  QVFramebufferFrame(PigmoraGraphicsController* controller, int width, int height)
      : m_pigmoraGraphicsController(controller), m_width(width), m_height(height) {}

  bool sample(std::uint8_t* buffer, unsigned long bytesPerRow) override {
    return m_pigmoraGraphicsController->CopyRecordingFrame(buffer, long(bytesPerRow), m_width, m_height);
  }
  bool sampleTime(QVRecorderTime* time) override {
    *time = RecorderTime(m_pigmoraGraphicsController->OutputFrameTime(true));
    return true;
  }
  QVRecorderTime startTime() override { return RecorderTime(m_pigmoraGraphicsController->m_recordingStartTime); }

private:
  PigmoraGraphicsController* m_pigmoraGraphicsController;  // not owned
  int m_width;
  int m_height;
};

struct PigmoraGraphicsController::sRealTimeRecorder::sObjects {
  std::unique_ptr<QVRealTimeVideoRecorder> recorder;
  std::shared_ptr<QVFramebufferFrame> recorderFrame;
};

PigmoraGraphicsController::sRealTimeRecorder::~sRealTimeRecorder() { delete objects; }

bool PigmoraGraphicsController::StartRealTimeRecording(int orientation, bool audio) {
  if (m_recordingMode != kRecordingIdle) {
    CLog::Line("PigmoraGraphicsController::StartRealTimeRecording: a recording runs already");
    return false;
  }
  int w = 0, h = 0;
  if (m_workingAtViewSize) {
    w = m_fittedViewport.z;
    h = m_fittedViewport.w;
  } else if (!m_levelSizes.empty()) {
    w = m_levelSizes[0].x;
    h = m_levelSizes[0].y;
  }
  if (m_recordingRotated) std::swap(w, h);
  if (w < 2 || h < 2) {
    CLog::Format("PigmoraGraphicsController::StartRealTimeRecording: no image to record (%d x %d)", w, h);
    return false;
  }
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::StartRealTimeRecording: no current device");
  if (device == nullptr) return false;

  if (m_realTimeRecorder.objects == nullptr) m_realTimeRecorder.objects = new sRealTimeRecorder::sObjects;
  auto& objects = *m_realTimeRecorder.objects;
  if (objects.recorder == nullptr) objects.recorder = std::make_unique<QVRealTimeVideoRecorder>();
  objects.recorder->setPreferredOutputSize({m_videoOutputSize.x, m_videoOutputSize.y});

  CMatrix4<float> mirror, toCentre, fromCentre, rotation;
  if (m_recordingMirrored) mirror.Scale(-1.0f, 1.0f, 1.0f);
  toCentre.Translate(0.5f, 0.5f, 0.0f);
  fromCentre.Translate(-0.5f, -0.5f, 0.0f);
  constexpr float kHalfPi = 1.57079632679489662f;
  switch (orientation) {
    case 0: rotation.RotateZ(kHalfPi); break;
    case 1: rotation.RotateZ(-kHalfPi); break;
    case 2: break;
    default: rotation.RotateZ(2.0f * kHalfPi); break;
  }
  const CMatrix4<float> matrix = toCentre * rotation * mirror * fromCentre;
  device->Set();
  for (EProgramSlot slot : {EProgramSlot::ScaleExpression, EProgramSlot::LanczosUpsamplingTextureMatrix})
    if (IShaderProgram* program = Program(slot)) program->UniformMatrix4f("uModelViewProjectionTextureMatrix", matrix);

  objects.recorderFrame = std::make_shared<QVFramebufferFrame>(this, w, h);
  objects.recorder->start(w, h, nullptr, objects.recorderFrame, audio, nullptr);
  if (!objects.recorder->started()) {
    // The recorder has stopped itself; nothing of the recording stays.
    objects.recorderFrame.reset();
    return false;
  }

  SwitchRenderTarget(kTargetRecording);
  SetUpRecordingFrames(kRecordingRealTime, w, h, w, h);
  m_needsUpdate = false;
  return true;
}

std::string PigmoraGraphicsController::StopRealTimeRecording() {
  if (m_recordingMode != kRecordingRealTime || m_realTimeRecorder.objects == nullptr) return {};
  auto& objects = *m_realTimeRecorder.objects;
  objects.recorder->stop();
  SwitchRenderTarget(kTargetView);
  objects.recorderFrame.reset();
  EndRecordingFrames();
  return objects.recorder->filename();
}

void PigmoraGraphicsController::RecordAudio(const float* samples, int frameCount, int channels, int sampleRate,
                                            CMTime time) {
  if (m_recordingMode != kRecordingRealTime || m_realTimeRecorder.objects == nullptr) return;
  QVAudioSampleBuffer buffer;
  buffer.samples = samples;
  buffer.frameCount = frameCount;
  buffer.channels = channels;
  buffer.sampleRate = sampleRate;
  buffer.presentationTime = RecorderTime(time);
  m_realTimeRecorder.objects->recorder->recordAudio(buffer);
}

void PigmoraGraphicsController::SetVideoOutputSize(double width, double height) {
  m_videoOutputSize = QV::Math::CVector2<double>(width, height);
}

bool PigmoraGraphicsController::DeliverRecordedFrame() {
  if (m_recordingMode == kRecordingRealTime) {
    if (m_realTimeRecorder.objects != nullptr) m_realTimeRecorder.objects->recorder->recordFrame();
    return true;
  }
  if (m_recordingMode != kRecordingVideoAsset) return false;
  if (m_recordingBuffer == nullptr || m_recordingBufferTime == nullptr) return false;
  // The frame three ring entries behind the newest, with its own time.
  const ITexture2D* ring = m_readFrameIndex >= 0
                               ? m_outputFrameTextures[static_cast<std::size_t>((m_readFrameIndex + 1) % 4)]
                               : nullptr;
  if (ring == nullptr) return false;
  if (!CopyRecordingFrame(m_recordingBuffer, long(m_recordingBytesPerRow), ring->Width(), ring->Height()))
    return false;
  *m_recordingBufferTime = OutputFrameTime(false);
  return true;
}

bool PigmoraGraphicsController::BeginAssetRecording() {
  if (m_recordingMode != kRecordingIdle) return false;
  m_recordingMode = kRecordingVideoAsset;
  m_savedZoomScale = m_zoomScale;
  SetZoomScale(1.0f);
  // Each frame of a movie is painted in full, as an image: nothing is kept for the view's cached redraws
  // (no cache textures, no copies into them, no layer made only to be cached), and a cached kind the view
  // was left in cannot give every frame the last still's painting.
  m_savedOutputMode = m_outputMode;
  m_outputMode = kOutputImage;
  SwitchRenderTarget(kTargetOffscreen);
  m_frameRate.Reset();
  m_recordingFrameInterval = 1;
  m_lastAssetFramePicture.clear();
  return true;
}

bool PigmoraGraphicsController::EndAssetRecording() {
  if (m_recordingMode != kRecordingVideoAsset) return false;
  SetZoomScale(m_savedZoomScale);
  m_savedZoomScale = 1.0f;
  m_outputMode = m_savedOutputMode;
  EndRecordingFrames();
  if (m_renderTarget == kTargetOffscreen) m_needsReconfigure = true;
  m_renderTarget = kTargetView;
  m_uniformsDirty = true;
  m_recordingFrameInterval = 0;
  m_recordingBuffer = nullptr;
  m_recordingBufferTime = nullptr;
  m_lastAssetFramePicture = {};
  m_assetFrameShownOrientation = 0;
  return true;
}

bool PigmoraGraphicsController::RenderAssetFrame(int inputWidth, int inputHeight, int regionWidth, int regionHeight,
                                                 int regionX, int regionY, int outputWidth, int outputHeight,
                                                 int scaledWidth, int scaledHeight, int orientation,
                                                 int cameraViewportOrientation, const void* pixels, CMTime pixelTime,
                                                 long bytesPerRow, void* buffer, CMTime* bufferTime) {
  return RenderAssetFrame({.inputWidth = inputWidth,
                           .inputHeight = inputHeight,
                           .regionWidth = regionWidth,
                           .regionHeight = regionHeight,
                           .regionX = regionX,
                           .regionY = regionY,
                           .outputWidth = outputWidth,
                           .outputHeight = outputHeight,
                           .scaledWidth = scaledWidth,
                           .scaledHeight = scaledHeight,
                           .orientation = orientation,
                           .cameraViewportOrientation = cameraViewportOrientation,
                           .pixels = pixels,
                           .pixelTime = pixelTime,
                           .bytesPerRow = bytesPerRow,
                           .buffer = buffer,
                           .bufferTime = bufferTime});
}

bool PigmoraGraphicsController::RenderAssetFrame(const sAssetFrameRequest& request) {
  const int outputWidth = request.outputWidth, outputHeight = request.outputHeight;
  const int scaledWidth = request.scaledWidth, scaledHeight = request.scaledHeight;
  const void* const pixels = request.pixels;
  const long bytesPerRow = request.bytesPerRow;
  void* const buffer = request.buffer;
  CMTime* const bufferTime = request.bufferTime;
  if (m_recordingMode != kRecordingVideoAsset) return false;
  if (buffer == nullptr || bufferTime == nullptr || bytesPerRow < long(scaledWidth) * 4) {
    CLog::Line("PigmoraGraphicsController::RenderAssetFrame: refused a frame without a buffer large enough");
    return false;
  }
  m_assetFrameShownOrientation = request.cameraViewportOrientation;
  if (pixels != nullptr) {
    // A frame that is the last one's picture again (a still scene, steadied) is recorded with the last
    // painting, as the frames that flush the ring are: the painting of a picture depends on nothing else.
    const bool repeat = KeepAssetFramePicture(request) && LastPaintingStands();
    SetImage({.time = request.pixelTime,
              .geometry = {request.inputWidth, request.inputHeight, request.regionWidth, request.regionHeight,
                           request.regionX, request.regionY, outputWidth, outputHeight},
              .orientation = request.orientation,
              .displayP3 = 0,
              .pixelLayout = 0,
              .pixels = pixels});
    if (m_frameRate.Count() == 0) {
      if (IDevice* device = IDevice::Instance()) device->Set();
      // The recording programs read the frames upside down: their texture matrix flips them back.
      CMatrix4<float> flip(1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1);
      for (EProgramSlot slot : {EProgramSlot::ScaleExpression, EProgramSlot::LanczosUpsamplingTextureMatrix})
        if (IShaderProgram* program = Program(slot))
          program->UniformMatrix4f("uModelViewProjectionTextureMatrix", flip);
      SetUpRecordingFrames(kRecordingVideoAsset, outputWidth, outputHeight, scaledWidth, scaledHeight);
    }
    m_repeatLastPainting = repeat;
  } else {
    // The frames that flush the ring show the last picture again: when nothing asked for a new painting
    // since it was made, it is taken as it is.
    m_repeatLastPainting = LastPaintingStands();
    m_needsUpdate = true;
  }
  m_recordingBytesPerRow = bytesPerRow;
  m_recordingBuffer = buffer;
  m_recordingBufferTime = bufferTime;
  *bufferTime = CMTime::Invalid();
  if (pixels == nullptr) {
    if (m_framesToSkip < 2) return false;
    --m_framesToSkip;
  }
  RenderFrame();
  if (*bufferTime == m_lastRecordedTime) return false;
  m_lastRecordedTime = *bufferTime;
  return bufferTime->IsValid();
}

bool PigmoraGraphicsController::LastPaintingStands() const {
  return !m_needsUpdate && !m_uniformsDirty && !m_needsReconfigure && m_outputTexture != nullptr && m_frameIndex >= 0;
}

bool PigmoraGraphicsController::KeepAssetFramePicture(const sAssetFrameRequest& request) {
  const std::array<int, 9> geometry{request.inputWidth, request.inputHeight, request.regionWidth,
                                    request.regionHeight, request.regionX,    request.regionY,
                                    request.outputWidth,  request.outputHeight, request.orientation};
  if (request.inputWidth <= 0 || request.inputHeight <= 0) {
    m_lastAssetFramePicture.clear();
    return false;
  }
  const std::size_t size = std::size_t(request.inputWidth) * 4 * std::size_t(request.inputHeight);
  const auto* bytes = static_cast<const std::uint8_t*>(request.pixels);
  if (geometry == m_lastAssetFrameGeometry && m_lastAssetFramePicture.size() == size &&
      std::memcmp(m_lastAssetFramePicture.data(), bytes, size) == 0)
    return true;
  m_lastAssetFrameGeometry = geometry;
  m_lastAssetFramePicture.assign(bytes, bytes + size);
  return false;
}

CMTime PigmoraGraphicsController::OutputFrameTime(bool smoothed) const {
  const auto entry = [this](int i) { return m_frameTimes[static_cast<std::size_t>(((i % 6) + 6) % 6)]; };
  const int i = ((m_frameIndex + 3) % 6 + 6) % 6;
  const CMTime centre = entry(i);
  if (!smoothed) return centre;
  const double value = 0.329354 * double(entry(i).value) +
                       0.240961 * double(entry(i + 1).value + entry(i - 1).value) +
                       0.094362 * double(entry(i + 2).value + entry(i - 2).value) + 0.5;
  return CMTime::Make(static_cast<std::int64_t>(std::trunc(value)), centre.timescale);
}

bool PigmoraGraphicsController::CopyRecordingFrame(void* buffer, long bytesPerRow, int width, int height) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || buffer == nullptr) return false;
  ITexture2D* texture = m_outputTexture;
  if (m_outputFrameReady && m_readFrameIndex >= 0)
    texture = m_outputFrameTextures[static_cast<std::size_t>((m_readFrameIndex + 1) % 4)];
  if (texture == nullptr) return false;
  if (texture->Width() != width || texture->Height() != height || bytesPerRow < long(width) * 4) {
    CLog::Format("PigmoraGraphicsController::CopyRecordingFrame: a %d x %d frame does not fit %d x %d rows of %ld "
                 "bytes",
                 texture->Width(), texture->Height(), width, height, bytesPerRow);
    return false;
  }
  device->BeginRendering();
  device->PrepareTextureForReading(texture);
  device->EndRendering(true);
  const std::size_t rowBytes = std::size_t(width) * 4;
  if (bytesPerRow == long(rowBytes)) return device->ReadColorBuffer(texture, 0, 0, width, height, buffer);
  std::vector<std::uint8_t> rows(rowBytes * std::size_t(height));
  if (!device->ReadColorBuffer(texture, 0, 0, width, height, rows.data())) return false;
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (int y = 0; y < height; ++y)
    std::memcpy(out + std::size_t(y) * std::size_t(bytesPerRow), &rows[std::size_t(y) * rowBytes], rowBytes);
  return true;
}

void PigmoraGraphicsController::SetUpRecordingFrames(int mode, int renderedWidth, int renderedHeight,
                                                     int wantedWidth, int wantedHeight) {
  m_frameTimes.fill(CMTime::Make(0, 60));
  m_recordingStartTime = CMTime::Invalid();
  m_lastRecordedTime = CMTime::Invalid();
  m_recordingMode = mode;
  m_recordingBytesPerRow = 0;
  m_frameIndex = -1;
  m_readFrameIndex = -1;
  m_framesToSkip = -3;
  m_repeatLastPainting = false;
  m_outputFrameReady = false;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  const bool sameSize = renderedWidth == wantedWidth && renderedHeight == wantedHeight;
  const int width = sameSize ? renderedWidth : wantedWidth;
  const int height = sameSize ? renderedHeight : wantedHeight;
  for (ITexture2D*& texture : m_outputFrameTextures) {
    if (texture != nullptr) device->Delete(texture);
    texture = m_useCachedTextures
                  ? device->Texture()->CreateCachedTexture2D(width, height, EPixelFormat::BGRA8, true,
                                                             EStorageMode::Shared)
                  : device->Texture()->CreateTexture2D(width, height, EPixelFormat::BGRA8, false, EStorageMode::Shared);
    if (texture == nullptr)
      CLog::Format("PigmoraGraphicsController: no %d x %d recording frame could be made", width, height);
  }
  if (m_scaledOutputTexture != nullptr) device->Delete(m_scaledOutputTexture);
  m_scaledOutputTexture = nullptr;
  if (!sameSize)
    m_scaledOutputTexture =
        device->Texture()->CreateTexture2D(renderedWidth, wantedHeight, EPixelFormat::RGBA8, false, EStorageMode::Shared);
}

void PigmoraGraphicsController::EndRecordingFrames() {
  IDevice* device = IDevice::Instance();
  if (device != nullptr) device->Set();
  if (device != nullptr && m_scaledOutputTexture != nullptr) device->Delete(m_scaledOutputTexture);
  m_scaledOutputTexture = nullptr;
  m_frameTimes.fill(CMTime::Make(0, 60));
  m_recordingStartTime = CMTime::Invalid();
  m_lastRecordedTime = CMTime::Invalid();
  m_recordingMode = kRecordingIdle;
  m_recordingBytesPerRow = 0;
  m_frameIndex = -1;
  m_readFrameIndex = -1;
  m_framesToSkip = 0;
  m_repeatLastPainting = false;
  m_outputFrameReady = false;
  for (ITexture2D*& texture : m_outputFrameTextures) {
    if (device != nullptr && texture != nullptr) device->Delete(texture);
    texture = nullptr;
  }
}
