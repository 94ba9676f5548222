#pragma once

// The project archive ("Contents.dat" in the package): a CBOR document of our own schema, never a general
// object archive. The top level is a map with the one entry "DocumentProject", a map whose keys are the
// project's property names:
//
//   state                      map of text to number (the edit state's properties, see DocumentStateSchema)
//   image                      bytes: the source file's bytes when the project has them, else PNG
//   imageData, video           bytes or null
//   metadata                   map or null
//   imageName                  text or null
//   cropImageWasCropped        bool
//   cropRelativeCropRect       array of four numbers: x, y, width, height
//   cropRotationAngle, cropRotationOffsetAngle, signatureRotation, signatureScale,
//   signatureOffsetX, signatureOffsetY                                          number
//   signaturePoints            bytes or null
//   signatureOrigin            integer (signed 32-bit)
//   signatureShouldShow        bool
//   signatureColor             array of four numbers (red, green, blue, alpha) or null
//   appVersion                 text
//
// Reading accepts only this schema. Bytes filled with zeros or not beginning the project's CBOR map, an
// unknown key, a value of the wrong type, a number that is not finite or out of range, a text or the whole
// archive above its size limit, a picture above the pixel cap, bytes that end early or carry anything
// after the archive: each refuses the archive with an error that says which. A key that the archive
// lacks reads as its default (the project's default for its own fields; for the edit state, the default
// of the stored style, see DocumentStateSchema). The picture is required.
//
// Any thread; no shared state.

#include <cstdint>
#include <optional>
#include <string>

#include <QByteArray>

#include "app/media/ImageDecoder.h"
#include "app/shell/DocumentProject.h"

class DocumentProjectCoder {
public:
  DocumentProjectCoder() = delete;

  // The largest archive read: 2 GB less a little, the most that one block of bytes can hold.
  static constexpr std::int64_t kMaximumArchiveBytes = 0x7FFF0000;
  // The longest text read (names, versions).
  static constexpr std::int64_t kMaximumTextBytes = 4096;
  // The most entries of an edit state.
  static constexpr std::size_t kMaximumStateEntries = 512;
  // How many of an archive's first bytes show whether it can be a project archive at all.
  static constexpr std::size_t kArchiveStartBytes = 4096;

  struct Limits {
    std::int64_t maximumArchiveBytes = kMaximumArchiveBytes;
    // The picture's pixel cap (the decoder's own cap when larger).
    std::uint64_t maximumPixelCount = ImageDecoder::kMaximumPixelCount;
  };

  // The archive of the project; empty, with the reason in error, when the project has no picture to store
  // or the archive would be larger than reading accepts.
  static QByteArray encode(const DocumentProject& project, std::string* error = nullptr);

  // Whether bytes, the start of an archive (or all of it), can begin a project archive; false, with the
  // reason in error as decode() gives it, when they are empty, filled with zeros or not the start of the
  // project's CBOR map. Lets a reader refuse such an archive before it reads the rest.
  static bool mayBeginArchive(const char* start, std::size_t size, std::string* error = nullptr);

  // The project the archive holds; nothing, with the reason in error, when it is refused (above).
  static std::optional<DocumentProject> decode(const QByteArray& archive, const DocumentStateSchema& schema,
                                               std::string* error = nullptr);
  static std::optional<DocumentProject> decode(const QByteArray& archive, const DocumentStateSchema& schema,
                                               const Limits& limits, std::string* error = nullptr);
};
