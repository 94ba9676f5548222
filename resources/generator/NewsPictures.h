#pragma once

// The pictures of the news items, drawn by our own code: "newsOrvenne.jpg", a gallery wall hung with
// framed paintings for the photography competition, and "newsScrivelle.jpg", a pen and ink drawing of a
// house under a tree for the drawing app. Both are kNewsPictureWidth by kNewsPictureHeight pixels
// (upright, three by four): a card in the news list shows the band from a tenth to six tenths of the
// height, so what matters in each picture stands in that band; the item sheet shows the whole picture.
// The generator writes them as JPEG files beside the interface's icons, where the toolkit's image lookup
// finds them by their file names.

#include <QImage>

#include <string>
#include <vector>

namespace QV::Resources {

inline constexpr int kNewsPictureWidth = 600;
inline constexpr int kNewsPictureHeight = 800;

// The file names of the pictures, in a fixed order.
const std::vector<std::string>& NewsPictureFileNames();

// The picture written to that file (opaque RGB); a null image, with a log line, for an unknown name.
QImage DrawNewsPicture(const std::string& fileName);

// Writes every picture into folder (made when missing), each file replaced whole; false (with a log line)
// when a file cannot be written.
bool WriteNewsPictures(const std::string& folder);

}  // namespace QV::Resources
