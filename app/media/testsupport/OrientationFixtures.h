#pragma once

// Pictures stored sideways, as cameras store them: one picture with an unmistakable asymmetric mark (a red
// square in its upright top-left corner, a blue bar along its upright bottom, the rest mid grey), written
// in any of the eight EXIF orientations as JPEG, PNG or TIFF (the stored pixels turned so that the
// orientation brings them upright again), and a probe that tells whether a picture, painted or not, shows
// the mark upright. A painting's colours differ from the photo's; its layout does not, so the probe
// compares regions with each other rather than with fixed colours.

#include <QByteArray>
#include <QImage>

#include <string>

#include "app/media/ImageDecoder.h"
#include "foundation/CImage.h"

namespace dabwork::testing {

// The marked picture upright, width × height, orientation Up.
QV::Foundation::CImage MarkedUprightPicture(int width, int height);

// The stored pixels of the upright picture for an EXIF orientation 1...8: turning them by that
// orientation gives the upright picture back.
QV::Foundation::CImage StoredForOrientation(const QV::Foundation::CImage& upright, int exifOrientation);

// The file bytes of the marked picture (upright width × height) stored in the EXIF orientation, as JPEG
// (EXIF block), PNG (eXIf chunk) or TIFF (orientation tag). Empty when it could not be written.
QByteArray MarkedPictureFile(int width, int height, int exifOrientation, ImageFileFormat format);

// Empty when the picture shows the mark upright in the upright shape (at any scale, the aspect within
// 3 %); otherwise what is wrong, for a test's message.
std::string MarkProblem(const QImage& picture, int uprightWidth, int uprightHeight);

}  // namespace dabwork::testing
