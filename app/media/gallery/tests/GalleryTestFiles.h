#pragma once

// The dated pictures and movies the gallery's tests write into their library folders. Each test file
// takes these into its own named namespace (the tests are compiled in unity batches).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/media/testsupport/MovieFixtures.h"

namespace gallery_test_files {

// A file time minute minutes after a fixed moment; the library takes it as the capture date of a file
// that does not say.
inline std::filesystem::file_time_type Moment(int minute) {
  return std::filesystem::file_time_type(std::chrono::seconds(1'700'000'000)) + std::chrono::minutes(minute);
}

// Writes a picture of one colour (PNG, JPEG or TIFF by the extension) taken at Moment(minute).
inline void WritePicture(const std::string& path, int width, int height, QColor color, int minute) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  ASSERT_TRUE(image.save(QString::fromStdString(path)));
  std::filesystem::last_write_time(path, Moment(minute));
}

// Writes a movie of 64 × 48 taken at Moment(minute).
inline void WriteMovie(const std::string& path, int frames, int minute) {
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(path, 64, 48, frames));
  std::filesystem::last_write_time(path, Moment(minute));
}

}  // namespace gallery_test_files
