#pragma once

// Writing a picture out of the application with its metadata: a toolkit image as JPEG, PNG, TIFF or HEIC
// data, and as a file named after the image file types of the settings (0 JPEG ".jpg", 1 PNG ".png", 2 TIFF
// ".tiff", 3 HEIC ".heic").
//
// Each writer encodes the stored pixels through ImageEncoder, embedding the colour profile the source came
// with (the metadata's "ICCProfile") when the pixels are still in the space it stands for, else the
// profile of the image's colour space; then puts the metadata dictionary into the data (ImageMetadataIO::writeMetadata; no
// dictionary writes an empty one), then, for files, writes the data whole or not at all
// (ImageEncoder::writeBytesAtomically: a temporary file beside the target, renamed over it when
// complete). The metadata is written as given: callers set the orientation that matches the pixels.
//
// HEIC: written only where an HEIC encoder exists (heicRepresentationSupported, asked once per process).
// Its encoder stores the metadata (ImageMetadataIO::exifBlock and xmpPacket: the EXIF, and the XMP with the
// keywords, since HEIC has no IPTC), and the picture goes in upright: the pixels turned by the metadata's
// orientation, the orientation written as up and the pixel size as the upright one.
//
// Optimising for sharing: while a closure given to optimizeForSharing runs with the flag set, pictures
// in Display P3 are converted to sRGB (and carry the sRGB profile), which every viewer shows right. The
// flag is process-wide and cleared after the closure whatever it was set to.
//
// Failure (an empty image, an encoder or metadata error, a file that cannot be written, a file type
// without a writer) is an empty result, the reason in error when given, and a single log line; a path is
// answered only for a complete file. Encoding may run on any thread; the sharing flag is read by every
// writer, so a sharing closure on the main thread affects writers running meanwhile elsewhere.

#include <QByteArray>
#include <QVariantMap>

#include <functional>
#include <string>

#include "platform/toolkit/values/Image.h"

class ImageWriter {
public:
  ImageWriter() = delete;

  // The image file types (the settings' save type).
  enum FileType : int { kFileTypeJPEG = 0, kFileTypePNG = 1, kFileTypeTIFF = 2, kFileTypeHEIC = 3 };
  // The JPEG (and HEIC) quality of the named file writer.
  static constexpr double kNamedJpegQuality = 0.9;

  // ".jpg", ".png", ".tiff", ".heic"; empty for other types.
  static std::string extensionForFileType(int type);

  // --- Data ---
  // quality 0 to 1 (JPEG and HEIC; values outside are clamped; PNG and TIFF are lossless).
  static QByteArray jpegRepresentation(const tk::Image& image, double quality, const QVariantMap& metadata,
                                       std::string* error = nullptr);
  static QByteArray pngRepresentation(const tk::Image& image, const QVariantMap& metadata,
                                      std::string* error = nullptr);
  static QByteArray tiffRepresentation(const tk::Image& image, const QVariantMap& metadata,
                                       std::string* error = nullptr);
  // Empty (with the reason) when heicRepresentationSupported says no.
  static QByteArray heicRepresentation(const tk::Image& image, double quality, const QVariantMap& metadata,
                                       std::string* error = nullptr);
  // Whether HEIC can be written here (an HEVC encoder exists); determined once per process.
  static bool heicRepresentationSupported();

  // --- Files (true only for a complete file at path) ---
  static bool writeJpegRepresentation(const tk::Image& image, double quality, const QVariantMap& metadata,
                                      const std::string& path, std::string* error = nullptr);
  static bool writePngRepresentation(const tk::Image& image, const QVariantMap& metadata, const std::string& path,
                                     std::string* error = nullptr);
  static bool writeTiffRepresentation(const tk::Image& image, const QVariantMap& metadata,
                                      const std::string& path, std::string* error = nullptr);
  // Nothing written (false) when HEIC is not supported.
  static bool writeHeicRepresentation(const tk::Image& image, double quality, const QVariantMap& metadata,
                                      const std::string& path, std::string* error = nullptr);

  // Writes the image as directory/name plus the type's extension: JPEG at quality kNamedJpegQuality, PNG,
  // TIFF, or HEIC at the same quality (nothing where HEIC is not supported). Answers the file's path, or
  // empty when the type has no writer or the file was not completed.
  // An image that stands for a movie (VideoAsset::associatedVideoAsset) writes the movie instead, with the
  // metadata, as VideoAssetMetadata::writeAssetWithMetadata does (directory, name and type are ignored), and
  // answers its path.
  static std::string writeImage(tk::Image& image, const std::string& directory, const std::string& name,
                                int type, const QVariantMap& metadata, std::string* error = nullptr);
  // The same into the user's temporary folder (QVFileUtility::temporaryDirectory).
  static std::string writeImage(tk::Image& image, const std::string& name, int type, const QVariantMap& metadata,
                                std::string* error = nullptr);

  // Runs work with the optimise-for-sharing flag set to optimize, then clears the flag.
  static void optimizeForSharing(const std::function<void()>& work, bool optimize = true);
  static bool isOptimizingForSharing();
};
