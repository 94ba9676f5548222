#include "app/media/gallery/QVFile.h"

#include <cstring>
#include <utility>
#include <vector>

#include "foundation/CFile.h"
#include "foundation/CImage.h"
#include "foundation/CLog.h"

using QV::Foundation::CFile;
using QV::Foundation::CImage;
using QV::Foundation::CLog;

namespace {

std::shared_ptr<photos::PhotoLibrary>& QVFileLibrary() {
  static std::shared_ptr<photos::PhotoLibrary> library;
  return library;
}

// Hands the PNG bytes to the album; false when there are none to hand over.
bool QVFileSaveToAlbum(std::vector<std::uint8_t> bytes, QVFile::AlbumCompletion completion) {
  if (bytes.empty()) return false;
  const std::shared_ptr<photos::PhotoLibrary> library = QVFile::photoLibrary();
  library->saveNewAsset(std::move(bytes), QVFile::kAlbumDumpName,
                        [completion = std::move(completion)](const photos::PhotoSaveResult& result) {
                          if (!result.ok) CLog::Format("QVFile: the dump was not saved to the album: %s",
                                                       result.error.c_str());
                          if (completion) completion(result);
                        });
  return true;
}

CImage QVFileImagePixels(const tk::ImagePtr& image, const char* operation) {
  CImage pixels = image ? image->toCImage() : CImage();
  if (pixels.Empty()) CLog::Format("QVFile: %s refused: no image", operation);
  return pixels;
}

}  // namespace

void QVFile::setPhotoLibrary(std::shared_ptr<photos::PhotoLibrary> library) { QVFileLibrary() = std::move(library); }

std::shared_ptr<photos::PhotoLibrary> QVFile::photoLibrary() {
  std::shared_ptr<photos::PhotoLibrary>& library = QVFileLibrary();
  if (!library) {
    library = std::make_shared<photos::PhotoLibrary>(photos::PhotoLibraryConfiguration::standard());
    library->open({}, [](const photos::PhotoIndexingResult& result) {
      if (!result.ok && !result.cancelled)
        CLog::Format("QVFile: the photo library could not be read: %s", result.error.c_str());
    });
  }
  return library;
}

bool QVFile::saveRGBAToAlbum(int width, int height, bool alpha255, bool bgra, bool displayP3,
                             const std::uint8_t* bufferIn, AlbumCompletion completion) {
  return QVFileSaveToAlbum(CFile::EncodeRGBA(width, height, alpha255, bgra, displayP3, bufferIn),
                           std::move(completion));
}

bool QVFile::saveRGBAAsUCharToAlbum(int width, int height, bool alpha255, bool bgra, bool displayP3,
                                    const std::uint16_t* bufferIn, AlbumCompletion completion) {
  if (bufferIn == nullptr || width < 1 || height < 1 || std::uint32_t(width) > CImage::kMaximumSide ||
      std::uint32_t(height) > CImage::kMaximumSide) {
    CLog::Format("QVFile: saveRGBAAsUCharToAlbum refused: %d x %d pixels, %s buffer", width, height,
                 bufferIn ? "a" : "no");
    return false;
  }
  const std::size_t samples = std::size_t(width) * std::size_t(height) * 4;
  std::vector<std::uint8_t> bytes(samples);
  for (std::size_t i = 0; i < samples; ++i) bytes[i] = CFile::HalfToByte(bufferIn[i]);
  return saveRGBAToAlbum(width, height, alpha255, bgra, displayP3, bytes.data(), std::move(completion));
}

bool QVFile::saveRAsRRR255ToAlbum(int width, int height, bool displayP3, const std::uint8_t* bufferIn,
                                  AlbumCompletion completion) {
  if (bufferIn == nullptr || width < 1 || height < 1 || std::uint32_t(width) > CImage::kMaximumSide ||
      std::uint32_t(height) > CImage::kMaximumSide) {
    CLog::Format("QVFile: saveRAsRRR255ToAlbum refused: %d x %d pixels, %s buffer", width, height,
                 bufferIn ? "a" : "no");
    return false;
  }
  const std::size_t count = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> rgba(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = bufferIn[i];
    rgba[i * 4 + 3] = 255;
  }
  return saveRGBAToAlbum(width, height, false, false, displayP3, rgba.data(), std::move(completion));
}

bool QVFile::saveUIImageToAlbum(const tk::ImagePtr& image, AlbumCompletion completion) {
  const CImage pixels = QVFileImagePixels(image, "saveUIImageToAlbum");
  if (pixels.Empty()) return false;
  return QVFileSaveToAlbum(CFile::EncodeImage(pixels), std::move(completion));
}

bool QVFile::saveRGBAUCharToFile(const std::string& path, int width, int height, bool alpha255, bool bgra,
                                 bool displayP3, const std::uint8_t* bufferIn) {
  return CFile::SaveRGBAToFile(path, width, height, alpha255, bgra, displayP3, bufferIn);
}

bool QVFile::saveRGBAAsUCharToFile(const std::string& path, int width, int height, bool alpha255, bool bgra,
                                   bool displayP3, const std::uint16_t* bufferIn) {
  return CFile::SaveRGBAAsUCharToFile(path, width, height, alpha255, bgra, displayP3, bufferIn);
}

bool QVFile::saveRGBAFloat16ToFile(const std::string& path, int width, int height, bool alpha255, bool bgra,
                                   bool displayP3, const std::uint16_t* bufferIn) {
  return CFile::SaveRGBAToFile(path, width, height, alpha255, bgra, displayP3, bufferIn);
}

bool QVFile::saveRToFile(const std::string& path, int width, int height, bool displayP3, const std::uint8_t* bufferIn) {
  return CFile::SaveRToFile(path, width, height, displayP3, bufferIn);
}

bool QVFile::saveRAsUCharToFile(const std::string& path, int width, int height, bool displayP3,
                                const std::uint16_t* bufferIn) {
  return CFile::SaveRAsUCharToFile(path, width, height, displayP3, bufferIn);
}

bool QVFile::saveRAsRRR255ToFile(const std::string& path, int width, int height, bool displayP3,
                                 const std::uint8_t* bufferIn) {
  return CFile::SaveRAsRRR255ToFile(path, width, height, displayP3, bufferIn);
}

bool QVFile::saveRGBAAsRToFile(const std::string& path, int width, int height, bool displayP3,
                               const std::uint8_t* bufferIn) {
  return CFile::SaveRGBAAsRToFile(path, width, height, displayP3, bufferIn);
}

bool QVFile::saveUIImageToFile(const std::string& path, const tk::ImagePtr& image) {
  const CImage pixels = QVFileImagePixels(image, "saveUIImageToFile");
  return !pixels.Empty() && CFile::SaveImageToFile(path, pixels);
}

int QVFile::Compare(const std::string& filename0, const std::string& filename1) {
  const tk::ImagePtr first = tk::Image::named(filename0);
  const tk::ImagePtr second = tk::Image::named(filename1);
  const CImage a = first ? first->toCImage() : CImage();
  const CImage b = second ? second->toCImage() : CImage();
  if (a.Empty() || b.Empty() || a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) {
    CLog::Format("QVFile: cannot compare \"%s\" with \"%s\"", filename0.c_str(), filename1.c_str());
    return -1;
  }
  int differing = 0;
  for (std::uint32_t y = 0; y < a.Height(); ++y)
    for (std::uint32_t x = 0; x < a.Width(); ++x)
      if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), a.BytesPerPixel()) != 0) ++differing;
  return differing;
}
