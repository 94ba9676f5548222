// Writes the interface's icons (toolbar and menu glyphs, bar-button pictures) into the folder given on the
// command line.

#include "foundation/CLog.h"
#include "resources/generator/IconDrawing.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    QV::Foundation::CLog::Line("usage: DabworkIconGenerator <output folder>");
    return 2;
  }
  return QV::Resources::WriteIcons(argv[1]) ? 0 : 1;
}
