#pragma once

// An image payload: carries one picture from the code that loads it to the code that uses its pixels,
// so that the user need not know whether the picture is a toolkit image, pixels parked in a file, or a
// picture rendered on demand. Every payload tells its size and whether it holds anything; where it can,
// it hands its raw pixels to a callback (PixelHandler) or makes a toolkit image.
//
// The base class holds nothing: hasData is false, uiImage is null and data() never calls back. Payloads
// are not thread-aware: one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

// Byte orders of handed-over pixels.
enum class PixelFormat : int {
  BGRA = 0,  // B, G, R, A in memory
  RGBA = 1,  // R, G, B, A in memory
};

// Receives pixels: width and height in pixels, the orientation in which to show them (the pixels are never
// turned), the byte order, and width × height × 4 bytes in packed rows, top row first. The bytes belong
// to the caller and are valid only while the handler runs: copy them to keep them.
using PixelHandler = std::function<void(std::uint32_t width, std::uint32_t height, tk::ImageOrientation orientation,
                                        PixelFormat format, const std::uint8_t* pixels)>;

class ImageData;
using ImageDataPtr = std::shared_ptr<ImageData>;

class ImageData {
public:
  ImageData() = default;
  virtual ~ImageData() = default;
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  const tk::Size& size() const { return m_size; }
  void setSize(const tk::Size& size) { m_size = size; }

  virtual bool hasData() const { return m_hasData; }
  virtual tk::ImagePtr uiImage() const { return nullptr; }
  // Hands the pixels to the handler once, where the payload can; the base class does not call it.
  virtual void data(const PixelHandler& handler) const { (void)handler; }

private:
  tk::Size m_size;
  bool m_hasData = false;  // nothing sets it: a bare payload holds nothing
};
