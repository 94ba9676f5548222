#include "app/shell/DocumentProject.h"

namespace {

// Exact equality (Qt's own rectangle comparison allows for rounding).
bool sameRect(const QRectF& a, const QRectF& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

}  // namespace

bool DocumentProject::signaturePointsEqual(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b) {
  if (signaturePointsEmpty(a) || signaturePointsEmpty(b)) return signaturePointsEmpty(a) == signaturePointsEmpty(b);
  return *a == *b;
}

bool DocumentProject::signaturePointsEmpty(const std::optional<QByteArray>& points) {
  return !points || points->isEmpty();
}

bool DocumentProject::isEqualToProject(const DocumentProject& other, const DocumentStateSchema* schema) const {
  if (image.Empty() != other.image.Empty()) return false;
  if (!image.Empty() && !image.SamePixels(other.image)) return false;
  return isEqualToProjectApartFromPicture(other, schema);
}

bool DocumentProject::isEqualToProjectApartFromPicture(const DocumentProject& other, const DocumentStateSchema* schema) const {
  if (video.has_value() != other.video.has_value()) return false;
  if (video && *video != *other.video) return false;
  if (!(schema ? schema->valuesEqual(state, other.state) : state == other.state)) return false;
  if (cropImageWasCropped != other.cropImageWasCropped || cropRotationAngle != other.cropRotationAngle ||
      cropRotationOffsetAngle != other.cropRotationOffsetAngle || !sameRect(cropRelativeCropRect, other.cropRelativeCropRect)) {
    return false;
  }
  const bool showing = signatureShouldShow && !signaturePointsEmpty(signaturePoints);
  const bool otherShowing = other.signatureShouldShow && !signaturePointsEmpty(other.signaturePoints);
  if (!showing && !otherShowing) return true;
  if (showing != otherShowing) return false;
  return signaturePointsEqual(signaturePoints, other.signaturePoints) && signatureColor == other.signatureColor &&
         signatureRotation == other.signatureRotation && signatureScale == other.signatureScale &&
         signatureOffsetX == other.signatureOffsetX && signatureOffsetY == other.signatureOffsetY &&
         signatureOrigin == other.signatureOrigin;
}
