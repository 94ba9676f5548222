#pragma once

// Live Photos made for the tests with the application's own writers and FFmpeg: a still whose metadata
// carries a Live Photo identifier, a movie whose items carry one, and a phone's motion photo (a JPEG with
// an MP4 movie appended and described in its XMP packet, in either of the two descriptions).

#include <QColor>

#include <cstdint>
#include <string>
#include <vector>

#include "app/media/testsupport/MotionPhotoBytes.h"

namespace dabwork::testing {

// A JPEG (by the extension: PNG and TIFF too) of one colour with identifier as its Live Photo identifier
// (none when empty); false when it could not be written.
bool WriteLivePhotoStill(const std::string& path, int width, int height, QColor colour, const std::string& identifier);
// A QuickTime movie of width × height and frameCount quadrant frames whose items carry identifier (none
// when empty); false when it could not be written.
bool WriteLivePhotoMovie(const std::string& path, int width, int height, int frameCount, const std::string& identifier);

// An MP4 movie of width × height and frameCount quadrant frames, made with FFmpeg from our own movie.
bool WriteMp4Movie(const std::string& path, int width, int height, int frameCount);
// A motion photo of one colour whose movie is an MP4 of frameCount frames; false when it could not be
// written.
bool WriteMotionPhoto(const std::string& path, int width, int height, QColor colour, int frameCount,
                      MotionPhotoForm form = MotionPhotoForm::Container);

}  // namespace dabwork::testing
