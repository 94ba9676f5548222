#pragma once

// Pixel blocks backed by a scratch file and mapped into memory, so that very large outputs are paged by the
// system instead of occupying ordinary memory.
//
// MemoryMappedData: a writable block of a given size. A mapped block is registered under its start address;
// the registry holds a reference to its owner, so a block handed out (to an image, say) keeps its owner
// alive until somebody gives the block back: cachedMemoryMappedDataForData(address)->unmap().
//
// MemoryMappedImage: a read-only copy of an image's pixels with the image's geometry.
//
// Scratch files live in the user's private temporary folder (QVFileUtility) under names no other object
// uses, so any number of blocks can be alive at once; an object's file is deleted when the object goes.
// Sizes are 64-bit. Failures (no folder, no room, no mapping) are logged and answered with a null object
// or a null pointer, never with an unusable pointer.
//
// Threading: the registry is locked; map, unmap and the look-up may run on any thread. One object is not
// to be mapped and unmapped on two threads at once.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/toolkit/values/Image.h"

class MemoryMappedData {
public:
  // A new block of size bytes, unmapped; null (logged) for a size of 0 or when its file cannot be made.
  static std::shared_ptr<MemoryMappedData> memoryMappedDataWithSize(std::uint64_t size);
  // The owner registered for a block's start address, or null.
  static std::shared_ptr<MemoryMappedData> cachedMemoryMappedDataForData(const void* data);
  // How many blocks are mapped in the process now.
  static std::size_t registeredCount();

  ~MemoryMappedData();
  MemoryMappedData(const MemoryMappedData&) = delete;
  MemoryMappedData& operator=(const MemoryMappedData&) = delete;

  // The block, mapped readable and writable and shared with the file; the same address while mapped.
  // Null (logged) when the file cannot be opened or mapped.
  void* map();
  // Unmaps the block and removes it from the registry; nothing when unmapped. The object may be destroyed
  // by this call when only the registry held it: do not touch it afterwards unless you hold it.
  void unmap();

  const std::string& dataPath() const { return m_dataPath; }
  void* mappedData() const { return m_mappedData; }
  // The mapped length in bytes; 0 while unmapped.
  std::uint64_t mappedDataSize() const { return m_mappedDataSize; }
  // The length of the block the file holds.
  std::uint64_t size() const { return m_size; }

private:
  struct sPrivate {};

public:
  MemoryMappedData(sPrivate, std::string path, std::uint64_t size);

private:
  std::weak_ptr<MemoryMappedData> m_self;
  std::string m_dataPath;
  std::uint64_t m_size = 0;
  void* m_mappedData = nullptr;
  std::uint64_t m_mappedDataSize = 0;
};

class MemoryMappedImage {
public:
  // A copy of the image's pixels (8-bit, four bytes a pixel; other formats are converted to RGBA first)
  // with its geometry; null (logged) for an empty image or when the file cannot be written.
  static std::shared_ptr<MemoryMappedImage> memoryMappedImageWithImage(const tk::Image& image);
  // A toolkit image over the mapped pixels; the image keeps the mapping (and this object) alive for as
  // long as it lives. Null when the block cannot be mapped.
  static tk::ImagePtr imageFromMemoryMappedImage(const std::shared_ptr<MemoryMappedImage>& image);

  ~MemoryMappedImage();
  MemoryMappedImage(const MemoryMappedImage&) = delete;
  MemoryMappedImage& operator=(const MemoryMappedImage&) = delete;

  // The pixels, mapped read-only and private; the same address while mapped. Null (logged) on failure.
  const void* map();
  // Unmaps; nothing when unmapped. An image made by imageFromMemoryMappedImage keeps its own mapping.
  void unmap();

  // Row length in pixels, padding included.
  double imageWidth() const { return m_imageWidth; }
  double imageHeight() const { return m_imageHeight; }
  double imageSubWidth() const { return m_imageSubWidth; }
  double imageSubHeight() const { return m_imageSubHeight; }
  // The colour components follow the alpha (or skipped) byte in memory: blue, green, red, alpha.
  bool imageBGRA() const { return m_imageBGRA; }
  int imageOrientation() const { return m_imageOrientation; }
  const std::string& imagePath() const { return m_imagePath; }
  const void* mappedImage() const { return m_mappedImage; }
  std::uint64_t mappedImageSize() const { return m_mappedImageSize; }
  std::uint64_t width() const { return m_width; }
  std::uint64_t height() const { return m_height; }
  std::uint64_t bitsPerComponent() const { return 8; }
  std::uint64_t bitsPerPixel() const { return 32; }
  std::uint64_t bytesPerRow() const { return m_bytesPerRow; }
  bool hasAlpha() const { return m_hasAlpha; }
  // The source's colour-space name ("" for unknown).
  const std::string& colorSpaceName() const { return m_colorSpaceName; }
  bool displayP3() const;
  tk::Size size() const { return tk::Size(m_imageWidth, m_imageHeight); }

private:
  MemoryMappedImage() = default;

  std::string m_imagePath;
  double m_imageWidth = 0.0;
  double m_imageHeight = 0.0;
  double m_imageSubWidth = 0.0;
  double m_imageSubHeight = 0.0;
  bool m_imageBGRA = false;
  bool m_hasAlpha = false;
  int m_imageOrientation = 0;
  std::uint64_t m_width = 0;
  std::uint64_t m_height = 0;
  std::uint64_t m_bytesPerRow = 0;
  std::string m_colorSpaceName;
  void* m_mappedImage = nullptr;
  std::uint64_t m_mappedImageSize = 0;
};
