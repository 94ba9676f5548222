#pragma once

// Writing the generated pictures (the icons and the canvas preview's pictures): the folder made when it is
// missing, each PNG file replaced whole, so that a reader never finds half a file.

#include <QImage>

#include <string>

namespace QV::Resources {

// Makes folder when it is missing; false (with a log line that names who asked) when it cannot.
bool MakePictureFolder(const std::string& folder, const char* who);

// Writes image into folder as fileName, in PNG; false (with a log line that names who asked) for a null
// image or a file that cannot be written.
bool WritePicture(const std::string& folder, const std::string& fileName, const QImage& image, const char* who);

}  // namespace QV::Resources
