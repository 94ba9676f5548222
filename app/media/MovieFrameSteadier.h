#pragma once

// Steadies the still parts of a movie before its frames are painted.
//
// A camera's noise changes every pixel a little from one frame to the next, even where nothing moves, and the
// painting enlarges the smallest change: a pixel one level off turns the strokes around it, and the painted
// movie boils. The steadier keeps a running picture of the movie and hands it out in place of each frame:
// - a pixel whose neighbourhood (the square of kRadius around it) changed from the running picture by less than
//   kMovingLevels of 255, on average over its pixels and colour channels, keeps the running picture's value;
// - any other pixel takes the frame's value, exactly, and the running picture takes it too.
// So what stays still is handed out the same, byte for byte, and the painting of it does not change; what moves
// is painted as it came. A slow change (a fade, the camera's exposure drifting) comes through in steps of about
// kMovingLevels rather than a little every frame. The first frame, and any frame of another size, is taken as
// it is and starts the running picture afresh.
//
// Frames are four bytes a pixel with the colour in the first three, in any order; the fourth byte is left as
// it is. Whole-number arithmetic: the same frames give the same bytes on every machine.
//
// Threading: one object is used from one thread at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/media/VideoFramePrefetcher.h"

class MovieFrameSteadier {
public:
  // Changes of this many levels or more (of 255, averaged over a pixel's neighbourhood) are movement;
  // smaller ones are noise.
  static constexpr int kMovingLevels = 10;
  // The neighbourhood: the square of this radius around the pixel.
  static constexpr int kRadius = 4;

  // Steadies the frame in place against the frames steadied before it.
  void steady(std::uint8_t* pixels, int width, int height, std::size_t bytesPerRow);
  // The next frame starts afresh (a seek, a new movie).
  void reset();

  // The frames of source, steadied in the order they are read.
  static VideoFramePrefetcher::Source steadied(VideoFramePrefetcher::Source source);

private:
  int m_width = 0;
  int m_height = 0;
  // The running picture: three channels a pixel.
  std::vector<std::uint8_t> m_running;
  // Per pixel: the change from the running picture (the sum of its channels' differences), and its sum along
  // the pixel's row of the neighbourhood.
  std::vector<std::uint16_t> m_change;
  std::vector<std::uint32_t> m_rowSums;
  std::vector<std::uint32_t> m_columnSums;
};
