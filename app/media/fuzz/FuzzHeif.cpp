// Fuzz target: HEIF files through the picture reader (boxes, the primary picture's extent, HEVC data,
// colour descriptions, the Exif item, colour conversion).

#include <cstdio>

#include "app/media/HeifCodec.h"
#include "app/media/ImageDecoder.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTarget.h"

// The HEVC encoder (x265) keeps a few small global allocations until the process ends; only the writing
// of the seeds encodes, and those allocations are not the reader's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzseeds::decodeAndReadHeader(data, size, ImageFileFormat::HEIF);
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  // A single ftyp box naming the HEIC brand, made by hand: the seed when there is no encoder.
  const std::vector<std::uint8_t> bareFtyp = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0,
                                              'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};
  if (!fuzzsupport::writeSeed(folder, "ftyp.heic", bareFtyp)) return false;
  if (!HeifCodec::canEncode()) {
    std::fprintf(stderr, "FuzzHeif: this libheif has no HEVC encoder; the only seed is a bare ftyp box\n");
    return true;
  }
  std::string error;
  const auto image = fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::RGBA8);
  const auto plain = HeifCodec::encode(image, 50, {}, fuzzseeds::exifWithOrientation(6), {}, &error);
  const auto grey = HeifCodec::encode(fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::Grey8), 50, {}, {}, {}, &error);
  return fuzzsupport::writeSeed(folder, "plain.heic", plain) && fuzzsupport::writeSeed(folder, "grey.heic", grey) &&
         fuzzsupport::writeSeed(folder, "truncated.heic", fuzzseeds::firstHalf(plain));
}
