// The still parts of a movie steadied before painting: a still scene under camera noise comes out the same
// byte for byte, anything that moves comes out exactly as it came, a slow change comes through in steps, and
// a new size, a reset or a padded frame is handled.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/media/MovieFrameSteadier.h"

namespace movie_frame_steadier_tests {

constexpr int kWidth = 48;
constexpr int kHeight = 32;

// A frame of four bytes a pixel; rows padded by `padding` bytes, which hold 0xEE.
struct Frame {
  int width = kWidth;
  int height = kHeight;
  std::size_t bytesPerRow = 0;
  std::vector<std::uint8_t> pixels;

  explicit Frame(int padding = 0, int w = kWidth, int h = kHeight)
      : width(w), height(h), bytesPerRow(std::size_t(w) * 4 + std::size_t(padding)),
        pixels(bytesPerRow * std::size_t(h), 0xEE) {}
  std::uint8_t* at(int x, int y) { return pixels.data() + std::size_t(y) * bytesPerRow + std::size_t(x) * 4; }
  const std::uint8_t* at(int x, int y) const {
    return pixels.data() + std::size_t(y) * bytesPerRow + std::size_t(x) * 4;
  }
};

// A deterministic noise of ±amplitude levels, different for every pixel, channel and frame.
int Noise(int x, int y, int c, int frame, int amplitude) {
  std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(c) * 83492791u ^
                    std::uint32_t(frame) * 2654435761u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return int(h % std::uint32_t(2 * amplitude + 1)) - amplitude;
}

// A scene: a diagonal ramp with a bright square of side 8 at (squareX, 10), plus `brightness` levels, under
// noise of ±noise levels; the fourth byte holds the frame number.
Frame Scene(int frame, int noise, int squareX = -100, int brightness = 0, int padding = 0) {
  Frame f(padding);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool square = x >= squareX && x < squareX + 8 && y >= 10 && y < 18;
      for (int c = 0; c < 3; ++c) {
        const int base = square ? 230 : 40 + x + 2 * y + 10 * c;
        f.at(x, y)[c] = std::uint8_t(std::clamp(base + brightness + (noise > 0 ? Noise(x, y, c, frame, noise) : 0), 0, 255));
      }
      f.at(x, y)[3] = std::uint8_t(frame);
    }
  return f;
}

void Steady(MovieFrameSteadier& steadier, Frame& frame) {
  steadier.steady(frame.pixels.data(), frame.width, frame.height, frame.bytesPerRow);
}

// The colour bytes of the two frames are the same.
bool SameColours(const Frame& a, const Frame& b, int fromX = 0, int toX = kWidth) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = fromX; x < toX; ++x)
      for (int c = 0; c < 3; ++c)
        if (a.at(x, y)[c] != b.at(x, y)[c]) return false;
  return true;
}

TEST(MovieFrameSteadierTest, AStillSceneUnderCameraNoiseComesOutTheSameAsItsFirstFrame) {
  for (const int noise : {1, 3, 6}) {
    SCOPED_TRACE("noise of ±" + std::to_string(noise) + " levels");
    MovieFrameSteadier steadier;
    Frame first = Scene(0, noise);
    const Frame firstAsItCame = first;
    Steady(steadier, first);
    EXPECT_EQ(first.pixels, firstAsItCame.pixels) << "the first frame is taken as it is";
    for (int i = 1; i < 20; ++i) {
      Frame frame = Scene(i, noise);
      Steady(steadier, frame);
      ASSERT_TRUE(SameColours(frame, first)) << "frame " << i;
      ASSERT_EQ(frame.at(5, 5)[3], std::uint8_t(i)) << "the fourth byte is the frame's own";
    }
  }
}

TEST(MovieFrameSteadierTest, WhatMovesComesOutExactlyAsItCameWhileTheRestStaysStill) {
  MovieFrameSteadier steadier;
  Frame first = Scene(0, 3, 2);
  Steady(steadier, first);
  for (int i = 1; i < 6; ++i) {
    const int squareX = 2 + 5 * i;
    Frame frame = Scene(i, 3, squareX);
    const Frame asItCame = frame;
    Steady(steadier, frame);
    // The square's old and new places, and their surroundings, are the frame's.
    for (int y = 10; y < 18; ++y)
      for (int x = squareX - 5; x < squareX + 8; ++x)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(frame.at(x, y)[c], asItCame.at(x, y)[c]) << x << "," << y;
    // Right of it, where it has not been, nothing changes.
    const int right = squareX + 8 + 2 * MovieFrameSteadier::kRadius;
    if (right < kWidth) {
      EXPECT_TRUE(SameColours(frame, first, right, kWidth)) << "frame " << i;
    }
  }
}

TEST(MovieFrameSteadierTest, ASlowChangeComesThroughInStepsAndIsNeverLeftFarBehind) {
  MovieFrameSteadier steadier;
  Frame previous = Scene(0, 0);
  Steady(steadier, previous);
  int steps = 0;
  for (int i = 1; i <= 60; ++i) {
    Frame frame = Scene(i, 0, -100, i);  // a level brighter every frame
    const Frame asItCame = frame;
    Steady(steadier, frame);
    if (!SameColours(frame, previous)) {
      ++steps;
      EXPECT_TRUE(SameColours(frame, asItCame)) << "a step lands on the frame itself, at frame " << i;
    }
    // Never more than the moving threshold behind (well inside the frame, away from clipping).
    const int lag = int(asItCame.at(20, 10)[0]) - int(frame.at(20, 10)[0]);
    ASSERT_GE(lag, 0);
    ASSERT_LT(lag, MovieFrameSteadier::kMovingLevels) << "frame " << i;
    previous = frame;
  }
  EXPECT_GE(steps, 60 / MovieFrameSteadier::kMovingLevels - 1);
  EXPECT_LE(steps, 60 / MovieFrameSteadier::kMovingLevels + 1);
}

TEST(MovieFrameSteadierTest, ANewSizeOrAResetStartsAfreshAndPaddingIsLeftAlone) {
  MovieFrameSteadier steadier;
  Frame first = Scene(0, 3, -100, 0, 12);
  Steady(steadier, first);
  Frame second = Scene(1, 3, -100, 0, 12);
  Steady(steadier, second);
  EXPECT_TRUE(SameColours(second, first));
  for (int y = 0; y < kHeight; ++y)
    for (std::size_t b = std::size_t(kWidth) * 4; b < second.bytesPerRow; ++b)
      ASSERT_EQ(second.pixels[std::size_t(y) * second.bytesPerRow + b], 0xEE) << "padding of row " << y;

  // Another size: taken as it is.
  Frame smaller(0, kWidth / 2, kHeight / 2);
  for (std::size_t i = 0; i < smaller.pixels.size(); ++i) smaller.pixels[i] = std::uint8_t(i * 7);
  const Frame smallerAsItCame = smaller;
  steadier.steady(smaller.pixels.data(), smaller.width, smaller.height, smaller.bytesPerRow);
  EXPECT_EQ(smaller.pixels, smallerAsItCame.pixels);

  // After a reset, the same size is taken as it is too.
  Frame third = Scene(2, 3, -100, 0, 12);
  Steady(steadier, third);
  Frame fourth = Scene(3, 3, -100, 0, 12);
  const Frame fourthAsItCame = fourth;
  steadier.reset();
  Steady(steadier, fourth);
  EXPECT_EQ(fourth.pixels, fourthAsItCame.pixels);

  // Frames it cannot read are left as they are.
  Frame narrow = Scene(4, 3);
  const Frame narrowAsItCame = narrow;
  steadier.steady(narrow.pixels.data(), narrow.width, narrow.height, std::size_t(narrow.width) * 2);
  steadier.steady(nullptr, narrow.width, narrow.height, narrow.bytesPerRow);
  EXPECT_EQ(narrow.pixels, narrowAsItCame.pixels);
}

TEST(MovieFrameSteadierTest, ASteadiedSourceSteadiesItsFramesAndPassesOnItsEndAndFailures) {
  int calls = 0;
  VideoFramePrefetcher::Source source = [&calls](VideoAssetReader::Frame& frame, std::string* error) {
    const int i = calls++;
    if (i == 3) {
      *error = "frame 3 cannot be decoded";
      return false;
    }
    Frame scene = Scene(i, 3);
    frame.width = scene.width;
    frame.height = scene.height;
    frame.bytesPerRow = scene.bytesPerRow;
    frame.pixels = scene.pixels;
    return true;
  };
  VideoFramePrefetcher::Source steadied = MovieFrameSteadier::steadied(source);
  std::vector<VideoAssetReader::Frame> frames(3);
  std::string error;
  for (auto& frame : frames) ASSERT_TRUE(steadied(frame, &error));
  EXPECT_EQ(frames[1].pixels.size(), frames[0].pixels.size());
  for (std::size_t b = 0; b < frames[0].pixels.size(); ++b) {
    if (b % 4 == 3) continue;
    ASSERT_EQ(frames[2].pixels[b], frames[0].pixels[b]) << "byte " << b;
  }
  VideoAssetReader::Frame last;
  EXPECT_FALSE(steadied(last, &error));
  EXPECT_EQ(error, "frame 3 cannot be decoded");
}

}  // namespace movie_frame_steadier_tests
