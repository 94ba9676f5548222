#pragma once

// The dump files of the renderers' developers (CFile) as the application offers them, with the forms that
// put a dump into the photo album: the dump is encoded as a PNG exactly as the file forms write it and
// saved as a new picture of the application's album of the photo library (PhotoLibrary::saveNewAsset),
// named kAlbumDumpName (made unique by the library). The buffers follow CFile's layouts and flags; the
// caller's buffer is never changed and may go as soon as the call returns.
//
// The album is that of the library set with setPhotoLibrary; without one, the user's standard library
// (PhotoLibraryConfiguration::standard) is opened on the first album form and kept. An album form answers
// whether the dump could be encoded and handed to the library; the completion, when given, gets the
// library's answer on a later turn of the main queue (a library that cannot save, such as one that could
// not be opened, answers with its error). Images are toolkit images, written as their stored pixels; a
// null or empty image writes nothing. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/values/Image.h"

class QVFile {
public:
  using AlbumCompletion = std::function<void(const photos::PhotoSaveResult& result)>;

  static constexpr const char* kAlbumDumpName = "Dump.png";

  QVFile() = delete;

  // --- Album forms ---
  static bool saveRGBAToAlbum(int width, int height, bool alpha255, bool bgra, bool displayP3,
                              const std::uint8_t* bufferIn, AlbumCompletion completion = {});
  // Half floats converted to bytes first (CFile::HalfToByte).
  static bool saveRGBAAsUCharToAlbum(int width, int height, bool alpha255, bool bgra, bool displayP3,
                                     const std::uint16_t* bufferIn, AlbumCompletion completion = {});
  // Each byte r as the opaque grey pixel (r, r, r, 255).
  static bool saveRAsRRR255ToAlbum(int width, int height, bool displayP3, const std::uint8_t* bufferIn,
                                   AlbumCompletion completion = {});
  static bool saveUIImageToAlbum(const tk::ImagePtr& image, AlbumCompletion completion = {});

  // The library the album forms save into (null: the standard library again, opened on next use).
  static void setPhotoLibrary(std::shared_ptr<photos::PhotoLibrary> library);
  static std::shared_ptr<photos::PhotoLibrary> photoLibrary();

  // --- File forms (CFile's, with the same paths, flags and answers) ---
  static bool saveRGBAUCharToFile(const std::string& path, int width, int height, bool alpha255, bool bgra,
                                  bool displayP3, const std::uint8_t* bufferIn);
  static bool saveRGBAAsUCharToFile(const std::string& path, int width, int height, bool alpha255, bool bgra,
                                    bool displayP3, const std::uint16_t* bufferIn);
  static bool saveRGBAFloat16ToFile(const std::string& path, int width, int height, bool alpha255, bool bgra,
                                    bool displayP3, const std::uint16_t* bufferIn);
  static bool saveRToFile(const std::string& path, int width, int height, bool displayP3, const std::uint8_t* bufferIn);
  static bool saveRAsUCharToFile(const std::string& path, int width, int height, bool displayP3,
                                 const std::uint16_t* bufferIn);
  static bool saveRAsRRR255ToFile(const std::string& path, int width, int height, bool displayP3,
                                  const std::uint8_t* bufferIn);
  static bool saveRGBAAsRToFile(const std::string& path, int width, int height, bool displayP3,
                                const std::uint8_t* bufferIn);
  static bool saveUIImageToFile(const std::string& path, const tk::ImagePtr& image);

  // The number of pixels that differ between two resource images found by name (tk::Image::named),
  // comparing as many bytes per pixel as the first image has; -1, with a log line, when either is missing
  // or their sizes or pixel formats differ.
  static int Compare(const std::string& filename0, const std::string& filename1);
};
