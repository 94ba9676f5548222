// How an image enters the painting controller: the rotating input textures, the image's geometry (fitted
// viewport, input transform, working and level sizes), the textures loaded by name, the textures screens
// replace, and the face boxes.

#include <cmath>
#include <cstring>

#include "app/media/DetectUtility.h"
#include "app/renderer/BasicColorGraphicsController.h"
#include "app/renderer/ColorGraphicsController.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraPaintingStages.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "math/CConstants.h"
#include "shaders/color/IImageResourceLoader.h"

namespace {

// Device pixel formats of the input textures by pixel layout: 0 alpha first (stored blue first), 1 alpha
// last or none, 2 one channel, 3 two channels, 4 alpha last.
constexpr EPixelFormat kInputPixelFormats[5] = {EPixelFormat::BGRA8, EPixelFormat::RGBA8, EPixelFormat::R8,
                                                EPixelFormat::RG8, EPixelFormat::RGBA8};

EPixelFormat InputPixelFormat(int layout) {
  return layout >= 0 && layout < 5 ? kInputPixelFormats[layout] : EPixelFormat::RGBA8;
}

bool OrientationSwapsSides(int orientation) {
  return orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
}

// translate(0.5, 0.5) × m × translate(−0.5, −0.5): m about the centre of the unit square.
CMatrix4<float> AboutCentre(const CMatrix4<float>& m) {
  CMatrix4<float> to, back;
  to.Translate(0.5f, 0.5f, 0.0f);
  back.Translate(-0.5f, -0.5f, 0.0f);
  return to * m * back;
}

CMatrix4<float> RotationZ(double angle) {
  CMatrix4<float> m;
  m.RotateZ(static_cast<float>(angle));
  return m;
}

CMatrix4<float> Scaling(float x, float y) {
  CMatrix4<float> m;
  m.Scale(x, y, 1.0f);
  return m;
}

}  // namespace

void PigmoraGraphicsController::SetImage(CMTime time, int inputWidth, int inputHeight, int regionWidth,
                                         int regionHeight, int regionX, int regionY, int scaledWidth,
                                         int scaledHeight, bool trimLastColumn, int orientation, int displayP3,
                                         int pixelLayout, const void* pixels) {
  SetImage({.time = time,
            .geometry = {inputWidth, inputHeight, regionWidth, regionHeight, regionX, regionY, scaledWidth, scaledHeight},
            .trimLastColumn = trimLastColumn,
            .orientation = orientation,
            .displayP3 = displayP3,
            .pixelLayout = pixelLayout,
            .pixels = pixels});
}

void PigmoraGraphicsController::SetImage(const sImageRequest& request) {
  const sFrameGeometry& geometry = request.geometry;
  const int inputWidth = geometry.inputWidth, inputHeight = geometry.inputHeight;
  const int regionWidth = geometry.regionWidth, regionHeight = geometry.regionHeight;
  const int scaledWidth = geometry.scaledWidth, scaledHeight = geometry.scaledHeight;
  const bool trimLastColumn = request.trimLastColumn;
  int orientation = request.orientation;
  const int displayP3 = request.displayP3, pixelLayout = request.pixelLayout;
  const void* const pixels = request.pixels;
  if (inputWidth < 1 || inputHeight < 1 || regionWidth < 1 || regionHeight < 1 || scaledWidth < 1 ||
      scaledHeight < 1 || pixelLayout < 0 || pixelLayout > 4) {
    CLog::Format("PigmoraGraphicsController::SetImage: refused an image of %d x %d (region %d x %d, scaled %d x %d, "
                 "layout %d)",
                 inputWidth, inputHeight, regionWidth, regionHeight, scaledWidth, scaledHeight, pixelLayout);
    return;
  }
  if (orientation < 0 || orientation > 7) {
    CLog::Format("PigmoraGraphicsController::SetImage: orientation %d taken as up", orientation);
    orientation = 0;
  }
  if (m_needsReconfigure || m_inputFrames[0].texture == nullptr || !(geometry == m_frameGeometry) ||
      trimLastColumn != m_trimLastColumn || orientation != m_orientation || pixelLayout != m_inputPixelLayout ||
      displayP3 != m_displayP3) {
    Configure(geometry, trimLastColumn, orientation, displayP3, pixelLayout);
    m_needsReconfigure = false;
  }

  if (pixels != nullptr) {
    // A tiled render paints each tile once from its own frame: only the first is made (CreateInputTextures).
    // A ring made anew starts with its first frame.
    m_currentInputFrame = m_tiledOutputSize.x > 0 || m_inputRingStarts ? 0 : (m_currentInputFrame + 1) % 3;
    m_inputRingStarts = false;
    sInputFrame& frame = m_inputFrames[static_cast<std::size_t>(m_currentInputFrame)];
    IDevice* device = IDevice::Instance();
    if (frame.texture == nullptr && m_inputFrames[0].texture != nullptr) frame.texture = MakeInputTexture();
    if (device != nullptr && frame.texture != nullptr)
      device->Texture()->SetTexture2D(frame.texture, 0, 0, frame.texture->Width(), frame.texture->Height(), 0, 1,
                                      pixels);
    frame.time = request.time;
    m_repeatLastPainting = false;
  }

  m_needsUpdate = true;
  m_colorGraphicsController->SetDisplayP3(displayP3 == 1);
}

void PigmoraGraphicsController::Configure(const sFrameGeometry& geometry, bool trimLastColumn, int orientation,
                                          int displayP3, int pixelLayout) {
  IDevice* device = IDevice::Instance();
  if (device != nullptr &&
      (geometry.inputWidth != m_frameGeometry.inputWidth || geometry.inputHeight != m_frameGeometry.inputHeight))
    device->DimensionsChanged();

  m_frameGeometry = geometry;
  m_trimLastColumn = trimLastColumn;
  m_orientation = orientation;
  m_inputPixelLayout = pixelLayout;
  m_displayP3 = displayP3;

  UpdateGeometry();
  ReleaseSizedResources(geometry.inputWidth, geometry.inputHeight);

  LoadNoiseTexture();
  LoadBrushTextures();
  LoadDefaultDryBrushTexture();
  LoadDefaultDispersionTexture();
  LoadTurbulenceTextures();
  LoadFeatureMaskTexture();

  m_colorGraphicsController->CreateTextures();
  m_basicColorGraphicsController->CreateTextures();
  m_strokeGraphicsController->CreateTextures();

  if (m_shaderSets.SetSizes(SizesRecord())) m_shaderSets.ShaderProgramsChanged();
  RebuildShaderPrograms();

  m_needsUpdate = true;
  m_uniformsDirty = true;
}

void PigmoraGraphicsController::UpdateGeometry() {
  const sFrameGeometry& g = m_frameGeometry;
  const bool swaps = OrientationSwapsSides(m_orientation);

  // The image's aspect-fit rectangle inside the viewport.
  const int vx = m_viewport.x, vy = m_viewport.y, vw = m_viewport.z, vh = m_viewport.w;
  const double va = double(vw) / double(vh);
  const double a = swaps ? double(g.regionHeight) / double(g.regionWidth)
                         : double(g.regionWidth) / double(g.regionHeight);
  if (a > va) {
    const int d = static_cast<int>((1.0 - va / a) * 0.5 * vh + 0.5);
    m_fittedViewport = CIVector4<int>(vx, vy + d, vw, vh - 2 * d);
  } else {
    const int d = static_cast<int>((1.0 - a / va) * 0.5 * vw + 0.5);
    m_fittedViewport = CIVector4<int>(vx + d, vy, vw - 2 * d, vh);
  }

  // Output coordinates to input texture coordinates: the region, then the orientation about the centre.
  const float W = float(g.inputWidth), H = float(g.inputHeight);
  const float t = m_trimLastColumn ? 1.0f : 0.0f;
  CMatrix4<float> translate, scale;
  translate.Translate(float(g.regionX) / W, float(g.regionY) / H, 0.0f);
  scale.Scale((float(g.regionWidth) - t) / W, float(g.regionHeight) / H, 1.0f);
  const CMatrix4<float> base = translate * scale;
  const double pi = QV::Math::CConstants::PI;
  const double halfPi = QV::Math::CConstants::HalfPI;
  switch (m_orientation) {
    case 1: m_inputTextureTransform = base * AboutCentre(RotationZ(pi)); break;
    case 2: m_inputTextureTransform = base * AboutCentre(RotationZ(halfPi)); break;
    case 3: m_inputTextureTransform = base * AboutCentre(RotationZ(-halfPi)); break;
    case 4: m_inputTextureTransform = base * AboutCentre(Scaling(-1.0f, 1.0f)); break;
    case 5: m_inputTextureTransform = base * AboutCentre(Scaling(-1.0f, 1.0f) * RotationZ(pi)); break;
    // The mirrored quarter turns: left mirrored reads the image transposed, right mirrored transposed the
    // other way, as the image helpers and the toolkit show them.
    case 6: m_inputTextureTransform = base * AboutCentre(Scaling(1.0f, -1.0f) * RotationZ(-halfPi)); break;
    case 7: m_inputTextureTransform = base * AboutCentre(Scaling(1.0f, -1.0f) * RotationZ(halfPi)); break;
    default: m_inputTextureTransform = base; break;
  }

  // The working size: the scaled image off screen; for the view the fitted viewport, unless the view
  // prefers the image's own size and the viewport is larger than it.
  const CIVector2<int> scaled = swaps ? CIVector2<int>(g.scaledHeight, g.scaledWidth)
                                      : CIVector2<int>(g.scaledWidth, g.scaledHeight);
  CIVector2<int> working;
  if (m_renderTarget != kTargetRecording && m_renderTarget != kTargetView) {
    working = scaled;
    m_workingAtViewSize = false;
  } else if (!m_preferViewSize && m_fittedViewport.z > scaled.x) {
    working = scaled;
    m_workingAtViewSize = false;
  } else {
    working = CIVector2<int>(m_fittedViewport.z, m_fittedViewport.w);
    m_workingAtViewSize = true;
  }
  working.x = std::max(working.x, 1);
  working.y = std::max(working.y, 1);

  // The level sizes: the working size, validated as an attachment, and its halvings down to 1 x 1; at
  // least five entries.
  m_levelSizes.clear();
  m_levelTexelSizes.clear();
  int validWidth = working.x, validHeight = working.y;
  if (IDevice* device = IDevice::Instance())
    device->Texture()->ValidateDimensionsAsFBOAttachment(working.x, working.y, validWidth, validHeight);
  validWidth = std::max(validWidth, 1);
  validHeight = std::max(validHeight, 1);
  auto append = [this](int width, int height) {
    m_levelSizes.emplace_back(width, height);
    m_levelTexelSizes.emplace_back(1.0f / float(width), 1.0f / float(height));
  };
  append(validWidth, validHeight);
  while (!(m_levelSizes.back().x == 1 && m_levelSizes.back().y == 1)) {
    const CIVector2<int> last = m_levelSizes.back();
    append(std::max((last.x + 1) / 2, 1), std::max((last.y + 1) / 2, 1));
  }
  while (m_levelSizes.size() < 5) append(1, 1);
}

void PigmoraGraphicsController::ReleaseSizedResources(int width, int height) {
  IDevice* device = IDevice::Instance();
  const bool anotherPicture = !InputTexturesFit(width, height, InputPixelFormat(m_inputPixelLayout));
  if (anotherPicture)
    for (sInputFrame& frame : m_inputFrames) DeleteTexture(frame.texture);

  const CIVector2<int> working = m_levelSizes.empty() ? CIVector2<int>(1, 1) : m_levelSizes[0];
  auto wrongSize = [&working](const ITexture2D* texture) {
    return texture != nullptr && (texture->Width() != working.x || texture->Height() != working.y);
  };
  // The working textures follow the working size whatever the render kind: passes must never draw into
  // textures of an earlier size. The next frame remakes them.
  if (wrongSize(m_levelTextures[0]) || wrongSize(OutputPairTexture(0))) DeleteTemporaryTextures();
  // The caches stay while a cached redraw or an image render may still read them.
  if ((wrongSize(m_paintingResults.paintingCache) && m_outputMode == kOutputFull) ||
      (!m_cacheMaskTextures && m_paintingResults.layerCaches[0] != nullptr)) {
    DeleteTexture(m_paintingResults.paintingCache);
    DeleteTexture(m_resultStage->ResultCacheTexture());
    for (ITexture2D*& texture : m_paintingResults.layerCaches) DeleteTexture(texture);
  }
  if (device != nullptr) device->DeleteAllMultibuffers();

  CreateInputTextures(width, height);
  // A picture of another size paints at sizes of its own: the earlier picture's pooled textures go back
  // (after its input texture made ahead was taken), and the new picture's textures take their memory
  // without the system paging in new memory. The tiles of a tiled render keep theirs for the next tile.
  if (anotherPicture && m_tiledOutputSize.x <= 0 && device != nullptr) {
    device->PurgeTexturePool();
    m_pooledWorkingSizes = {};
  }
}

bool PigmoraGraphicsController::InputTexturesFit(int width, int height, EPixelFormat format) const {
  const ITexture2D* current = m_inputFrames[0].texture;
  return current != nullptr && current->Width() == width && current->Height() == height &&
         current->PixelFormat() == format;
}

void PigmoraGraphicsController::PrepareInputTextures(int width, int height, int pixelLayout) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || width < 1 || height < 1) return;
  const EPixelFormat format = InputPixelFormat(pixelLayout);
  if (InputTexturesFit(width, height, format)) return;
  if (ITexture2D* texture = device->Texture()->CreateTexture2D(width, height, format, false, EStorageMode::Shared)) {
    // Its storage now, not at the upload: the driver clears it while the picture is still being prepared.
    device->Texture()->AllocateStorage(texture);
    device->Recycle(texture);
  }
}

void PigmoraGraphicsController::CreateInputTextures(int width, int height) {
  if (m_inputFrames[0].texture != nullptr) return;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  // The ring of frames in flight is the view's and the recording's. It starts with its first frame, which
  // the next image is set into; the others are made when frames of the same geometry reach them, so a
  // photo (and a tile, painted from one frame) has only the one.
  const EPixelFormat format = InputPixelFormat(m_inputPixelLayout);
  m_inputFrames[0].texture = device->Texture()->CreateTexture2D(width, height, format, false, EStorageMode::Shared);
  if (m_inputFrames[0].texture == nullptr)
    CLog::Format("PigmoraGraphicsController: no input texture of %d x %d could be made", width, height);
  m_currentInputFrame = 0;
  m_inputRingStarts = true;
}

ITexture2D* PigmoraGraphicsController::MakeInputTexture() {
  IDevice* device = IDevice::Instance();
  const ITexture2D* first = m_inputFrames[0].texture;
  if (device == nullptr || first == nullptr) return nullptr;
  ITexture2D* texture = device->Texture()->CreateTexture2D(first->Width(), first->Height(), first->PixelFormat(),
                                                           false, EStorageMode::Shared);
  if (texture == nullptr)
    CLog::Format("PigmoraGraphicsController: no input texture of %d x %d could be made", first->Width(),
                 first->Height());
  return texture;
}

ITexture2D* PigmoraGraphicsController::LoadTexture(const char* name, bool oneChannel, bool rgba, float* mean) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return nullptr;
  const CImage image = QV::Shaders::CImageResources::ImageNamed(name);
  if (image.Empty()) {
    // The resource is missing: say so once per load and leave the member empty (no black stand-in), so
    // that the passes that need it can tell.
    CLog::Format("PigmoraGraphicsController: the texture \"%s\" is missing; it stays unloaded", name);
    return nullptr;
  }
  const int width = static_cast<int>(image.Width());
  const int height = static_cast<int>(image.Height());
  std::vector<std::uint8_t> pixels;
  EPixelFormat format = EPixelFormat::RGBA8;
  const bool grey = image.Format() == CImage::EFormat::Grey8;
  if (oneChannel && device->TextureRG()) {
    // One channel from the image's grey (or, for a colour image, its red) bytes.
    format = EPixelFormat::R8;
    pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = image.Pixel(x, y)[0];
  } else {
    // RGBA: a grey image is spread over red, green and blue with alpha 255.
    pixels.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = image.Pixel(x, y);
        std::uint8_t* q = &pixels[(std::size_t(y) * width + x) * 4];
        if (grey) {
          q[0] = q[1] = q[2] = p[0];
          q[3] = 255;
        } else {
          std::memcpy(q, p, 4);
          if (oneChannel && !rgba) q[1] = q[2] = q[0], q[3] = 255;
        }
      }
  }
  ITexture2D* texture = device->Texture()->CreateTexture2D(width, height, format, false, EStorageMode::Shared);
  if (texture == nullptr) {
    CLog::Format("PigmoraGraphicsController: no texture could be made for \"%s\"", name);
    return nullptr;
  }
  device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, pixels.data());
  if (mean != nullptr) {
    double sum = 0.0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) sum += image.Pixel(x, y)[0];
    *mean = float(sum / (255.0 * double(width) * double(height)));
  }
  return texture;
}

void PigmoraGraphicsController::LoadNoiseTexture() {
  if (m_noiseTexture == nullptr) m_noiseTexture = LoadTexture("noise32.png", false, true);
}

void PigmoraGraphicsController::LoadBrushTextures() {
  for (std::size_t i = 0; i < m_brushTextures.size(); ++i)
    if (m_brushTextures[i] == nullptr && kBrushTextureNames[i][0] != '\0')
      m_brushTextures[i] = LoadTexture(kBrushTextureNames[i], true, false);
}

void PigmoraGraphicsController::LoadTurbulenceTextures() {
  for (std::size_t i = 0; i < m_turbulenceTextures.size(); ++i)
    if (m_turbulenceTextures[i] == nullptr && kTurbulenceTextureNames[i][0] != '\0')
      m_turbulenceTextures[i] = LoadTexture(kTurbulenceTextureNames[i], true, false, &m_turbulenceTextureMeans[i]);
}

void PigmoraGraphicsController::LoadFeatureMaskTexture() {
  if (m_featureMaskTexture == nullptr) m_featureMaskTexture = LoadTexture("featureMask.png", true, false);
}

void PigmoraGraphicsController::LoadDefaultDryBrushTexture() {
  if (m_dryBrushTexture == nullptr) m_dryBrushTexture = LoadTexture("dryDabwork.png", false, true);
}

void PigmoraGraphicsController::LoadDefaultDispersionTexture() {
  if (m_dispersionTexture == nullptr) m_dispersionTexture = LoadTexture("dispersion.png", true, false);
}

namespace {

// An RGBA8 texture (or, with oneChannel, R8 from the first byte of every pixel) of an image; null for an
// empty image.
ITexture2D* TextureFromImage(const CImage& image, bool oneChannel) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || image.Empty()) return nullptr;
  const int width = static_cast<int>(image.Width());
  const int height = static_cast<int>(image.Height());
  const int channels = oneChannel ? 1 : 4;
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = image.Pixel(x, y);
      std::uint8_t* q = &pixels[(std::size_t(y) * width + x) * channels];
      if (oneChannel) {
        q[0] = p[0];
      } else if (image.Format() == CImage::EFormat::Grey8) {
        q[0] = q[1] = q[2] = p[0];
        q[3] = 255;
      } else {
        std::memcpy(q, p, 4);
      }
    }
  ITexture2D* texture = device->Texture()->CreateTexture2D(
      width, height, oneChannel ? EPixelFormat::R8 : EPixelFormat::RGBA8, false, EStorageMode::Shared);
  if (texture != nullptr) device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, pixels.data());
  return texture;
}

}  // namespace

void PigmoraGraphicsController::SetDryBrushTexture(const CImage* image) {
  IDevice* device = IDevice::Instance();
  if (device != nullptr) device->Set();
  DeleteTexture(m_dryBrushTexture);
  if (image != nullptr) m_dryBrushTexture = TextureFromImage(*image, false);
  m_needsUpdate = true;
}

void PigmoraGraphicsController::SetMaskImage(const CImage* image) {
  CTransparencyMask::CSubmask& submask = m_transparencyMask.Segmentation();
  // The submask drops the mask's combined texture itself when its enabled state changes.
  ITexture2D* old = submask.Texture();
  submask.SetTexture(nullptr);
  DeleteTexture(old);
  if (image != nullptr && !image->Empty()) submask.SetTexture(TextureFromImage(*image, true));
  m_needsUpdate = true;
}

void PigmoraGraphicsController::SetDryBrushBlendMode(int mode) {
  if (mode == m_dryBrushBlendMode) return;
  m_dryBrushBlendMode = mode;
  for (int i = 0; i < 3; ++i) m_shaderSets.DeleteShaderProgram(&m_shaderSets.Slot(EProgramSlot::DryDabwork, i));
  m_shaderSets.ShaderProgramsChanged();
  m_needsUpdate = true;
  m_uniformsDirty = true;
}

void PigmoraGraphicsController::SetDryBrushConstantColor(const CVector3<float>& color) {
  if (color == m_dryBrushConstantColor) return;
  m_dryBrushConstantColor = color;
  if (m_surfacePrograms->Parameters().useSurfaceConstantColor || m_dryBrushBlendMode > 2) return;
  const CVector4<float> value(color, 0.0f);
  for (int i = 0; i < 3; ++i) {
    // The slot forwards to both variants that exist, and to none while it is retired.
    m_shaderSets.Slot(EProgramSlot::DryDabwork, i).Uniform4f("uConstantColor", value);
  }
  m_needsUpdate = true;
}

void PigmoraGraphicsController::SetFaceFeatures(const std::vector<sFaceFeature>* features) {
  m_pendingFaceFeatures = nullptr;
  SetFaceTransforms(features, float(m_viewport.z), float(m_viewport.w));
}

void PigmoraGraphicsController::SetFaceFeatureSource(FaceFeatureSource source) {
  m_faceFeatureTransforms.clear();
  m_facePartTransforms.clear();
  m_pendingFaceFeatures = std::move(source);
  m_pendingFaceViewport = CVector2<float>(float(m_viewport.z), float(m_viewport.w));
  m_needsUpdate = true;
}

const std::vector<CMatrix4<float>>& PigmoraGraphicsController::FaceTransforms() {
  if (m_pendingFaceFeatures) {
    const FaceFeatureSource source = std::move(m_pendingFaceFeatures);
    m_pendingFaceFeatures = nullptr;
    // Asked in the middle of a painting: the painting under way takes the faces, no other is due for them.
    const bool needsUpdate = m_needsUpdate;
    SetFaceTransforms(source(), m_pendingFaceViewport.x, m_pendingFaceViewport.y);
    m_needsUpdate = needsUpdate;
  }
  static const std::vector<CMatrix4<float>> none;
  if (m_layersStage->Parameters().featuresType == 1) return m_faceFeatureTransforms;
  if (m_layersStage->Parameters().featuresType == 0) return m_facePartTransforms;
  return none;
}

void PigmoraGraphicsController::SetFaceTransforms(const std::vector<sFaceFeature>* features, float W, float H) {
  m_faceFeatureTransforms.clear();
  m_facePartTransforms.clear();
  if (features == nullptr || features->empty()) return;
  IDevice* device = IDevice::Instance();
  CMatrix4<float> mvp;
  mvp.Identity();
  if (device != nullptr) mvp = device->FullScreenQuadModelViewProjectionMatrix();

  for (const sFaceFeature& feature : *features) {
    const double r = DetectUtility::faceRotationForFeature(feature, false);
    CMatrix4<float> toUnit, rotation;
    toUnit.Scale(1.0f / W, 1.0f / H, 1.0f);
    rotation.RotateZ(static_cast<float>(r));
    const CMatrix4<float> R = toUnit * rotation;
    auto boxTransform = [&](double bx, double by, double bw, double bh) {
      CMatrix4<float> centre, size, offset;
      centre.Translate(float((bx + bw / 2.0) / W), float((by + bh / 2.0) / H), 0.0f);
      size.Scale(float(bw), float(bh), 1.0f);
      offset.Translate(-0.5f, -0.5f, 0.0f);
      return mvp * centre * R * size * offset;
    };
    const double x = feature.bounds.x, y = feature.bounds.y, w = feature.bounds.z, h = feature.bounds.w;
    // The face box: its centre moved up by 0.060526 h, its height grown by 1.455264 about that centre.
    m_faceFeatureTransforms.push_back(boxTransform(x, y + 0.5 * h + 0.060526 * h - 0.727632 * h, w, 1.455264 * h));
    for (const auto* eye : {&feature.leftEyePosition, &feature.rightEyePosition})
      if (eye->has_value())
        m_facePartTransforms.push_back(
            boxTransform((*eye)->x - 0.19 * w, (*eye)->y + 0.0060526 * h - 0.1 * h, 0.38 * w, 0.2 * h));
    if (feature.mouthPosition)
      m_facePartTransforms.push_back(boxTransform(feature.mouthPosition->x - 0.276316 * w,
                                                  feature.mouthPosition->y + 0.0073684 * h - 0.1473684 * h,
                                                  0.552632 * w, 0.2947368 * h));
  }
  m_needsUpdate = true;
}
