#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "foundation/CWhiteBalance.h"

using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Foundation::CWhiteBalance;
using Vec3 = CWhiteBalance::Vec3;
using Mat3 = CWhiteBalance::Mat3;
using Pixels = CWhiteBalance::PixelBuffer;

namespace {

::testing::AssertionResult NearIdentity(const Mat3& m, float tolerance) {
  for (int k = 0; k < 9; ++k) {
    const float expected = (k % 4 == 0) ? 1.0f : 0.0f;
    if (!(std::fabs(m.m[k] - expected) <= tolerance)) {
      return ::testing::AssertionFailure() << "element " << k << " is " << m.m[k];
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameMatrix(const Mat3& a, const Mat3& b, float tolerance) {
  for (int k = 0; k < 9; ++k) {
    if (!(std::fabs(a.m[k] - b.m[k]) <= tolerance)) {
      return ::testing::AssertionFailure() << "element " << k << ": " << a.m[k] << " vs " << b.m[k];
    }
  }
  return ::testing::AssertionSuccess();
}

Mat3 Garbage() {
  Mat3 m;
  m = 42.0f;
  return m;
}

TEST(CWhiteBalanceTest, TileDimension) {
  struct Case {
    bool smallTiles;
    int width, height, expected;
  };
  const Case cases[] = {
      {true, 1000, 1000, 603},
      {false, 1000, 1000, 211},
      {false, 1920, 1080, 304},
      {true, 3, 2, 1},        // sqrt(6 / 2.75) = 1.48
      {false, 2, 2, 1},       // rounds to 0: kept at 1 so that tiling advances
      {false, 0, 100, 1},
      {true, -4, 10, 1},
      {false, 46341, 46341, 9770},  // more pixels than an int holds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CWhiteBalance::LSRSTileDimension(c.smallTiles, c.width, c.height), c.expected)
        << c.smallTiles << " " << c.width << "x" << c.height;
  }
}

TEST(CWhiteBalanceTest, NeutralGreyNeedsNoBalance) {
  // Within 5e-4: the Display P3 matrices put RGB white that far from the reference white.
  const Pixels grey(6 * 4, Vec3(0.4f, 0.4f, 0.4f));
  for (CColor::EIlluminant illuminant : {CColor::D50, CColor::D65}) {
    for (bool displayP3 : {false, true}) {
      Mat3 m = Garbage();
      EXPECT_TRUE(CWhiteBalance::GrayWorld(illuminant, false, displayP3, 6, 4, grey, m));
      EXPECT_TRUE(NearIdentity(m, 5e-4f)) << "grey world " << illuminant << " " << displayP3;
      m = Garbage();
      EXPECT_TRUE(CWhiteBalance::MaxGray(illuminant, false, displayP3, 6, 4, grey, m));
      EXPECT_TRUE(NearIdentity(m, 5e-4f)) << "max grey";
      for (bool smallTiles : {false, true}) {
        m = Garbage();
        EXPECT_TRUE(CWhiteBalance::LSRS(illuminant, false, displayP3, smallTiles, 6, 4, grey, m));
        EXPECT_TRUE(NearIdentity(m, 5e-4f)) << "LSRS";
      }
    }
  }
}

TEST(CWhiteBalanceTest, TintedImageIsTakenToTheReferenceWhite) {
  const Vec3 tint(0.6f, 0.45f, 0.3f);
  const Pixels image(5 * 3, tint);
  for (CColor::EIlluminant illuminant : {CColor::D50, CColor::D65}) {
    Mat3 grayWorld, maxGray, lsrs;
    ASSERT_TRUE(CWhiteBalance::GrayWorld(illuminant, false, false, 5, 3, image, grayWorld));
    ASSERT_TRUE(CWhiteBalance::MaxGray(illuminant, false, false, 5, 3, image, maxGray));
    ASSERT_TRUE(CWhiteBalance::LSRS(illuminant, false, false, true, 5, 3, image, lsrs));
    // On a uniform image the three estimates agree.
    EXPECT_TRUE(SameMatrix(grayWorld, maxGray, 1e-5f));
    EXPECT_TRUE(SameMatrix(grayWorld, lsrs, 1e-5f));
    Vec3 source;
    CWhiteBalance::SourceIlluminant(tint, illuminant, false, source);
    EXPECT_NEAR(source.y, 1.0f, 1e-6f);
    const Vec3 adapted = grayWorld * source;
    const Vec3& white = CColor::XYZReference(illuminant);
    EXPECT_NEAR(adapted.x, white.x, 1e-4f);
    EXPECT_NEAR(adapted.y, white.y, 1e-4f);
    EXPECT_NEAR(adapted.z, white.z, 1e-4f);
  }
}

TEST(CWhiteBalanceTest, NothingToBalanceGivesTheIdentity) {
  const Pixels empty;
  const Pixels black(4, Vec3(0.0f, 0.0f, 0.0f));
  Mat3 m = Garbage();
  EXPECT_FALSE(CWhiteBalance::GrayWorld(CColor::D65, false, false, 0, 0, empty, m));
  EXPECT_TRUE(NearIdentity(m, 0.0f));
  m = Garbage();
  EXPECT_FALSE(CWhiteBalance::MaxGray(CColor::D65, false, false, 7, 0, empty, m));
  EXPECT_TRUE(NearIdentity(m, 0.0f));
  m = Garbage();
  EXPECT_FALSE(CWhiteBalance::LSRS(CColor::D65, false, false, false, 0, 3, empty, m));
  EXPECT_TRUE(NearIdentity(m, 0.0f));
  m = Garbage();
  EXPECT_FALSE(CWhiteBalance::LSRS(CColor::D50, false, true, empty, empty, m));
  EXPECT_TRUE(NearIdentity(m, 0.0f));
  // A black image carries no colour cast.
  m = Garbage();
  EXPECT_FALSE(CWhiteBalance::GrayWorld(CColor::D65, false, false, 2, 2, black, m));
  EXPECT_TRUE(NearIdentity(m, 0.0f));
  m = Garbage();
  EXPECT_FALSE(CWhiteBalance::LSRS(CColor::D65, false, false, true, 2, 2, black, m));
  EXPECT_TRUE(NearIdentity(m, 0.0f));
}

TEST(CWhiteBalanceTest, TinyImagesTerminate) {
  // Images too small for a whole tile of either size.
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{1, 5}, Case{3, 2}}) {
    const Pixels pixels(static_cast<std::size_t>(c.width * c.height), Vec3(0.2f, 0.3f, 0.25f));
    for (bool smallTiles : {false, true}) {
      Mat3 lsrs, grayWorld;
      EXPECT_TRUE(CWhiteBalance::LSRS(CColor::D65, false, false, smallTiles, c.width, c.height, pixels, lsrs));
      ASSERT_TRUE(CWhiteBalance::GrayWorld(CColor::D65, false, false, c.width, c.height, pixels, grayWorld));
      EXPECT_TRUE(SameMatrix(lsrs, grayWorld, 1e-5f)) << c.width << "x" << c.height;
    }
  }
}

TEST(CWhiteBalanceTest, ShortBuffersAreRefused) {
  const Pixels pixels(5, Vec3(0.5f, 0.4f, 0.3f));
  CLogCapture log;
  Mat3 m = Garbage();
  EXPECT_FALSE(CWhiteBalance::GrayWorld(CColor::D65, false, false, 3, 2, pixels, m));
  EXPECT_TRUE(NearIdentity(m, 0.0f));
  EXPECT_FALSE(CWhiteBalance::MaxGray(CColor::D65, false, false, 3, 2, pixels, m));
  EXPECT_FALSE(CWhiteBalance::LSRS(CColor::D65, false, false, true, 3, 2, pixels, m));
  EXPECT_FALSE(CWhiteBalance::GrayWorld(CColor::D65, false, false, -3, -2, pixels, m));
  EXPECT_EQ(log.Count("only 5 pixels"), 3);
  EXPECT_EQ(log.Count("invalid image size"), 1);
}

TEST(CWhiteBalanceTest, LSRSTilesStartAtTheLastRows) {
  // 5 x 5 with the larger tiles: an edge of 3, so the tiles are rows 2-4 and 0-1, columns 0-2 and 3-4.
  ASSERT_EQ(CWhiteBalance::LSRSTileDimension(true, 5, 5), 3);
  Pixels image(25);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      image[y * 5 + x] = Vec3(0.1f + 0.03f * x, 0.2f + 0.05f * y, 0.1f + 0.01f * x * y);
    }
  }
  struct Tile {
    int top, bottom, left, right;
  };
  const Tile tiles[] = {{2, 5, 0, 3}, {2, 5, 3, 5}, {0, 2, 0, 3}, {0, 2, 3, 5}};
  Pixels maxima, sums;
  for (const Tile& t : tiles) {
    Vec3 maximum(0, 0, 0), sum(0, 0, 0);
    for (int y = t.top; y < t.bottom; ++y) {
      for (int x = t.left; x < t.right; ++x) {
        const Vec3& p = image[y * 5 + x];
        maximum = Vec3(std::fmax(maximum.x, p.x), std::fmax(maximum.y, p.y), std::fmax(maximum.z, p.z));
        sum += p;
      }
    }
    maxima.push_back(maximum);
    sums.push_back(sum);
  }
  Mat3 fromImage, fromTiles;
  ASSERT_TRUE(CWhiteBalance::LSRS(CColor::D65, false, false, true, 5, 5, image, fromImage));
  ASSERT_TRUE(CWhiteBalance::LSRS(CColor::D65, false, false, maxima, sums, fromTiles));
  EXPECT_TRUE(SameMatrix(fromImage, fromTiles, 1e-6f));

  // Tiles laid from the top would give another estimate, so the layout is really what is tested.
  const Tile fromTop[] = {{0, 3, 0, 3}, {0, 3, 3, 5}, {3, 5, 0, 3}, {3, 5, 3, 5}};
  Pixels otherMaxima, otherSums;
  for (const Tile& t : fromTop) {
    Vec3 maximum(0, 0, 0), sum(0, 0, 0);
    for (int y = t.top; y < t.bottom; ++y) {
      for (int x = t.left; x < t.right; ++x) {
        const Vec3& p = image[y * 5 + x];
        maximum = Vec3(std::fmax(maximum.x, p.x), std::fmax(maximum.y, p.y), std::fmax(maximum.z, p.z));
        sum += p;
      }
    }
    otherMaxima.push_back(maximum);
    otherSums.push_back(sum);
  }
  Mat3 other;
  ASSERT_TRUE(CWhiteBalance::LSRS(CColor::D65, false, false, otherMaxima, otherSums, other));
  EXPECT_FALSE(SameMatrix(fromImage, other, 1e-6f));
}

TEST(CWhiteBalanceTest, TileFormUsesTheCommonTiles) {
  const Pixels maxima = {Vec3(1.0f, 0.5f, 0.25f), Vec3(0.0f, 1.0f, 1.0f)};
  const Pixels sums = {Vec3(2.0f, 1.0f, 0.5f)};
  CLogCapture log;
  Mat3 m;
  EXPECT_TRUE(CWhiteBalance::LSRS(CColor::D65, false, false, maxima, sums, m));
  EXPECT_EQ(log.Count("2 tile maxima but 1 tile sums"), 1);
  // One tile: estimate = sum / (sum / maximum) = the maximum.
  Mat3 expected;
  ASSERT_TRUE(CWhiteBalance::ChromaticAdaptationMatrix(maxima[0], CColor::D65, false, expected));
  EXPECT_TRUE(SameMatrix(m, expected, 1e-6f));
}

TEST(CWhiteBalanceTest, ByteBuffers) {
  const unsigned char rgba[] = {255, 0, 128, 7, 10, 20, 30, 255};
  Pixels pixels;
  ASSERT_TRUE(CWhiteBalance::UCharToCVector3fBuffer(false, 2, 1, rgba, pixels));
  ASSERT_EQ(pixels.size(), 2u);
  EXPECT_FLOAT_EQ(pixels[0].x, 1.0f);
  EXPECT_EQ(pixels[0].y, 0.0f);
  EXPECT_FLOAT_EQ(pixels[0].z, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(pixels[1].y, 20.0f / 255.0f);
  ASSERT_TRUE(CWhiteBalance::UCharToCVector3fBuffer(true, 2, 1, rgba, pixels));
  float decoded;
  CColor::NonlinearToLinearToneCurve(false, 128.0f * 0.003921569f, decoded);
  EXPECT_FLOAT_EQ(pixels[0].z, decoded);

  ASSERT_TRUE(CWhiteBalance::UCharToCVector3fBuffer(false, 0, 3, nullptr, pixels));
  EXPECT_TRUE(pixels.empty());
  CLogCapture log;
  pixels.assign(3, Vec3(1, 1, 1));
  EXPECT_FALSE(CWhiteBalance::UCharToCVector3fBuffer(false, 2, 2, nullptr, pixels));
  EXPECT_TRUE(pixels.empty());
  EXPECT_FALSE(CWhiteBalance::UCharToCVector3fBuffer(false, -2, 2, rgba, pixels));
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(CWhiteBalanceTest, BalanceWithTheReferenceWhiteOnlyConverts) {
  const Pixels pixels = {Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f), Vec3(0.2f, 0.5f, 0.8f),
                         Vec3(0.9f, 0.1f, 0.05f)};
  struct Case {
    bool encoded, displayP3;
  };
  for (CColor::EIlluminant illuminant : {CColor::D50, CColor::D65}) {
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
      std::vector<unsigned char> out(pixels.size() * 4, 0);
      ASSERT_TRUE(CWhiteBalance::Balance(illuminant, c.encoded, c.displayP3, CColor::XYZReference(illuminant),
                                         2, 2, pixels, out.data()));
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        Vec3 xyz, expected;
        CColor::LinearRGBToXYZ(illuminant, pixels[i], xyz);
        if (c.displayP3) {
          if (c.encoded) {
            CColor::XYZToDisplayP3(false, illuminant, xyz, expected);
          } else {
            CColor::XYZToLinearDisplayP3(illuminant, xyz, expected);
          }
        } else if (c.encoded) {
          CColor::XYZToSRGB(false, false, illuminant, xyz, expected);
        } else {
          CColor::XYZToLinearRGB(false, illuminant, xyz, expected);
        }
        const float channels[3] = {expected.x, expected.y, expected.z};
        for (int k = 0; k < 3; ++k) {
          const float byte = std::fmin(std::fmax(channels[k] * 255.0f, 0.0f), 255.0f);
          EXPECT_NEAR(out[4 * i + k], byte, 1.0f) << "pixel " << i << " channel " << k;
        }
        EXPECT_EQ(out[4 * i + 3], 255);
      }
      // Encoded sRGB white stays white.
      if (c.encoded && !c.displayP3) {
        EXPECT_GE(out[4], 254);
        EXPECT_GE(out[6], 254);
      }
    }
  }
}

TEST(CWhiteBalanceTest, BalanceRemovesTheCast) {
  // Balancing a tinted grey with its own estimate gives a neutral grey.
  const Vec3 tint(0.5f, 0.4f, 0.25f);
  const Pixels pixels(4, tint);
  Vec3 source;
  CWhiteBalance::SourceIlluminant(tint, CColor::D65, false, source);
  std::vector<unsigned char> out(16, 0);
  ASSERT_TRUE(CWhiteBalance::Balance(CColor::D65, true, false, source, 2, 2, pixels, out.data()));
  EXPECT_NEAR(out[0], out[1], 1);
  EXPECT_NEAR(out[1], out[2], 1);
}

TEST(CWhiteBalanceTest, BalanceWritesNothingForBadInput) {
  const Pixels pixels(4, Vec3(0.5f, 0.5f, 0.5f));
  std::vector<unsigned char> out(16, 9);
  const Vec3 white = CColor::XYZReference(CColor::D65);
  EXPECT_FALSE(CWhiteBalance::Balance(CColor::D65, true, false, white, 0, 2, pixels, out.data()));
  CLogCapture log;
  EXPECT_FALSE(CWhiteBalance::Balance(CColor::D65, true, false, white, 3, 2, pixels, out.data()));
  EXPECT_FALSE(CWhiteBalance::Balance(CColor::D65, true, false, white, 2, 2, pixels, nullptr));
  EXPECT_FALSE(CWhiteBalance::Balance(CColor::D65, true, false, Vec3(0, 0, 0), 2, 2, pixels, out.data()));
  EXPECT_EQ(log.Lines().size(), 3u);
  for (unsigned char b : out) EXPECT_EQ(b, 9);
}

}  // namespace
