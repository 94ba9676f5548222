#pragma once

// The interface's icons, drawn by our own code: the toolbar's and the menus' glyphs and the bar buttons'
// pictures that the screens load by name. Every icon is a template: black strokes and fills on a
// transparent ground, which the screens tint with their own colour. Icons are drawn on a grid of points
// (22 x 22 for the glyphs) at a scale of pixels per point; the generator writes them at scale 2 as
// "NAME@2x.png", which the toolkit's image lookup finds by NAME (or "NAME.png") with scale 2.
//
// The glyph names follow the symbol names the screens ask for ("plus", "crop", "sidebar.left"...); the
// pictures of the application's own bundle keep their names ("detailLevel1" ... "detailLevel5",
// "barButtonAltNew", "barButtonClear", "backButtonAlt", "cropResize", "cameraConfirm", the camera screen's
// toolbar glyphs "cameraDismiss", "cameraFlashOn", "cameraFlashOff", "cameraFlashAuto", "cameraGrid",
// "cameraAspectRatio1x1", "cameraAspectRatio4x3" and "cameraFlip", and the photo
// gallery's marks "videoPreview" and "adjustBrightness", the photo browser's handle mark "pan", and the empty window's import arrow
// "importMediaArrow", the share screen's buttons "shareAlbum" ... "shareMessage" and the ship panel's
// "downArrowIndicator", and the what's-new sheet's "checkmarkCircle"). The news button's "introNewsButton" is drawn
// white, not as a template.

#include <QImage>

#include <string>
#include <vector>

namespace QV::Resources {

// Every icon the generator writes, in a fixed order.
const std::vector<std::string>& IconNames();

// The icon of that name drawn at scale pixels per point (a null image, with a log line, for an unknown
// name or a scale outside 1 to 4). Premultiplied ARGB, device pixel ratio set to the scale.
QImage DrawIcon(const std::string& name, int scale);

// The file an icon is written to at scale 2.
std::string IconFileName(const std::string& name);

// Writes every icon at scale 2 into folder (made when missing), each file replaced whole; false (with a
// log line) when a file cannot be written.
bool WriteIcons(const std::string& folder);

}  // namespace QV::Resources
