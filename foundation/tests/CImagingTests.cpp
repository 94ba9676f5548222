#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/CImage.h"
#include "foundation/CImaging.h"
#include "foundation/CLog.h"
#include "foundation/QVImageOrientation.h"

namespace QV::Foundation {
namespace {

using EO = EImageOrientation;

constexpr double kPi = 3.141592653589793;

// Every pixel says where it is stored: red = x, green = y, blue a constant, opaque.
CImage Numbered(std::uint32_t width, std::uint32_t height, std::size_t bytesPerRow = 0) {
  CImage image(width, height, CImage::EFormat::RGBA8, bytesPerRow);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 77;
      p[3] = 255;
    }
  return image;
}

// Where stored pixel (x, y) of a w × h image is shown upright, written out from the meaning of each
// orientation: turns are applied after the mirroring of the Mirrored forms.
void ShownAt(EO orientation, int w, int h, int x, int y, int& X, int& Y) {
  switch (orientation) {
    case EO::Up: X = x, Y = y; return;
    case EO::Down: X = w - 1 - x, Y = h - 1 - y; return;
    case EO::Left: X = y, Y = w - 1 - x; return;               // a quarter turn counter-clockwise
    case EO::Right: X = h - 1 - y, Y = x; return;              // a quarter turn clockwise
    case EO::UpMirrored: X = w - 1 - x, Y = y; return;
    case EO::DownMirrored: X = x, Y = h - 1 - y; return;       // mirrored, then a half turn
    case EO::LeftMirrored: X = y, Y = x; return;               // mirrored, then counter-clockwise
    case EO::RightMirrored: X = h - 1 - y, Y = w - 1 - x; return;  // mirrored, then clockwise
  }
}

void ExpectShownUpright(const CImage& stored, EO orientation, const CImage& shown) {
  const int w = static_cast<int>(stored.Width()), h = static_cast<int>(stored.Height());
  const bool swap = ImageOrientationSwapsSides(orientation);
  ASSERT_EQ(shown.Width(), static_cast<std::uint32_t>(swap ? h : w));
  ASSERT_EQ(shown.Height(), static_cast<std::uint32_t>(swap ? w : h));
  EXPECT_EQ(shown.Orientation(), EO::Up);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int X = 0, Y = 0;
      ShownAt(orientation, w, h, x, y, X, Y);
      EXPECT_EQ(std::memcmp(shown.Pixel(X, Y), stored.Pixel(x, y), 4), 0)
          << "stored (" << x << ", " << y << ") should be shown at (" << X << ", " << Y << ")";
    }
}

std::string OrientationName(const ::testing::TestParamInfo<EO>& info) {
  static const char* const kNames[] = {"Up",         "Down",         "Left",         "Right",
                                       "UpMirrored", "DownMirrored", "LeftMirrored", "RightMirrored"};
  return kNames[static_cast<int>(info.param)];
}

class CImagingOrientationTest : public ::testing::TestWithParam<EO> {};

TEST_P(CImagingOrientationTest, ScaleAndAutoRotateTurnsATinyImageUpright) {
  CImage stored = Numbered(3, 2, 16);  // padded rows
  stored.SetOrientation(GetParam());
  stored.SetColorSpace(CColorSpaceName::DisplayP3);
  const CImage shown = CImaging::ScaleAndAutoRotate(stored, 100.0f, 100.0f);
  ExpectShownUpright(stored, GetParam(), shown);
  EXPECT_EQ(shown.ColorSpace(), CColorSpaceName::DisplayP3);
}

TEST_P(CImagingOrientationTest, RotateShowsTheImageUprightFirst) {
  CImage stored = Numbered(3, 2);
  stored.SetOrientation(GetParam());
  ExpectShownUpright(stored, GetParam(), CImaging::Rotate(stored, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(AllEight, CImagingOrientationTest,
                         ::testing::Values(EO::Up, EO::Down, EO::Left, EO::Right, EO::UpMirrored, EO::DownMirrored,
                                           EO::LeftMirrored, EO::RightMirrored),
                         OrientationName);

TEST(CImaging, QuarterTurnOrientationsReadAsWritten) {
  // A B  stored in one row.
  CImage stored(2, 1, CImage::EFormat::Grey8);
  stored.Pixel(0, 0)[0] = 'A';
  stored.Pixel(1, 0)[0] = 'B';
  struct SCase {
    EO orientation;
    const char* columnTopDown;
  };
  const SCase cases[] = {{EO::Right, "AB"}, {EO::Left, "BA"}, {EO::RightMirrored, "BA"}, {EO::LeftMirrored, "AB"}};
  for (const auto& c : cases) {
    stored.SetOrientation(c.orientation);
    const CImage shown = CImaging::ScaleAndAutoRotate(stored, 10.0f, 10.0f);
    ASSERT_EQ(shown.Width(), 1u);
    ASSERT_EQ(shown.Height(), 2u);
    const std::string column{static_cast<char>(shown.Pixel(0, 0)[0]), static_cast<char>(shown.Pixel(0, 1)[0])};
    EXPECT_EQ(column, c.columnTopDown) << static_cast<int>(c.orientation);
  }
}

TEST(CImaging, AnUnknownOrientationIsTakenAsUpAndLogged) {
  for (int value : {8, -1, 1000}) {
    CImage stored = Numbered(3, 2);
    stored.SetOrientation(static_cast<EO>(value));
    CLogCapture capture;
    const CImage shown = CImaging::ScaleAndAutoRotate(stored, 100.0f, 100.0f);
    EXPECT_TRUE(shown.SamePixels(stored)) << value;
    EXPECT_EQ(capture.Count("invalid image orientation"), 1) << value;
    EXPECT_FALSE(CImaging::Rotate(stored, 0.5f).Empty());
  }
}

TEST(CImaging, ScaleAndAutoRotateFitsTheMaxima) {
  struct SCase {
    std::uint32_t width, height;
    EO orientation;
    float maximumWidth, maximumHeight;
    std::uint32_t expectedWidth, expectedHeight;
  };
  const SCase cases[] = {
      {400, 300, EO::Up, 100, 100, 100, 75},
      {400, 300, EO::Right, 100, 100, 75, 100},
      {300, 400, EO::Up, 100, 100, 75, 100},
      {400, 300, EO::Up, 1000, 1000, 400, 300},  // within both: kept
      {400, 300, EO::Up, 400, 300, 400, 300},
      {400, 300, EO::Up, 200, 100, 133, 100},  // the height limits: both maxima hold
      {400, 300, EO::Left, 200, 100, 100, 133},
      {400, 3, EO::Up, 100, 100, 100, 1},  // never below one pixel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                 std::to_string(c.maximumWidth) + "x" + std::to_string(c.maximumHeight));
    CImage stored(c.width, c.height, CImage::EFormat::Grey8);
    stored.SetOrientation(c.orientation);
    const CImage shown = CImaging::ScaleAndAutoRotate(stored, c.maximumWidth, c.maximumHeight);
    EXPECT_EQ(shown.Width(), c.expectedWidth);
    EXPECT_EQ(shown.Height(), c.expectedHeight);
  }
}

TEST(CImaging, ScalingDownAveragesPixelAreas) {
  CImage grey(4, 2, CImage::EFormat::Grey8);
  const std::uint8_t values[2][4] = {{0, 100, 200, 255}, {50, 150, 0, 1}};
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) grey.Pixel(x, y)[0] = values[y][x];
  const CImage half = CImaging::ScaleAndAutoRotate(grey, 2.0f, 2.0f);
  ASSERT_EQ(half.Width(), 2u);
  ASSERT_EQ(half.Height(), 1u);
  EXPECT_EQ(half.Pixel(0, 0)[0], 75);   // (0 + 100 + 50 + 150) / 4
  EXPECT_EQ(half.Pixel(1, 0)[0], 114);  // (200 + 255 + 0 + 1) / 4 = 114

  // Transparent pixels lend no colour: red next to a transparent green pixel stays red, half covered.
  CImage rgba(2, 1, CImage::EFormat::RGBA8);
  const std::uint8_t red[4] = {255, 0, 0, 255}, clearGreen[4] = {0, 255, 0, 0};
  std::memcpy(rgba.Pixel(0, 0), red, 4);
  std::memcpy(rgba.Pixel(1, 0), clearGreen, 4);
  const CImage one = CImaging::ScaleAndAutoRotate(rgba, 1.0f, 1.0f);
  ASSERT_EQ(one.Width(), 1u);
  const std::uint8_t* p = one.Pixel(0, 0);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 128);
}

TEST(CImaging, ScaleAndAutoRotateRefusesBadInput) {
  CLogCapture capture;
  EXPECT_TRUE(CImaging::ScaleAndAutoRotate(CImage(), 10.0f, 10.0f).Empty());
  const CImage image = Numbered(3, 2);
  EXPECT_TRUE(CImaging::ScaleAndAutoRotate(image, 0.0f, 10.0f).Empty());
  EXPECT_TRUE(CImaging::ScaleAndAutoRotate(image, 10.0f, -1.0f).Empty());
  EXPECT_TRUE(CImaging::ScaleAndAutoRotate(image, NAN, 10.0f).Empty());
  EXPECT_EQ(capture.Lines().size(), 4u);
  // An unbounded maximum is no limit.
  EXPECT_TRUE(CImaging::ScaleAndAutoRotate(image, INFINITY, INFINITY).SamePixels(image));
}

TEST(CImaging, RotateByQuarterTurnsMovesPixelsExactly) {
  CImage image = Numbered(3, 2);
  image.Pixel(1, 1)[3] = 0;  // a transparent pixel keeps its colour bytes through exact turns
  struct SCase {
    double angle;
    EO sameAs;
  };
  const SCase cases[] = {{kPi / 2, EO::Right}, {kPi, EO::Down}, {3 * kPi / 2, EO::Left},
                         {-kPi / 2, EO::Left}, {2 * kPi, EO::Up}, {-5 * kPi / 2, EO::Left}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    ExpectShownUpright(image, c.sameAs, CImaging::Rotate(image, static_cast<float>(c.angle)));
  }
  CImage turned = image;
  for (int i = 0; i < 4; ++i) turned = CImaging::Rotate(turned, static_cast<float>(kPi / 2));
  EXPECT_TRUE(turned.SamePixels(image));
}

TEST(CImaging, RotateByAnOddAngleCoversTheTurnedImage) {
  CImage square(10, 10, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < 10; ++y)
    for (std::uint32_t x = 0; x < 10; ++x) {
      const std::uint8_t blue[4] = {10, 20, 200, 255};
      std::memcpy(square.Pixel(x, y), blue, 4);
    }
  const CImage turned = CImaging::Rotate(square, static_cast<float>(kPi / 4));
  ASSERT_EQ(turned.Width(), 15u);  // 10 √2 = 14.14, covered
  ASSERT_EQ(turned.Height(), 15u);
  const std::uint8_t* centre = turned.Pixel(7, 7);
  EXPECT_EQ(centre[0], 10);
  EXPECT_EQ(centre[1], 20);
  EXPECT_EQ(centre[2], 200);
  EXPECT_EQ(centre[3], 255);
  for (auto [x, y] : {std::pair{0u, 0u}, {14u, 0u}, {0u, 14u}, {14u, 14u}}) EXPECT_EQ(turned.Pixel(x, y)[3], 0);
  // The tips of the diamond touch the middle of each side.
  EXPECT_GT(turned.Pixel(7, 0)[3], 0);
  EXPECT_EQ(turned.Pixel(7, 0)[2], 200) << "edge pixels keep their colour; only coverage fades";

  // Clockwise: a mark at the top-left corner of a wide image ends up nearer the top-right.
  CImage wide(8, 2, CImage::EFormat::Grey8);
  wide.Pixel(0, 0)[0] = 255;
  const CImage steep = CImaging::Rotate(wide, static_cast<float>(kPi / 2 - 0.1));
  std::uint32_t brightestX = 0, brightestY = 0;
  std::uint8_t brightest = 0;
  for (std::uint32_t y = 0; y < steep.Height(); ++y)
    for (std::uint32_t x = 0; x < steep.Width(); ++x)
      if (steep.Pixel(x, y)[0] > brightest) brightest = steep.Pixel(x, y)[0], brightestX = x, brightestY = y;
  EXPECT_GE(brightestX, steep.Width() / 2);
  EXPECT_LT(brightestY, steep.Height() / 2);
}

TEST(CImaging, RotateRefusesBadInput) {
  CLogCapture capture;
  EXPECT_TRUE(CImaging::Rotate(CImage(), 1.0f).Empty());
  EXPECT_TRUE(CImaging::Rotate(Numbered(2, 2), NAN).Empty());
  EXPECT_TRUE(CImaging::Rotate(Numbered(2, 2), INFINITY).Empty());
  EXPECT_EQ(capture.Lines().size(), 3u);
}

TEST(CImaging, FlipVerticallyReversesRowsAndTwiceRestores) {
  CImage image = Numbered(3, 4, 20);
  image.SetOrientation(EO::Left);
  const CImage flipped = CImaging::FlipVertically(image);
  ASSERT_EQ(flipped.Width(), 3u);
  ASSERT_EQ(flipped.Height(), 4u);
  EXPECT_EQ(flipped.Orientation(), EO::Left);
  for (std::uint32_t y = 0; y < 4; ++y)
    EXPECT_EQ(std::memcmp(flipped.Row(y), image.Row(3 - y), 12), 0) << y;
  EXPECT_TRUE(CImaging::FlipVertically(flipped).SamePixels(image));
  EXPECT_TRUE(FlipVertically(CImage()).Empty());
}

TEST(CImaging, ChangeBitmapInfoRelabelsACopyOfThePixels) {
  CImage image(3, 2, CImage::EFormat::RGBA8, 16);
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 3; ++x)
      for (int c = 0; c < 4; ++c) image.Pixel(x, y)[c] = static_cast<std::uint8_t>(y * 12 + x * 4 + c + 1);
  image.SetOrientation(EO::Right);
  image.SetColorSpace(CColorSpaceName::DisplayP3);
  ASSERT_EQ(image.BitmapInfo(), CBitmapInfo::AlphaLast);

  const CImage changed =
      CImaging::ChangeBitmapInfo(image, CBitmapInfo::AlphaPremultipliedFirst | CBitmapInfo::ByteOrder32Little);
  ASSERT_FALSE(changed.Empty());
  // The old alpha and order bits stay beside the new ones: only the pixel-format bits are cleared.
  EXPECT_EQ(changed.BitmapInfo(), CBitmapInfo::AlphaLast | CBitmapInfo::AlphaPremultipliedFirst |
                                      CBitmapInfo::ByteOrder32Little);
  EXPECT_TRUE(changed.SamePixels(image));
  EXPECT_EQ(changed.BytesPerRow(), 16u);
  EXPECT_EQ(changed.Orientation(), EO::Right);
  EXPECT_EQ(changed.ColorSpace(), CColorSpaceName::DisplayP3);
  EXPECT_NE(changed.Pixels(), image.Pixels());
  EXPECT_EQ(image.BitmapInfo(), CBitmapInfo::AlphaLast);

  // A relabelled image keeps its info through the other helpers.
  EXPECT_EQ(FlipVertically(changed).BitmapInfo(), changed.BitmapInfo());
  EXPECT_EQ(ChangeBitmapInfo(image, CBitmapInfo::AlphaLast).BitmapInfo(), CBitmapInfo::AlphaLast);
}

TEST(CImaging, ChangeBitmapInfoRefusesWhatEightBitPixelsCannotCarry) {
  CImage grey(2, 2, CImage::EFormat::Grey8);
  EXPECT_EQ(grey.BitmapInfo(), CBitmapInfo::AlphaNone);
  EXPECT_EQ(CImaging::ChangeBitmapInfo(grey, CBitmapInfo::AlphaOnly).BitmapInfo(), CBitmapInfo::AlphaOnly);
  CImage ordered(1, 1, CImage::EFormat::RGBA8);
  ordered.SetBitmapInfo(CBitmapInfo::ByteOrder32Big | 0x30000);  // a stale pixel format goes
  EXPECT_EQ(CImaging::ChangeBitmapInfo(ordered, CBitmapInfo::AlphaNoneSkipLast).BitmapInfo(),
            CBitmapInfo::ByteOrder32Big | CBitmapInfo::AlphaNoneSkipLast);

  struct SCase {
    CImage::EFormat format;
    std::uint32_t info;
  };
  const SCase refused[] = {
      {CImage::EFormat::RGBA8, CBitmapInfo::FloatComponents},
      {CImage::EFormat::RGBA8, CBitmapInfo::ByteOrder16Little},
      {CImage::EFormat::RGBA8, 0x10000},  // a pixel format other than packed
      {CImage::EFormat::RGBA8, 0x80000000u},
      {CImage::EFormat::Grey8, CBitmapInfo::AlphaPremultipliedLast},
      {CImage::EFormat::Grey8, 8},
  };
  for (const SCase& c : refused) {
    CLogCapture capture;
    EXPECT_TRUE(CImaging::ChangeBitmapInfo(CImage(2, 1, c.format), c.info).Empty()) << std::hex << c.info;
    EXPECT_EQ(capture.Lines().size(), 1u);
  }
  // The old bits take part: None ORed with Only is Only, which RGBA8 pixels cannot be.
  CImage rgba(2, 1, CImage::EFormat::RGBA8);
  rgba.SetBitmapInfo(CBitmapInfo::AlphaNone | CBitmapInfo::ByteOrder32Big);
  EXPECT_TRUE(CImaging::ChangeBitmapInfo(rgba, CBitmapInfo::AlphaOnly).Empty());

  CLogCapture quiet;
  EXPECT_TRUE(CImaging::ChangeBitmapInfo(CImage(), CBitmapInfo::AlphaLast).Empty());
  EXPECT_TRUE(quiet.Lines().empty());
}

TEST(CImaging, LinearColorSpaceNames) {
  struct SCase {
    std::string_view space;
    unsigned long components;
    std::string_view expected;
  };
  const SCase cases[] = {
      {CColorSpaceName::SRGB, 1, CColorSpaceName::LinearGrey},
      {CColorSpaceName::DisplayP3, 1, CColorSpaceName::GreyGamma22},  // not a linear space
      {CColorSpaceName::SRGB, 3, CColorSpaceName::LinearSRGB},
      {CColorSpaceName::DisplayP3, 3, CColorSpaceName::LinearDisplayP3},
      {"", 3, CColorSpaceName::LinearSRGB},
      {CColorSpaceName::DisplayP3, 4, CColorSpaceName::GenericLinearRGB},
      {CColorSpaceName::SRGB, 0, CColorSpaceName::GenericLinearRGB},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CImaging::LinearColorSpaceName(c.space, c.components), c.expected) << c.space << " " << c.components;
    EXPECT_EQ(LinearColorSpaceName(c.space, c.components), c.expected);
  }
  EXPECT_EQ(CImaging::LinearColorSpaceName("Display P3", 3), CColorSpaceName::LinearDisplayP3);
  EXPECT_EQ(CImaging::LinearColorSpaceName(static_cast<const char*>(nullptr), 3), CColorSpaceName::LinearSRGB);
  EXPECT_EQ(CImaging::LinearColorSpaceName(true, 1), CColorSpaceName::GreyGamma22);
  EXPECT_TRUE(CImaging::P3(CColorSpaceName::DisplayP3));
  EXPECT_FALSE(CImaging::P3(CColorSpaceName::LinearDisplayP3));
  EXPECT_FALSE(CImaging::P3(""));
}

TEST(QVImageOrientation, FromTransform) {
  struct SCase {
    CAffineTransform transform;
    EO expected;
    bool known;
  };
  const SCase cases[] = {
      {{0, 1, -1, 0, 100, 0}, EO::Right, true},
      {{0, -1, 1, 0, 0, 100}, EO::Left, true},
      {{-1, 0, 0, -1, 640, 480}, EO::Down, true},
      {{1, 0, 0, 1, 0, 0}, EO::Up, true},
      {{2, 0, 0, 2, 0, 0}, EO::Up, false},    // scaled
      {{-1, 0, 0, 1, 0, 0}, EO::Up, false},   // mirrored
      {{0, 2, -2, 0, 0, 0}, EO::Up, false},
      {{NAN, 0, 0, 1, 0, 0}, EO::Up, false},
  };
  for (const auto& c : cases) {
    EO orientation = EO::DownMirrored;
    EXPECT_EQ(QVImageOrientation::fromTransform(c.transform, orientation), c.known);
    EXPECT_EQ(orientation, c.expected);
  }
}

TEST(CImage, ConstructionChecksItsArguments) {
  const CImage padded(3, 2, CImage::EFormat::RGBA8, 16);
  EXPECT_EQ(padded.BytesPerRow(), 16u);
  EXPECT_EQ(padded.ByteCount(), 32u);
  EXPECT_EQ(padded.PixelCount(), 6u);
  EXPECT_EQ(CImage(3, 2, CImage::EFormat::Grey8).BytesPerRow(), 3u);

  EXPECT_TRUE(CImage(0, 5, CImage::EFormat::Grey8).Empty());
  CLogCapture capture;
  EXPECT_TRUE(CImage(3, 2, CImage::EFormat::RGBA8, 11).Empty());
  EXPECT_TRUE(CImage(CImage::kMaximumSide + 1, 1, CImage::EFormat::Grey8).Empty());
  EXPECT_TRUE(CImage(1, 1, static_cast<CImage::EFormat>(3)).Empty());
  EXPECT_EQ(capture.Lines().size(), 3u);
  static_assert(sizeof(CImage().PixelCount()) == 8 && sizeof(CImage().ByteCount()) == 8);
}

TEST(CImage, ExifOrientations) {
  const EO expected[] = {EO::Up, EO::UpMirrored, EO::Down, EO::DownMirrored,
                         EO::LeftMirrored, EO::Right, EO::RightMirrored, EO::Left};
  for (int exif = 1; exif <= 8; ++exif) EXPECT_EQ(ImageOrientationFromExif(exif), expected[exif - 1]) << exif;
  CLogCapture capture;
  EXPECT_EQ(ImageOrientationFromExif(0), EO::Up);
  EXPECT_EQ(ImageOrientationFromExif(9), EO::Up);
  EXPECT_EQ(capture.Count("unknown metadata orientation"), 2);
}

}  // namespace
}  // namespace QV::Foundation
