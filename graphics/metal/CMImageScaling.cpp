#include "graphics/metal/CMImageScaling.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/CLog.h"
#include "graphics/CPixelBuffer.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IComputeShaderSource.h"

namespace QV::Graphics {

namespace {

// Converts one channel of the image to another space through a table (the texture at index 1, one row of
// samples at (i / (n - 1))^2), with the alpha taken out and put back for premultiplied images. uAlpha:
// 0 alpha is one, 1 premultiplied, 2 straight; uChannels the colour channels (1 or 3); uExpand writes a
// grey value as opaque colour.
constexpr const char* kScalingConversionKernel = R"(
#include <metal_stdlib>
using namespace metal;

struct skUniforms0
{
    int32_t uAlpha;
    int32_t uChannels;
    int32_t uExpand;
    float uTableLast;
};

kernel void ksMain(
    texture2d<float, access::read> img0 [[texture(0)]],
    texture2d<float, access::read> img1 [[texture(1)]],
    texture2d<float, access::write> img2 [[texture(2)]],
    uint2 gid [[thread_position_in_grid]],
    constant skUniforms0& kUniforms0 [[buffer(0)]])
{
    if ((gid.x >= img2.get_width()) || (gid.y >= img2.get_height()))
    {
        return;
    }
    float4 colour = img0.read(gid);
    float alpha = colour.w;
    if (kUniforms0.uAlpha == 0)
    {
        alpha = 1.0;
    }
    if ((kUniforms0.uAlpha == 1) && (alpha > 0.0))
    {
        colour.xyz = colour.xyz / alpha;
    }
    float last = kUniforms0.uTableLast;
    for (int i = 0; i < kUniforms0.uChannels; ++i)
    {
        float at = sqrt(clamp(colour[i], 0.0, 1.0)) * last;
        float below = min(floor(at), last - 1.0);
        float v0 = img1.read(uint2(uint(below), 0u)).x;
        float v1 = img1.read(uint2(uint(below) + 1u, 0u)).x;
        colour[i] = mix(v0, v1, at - below);
    }
    if (kUniforms0.uAlpha == 1)
    {
        colour.xyz = colour.xyz * alpha;
    }
    colour.w = alpha;
    if (kUniforms0.uExpand != 0)
    {
        colour = float4(colour.x, colour.x, colour.x, 1.0);
    }
    img2.write(colour, gid);
}
)";

// Resamples along one axis (uAxis 0 x, 1 y): uScale source pixels per destination pixel, uMethod 0 the
// tent filter, else three-lobed Lanczos, widened by the reduction factor.
constexpr const char* kScalingFilterKernel = R"(
#include <metal_stdlib>
using namespace metal;

struct skUniforms0
{
    int32_t uAxis;
    int32_t uMethod;
    float uScale;
};

kernel void ksMain(
    texture2d<float, access::read> img0 [[texture(0)]],
    texture2d<float, access::write> img1 [[texture(1)]],
    uint2 gid [[thread_position_in_grid]],
    constant skUniforms0& kUniforms0 [[buffer(0)]])
{
    if ((gid.x >= img1.get_width()) || (gid.y >= img1.get_height()))
    {
        return;
    }
    bool alongX = kUniforms0.uAxis == 0;
    int length = alongX ? int(img0.get_width()) : int(img0.get_height());
    float scale = kUniforms0.uScale;
    float stretch = max(scale, 1.0);
    float radius = kUniforms0.uMethod == 0 ? 1.0 : 3.0;
    float reach = radius * stretch;
    float centre = (float(alongX ? gid.x : gid.y) + 0.5) * scale;
    int first = int(ceil(centre - reach - 0.5));
    int last = int(floor(centre + reach - 0.5));
    float4 sum = float4(0.0);
    float total = 0.0;
    for (int s = first; s <= last; ++s)
    {
        float d = abs((float(s) + 0.5 - centre) / stretch);
        float w = 0.0;
        if (kUniforms0.uMethod == 0)
        {
            w = max(0.0, 1.0 - d);
        }
        else if (d < 1.0e-6)
        {
            w = 1.0;
        }
        else if (d < 3.0)
        {
            float x = 3.14159265358979 * d;
            w = 3.0 * sin(x) * sin(x / 3.0) / (x * x);
        }
        if (w != 0.0)
        {
            uint at = uint(clamp(s, 0, length - 1));
            sum += w * img0.read(alongX ? uint2(at, gid.y) : uint2(gid.x, at));
            total += w;
        }
    }
    img1.write(total != 0.0 ? sum / total : float4(0.0), gid);
}
)";

// The channel count of an image in a format, 0 for formats that cannot be scaled.
int CMImageScalingChannels(const sPixelFormatData& data) {
  if (data.featureChannelFormat != EFeatureChannelFormat::Unorm8 &&
      data.featureChannelFormat != EFeatureChannelFormat::Unorm16)
    return 0;
  return data.components == 1 || data.components == 4 ? static_cast<int>(data.components) : 0;
}

// The texture format a kernel writes for a channel format and count.
MTL::PixelFormat CMImageScalingFormat(EFeatureChannelFormat format, int channels) {
  const bool one = channels == 1;
  switch (format) {
    case EFeatureChannelFormat::Unorm8: return one ? MTL::PixelFormat::R8Unorm : MTL::PixelFormat::RGBA8Unorm;
    case EFeatureChannelFormat::Unorm16: return one ? MTL::PixelFormat::R16Unorm : MTL::PixelFormat::RGBA16Unorm;
    case EFeatureChannelFormat::Float16: return one ? MTL::PixelFormat::R16Float : MTL::PixelFormat::RGBA16Float;
    case EFeatureChannelFormat::Float32:
    case EFeatureChannelFormat::None: break;
  }
  return one ? MTL::PixelFormat::R32Float : MTL::PixelFormat::RGBA32Float;
}

// The profiles of the spaces, each made on the call and closed by the holder.
struct sCMScalingProfileClose {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using CMScalingProfile = std::unique_ptr<void, sCMScalingProfileClose>;

struct sCMScalingCurvesFree {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

CMScalingProfile CMImageScalingProfile(EScaleColorSpace space) {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE srgbPrimaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  const cmsCIExyYTRIPLE p3Primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  // The sRGB curve: (a x + b)^g above d, c x below.
  const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  std::unique_ptr<cmsToneCurve, sCMScalingCurvesFree> curve;
  switch (space) {
    case EScaleColorSpace::SRGB:
    case EScaleColorSpace::DisplayP3: curve.reset(cmsBuildParametricToneCurve(nullptr, 4, srgbCurve)); break;
    case EScaleColorSpace::LinearSRGB:
    case EScaleColorSpace::LinearDisplayP3:
    case EScaleColorSpace::LinearGray: curve.reset(cmsBuildGamma(nullptr, 1.0)); break;
    case EScaleColorSpace::GenericGrayGamma22: curve.reset(cmsBuildGamma(nullptr, 2.2)); break;
    default: return nullptr;
  }
  if (!curve) return nullptr;
  cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
  switch (space) {
    case EScaleColorSpace::SRGB:
    case EScaleColorSpace::LinearSRGB: return CMScalingProfile(cmsCreateRGBProfile(&d65, &srgbPrimaries, curves));
    case EScaleColorSpace::DisplayP3:
    case EScaleColorSpace::LinearDisplayP3: return CMScalingProfile(cmsCreateRGBProfile(&d65, &p3Primaries, curves));
    default: return CMScalingProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve.get()));
  }
}

bool CMImageScalingIsGray(EScaleColorSpace space) {
  return space == EScaleColorSpace::GenericGrayGamma22 || space == EScaleColorSpace::LinearGray;
}

}  // namespace

CMDevice::CUtilities::~CUtilities() {
  for (IComputeShaderProgram* program : {m_orientationHalf, m_orientationFloat, m_conversion, m_filter})
    if (program) m_device->Delete(program);
}

std::string CMDevice::CUtilities::OrientationKernelText(const char* elementType) {
  std::string text =
      "\n#include <simd/simd.h>\n#include <metal_stdlib>\n\nusing namespace simd;\nusing namespace metal;\n\n"
      "struct skUniforms0\n{\n    int32_t uOrientation;\n};\n\nkernel void ksMain(\n    texture2d<";
  text += elementType;
  text += ", access::read> img0 [[texture(0)]],\n    texture2d<";
  text += elementType;
  text +=
      ", access::write> img1 [[texture(1)]],\n    uint2 gid [[thread_position_in_grid]],\n"
      "    constant skUniforms0* kUniforms0 [[buffer(0)]])\n{\n"
      "    uint2 dimensions(img1.get_width(), img1.get_height());\n"
      "    if ((gid.x >= dimensions.x) || (gid.y >= dimensions.y))\n    {\n        return;\n    }\n"
      "    uint2 txCoord(gid);\n    switch (kUniforms0->uOrientation)\n    {\n"
      "    case 1: // down\n        txCoord = uint2(dimensions.x - txCoord.x - 1, dimensions.y - txCoord.y - 1);\n"
      "        break;\n"
      "    case 2: // left\n        txCoord.y = dimensions.y - txCoord.y - 1;\n"
      "        txCoord = uint2(txCoord.y, txCoord.x);\n        break;\n"
      "    case 3: // right\n        txCoord.x = dimensions.x - txCoord.x - 1;\n"
      "        txCoord = uint2(txCoord.y, txCoord.x);\n        break;\n"
      "    case 4: // up mirrored\n        txCoord.x = dimensions.x - txCoord.x - 1;\n        break;\n"
      "    case 5: // down mirrored\n        txCoord.y = dimensions.y - txCoord.y - 1;\n        break;\n"
      "    case 6: // left mirrored\n        txCoord = uint2(txCoord.y, txCoord.x);\n        break;\n"
      "    case 7: // right mirrored\n"
      "        txCoord = uint2(dimensions.x - txCoord.x - 1, dimensions.y - txCoord.y - 1);\n"
      "        txCoord = uint2(txCoord.y, txCoord.x);\n        break;\n"
      "    default:\n        break;\n    }\n    img1.write(img0.read(txCoord), gid);\n}";
  return text;
}

IComputeShaderProgram* CMDevice::CUtilities::Program(IComputeShaderProgram*& program, const std::string& text) {
  if (!program) {
    std::unique_ptr<IComputeShaderSource> source(m_device->CreateComputeShaderSource());
    source->All() << text;
    program = m_device->CreateComputeShaderProgram(*source);
  }
  return program;
}

void CMDevice::CUtilities::CreateOrientationShader(IComputeShaderProgram*& program, bool half) {
  Program(program, OrientationKernelText(half ? "half" : "float"));
}

void CMDevice::CUtilities::CreateOrientationShaders() {
  CreateOrientationShader(m_orientationHalf, true);
  CreateOrientationShader(m_orientationFloat, false);
}

std::array<int, 2> CMDevice::CUtilities::OrientedSize(int width, int height, int orientation) {
  const bool swapped = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
  return swapped ? std::array<int, 2>{height, width} : std::array<int, 2>{width, height};
}

sScaleColorSpaces CMDevice::CUtilities::ColorSpaces(bool monochrome, EScaleColorSpace space, bool srgbPixelFormat,
                                                    bool grayToColor) {
  using S = EScaleColorSpace;
  if (monochrome) {
    const S gray = grayToColor ? S::SRGB : S::None;
    if (space == S::LinearGray) return {S::LinearGray, S::None, gray, false, grayToColor};
    return {S::GenericGrayGamma22, S::LinearGray, gray, true, true};
  }
  switch (space) {
    case S::SRGB: return {S::SRGB, S::LinearSRGB, S::None, !srgbPixelFormat, true};
    case S::LinearSRGB: return {S::LinearSRGB, S::None, S::None, false, false};
    case S::DisplayP3: return {S::DisplayP3, S::LinearDisplayP3, S::None, true, true};
    case S::LinearDisplayP3: return {S::LinearDisplayP3, S::None, S::None, false, false};
    default: return {S::SRGB, S::LinearSRGB, S::None, true, true};
  }
}

std::vector<float> CMDevice::CUtilities::ConversionTable(EScaleColorSpace from, EScaleColorSpace to) {
  CMScalingProfile input = CMImageScalingProfile(from);
  CMScalingProfile output = CMImageScalingProfile(to);
  if (!input || !output) return {};
  const bool grayIn = CMImageScalingIsGray(from), grayOut = CMImageScalingIsGray(to);
  // Grey only goes to colour.
  if (!grayIn && grayOut) return {};
  cmsHTRANSFORM transform =
      cmsCreateTransform(input.get(), grayIn ? TYPE_GRAY_FLT : TYPE_RGB_FLT, output.get(),
                         grayOut ? TYPE_GRAY_FLT : TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  if (!transform) return {};
  std::vector<float> in(std::size_t(kTableSize) * (grayIn ? 1 : 3));
  for (int i = 0; i < kTableSize; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(kTableSize - 1);
    const float value = t * t;
    if (grayIn)
      in[std::size_t(i)] = value;
    else
      std::fill_n(in.begin() + std::ptrdiff_t(i) * 3, 3, value);
  }
  std::vector<float> out(std::size_t(kTableSize) * (grayOut ? 1 : 3));
  cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(kTableSize));
  cmsDeleteTransform(transform);
  std::vector<float> table(static_cast<std::size_t>(kTableSize));
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = std::clamp(out[i * (grayOut ? 1 : 3)], 0.0f, 1.0f);
  // The ends exactly: black stays black and white white.
  table.front() = 0.0f;
  table.back() = 1.0f;
  return table;
}

CPixelBufferRef CMDevice::CUtilities::Scale(const CPixelBufferRef& image, EScaleMethod method,
                                            const QV::Math::CVector2<double>& size, int orientation,
                                            bool eightBitOutput, bool grayToColor) {
  if (!image) return nullptr;
  sScaleImage source;
  source.pixels = image;
  const EPixelFormat format = image->PixelFormat();
  const bool srgbFormat = format == EPixelFormat::SRGBA8 || format == EPixelFormat::SBGRA8;
  const bool fourChannels = CMTypes::PixelFormatData(format).components == 4;
  source.colorSpace = srgbFormat ? EScaleColorSpace::SRGB : EScaleColorSpace::None;
  source.alphaType = fourChannels ? EScaleAlphaType::NonPremultiplied : EScaleAlphaType::AlphaIsOne;
  return Scale(source, method, size, orientation, eightBitOutput, grayToColor).pixels;
}

namespace {

// What one scaling does, settled before the GPU is touched: the output's sides, the spaces, the pixel
// formats of its steps and the conversion tables.
struct sScalePlan {
  int outWidth = 0;
  int outHeight = 0;
  int channels = 0;
  bool monochrome = false;
  bool srgbFormat = false;
  bool toColor = false;
  sScaleColorSpaces spaces;
  EScaleColorSpace outputSpace = EScaleColorSpace::None;
  EFeatureChannelFormat channelFormat = EFeatureChannelFormat::Unorm8;
  EFeatureChannelFormat linearChannelFormat = EFeatureChannelFormat::Unorm8;
  MTL::PixelFormat orientedFormat = MTL::PixelFormat::Invalid;
  MTL::PixelFormat scaledFormat = MTL::PixelFormat::Invalid;
  MTL::PixelFormat outputFormat = MTL::PixelFormat::Invalid;
  std::vector<float> toLinear;
  std::vector<float> back;
};

// The plan of scaling the pixels of image to size; false, with a log line where the reason is not the
// request's own, when Scale answers with no pixels.
bool PlanScale(const sScaleImage& image, const CPixelBuffer& pixels, const QV::Math::CVector2<double>& size,
               bool eightBitOutput, bool grayToColor, int maximum, MTL::Device& gpu, sScalePlan& plan) {
  const sPixelFormatData& data = CMTypes::PixelFormatData(pixels.PixelFormat());
  plan.channels = CMImageScalingChannels(data);
  // Sides truncated toward zero; NaN, negative and oversized requests refused before any conversion.
  const auto side = [maximum](double value) {
    return std::isfinite(value) && value >= 1.0 && value < double(maximum) + 1.0 ? static_cast<int>(value) : 0;
  };
  plan.outWidth = side(size.x);
  plan.outHeight = side(size.y);
  if (plan.channels == 0 || image.colorSpace == EScaleColorSpace::NotOutput || plan.outWidth < 1 ||
      plan.outHeight < 1 || pixels.Width() > maximum || pixels.Height() > maximum)
    return false;
  const int channels = plan.channels;
  plan.monochrome = channels == 1;
  plan.srgbFormat = data.mtlPixelFormat == MTL::PixelFormat::RGBA8Unorm_sRGB ||
                    data.mtlPixelFormat == MTL::PixelFormat::BGRA8Unorm_sRGB;
  const sScaleColorSpaces spaces =
      CMDevice::CUtilities::ColorSpaces(plan.monochrome, image.colorSpace, plan.srgbFormat, grayToColor);
  plan.spaces = spaces;
  const EScaleColorSpace working = spaces.linear != EScaleColorSpace::None ? spaces.linear : spaces.source;
  plan.toColor = spaces.grayOutput != EScaleColorSpace::None;
  plan.outputSpace = spaces.convertBack ? (plan.toColor ? spaces.grayOutput : spaces.source) : working;
  const int outputChannels = spaces.convertBack && plan.toColor ? 4 : channels;
  const EFeatureChannelFormat channelFormat = data.featureChannelFormat;
  plan.channelFormat = channelFormat;
  const EFeatureChannelFormat outputChannelFormat = eightBitOutput ? EFeatureChannelFormat::Unorm8 : channelFormat;

  if (spaces.linearize) plan.toLinear = CMDevice::CUtilities::ConversionTable(spaces.source, spaces.linear);
  if (spaces.convertBack) plan.back = CMDevice::CUtilities::ConversionTable(working, plan.outputSpace);
  if ((spaces.linearize && plan.toLinear.empty()) || (spaces.convertBack && plan.back.empty())) {
    QV::Foundation::CLog::Line("CMDevice::Scale: lcms2 could not convert between the image's colour spaces");
    return false;
  }

  // Every texture the passes write must be writable on this GPU.
  plan.linearChannelFormat =
      channelFormat == EFeatureChannelFormat::Unorm8 ? EFeatureChannelFormat::Float16 : channelFormat;
  // An sRGB texture reads as linear values: turned upright, they keep their precision in half floats.
  const EFeatureChannelFormat orientedChannelFormat =
      plan.srgbFormat ? EFeatureChannelFormat::Float16 : channelFormat;
  plan.orientedFormat = CMImageScalingFormat(orientedChannelFormat, channels);
  const EFeatureChannelFormat scalingChannelFormat =
      spaces.convertBack ? (spaces.linearize ? plan.linearChannelFormat : orientedChannelFormat)
                         : outputChannelFormat;
  plan.scaledFormat = CMImageScalingFormat(scalingChannelFormat, channels);
  plan.outputFormat = CMImageScalingFormat(outputChannelFormat, outputChannels);
  for (MTL::PixelFormat written : {plan.orientedFormat, CMImageScalingFormat(plan.linearChannelFormat, channels),
                                   plan.scaledFormat, plan.outputFormat, MTL::PixelFormat::RGBA32Float}) {
    if (!gpu.formatSupport(written).shaderWrite) {
      QV::Foundation::CLog::Line("CMDevice::Scale: this GPU cannot write the textures scaling needs");
      return false;
    }
  }
  return true;
}

}  // namespace

sScaleImage CMDevice::CUtilities::Scale(const sScaleImage& image, EScaleMethod method,
                                        const QV::Math::CVector2<double>& size, int orientation, bool eightBitOutput,
                                        bool grayToColor) {
  m_lastRun = {};
  const CPixelBuffer* pixels = image.pixels.get();
  if (!pixels || !m_device->Usable()) return {};
  MTL::Device& gpu = *m_device->MetalDevice();
  sScalePlan plan;
  if (!PlanScale(image, *pixels, size, eightBitOutput, grayToColor, m_device->MaxTextureSize(), gpu, plan)) return {};
  const sPixelFormatData& data = CMTypes::PixelFormatData(pixels->PixelFormat());
  const int channels = plan.channels;
  const bool monochrome = plan.monochrome;
  const sScaleColorSpaces& spaces = plan.spaces;
  const int outWidth = plan.outWidth, outHeight = plan.outHeight;

  const bool wasRendering = m_device->Rendering();
  if (wasRendering) m_device->EndRendering(false);
  CreateOrientationShaders();
  IComputeShaderProgram* conversion = Program(m_conversion, kScalingConversionKernel);
  IComputeShaderProgram* filter = Program(m_filter, kScalingFilterKernel);

  // Everything the command buffer uses lives until it has completed; so do the engine's wrappers, whose
  // addresses the texture units remember. The steps between upload and read-back are the GPU's alone.
  std::vector<std::shared_ptr<MTL::Texture>> textures;
  std::vector<std::unique_ptr<ITexture2D>> wrappers;
  enum class ETextureUse { Upload, Step, Output };
  const auto newTexture = [&](MTL::PixelFormat pixelFormat, int width, int height, ETextureUse use) {
    auto descriptor =
        MTL::TextureDescriptor::texture2DDescriptor(pixelFormat, std::uint64_t(width), std::uint64_t(height), false);
    descriptor.usage = MTL::TextureUsageShaderRead |
                       (use != ETextureUse::Upload ? std::uint64_t(MTL::TextureUsageShaderWrite) : std::uint64_t(0));
    descriptor.storageMode = use == ETextureUse::Step ? MTL::StorageMode::Private : MTL::StorageMode::Managed;
    textures.push_back(gpu.newTexture(descriptor));
    return textures.back();
  };
  const auto wrap = [&](const std::shared_ptr<MTL::Texture>& texture) {
    wrappers.emplace_back(m_device->TextureFactory().CreateTexture2D(texture));
    return wrappers.back().get();
  };
  const auto run = [&](IComputeShaderProgram* program, std::initializer_list<std::shared_ptr<MTL::Texture>> bound) {
    m_device->BeginComputePass();
    unsigned unit = 0;
    for (const auto& texture : bound) m_device->Bind(unit++, wrap(texture), CTextureTemplate(), ETextureUnitType::Compute);
    const std::shared_ptr<MTL::Texture>& target = *(bound.end() - 1);
    m_device->Dispatch(program, {static_cast<int>(target->width()), static_cast<int>(target->height())});
    m_device->EndEncoding();
  };

  // The image as the GPU's texture.
  auto current = newTexture(data.mtlPixelFormat, pixels->Width(), pixels->Height(), ETextureUse::Upload);
  if (!current) {
    if (wasRendering) m_device->BeginRendering();
    return {};
  }
  current->replaceRegion({{0, 0, 0}, {std::uint64_t(pixels->Width()), std::uint64_t(pixels->Height()), 1}}, 0,
                         pixels->BaseAddress(), pixels->BytesPerRow());
  const auto [width, height] = OrientedSize(pixels->Width(), pixels->Height(), orientation);
  m_lastRun.orientedSize = {width, height};
  m_device->BeginRendering();

  bool complete = true;
  if (orientation != 0) {
    IComputeShaderProgram* program =
        plan.channelFormat == EFeatureChannelFormat::Unorm8 ? m_orientationHalf : m_orientationFloat;
    auto oriented = newTexture(plan.orientedFormat, width, height, ETextureUse::Step);
    complete = complete && oriented && program;
    if (complete) {
      program->Uniform1i("uOrientation", OrientationUniform(orientation));
      run(program, {current, oriented});
      current = oriented;
      ++m_lastRun.orientationPasses;
      m_lastRun.orientationUniform = OrientationUniform(orientation);
    }
  }

  const auto alphaCode = [&image] { return static_cast<int>(image.alphaType); };
  const auto convert = [&](const std::vector<float>& table, const std::shared_ptr<MTL::Texture>& to, bool expand) {
    auto tableTexture = newTexture(MTL::PixelFormat::R32Float, kTableSize, 1, ETextureUse::Upload);
    if (!tableTexture || !to || !conversion) return false;
    tableTexture->replaceRegion({{0, 0, 0}, {std::uint64_t(kTableSize), 1, 1}}, 0, table.data(),
                                std::uint64_t(kTableSize) * sizeof(float));
    conversion->Uniform1i("uAlpha", alphaCode());
    conversion->Uniform1i("uChannels", monochrome ? 1 : 3);
    conversion->Uniform1i("uExpand", expand ? 1 : 0);
    conversion->Uniform1f("uTableLast", static_cast<float>(kTableSize - 1));
    run(conversion, {current, tableTexture, to});
    return true;
  };

  if (complete && spaces.linearize) {
    auto linear =
        newTexture(CMImageScalingFormat(plan.linearChannelFormat, channels), width, height, ETextureUse::Step);
    complete = convert(plan.toLinear, linear, false);
    if (complete) {
      current = linear;
      m_lastRun.linearFormat = linear->pixelFormat();
    }
  }

  // The filter: along x into full floats, then along y.
  std::shared_ptr<MTL::Texture> final;
  if (complete && filter) {
    const int filterMethod = method == EScaleMethod::Default ? 0 : 1;
    auto across =
        newTexture(CMImageScalingFormat(EFeatureChannelFormat::Float32, channels), outWidth, height, ETextureUse::Step);
    auto scaled = newTexture(plan.scaledFormat, outWidth, outHeight,
                             spaces.convertBack ? ETextureUse::Step : ETextureUse::Output);
    complete = across && scaled;
    if (complete) {
      filter->Uniform1i("uMethod", filterMethod);
      filter->Uniform1i("uAxis", 0);
      filter->Uniform1f("uScale", static_cast<float>(double(width) / double(outWidth)));
      run(filter, {current, across});
      filter->Uniform1i("uAxis", 1);
      filter->Uniform1f("uScale", static_cast<float>(double(height) / double(outHeight)));
      current = across;
      run(filter, {current, scaled});
      current = scaled;
      m_lastRun.scaledFormat = plan.scaledFormat;
    }
    if (complete && spaces.convertBack) {
      final = newTexture(plan.outputFormat, outWidth, outHeight, ETextureUse::Output);
      complete = convert(plan.back, final, plan.toColor);
    } else {
      final = current;
    }
  } else {
    complete = false;
  }
  m_device->EndRendering(true);

  sScaleImage result;
  if (complete && final) {
    m_lastRun.outputFormat = final->pixelFormat();
    const EPixelFormat engineFormat = CMTypes::PixelFormat(final->pixelFormat());
    result.pixels = CPixelBuffer::Create(outWidth, outHeight, engineFormat);
    result.colorSpace = plan.outputSpace;
    result.alphaType = monochrome ? EScaleAlphaType::AlphaIsOne : image.alphaType;
    if (result.pixels &&
        !m_device->ReadColorBuffer(wrap(final), 0, 0, outWidth, outHeight, result.pixels->BaseAddress()))
      result = {};
  }
  wrappers.clear();
  if (wasRendering && !m_device->Rendering()) m_device->BeginRendering();
  return result;
}

}  // namespace QV::Graphics
