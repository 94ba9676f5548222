#include "app/signature/SignatureExtraction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/signature/EngineNames.h"
#include "foundation/CImaging.h"
#include "foundation/CLog.h"
#include "foundation/COtsuMethod.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/QVBoundingBox.h"

using QV::Shaders::EStructureElementShape;

namespace {

constexpr EShaderPrecision kLow = EShaderPrecision::Lowp;
constexpr EShaderPrecision kHigh = EShaderPrecision::Highp;
constexpr int kDilationPasses = 4;
constexpr int kErosionReconstructions = 16;
constexpr int kDilationReconstructions = 15;
constexpr int kHistogramBins = 256;
constexpr int kExtractionFlushInterval = 8;
// How many levels below the paper the darker class of the residue must lie, on average, to be ink.
constexpr double kMinimumInkContrast = 24.0;

CTextureTemplate Sampling(ETextureMinMagFilter filter) {
  return CTextureTemplate(filter, filter, ETextureMipFilter::None, ETextureWrap::ClampToEdge,
                          ETextureWrap::ClampToEdge);
}

// One full-screen pass into target (cleared to clear) with the inputs on units 0, 1, 2.
void Pass(IDevice* device, IShaderProgram* program, IVertexArrayObject* quad, const ITexture2D* target,
          std::initializer_list<const ITexture2D*> inputs,
          const QV::Math::CVector4<float>& clear = QV::Math::CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f),
          ETextureMinMagFilter filter = ETextureMinMagFilter::Nearest) {
  device->BeginRenderPass(QV::Graphics::sRenderPassDescriptor::Color(target, true, clear));
  unsigned unit = 0;
  for (const ITexture2D* input : inputs) device->Bind(unit++, input, Sampling(filter), ETextureUnitType::Fragment);
  device->Draw(program, quad, EMode::TriangleStrip);
}

}  // namespace

SignatureExtraction::~SignatureExtraction() { DeletePrograms(); }

bool SignatureExtraction::CreatePrograms() {
  IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("SignatureExtraction::CreatePrograms: no device is current; no programs");
    return false;
  }
  using P = CShaderPrograms;
  const int varyings = device->MaxVaryingElements() / 2;
  const std::vector<int> first{0};
  const std::string v = "vec4(v)";
  const auto disc = EStructureElementShape::Disc;
  // Maximum: a bright foreground dilated, or a dark one eroded; the residue takes the maximum as a dark
  // foreground's erosion, whose gradient is 1 + reference - value.
  P::CreateShapeDilationErosionShader(m_programs[ShapeDilation], disc, kDiscSize, true, true, false, false, first, v,
                                      varyings, kLow, kHigh);
  P::CreateSimpleDilationErosionShader(m_programs[VerticalErosion], 3, true, false, false, false, true, first, v,
                                       varyings, kLow, kHigh);
  P::CreateSimpleDilationErosionShader(m_programs[HorizontalErosion], 3, true, false, true, false, false, first, v,
                                       varyings, kLow, kHigh);
  P::CreateShapeDilationErosionShader(m_programs[ShapeErosion], disc, kDiscSize, true, false, false, false, first, v,
                                      varyings, kLow, kHigh);
  P::CreateSimpleDilationErosionShader(m_programs[VerticalDilation], 3, true, true, false, false, true, first, v,
                                       varyings, kLow, kHigh);
  P::CreateSimpleDilationErosionShader(m_programs[HorizontalDilation], 3, true, true, true, false, false, first, v,
                                       varyings, kLow, kHigh);
  P::CreateSimpleDilationErosionShader(m_programs[Residue], 3, false, false, true, true, false, first, v, varyings,
                                       kLow, kHigh);
  P::CreateFloatHistogramShader(m_programs[Histogram], 0, 0, kHistogramBins, kLow, kHigh);
  P::CreateBWQuantizationShader(m_programs[Threshold], false, first, "vec4(qc, 0.0, 0.0, 0.0)", false, varyings, kLow,
                                kHigh);
  P::CreateFXAA311Shader(m_programs[Antialias], first, {}, 0, "vec4(1.0 - v)", varyings, kLow, kHigh);
  return HasPrograms();
}

void SignatureExtraction::DeletePrograms() {
  IDevice* device = IDevice::Instance();
  for (IShaderProgram*& program : m_programs) {
    if (program == nullptr) continue;
    if (device)
      device->Delete(program);
    else
      CLog::Line("SignatureExtraction::DeletePrograms: no device is current; a program is left behind");
    program = nullptr;
  }
}

bool SignatureExtraction::HasPrograms() const {
  return std::all_of(m_programs.begin(), m_programs.end(), [](IShaderProgram* p) { return p != nullptr; });
}

bool SignatureExtraction::InkBox(const std::uint8_t* bytes, int width, int height, tk::Rect& box) {
  QV::Math::CIVector4<int> found;
  if (!QV::Shaders::BoundingBox(width, height, 1, 0, 0, true, bytes, found)) {
    box = tk::Rect(0, 0, 0, 0);
    return false;
  }
  // (first column, last column, first row, last row), all inclusive.
  box = tk::Rect(found.x, found.z, found.y - found.x + 1, found.w - found.z + 1);
  return true;
}

std::optional<CImage> SignatureExtraction::Extract(const CImage& photo, bool wantImage, tk::Rect* rectangle,
                                                   IVertexArrayObject* quad, IVertexArrayObject* point) {
  if (!wantImage && rectangle == nullptr) return std::nullopt;
  if (rectangle) *rectangle = tk::Rect(0, 0, 0, 0);
  if (photo.Empty() || photo.Format() != CImage::EFormat::Grey8) {
    CLog::Line("SignatureExtraction::Extract: the photograph is empty or not grey; nothing extracted");
    return std::nullopt;
  }
  IDevice* device = IDevice::Instance();
  if (device == nullptr || quad == nullptr || point == nullptr || !HasPrograms()) {
    CLog::Line("SignatureExtraction::Extract: no device, quad or programs; nothing extracted");
    return std::nullopt;
  }
  // The working copy: upright, tightly packed, at most kMaximumSide on its longer side.
  const CImage work = QV::Foundation::ScaleAndAutoRotate(photo, float(kMaximumSide), float(kMaximumSide));
  if (work.Empty()) return std::nullopt;
  const int w = int(work.Width()), h = int(work.Height());
  device->Set();

  QV::Graphics::ITexture* factory = device->Texture();
  sTextures textures;
  textures.photo = factory->CreateTexture2D(w, h, EPixelFormat::R8, false, EStorageMode::Private);
  textures.histogram = factory->CreateTexture2D(kHistogramBins, 1, EPixelFormat::R32F, false, EStorageMode::Private);
  textures.mask = factory->CreateTexture2D(w, h, EPixelFormat::R8, false, EStorageMode::Private);
  textures.work[0] = factory->CreateTexture2D(w, h, EPixelFormat::RGBA8, false, EStorageMode::Private);
  textures.work[1] = factory->CreateTexture2D(w, h, EPixelFormat::RGBA8, false, EStorageMode::Private);
  auto release = [&] {
    for (ITexture2D* t : {textures.photo, textures.histogram, textures.mask, textures.work[0], textures.work[1]})
      if (t) device->Delete(t);
  };
  if (!textures.photo || !textures.histogram || !textures.mask || !textures.work[0] || !textures.work[1]) {
    CLog::Format("SignatureExtraction::Extract: no textures of %d x %d; nothing extracted", w, h);
    release();
    return std::nullopt;
  }
  factory->SetTexture2D(textures.photo, 0, 0, w, h, 0, 1, work.Pixels());

  device->MultibufferingStart();
  device->BeginRendering();
  const int interval = device->FlushInterval();
  device->FlushInterval(kExtractionFlushInterval);
  ExtractMask(device, textures, w, h, quad, point);
  device->FlushInterval(interval);
  device->MultibufferingEnd();
  device->EndRendering(true);

  CImage mask(std::uint32_t(w), std::uint32_t(h), CImage::EFormat::Grey8);
  const bool read = !mask.Empty() && device->ReadColorBuffer(textures.mask, 0, 0, w, h, mask.Pixels());
  release();
  if (!read) {
    CLog::Line("SignatureExtraction::Extract: the mask could not be read back");
    return std::nullopt;
  }
  if (rectangle) {
    tk::Rect box;
    if (InkBox(mask.Pixels(), w, h, box)) {
      const double sx = double(photo.Width()) / w, sy = double(photo.Height()) / h;
      if (QV::Foundation::ImageOrientationSwapsSides(photo.Orientation())) {
        // The working copy is upright; its sides are the photograph's exchanged.
        *rectangle = tk::Rect(box.origin.x * double(photo.Height()) / w, box.origin.y * double(photo.Width()) / h,
                              box.size.width * double(photo.Height()) / w, box.size.height * double(photo.Width()) / h);
      } else {
        *rectangle = tk::Rect(box.origin.x * sx, box.origin.y * sy, box.size.width * sx, box.size.height * sy);
      }
    }
  }
  if (!wantImage) return std::nullopt;
  return mask;
}

void SignatureExtraction::ExtractMask(IDevice* device, const sTextures& t, int width, int height,
                                      IVertexArrayObject* quad, IVertexArrayObject* point) {
  const QV::Math::CVector2<float> inverse(1.0f / float(width), 1.0f / float(height));
  IShaderProgram* const* p = m_programs.data();

  // Closing the ink away: the disc's maximum four times; the result in work 1.
  p[ShapeDilation]->Uniform2f("uInvTextureDimensions", inverse);
  const ITexture2D* input = t.photo;
  for (int pass = 0; pass < kDilationPasses; ++pass) {
    const ITexture2D* output = t.work[pass % 2];
    Pass(device, p[ShapeDilation], quad, output, {input});
    input = output;
  }

  // Reconstruction by erosion over the photograph: the paper with its lighting, without ink, in the mask.
  p[VerticalErosion]->Uniform1f("uInvTextureDimension", inverse.y);
  p[HorizontalErosion]->Uniform1f("uInvTextureDimension", inverse.x);
  for (int i = 0; i < kErosionReconstructions; ++i) {
    Pass(device, p[VerticalErosion], quad, t.work[0], {t.work[1]});
    const ITexture2D* output = i + 1 == kErosionReconstructions ? t.mask : t.work[1];
    Pass(device, p[HorizontalErosion], quad, output, {t.work[0], t.photo});
  }
  const ITexture2D* background = t.mask;

  // Opening: the disc's minimum four times from the background; the result in work 0.
  p[ShapeErosion]->Uniform2f("uInvTextureDimensions", inverse);
  input = background;
  for (int pass = 0; pass < kDilationPasses; ++pass) {
    const ITexture2D* output = t.work[(pass + 1) % 2];
    Pass(device, p[ShapeErosion], quad, output, {input});
    input = output;
  }

  // Reconstruction by dilation under the background.
  p[VerticalDilation]->Uniform1f("uInvTextureDimension", inverse.y);
  p[HorizontalDilation]->Uniform1f("uInvTextureDimension", inverse.x);
  for (int i = 0; i < kDilationReconstructions; ++i) {
    Pass(device, p[VerticalDilation], quad, t.work[1], {t.work[0]});
    Pass(device, p[HorizontalDilation], quad, t.work[0], {t.work[1], background});
  }

  // Residue: 1 + photograph - reconstructed background, near 1 on paper, darker on ink.
  Pass(device, p[VerticalDilation], quad, t.work[1], {t.work[0]});
  p[Residue]->Uniform1f("uInvTextureDimension", inverse.x);
  Pass(device, p[Residue], quad, t.work[0], {t.work[1], background, t.photo});

  // Otsu's threshold of the residue's histogram.
  QV::Shaders::CRender::Histogram(device, p[Histogram], point, t.work[0], t.histogram);
  device->PrepareTextureForReading(t.histogram);
  device->Flush();
  std::vector<float> histogram(kHistogramBins, 0.0f);
  device->ReadColorBuffer(t.histogram, 0, 0, kHistogramBins, 1, histogram.data());
  const int threshold = QV::Foundation::COtsuMethod<float, float>::Solution(width * height, histogram);
  // Otsu splits any histogram, paper grain too: a darker class that lies within a few levels of the paper
  // is no ink, and the edge goes below every value (all paper).
  double darkCount = 0.0, darkSum = 0.0;
  for (int bin = 0; bin <= threshold; ++bin)
    darkCount += histogram[std::size_t(bin)], darkSum += double(bin) * histogram[std::size_t(bin)];
  const bool ink = darkCount > 0.0 && (kHistogramBins - 1) - darkSum / darkCount >= kMinimumInkContrast;
  p[Threshold]->Uniform1f("uEdge", ink ? float(threshold) / 255.0f : -1.0f);
  Pass(device, p[Threshold], quad, t.work[1], {t.work[0]});

  p[Antialias]->Uniform2f("uInvTextureDimensions", inverse);
  p[Antialias]->Uniform1f("uStrength", 1.0f);
  Pass(device, p[Antialias], quad, t.mask, {t.work[1]}, QV::Math::CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f),
       ETextureMinMagFilter::Linear);
}
