#pragma once

// A payload whose pixels are parked in a file and mapped into memory only while they are handed over, so
// that a large picture does not stay in memory between uses. It is filled from another payload's pixel
// hand-over (or a toolkit image's); its size is the stored pixel size (before orientation).
//
// The pixel file is headerless: width × height × 4 bytes, packed rows top to bottom, in the byte order
// `format` gives. Each payload has a file of its own in the user's private temporary folder
// ("Dabwork" + "CachedImage<n>.pixels"), deleted when the payload goes. A file that cannot be written
// leaves the payload empty (hasData false) with a log line.

#include <string>

#include "app/media/ImageData.h"

class MemoryMappedImageData : public ImageData {
public:
  MemoryMappedImageData() = default;
  ~MemoryMappedImageData() override;

  // Filled from the other payload's hand-over; a source that never calls back (a bare or rendered payload,
  // null) gives an empty payload.
  static std::shared_ptr<MemoryMappedImageData> make(const ImageDataPtr& source);
  static std::shared_ptr<MemoryMappedImageData> make(const tk::ImagePtr& image);

  PixelFormat format() const { return m_format; }
  void setFormat(PixelFormat format) { m_format = format; }
  tk::ImageOrientation imageOrientation() const { return m_orientation; }
  void setImageOrientation(tk::ImageOrientation orientation) { m_orientation = orientation; }
  const std::string& mappedPath() const { return m_mappedPath; }
  const void* mappedData() const { return m_mappedData; }
  std::uint64_t mappedDataSize() const { return m_mappedDataSize; }

  // Writes size().width × size().height × 4 bytes from pixels to the pixel file; false (with a log line,
  // and no file kept) when it cannot.
  bool serializeMappedData(const std::uint8_t* pixels, const tk::Size& size);
  // Maps the pixel file on first use; null (with a log line) when it cannot.
  const void* mapData();
  void unmapData();

  bool hasData() const override { return !m_mappedPath.empty(); }
  tk::ImagePtr uiImage() const override { return nullptr; }
  // Maps, calls back once with the stored size, orientation, format and the mapping, then unmaps. Nothing
  // happens when the file cannot be mapped or is shorter than the size says.
  void data(const PixelHandler& handler) const override;

private:
  void fill(std::uint32_t width, std::uint32_t height, tk::ImageOrientation orientation, PixelFormat format,
            const std::uint8_t* pixels);
  void removeFile();

  PixelFormat m_format = PixelFormat::BGRA;
  tk::ImageOrientation m_orientation = tk::ImageOrientation::Up;
  std::string m_mappedPath;
  void* m_mappedData = nullptr;
  std::uint64_t m_mappedDataSize = 0;
};
