#pragma once

// A tiny camera RAW file made here, for the tests and the fuzz seeds: a DNG written with libtiff whose
// sensor data are linear RGB (16 bits a sample) in four coloured quadrants, with a colour matrix that makes
// the camera's RGB the linear sRGB of the output, a neutral white balance and the given orientation.

#include <tiffio.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dngfixture {

// The quadrants' sensor values (of 65535): red at the top left, green at the top right, blue at the
// bottom left, a light grey at the bottom right.
struct Quadrant {
  std::uint16_t red, green, blue;
};
inline constexpr Quadrant kQuadrants[4] = {
    {40000, 4000, 4000}, {4000, 40000, 4000}, {4000, 4000, 40000}, {30000, 30000, 30000}};

// The DNG's bytes (empty when libtiff cannot write it); width and height even, and at least 22 (LibRaw
// takes smaller pictures for no camera's).
inline std::vector<std::uint8_t> makeDng(std::uint32_t width = 32, std::uint32_t height = 24, int orientation = 1) {
  char path[] = "/tmp/dabwork-dng-XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) return {};
  close(descriptor);
  std::vector<std::uint8_t> bytes;
  if (TIFF* tiff = TIFFOpen(path, "w")) {
    static const std::uint8_t version[4] = {1, 4, 0, 0};
    static const std::uint8_t backwardVersion[4] = {1, 1, 0, 0};
    // XYZ (D65) to linear sRGB: the camera sees linear sRGB.
    static const float colorMatrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                                         0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    static const float neutral[3] = {1.0f, 1.0f, 1.0f};
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 34892);  // linear raw
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Dabwork");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Test Sensor");
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, backwardVersion);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Dabwork Test Sensor");
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, colorMatrix);
    TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21);  // D65
    TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    std::vector<std::uint16_t> row(std::size_t(width) * 3);
    bool written = true;
    for (std::uint32_t y = 0; y < height && written; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const Quadrant& quadrant = kQuadrants[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
        row[3 * x] = quadrant.red;
        row[3 * x + 1] = quadrant.green;
        row[3 * x + 2] = quadrant.blue;
      }
      written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    if (written) {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  std::remove(path);
  return bytes;
}

}  // namespace dngfixture
