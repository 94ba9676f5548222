// Writes the textures the painting renderer loads by name into the folder given on the command line.

#include "foundation/CLog.h"
#include "resources/generator/TextureFiles.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    QV::Foundation::CLog::Line("usage: DabworkTextureGenerator <output folder>");
    return 2;
  }
  return QV::Resources::WriteTextures(argv[1]) ? 0 : 1;
}
