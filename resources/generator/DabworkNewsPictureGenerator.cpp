// Writes the news items' pictures into the folder given on the command line.

#include "foundation/CLog.h"
#include "resources/generator/NewsPictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    QV::Foundation::CLog::Line("usage: DabworkNewsPictureGenerator <output folder>");
    return 2;
  }
  return QV::Resources::WriteNewsPictures(argv[1]) ? 0 : 1;
}
