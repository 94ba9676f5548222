// Fuzz target: movie files through the movie reader (the container's demuxer, the track facts, the
// display matrix, the index check, and the decoding and conversion of the first frame).

#include <string>

#include "app/media/VideoFileReader.h"
#include "app/media/fuzz/FuzzMovieSeeds.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTarget.h"

using QV::Foundation::CAffineTransform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VideoFileReader::readFacts(data, size, nullptr, fuzzseeds::kFuzzPixelCap);
  VideoFileReader::firstFrame(data, size, nullptr, fuzzseeds::kFuzzPixelCap);
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  const CAffineTransform clockwise{0, 1, -1, 0, 16, 0};
  const auto plain = fuzzseeds::smallMovie(nullptr);
  const auto turned = fuzzseeds::smallMovie(&clockwise);
  return fuzzsupport::writeSeed(folder, "plain.mov", plain) && fuzzsupport::writeSeed(folder, "turned.mov", turned) &&
         fuzzsupport::writeSeed(folder, "truncated.mov", fuzzseeds::firstHalf(plain));
}
