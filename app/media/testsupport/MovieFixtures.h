#pragma once

// Tiny movies made for the media tests with the application's own movie writer: frames of four coloured
// quadrants (red top left, green top right, blue bottom left, white bottom right) at ten frames a
// second, with an optional display transform; and the bytes of files for the error cases.

#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CAffineTransform.h"

namespace dabwork::testing {

struct QuadrantColor {
  std::uint8_t red, green, blue;
};
// Top left, top right, bottom left, bottom right.
extern const QuadrantColor kQuadrantColors[4];

// Writes a movie of width × height (even sides) and frameCount frames to path; false when it could not be
// written.
bool WriteQuadrantMovie(const std::string& path, int width, int height, int frameCount,
                        const QV::Foundation::CAffineTransform* transform = nullptr);
// Runs the ffmpeg tool with the arguments (quoted here) and an output path; false when it fails.
bool RunFfmpeg(const std::vector<std::string>& arguments);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace dabwork::testing
