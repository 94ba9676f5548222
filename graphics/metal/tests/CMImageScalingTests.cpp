#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "graphics/CPixelBuffer.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMImageScaling.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMImageScalingTests {

using MetalTestSupport::CValidationWatch;
using MetalTestSupport::ValidatingOptions;
using S = EScaleColorSpace;
using CUtilities = CMDevice::CUtilities;

// The processor's reference: the same filters and orientations in double, with the colour curves written
// out (not through lcms2).
double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double LinearToSrgb(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

// Planes of doubles, one image of c channels.
struct sPlane {
  int width = 0, height = 0, channels = 0;
  std::vector<double> values;
  double& at(int x, int y, int c) { return values[(std::size_t(y) * width + x) * channels + c]; }
  double at(int x, int y, int c) const { return values[(std::size_t(y) * width + x) * channels + c]; }
};

sPlane ReferenceOrient(const sPlane& in, int orientation) {
  const auto size = CUtilities::OrientedSize(in.width, in.height, orientation);
  sPlane out{size[0], size[1], in.channels, std::vector<double>(std::size_t(size[0]) * size[1] * in.channels)};
  const int w = out.width, h = out.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = x, sy = y;
      switch (orientation >= 1 && orientation <= 7 ? orientation : 0) {
        case 1: sx = w - x - 1; sy = h - y - 1; break;
        case 2: sx = h - y - 1; sy = x; break;
        case 3: sx = y; sy = w - x - 1; break;
        case 4: sx = w - x - 1; break;
        case 5: sy = h - y - 1; break;
        case 6: sx = y; sy = x; break;
        case 7: sx = h - y - 1; sy = w - x - 1; break;
        default: break;
      }
      for (int c = 0; c < in.channels; ++c) out.at(x, y, c) = in.at(sx, sy, c);
    }
  return out;
}

double ReferenceWeight(double d, bool lanczos) {
  d = std::abs(d);
  if (!lanczos) return std::max(0.0, 1.0 - d);
  if (d < 1e-6) return 1.0;
  if (d >= 3.0) return 0.0;
  const double x = M_PI * d;
  return 3.0 * std::sin(x) * std::sin(x / 3.0) / (x * x);
}

sPlane ReferenceResample(const sPlane& in, int outLength, bool alongX, bool lanczos) {
  sPlane out = in;
  (alongX ? out.width : out.height) = outLength;
  out.values.assign(std::size_t(out.width) * out.height * out.channels, 0.0);
  const int length = alongX ? in.width : in.height;
  const double scale = double(length) / outLength, stretch = std::max(scale, 1.0);
  const double reach = (lanczos ? 3.0 : 1.0) * stretch;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const double centre = ((alongX ? x : y) + 0.5) * scale;
      double total = 0;
      std::array<double, 4> sum{};
      for (int s = int(std::ceil(centre - reach - 0.5)); s <= int(std::floor(centre + reach - 0.5)); ++s) {
        const double w = ReferenceWeight((s + 0.5 - centre) / stretch, lanczos);
        const int at = std::clamp(s, 0, length - 1);
        for (int c = 0; c < in.channels; ++c) sum[c] += w * (alongX ? in.at(at, y, c) : in.at(x, at, c));
        total += w;
      }
      for (int c = 0; c < in.channels; ++c) out.at(x, y, c) = sum[c] / total;
    }
  return out;
}

// A photograph-like 8-bit RGBA test image: smooth ramps with a fine pattern, opaque.
CPixelBufferRef Pattern(int width, int height, EPixelFormat format = EPixelFormat::RGBA8) {
  auto buffer = CPixelBuffer::Create(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = buffer->Row(y) + std::size_t(x) * 4;
      p[0] = static_cast<std::uint8_t>((x * 255) / std::max(1, width - 1));
      p[1] = static_cast<std::uint8_t>((y * 255) / std::max(1, height - 1));
      p[2] = static_cast<std::uint8_t>(((x / 7 + y / 5) % 2) ? 230 : 20);
      p[3] = 255;
    }
  return buffer;
}

sPlane Plane8(const CPixelBuffer& buffer, bool decodeSrgb) {
  const int channels = buffer.BytesPerPixel();
  sPlane plane{buffer.Width(), buffer.Height(), channels,
               std::vector<double>(std::size_t(buffer.Width()) * buffer.Height() * channels)};
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x)
      for (int c = 0; c < channels; ++c) {
        const double v = buffer.Row(y)[std::size_t(x) * channels + c] / 255.0;
        plane.at(x, y, c) = decodeSrgb && c < 3 ? SrgbToLinear(v) : v;
      }
  return plane;
}

// The largest and the mean difference, in 8-bit levels, of the result against the reference (encoded to
// sRGB when asked).
struct sDifference {
  double largest = 0, mean = 0;
};
sDifference Compare8(const CPixelBuffer& result, const sPlane& reference, bool encodeSrgb) {
  sDifference difference;
  std::size_t count = 0;
  for (int y = 0; y < reference.height; ++y)
    for (int x = 0; x < reference.width; ++x)
      for (int c = 0; c < reference.channels; ++c) {
        double v = std::clamp(reference.at(x, y, c), 0.0, 1.0);
        if (encodeSrgb && c < 3) v = LinearToSrgb(v);
        const double d = std::abs(result.Row(y)[std::size_t(x) * reference.channels + c] - v * 255.0);
        difference.largest = std::max(difference.largest, d);
        difference.mean += d;
        ++count;
      }
  difference.mean /= double(count);
  return difference;
}

class CMImageScalingTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(&layer, true, IDevice::EColorFormat::RGBA8, 3, ValidatingOptions());
    ASSERT_TRUE(device->Usable());
    device->Set();
    utilities = std::make_unique<CUtilities>(device.get());
  }
  void TearDown() override {
    utilities.reset();
    device.reset();
  }

  CValidationWatch watch;
  MTL::Layer layer;
  std::unique_ptr<CMDevice> device;
  std::unique_ptr<CUtilities> utilities;
};

TEST(CMImageScalingSpaces, TheSpacesOfEachKindOfImage) {
  struct sCase {
    bool monochrome;
    S space;
    bool srgbFormat;
    bool grayToColor;
    sScaleColorSpaces expected;
  };
  const sCase cases[] = {
      {false, S::None, false, false, {S::SRGB, S::LinearSRGB, S::None, true, true}},
      {false, S::SRGB, false, false, {S::SRGB, S::LinearSRGB, S::None, true, true}},
      // The GPU reads an sRGB texture as linear values already.
      {false, S::SRGB, true, false, {S::SRGB, S::LinearSRGB, S::None, false, true}},
      {false, S::LinearSRGB, false, false, {S::LinearSRGB, S::None, S::None, false, false}},
      {false, S::DisplayP3, false, false, {S::DisplayP3, S::LinearDisplayP3, S::None, true, true}},
      {false, S::LinearDisplayP3, false, false, {S::LinearDisplayP3, S::None, S::None, false, false}},
      {false, S::Other, false, true, {S::SRGB, S::LinearSRGB, S::None, true, true}},
      {true, S::None, false, false, {S::GenericGrayGamma22, S::LinearGray, S::None, true, true}},
      {true, S::Other, false, true, {S::GenericGrayGamma22, S::LinearGray, S::SRGB, true, true}},
      {true, S::GenericGrayGamma22, false, true, {S::GenericGrayGamma22, S::LinearGray, S::SRGB, true, true}},
      {true, S::LinearGray, false, false, {S::LinearGray, S::None, S::None, false, false}},
      {true, S::LinearGray, false, true, {S::LinearGray, S::None, S::SRGB, false, true}},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CUtilities::ColorSpaces(c.monochrome, c.space, c.srgbFormat, c.grayToColor), c.expected)
        << int(c.space) << " monochrome " << c.monochrome << " colour " << c.grayToColor;
}

TEST(CMImageScalingSpaces, TheConversionTablesFollowTheSpacesCurves) {
  struct sCase {
    S from, to;
    double (*curve)(double);
  };
  const sCase cases[] = {
      {S::SRGB, S::LinearSRGB, SrgbToLinear},
      {S::LinearSRGB, S::SRGB, LinearToSrgb},
      {S::DisplayP3, S::LinearDisplayP3, SrgbToLinear},
      {S::GenericGrayGamma22, S::LinearGray, [](double v) { return std::pow(v, 2.2); }},
      {S::LinearGray, S::SRGB, LinearToSrgb},
  };
  for (const sCase& c : cases) {
    const std::vector<float> table = CUtilities::ConversionTable(c.from, c.to);
    ASSERT_EQ(table.size(), std::size_t(CUtilities::kTableSize)) << int(c.from);
    EXPECT_EQ(table.front(), 0.0f);
    EXPECT_EQ(table.back(), 1.0f);
    for (int i = 1; i < CUtilities::kTableSize - 1; i += 37) {
      const double t = double(i) / (CUtilities::kTableSize - 1);
      EXPECT_NEAR(table[std::size_t(i)], c.curve(t * t), 2e-4) << int(c.from) << "->" << int(c.to) << " at " << i;
    }
  }
  // Colour does not become grey, and spaces without a profile have no table.
  EXPECT_TRUE(CUtilities::ConversionTable(S::LinearSRGB, S::LinearGray).empty());
  EXPECT_TRUE(CUtilities::ConversionTable(S::NotOutput, S::SRGB).empty());
}

TEST_F(CMImageScalingTest, EveryOrientationIsUndone) {
  // A linear image at its own upright size: only the orientation changes the pixels.
  auto image = Pattern(5, 3);
  const sPlane plane = Plane8(*image, false);
  for (int orientation : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
    const auto size = CUtilities::OrientedSize(5, 3, orientation);
    const sScaleImage result = utilities->Scale({image, S::LinearSRGB, EScaleAlphaType::NonPremultiplied},
                                                IDevice::EScaleMethod::Default, {double(size[0]), double(size[1])},
                                                orientation, false, false);
    ASSERT_NE(result.pixels, nullptr) << orientation;
    EXPECT_EQ(result.colorSpace, S::LinearSRGB);
    EXPECT_EQ(result.pixels->PixelFormat(), EPixelFormat::RGBA8);
    const auto& run = utilities->LastRun();
    EXPECT_EQ(run.orientationPasses, orientation == 0 ? 0 : 1) << orientation;
    EXPECT_EQ(run.orientationUniform, orientation == 0 ? -1 : orientation == 9 ? 0 : orientation);
    const sDifference difference = Compare8(*result.pixels, ReferenceOrient(plane, orientation), false);
    EXPECT_EQ(difference.largest, 0.0) << "orientation " << orientation;
  }
}

TEST_F(CMImageScalingTest, ARightOrientedPhotoOf3000By2000ScalesTo400By600Upright) {
  auto image = Pattern(3000, 2000);
  const sScaleImage result = utilities->Scale({image, S::None, EScaleAlphaType::AlphaIsOne},
                                              IDevice::EScaleMethod::Default, {400.9, 600.2}, 3, false, false);
  ASSERT_NE(result.pixels, nullptr);
  EXPECT_EQ(utilities->LastRun().orientedSize, (std::array<int, 2>{2000, 3000}));
  EXPECT_EQ(utilities->LastRun().orientationUniform, 3);
  EXPECT_EQ(result.pixels->Width(), 400);
  EXPECT_EQ(result.pixels->Height(), 600);
  EXPECT_EQ(result.colorSpace, S::SRGB);
  // Filtered on linear values: against the reference within 2 levels, 0.5 on average.
  sPlane reference = ReferenceOrient(Plane8(*image, true), 3);
  reference = ReferenceResample(ReferenceResample(reference, 400, true, false), 600, false, false);
  const sDifference difference = Compare8(*result.pixels, reference, true);
  EXPECT_LE(difference.largest, 2.0);
  EXPECT_LE(difference.mean, 0.5);
}

TEST_F(CMImageScalingTest, BothFiltersShrinkAndEnlargeAsTheReferenceDoes) {
  auto image = Pattern(90, 60);
  struct sCase {
    IDevice::EScaleMethod method;
    int width, height, orientation;
  };
  const sCase cases[] = {
      {IDevice::EScaleMethod::Default, 17, 40, 6}, {IDevice::EScaleMethod{1}, 17, 40, 6},
      {IDevice::EScaleMethod::Default, 200, 130, 0}, {IDevice::EScaleMethod{2}, 200, 130, 1},
      {IDevice::EScaleMethod{1}, 45, 30, 0},
  };
  for (const sCase& c : cases) {
    const bool lanczos = c.method != IDevice::EScaleMethod::Default;
    const sScaleImage result =
        utilities->Scale({image, S::SRGB, EScaleAlphaType::AlphaIsOne}, c.method,
                         {double(c.width), double(c.height)}, c.orientation, false, false);
    ASSERT_NE(result.pixels, nullptr);
    sPlane reference = ReferenceOrient(Plane8(*image, true), c.orientation);
    reference = ReferenceResample(ReferenceResample(reference, c.width, true, lanczos), c.height, false, lanczos);
    const sDifference difference = Compare8(*result.pixels, reference, true);
    EXPECT_LE(difference.largest, 2.0) << c.width << "x" << c.height << " lanczos " << lanczos;
    EXPECT_LE(difference.mean, 0.5) << c.width << "x" << c.height << " lanczos " << lanczos;
  }
}

TEST_F(CMImageScalingTest, LinearGreyBecomesSrgbColourOnlyWhenAsked) {
  auto gray = CPixelBuffer::Create(16, 2, EPixelFormat::R8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 16; ++x) gray->Row(y)[x] = static_cast<std::uint8_t>(x * 17);

  const sScaleImage colour = utilities->Scale({gray, S::LinearGray, EScaleAlphaType::AlphaIsOne},
                                              IDevice::EScaleMethod::Default, {16, 2}, 0, false, true);
  ASSERT_NE(colour.pixels, nullptr);
  EXPECT_EQ(colour.pixels->PixelFormat(), EPixelFormat::RGBA8);
  EXPECT_EQ(colour.colorSpace, S::SRGB);
  for (int x = 0; x < 16; ++x) {
    const std::uint8_t* p = colour.pixels->Row(1) + x * 4;
    const double expected = LinearToSrgb(x * 17 / 255.0) * 255.0;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], expected, 1.0) << x;
    EXPECT_EQ(p[3], 255);
  }

  const sScaleImage plain = utilities->Scale({gray, S::LinearGray, EScaleAlphaType::AlphaIsOne},
                                             IDevice::EScaleMethod::Default, {16, 2}, 0, false, false);
  ASSERT_NE(plain.pixels, nullptr);
  EXPECT_EQ(plain.pixels->PixelFormat(), EPixelFormat::R8);
  EXPECT_EQ(plain.colorSpace, S::LinearGray);
  EXPECT_EQ(std::memcmp(plain.pixels->Row(0), gray->Row(0), 16), 0);
}

TEST_F(CMImageScalingTest, ChannelFormatsOfTheStepsAndTheOutput) {
  auto image8 = Pattern(8, 8);
  auto image16 = CPixelBuffer::Create(8, 8, EPixelFormat::RGBA16);
  auto srgb = Pattern(8, 8, EPixelFormat::SRGBA8);
  struct sCase {
    const char* what;
    CPixelBufferRef image;
    S space;
    bool eightBit;
    MTL::PixelFormat linear, scaled;
    EPixelFormat output;
  };
  const sCase cases[] = {
      // An 8-bit image is linearised into half floats and keeps its depth.
      {"8-bit", image8, S::None, false, MTL::PixelFormat::RGBA16Float, MTL::PixelFormat::RGBA16Float,
       EPixelFormat::RGBA8},
      {"16-bit", image16, S::None, false, MTL::PixelFormat::RGBA16Unorm, MTL::PixelFormat::RGBA16Unorm,
       EPixelFormat::RGBA16},
      {"16-bit to 8", image16, S::None, true, MTL::PixelFormat::RGBA16Unorm, MTL::PixelFormat::RGBA16Unorm,
       EPixelFormat::RGBA8},
      // Not linearised, but converted back from linear sRGB.
      {"sRGB texture", srgb, S::SRGB, false, MTL::PixelFormat::Invalid, MTL::PixelFormat::RGBA16Float,
       EPixelFormat::RGBA8},
      // Neither: scaled straight into the output.
      {"linear 16 to 8", image16, S::LinearSRGB, true, MTL::PixelFormat::Invalid, MTL::PixelFormat::RGBA8Unorm,
       EPixelFormat::RGBA8},
  };
  for (const sCase& c : cases) {
    const sScaleImage result = utilities->Scale({c.image, c.space, EScaleAlphaType::AlphaIsOne},
                                                IDevice::EScaleMethod::Default, {4, 4}, 0, c.eightBit, false);
    ASSERT_NE(result.pixels, nullptr) << c.what;
    EXPECT_EQ(utilities->LastRun().linearFormat, c.linear) << c.what;
    EXPECT_EQ(utilities->LastRun().scaledFormat, c.scaled) << c.what;
    EXPECT_EQ(result.pixels->PixelFormat(), c.output) << c.what;
  }

  // The sRGB texture's values survive the round trip.
  const sScaleImage same = utilities->Scale({srgb, S::SRGB, EScaleAlphaType::AlphaIsOne},
                                            IDevice::EScaleMethod::Default, {8, 8}, 0, false, false);
  ASSERT_NE(same.pixels, nullptr);
  EXPECT_LE(Compare8(*same.pixels, Plane8(*srgb, false), false).largest, 1.0);
}

TEST_F(CMImageScalingTest, AlphaIsKeptOrMadeOpaqueAndPremultipliedColourIsConvertedUnpremultiplied) {
  auto image = CPixelBuffer::Create(2, 1, EPixelFormat::RGBA8);
  // Straight (128, 128) at alpha 0.5; premultiplied, the same colour is (64, ...).
  const std::uint8_t texels[8] = {128, 128, 128, 128, 64, 64, 64, 128};
  std::memcpy(image->BaseAddress(), texels, 8);
  struct sCase {
    EScaleAlphaType alpha;
    std::array<int, 8> expected;
  };
  const sCase cases[] = {
      {EScaleAlphaType::AlphaIsOne, {128, 128, 128, 255, 64, 64, 64, 255}},
      {EScaleAlphaType::NonPremultiplied, {128, 128, 128, 128, 64, 64, 64, 128}},
      {EScaleAlphaType::Premultiplied, {128, 128, 128, 128, 64, 64, 64, 128}},
  };
  for (const sCase& c : cases) {
    const sScaleImage result =
        utilities->Scale({image, S::SRGB, c.alpha}, IDevice::EScaleMethod::Default, {2, 1}, 0, false, false);
    ASSERT_NE(result.pixels, nullptr);
    EXPECT_EQ(result.alphaType, c.alpha);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(result.pixels->BaseAddress()[i], c.expected[std::size_t(i)], 1) << i;
  }
}

TEST_F(CMImageScalingTest, UnsupportedImagesAndSizesGiveNothingAndLeaveTheDeviceAlone) {
  const double huge = double(device->MaxTextureSize()) + 1.0;
  struct sCase {
    const char* what;
    CPixelBufferRef image;
    S space;
    QV::Math::CVector2<double> size;
  };
  const sCase cases[] = {
      {"no image", nullptr, S::None, {4, 4}},
      {"float components", CPixelBuffer::Create(4, 4, EPixelFormat::RGBA16F), S::None, {4, 4}},
      {"integer components", CPixelBuffer::Create(4, 4, EPixelFormat::R32I), S::None, {4, 4}},
      {"two channels", CPixelBuffer::Create(4, 4, EPixelFormat::RG8), S::None, {4, 4}},
      {"a space without output", Pattern(4, 4), S::NotOutput, {4, 4}},
      {"empty size", Pattern(4, 4), S::None, {0.5, 4}},
      {"negative size", Pattern(4, 4), S::None, {4, -3}},
      {"no number", Pattern(4, 4), S::None, {std::numeric_limits<double>::quiet_NaN(), 4}},
      {"beyond the GPU", Pattern(4, 4), S::None, {huge, 4}},
  };
  for (const sCase& c : cases) {
    EXPECT_EQ(utilities->Scale({c.image, c.space, EScaleAlphaType::AlphaIsOne}, IDevice::EScaleMethod::Default,
                               c.size, 3, false, false)
                  .pixels,
              nullptr)
        << c.what;
    EXPECT_EQ(utilities->OrientationProgram(true), nullptr) << c.what << ": nothing was made";
    EXPECT_FALSE(device->Rendering()) << c.what;
    EXPECT_EQ(device->CommandBuffer(), nullptr) << c.what;
  }
}

TEST_F(CMImageScalingTest, TheDeviceFormScalesWhileRenderingAndRendersOnInANewFrame) {
  device->BeginRendering();
  const auto frame = device->CommandBuffer();
  auto image = Pattern(6, 4);
  const CPixelBufferRef result = device->Scale(image, IDevice::EScaleMethod::Default, {3, 6}, 2, true, false);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Width(), 3);
  EXPECT_EQ(result->Height(), 6);
  EXPECT_EQ(result->PixelFormat(), EPixelFormat::RGBA8);
  EXPECT_TRUE(device->Rendering());
  ASSERT_NE(device->CommandBuffer(), nullptr);
  EXPECT_NE(device->CommandBuffer(), frame);
  device->EndRendering(true);

  // Idle stays idle; a grey buffer is taken as grey gamma 2.2.
  auto gray = CPixelBuffer::Create(4, 4, EPixelFormat::R8);
  std::memset(gray->BaseAddress(), 100, gray->ByteCount());
  const CPixelBufferRef grayResult = device->Scale(gray, IDevice::EScaleMethod{1}, {2, 2}, 0, false, false);
  ASSERT_NE(grayResult, nullptr);
  EXPECT_EQ(grayResult->PixelFormat(), EPixelFormat::R8);
  EXPECT_NEAR(grayResult->BaseAddress()[0], 100, 1);
  EXPECT_FALSE(device->Rendering());
  EXPECT_EQ(device->CommandBuffer(), nullptr);
}

}  // namespace CMImageScalingTests
}  // namespace QV::Graphics
