#pragma once

// The saved project: the user's work on one picture. The source picture (or movie) with its file bytes,
// metadata and name, the crop, the signature with its placement and colour, the edit state (as plain
// values, see DocumentStateSchema) and the version of the program that saved it. DocumentProjectCoder
// turns it into the package's archive and back; Document writes and reads the package.
//
// isEqualToProject tells whether the work on screen differs from the saved project: the picture's file
// bytes, metadata and name and the saving program's version take no part, and a signature that is hidden
// or empty on both sides makes the signatures equal whatever their placement. Plain values; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include <QByteArray>
#include <QCborMap>
#include <QRectF>

#include "app/shell/DocumentStateSchema.h"
#include "foundation/CImage.h"

// A colour as stored in the project: device RGB components and alpha.
struct DocumentColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;

  bool operator==(const DocumentColor&) const = default;
};

class DocumentProject {
public:
  // The edit state, property name to value.
  DocumentStateValues state;
  // The source picture as loaded (uncropped); for a movie its poster frame.
  QV::Foundation::CImage image;
  // The bytes of the source picture's file when the format is one the application keeps.
  std::optional<QByteArray> imageData;
  // The bytes of the whole source movie file when the picture is a movie.
  std::optional<QByteArray> video;
  // The picture's metadata.
  std::optional<QCborMap> metadata;
  // The picture's name (file name without extension, or the default document name).
  std::optional<std::string> imageName;
  bool cropImageWasCropped = false;
  // The crop rectangle relative to the picture.
  QRectF cropRelativeCropRect;
  double cropRotationAngle = 0.0;
  double cropRotationOffsetAngle = 0.0;
  // The signature as the signature store keeps it.
  std::optional<QByteArray> signaturePoints;
  double signatureRotation = 0.0;
  double signatureScale = 0.0;
  double signatureOffsetX = 0.0;
  double signatureOffsetY = 0.0;
  std::int32_t signatureOrigin = 0;
  bool signatureShouldShow = false;
  std::optional<DocumentColor> signatureColor;
  // The short version of the program that saved the project.
  std::string appVersion;

  // Whether the two projects hold the same work (above). schema: the edit state's equality; null
  // compares the state values entry by entry. The pictures are compared pixel by pixel.
  bool isEqualToProject(const DocumentProject& other, const DocumentStateSchema* schema = nullptr) const;
  // The same, the pictures aside: for a caller that knows by other means whether the picture changed
  // (the application keeps which picture it saved rather than comparing pixels).
  bool isEqualToProjectApartFromPicture(const DocumentProject& other, const DocumentStateSchema* schema = nullptr) const;

  // Whether two stored signatures are the same (byte for byte; the signature store may later compare
  // its strokes instead).
  static bool signaturePointsEqual(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b);
  // Whether a stored signature holds nothing: none, or no bytes.
  static bool signaturePointsEmpty(const std::optional<QByteArray>& points);
};
