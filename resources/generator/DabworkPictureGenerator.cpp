// Writes the canvas preview's pictures (the wall, its shadow, the foreground figure and the edges of every
// canvas, frame, mat and poster) into the folder given on the command line.

#include "foundation/CLog.h"
#include "resources/generator/CanvasPreviewPictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    QV::Foundation::CLog::Line("usage: DabworkPictureGenerator <output folder>");
    return 2;
  }
  return QV::Resources::WriteCanvasPreviewPictures(argv[1]) ? 0 : 1;
}
