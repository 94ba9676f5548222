// Fuzz target: camera RAW files through the picture reader (LibRaw's parsers of TIFF-based and other RAW
// containers, the sensor data, the development, the flip).

#include "app/media/ImageDecoder.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "app/media/tests/DngFixture.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzseeds::decodeAndReadHeader(data, size, ImageFileFormat::RAW);
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  const auto plain = dngfixture::makeDng();
  const auto turned = dngfixture::makeDng(24, 22, 6);
  return !plain.empty() && fuzzsupport::writeSeed(folder, "plain.dng", plain) &&
         fuzzsupport::writeSeed(folder, "turned.dng", turned) &&
         fuzzsupport::writeSeed(folder, "truncated.dng", fuzzseeds::firstHalf(plain));
}
