// Writes the interface sounds the application plays by name into the folder given on the command line.

#include "foundation/CLog.h"
#include "resources/generator/SoundSynthesis.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    QV::Foundation::CLog::Line("usage: DabworkSoundGenerator <output folder>");
    return 2;
  }
  return QV::Resources::WriteSounds(argv[1]) ? 0 : 1;
}
