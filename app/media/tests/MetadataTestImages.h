#pragma once

// Tiny encoded images for the metadata tests: a JPEG and a PNG from Qt's writers, and an uncompressed
// baseline TIFF put together byte by byte (the tests need containers to write metadata into, nothing
// more).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QVariantMap>

#include <cstdint>
#include <string>

namespace media_testing {

inline QByteArray encodedWithQt(const char* format) {
  QImage pixels(6, 4, QImage::Format_RGB32);
  pixels.fill(QColor(200, 40, 30));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.write(pixels);
  return bytes;
}

// A 6 x 4 RGB TIFF, little-endian, one strip.
inline QByteArray tinyTiff() {
  constexpr int width = 6, height = 4;
  QByteArray bytes;
  auto u16 = [&](std::uint16_t v) { bytes.append(char(v & 0xff)).append(char(v >> 8)); };
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bytes.append(char((v >> (8 * i)) & 0xff)); };
  const std::uint32_t pixelOffset = 8;
  const std::uint32_t pixelBytes = width * height * 3;
  const std::uint32_t bitsOffset = pixelOffset + pixelBytes;
  const std::uint32_t ifdOffset = bitsOffset + 6;
  bytes.append("II*\0", 4);
  u32(ifdOffset);
  for (std::uint32_t i = 0; i < pixelBytes; ++i) bytes.append(char(i % 3 == 0 ? 200 : 40));
  u16(8), u16(8), u16(8);
  u16(9);
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    u16(tag), u16(type), u32(count);
    if (type == 3 && count == 1) u16(std::uint16_t(value)), u16(0); else u32(value);
  };
  entry(256, 3, 1, width);
  entry(257, 3, 1, height);
  entry(258, 3, 3, bitsOffset);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 2);
  entry(273, 4, 1, pixelOffset);
  entry(277, 3, 1, 3);
  entry(278, 3, 1, height);
  entry(279, 4, 1, pixelBytes);
  u32(0);
  return bytes;
}

inline QByteArray encoded(const std::string& format) {
  if (format == "tiff") return tinyTiff();
  return encodedWithQt(format.c_str());
}

// What a painting written for export carries: every kind of entry the writers handle.
inline QVariantMap fullMetadata() {
  return QVariantMap{
      {"Orientation", 6},
      {"{TIFF}", QVariantMap{{"Orientation", 6},
                             {"Software", "Dabwork 4.2"},
                             {"Make", "Maker"},
                             {"Model", "Model 3"},
                             {"DateTime", "2024:03:09 14:05:07"},
                             {"ImageDescription", "a harbour"}}},
      {"{Exif}", QVariantMap{{"DateTimeOriginal", "2024:03:09 14:05:07"},
                             {"DateTimeDigitized", "2024:03:10 08:00:01"},
                             {"UserComment", "painted"},
                             {"DigitalZoomRatio", 2.5f},
                             {"ExposureTime", 0.01},
                             {"ISOSpeedRatings", 200}}},
      {"{GPS}", QVariantMap{{"LatitudeRef", "S"},
                            {"Latitude", 33.9f},
                            {"LongitudeRef", "E"},
                            {"Longitude", 18.4f},
                            {"Altitude", 12.5f},
                            {"DOP", 4.0f},
                            {"ImgDirectionRef", "T"},
                            {"ImgDirection", 92.25f},
                            {"TimeStamp", "2024:03:09 13:04:37"}}},
      {"{IPTC}", QVariantMap{{"Keywords", QStringList{"Dabwork", "Dabwork Edit", "Hafen über"}}}},
      {"{MakerNote}", QVariantMap{{"11", "burst-7"}, {"17", "4E1F-22"}}},
  };
}

}  // namespace media_testing
