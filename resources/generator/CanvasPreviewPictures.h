#pragma once

// The pictures of the canvas preview, drawn by our own code: the wall pattern, the shadow that falls from
// the top of the wall, the figure in the foreground that gives the canvas its scale, and the four edge
// pictures of every kind of canvas, frame, mat and poster that the framed canvas lays around the painting.
// The generator writes them at scale 2 as "NAME@2x.png" beside the interface's icons, where the toolkit's
// image lookup finds them by NAME.
//
// The edge pictures are the four sides of one framed picture: a square of kEdgeSquareSide points whose
// middle (kEdgeBorder points in from every side) is the painting's hole. "STEMTop" and "STEMBottom" are
// its top and bottom rows of kEdgeBorder points, the whole width; "STEMLeft" and "STEMRight" its left and
// right columns, the whole height. The screens draw them resizable, with caps of kEdgeCap points at both
// ends, so the corners (mitred where a frame has them) keep their shape and the middle kEdgeTile points
// repeat along the side: the grain of a moulding repeats exactly over that length. Each side carries its
// share of the drop shadow on the wall; where two sides overlap in a corner the top and bottom pictures
// carry the shadow and the side pictures only the frame, so that the corner is not darkened twice.
//
// Sizes in points are at 32 points per inch of canvas, the scale the framed canvas is drawn at.

#include <QImage>

#include <string>
#include <vector>

namespace QV::Resources {

// Every edge picture's depth across its side: the space around the painting that frames, mats and
// shadows lie in.
inline constexpr double kEdgeBorder = 128.0;
// The caps the screens keep at the ends of a side, and the repeating middle.
inline constexpr double kEdgeCap = 180.0;
inline constexpr double kEdgeTile = 64.0;
inline constexpr double kEdgeSquareSide = 2.0 * kEdgeCap + kEdgeTile;

// The stems of the edge pictures, one per canvas type from 0 to 12.
const std::vector<std::string>& CanvasPreviewEdgeStems();

// Every picture the generator writes, in a fixed order (names without scale or extension).
const std::vector<std::string>& CanvasPreviewPictureNames();

// The picture of that name drawn at scale 2 (device pixel ratio 2, premultiplied ARGB); a null image, with
// a log line, for an unknown name.
QImage DrawCanvasPreviewPicture(const std::string& name);

// The file a picture is written to.
std::string CanvasPreviewPictureFileName(const std::string& name);

// Writes every picture into folder (made when missing), each file replaced whole; false (with a log line)
// when a file cannot be written.
bool WriteCanvasPreviewPictures(const std::string& folder);

}  // namespace QV::Resources
