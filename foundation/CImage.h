#pragma once

// The libraries' own small image: 8-bit pixels in rows, with the orientation in which the picture is to be
// shown and the name of its colour space. The application converts to and from what it shows; the image
// helpers (CImaging), the colour analysis and the white balance work on it.
//
// Pixels are stored top row first. RGBA8 holds red, green, blue and alpha bytes in that order, alpha not
// premultiplied; Grey8 one grey byte. Rows may be padded: a row starts BytesPerRow() bytes after the one
// before. Sizes and byte counts are 64-bit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QV::Foundation {

// How the stored pixels are turned to be shown upright (the eight orientations of image metadata):
// Up as stored; Down turned half a turn; Left turned a quarter turn counter-clockwise; Right a quarter
// turn clockwise; the Mirrored forms are first mirrored left to right. Values outside 0..7 can arrive from
// outside data; the helpers treat them as Up and log them.
enum class EImageOrientation : int {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
  UpMirrored = 4,
  DownMirrored = 5,
  LeftMirrored = 6,
  RightMirrored = 7,
};

// True for the eight orientations above.
bool IsValidImageOrientation(EImageOrientation orientation);
// The orientation of the image-metadata (EXIF/TIFF) orientation tag, 1 to 8; any other value is logged
// and gives Up.
EImageOrientation ImageOrientationFromExif(int exifOrientation);
// Whether showing the image upright exchanges its width and height (Left, Right and their mirrors).
bool ImageOrientationSwapsSides(EImageOrientation orientation);

// Names of the colour spaces images are labelled with; an empty name means unknown (taken as sRGB by
// whoever shows it).
struct CColorSpaceName {
  static constexpr std::string_view SRGB = "sRGB";
  static constexpr std::string_view DisplayP3 = "Display P3";
  static constexpr std::string_view LinearSRGB = "Linear sRGB";
  static constexpr std::string_view LinearDisplayP3 = "Linear Display P3";
  static constexpr std::string_view GenericLinearRGB = "Generic Linear RGB";
  static constexpr std::string_view LinearGrey = "Linear Grey";
  static constexpr std::string_view GreyGamma22 = "Grey Gamma 2.2";
};

// The bitmap-info word that says how an image's bytes are read: the alpha kind in the low five bits, a
// float-components flag, the byte order and the pixel format, with the values of the common bitmap-info
// layout. The libraries store RGBA8 as Last (straight alpha after the colour) and Grey8 as None; a caller
// that hands over other bytes says so here (CImaging::ChangeBitmapInfo). Pixels are never converted by it.
struct CBitmapInfo {
  static constexpr std::uint32_t AlphaInfoMask = 0x1F;
  static constexpr std::uint32_t AlphaNone = 0;
  static constexpr std::uint32_t AlphaPremultipliedLast = 1;
  static constexpr std::uint32_t AlphaPremultipliedFirst = 2;
  static constexpr std::uint32_t AlphaLast = 3;
  static constexpr std::uint32_t AlphaFirst = 4;
  static constexpr std::uint32_t AlphaNoneSkipLast = 5;
  static constexpr std::uint32_t AlphaNoneSkipFirst = 6;
  static constexpr std::uint32_t AlphaOnly = 7;
  static constexpr std::uint32_t FloatComponents = 0x100;
  static constexpr std::uint32_t ByteOrderMask = 0x7000;
  static constexpr std::uint32_t ByteOrderDefault = 0;
  static constexpr std::uint32_t ByteOrder16Little = 0x1000;
  static constexpr std::uint32_t ByteOrder32Little = 0x2000;
  static constexpr std::uint32_t ByteOrder16Big = 0x3000;
  static constexpr std::uint32_t ByteOrder32Big = 0x4000;
  static constexpr std::uint32_t PixelFormatMask = 0xF0000;
  static constexpr std::uint32_t PixelFormatPacked = 0;
};

class CImage {
public:
  // The value is the number of bytes of one pixel.
  enum class EFormat : std::uint8_t { Grey8 = 1, RGBA8 = 4 };

  // The largest width and height accepted.
  static constexpr std::uint32_t kMaximumSide = 65536;

  // An empty image.
  CImage() = default;
  // width × height pixels, all bytes zero, orientation Up, no colour space. bytesPerRow 0 packs the rows
  // tightly; a larger value pads them. A zero side gives an empty image; a side above kMaximumSide, a row
  // stride too small for the width, or memory that cannot be had gives an empty image and a log line.
  CImage(std::uint32_t width, std::uint32_t height, EFormat format, std::size_t bytesPerRow = 0);

  bool Empty() const { return m_width == 0 || m_height == 0; }
  std::uint32_t Width() const { return m_width; }
  std::uint32_t Height() const { return m_height; }
  EFormat Format() const { return m_format; }
  unsigned BytesPerPixel() const { return static_cast<unsigned>(m_format); }
  std::size_t BytesPerRow() const { return m_bytesPerRow; }
  std::uint64_t PixelCount() const { return std::uint64_t(m_width) * m_height; }
  // Bytes held, padding included: Height() × BytesPerRow().
  std::uint64_t ByteCount() const { return m_pixels.size(); }

  std::uint8_t* Pixels() { return m_pixels.data(); }
  const std::uint8_t* Pixels() const { return m_pixels.data(); }
  // Row y (0 is the top row); unchecked.
  std::uint8_t* Row(std::uint32_t y) { return m_pixels.data() + std::size_t(y) * m_bytesPerRow; }
  const std::uint8_t* Row(std::uint32_t y) const { return m_pixels.data() + std::size_t(y) * m_bytesPerRow; }
  // The bytes of pixel (x, y); unchecked.
  std::uint8_t* Pixel(std::uint32_t x, std::uint32_t y) { return Row(y) + std::size_t(x) * BytesPerPixel(); }
  const std::uint8_t* Pixel(std::uint32_t x, std::uint32_t y) const {
    return Row(y) + std::size_t(x) * BytesPerPixel();
  }

  EImageOrientation Orientation() const { return m_orientation; }
  void SetOrientation(EImageOrientation orientation) { m_orientation = orientation; }
  const std::string& ColorSpace() const { return m_colorSpace; }
  void SetColorSpace(std::string_view name) { m_colorSpace = name; }
  // How the bytes are read (CBitmapInfo): AlphaLast for RGBA8 and AlphaNone for Grey8 until set.
  std::uint32_t BitmapInfo() const { return m_bitmapInfo; }
  void SetBitmapInfo(std::uint32_t bitmapInfo) { m_bitmapInfo = bitmapInfo; }

  // Same size, format and pixel bytes (row padding, orientation and colour space aside).
  bool SamePixels(const CImage& other) const;
  // An RGBA8 picture whose every alpha byte is 255 (any other format, or no picture, is not).
  bool IsOpaqueRGBA() const;

private:
  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
  EFormat m_format = EFormat::RGBA8;
  EImageOrientation m_orientation = EImageOrientation::Up;
  std::size_t m_bytesPerRow = 0;
  std::vector<std::uint8_t> m_pixels;
  std::string m_colorSpace;
  std::uint32_t m_bitmapInfo = CBitmapInfo::AlphaLast;
};

}  // namespace QV::Foundation
