// Fuzz target: TIFF files through the picture reader (directories, tags, strips, ICC profile, orientation,
// pixels, colour conversion).

#include "app/media/ColorProfile.h"
#include "app/media/ImageDecoder.h"
#include "app/media/TiffCodec.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzseeds::decodeAndReadHeader(data, size);
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  using fuzzseeds::PictureSeed;
  return fuzzseeds::writePictureSeeds(folder, "tif", "profile", [](const QV::Foundation::CImage& image, PictureSeed kind) {
    std::string error;
    if (kind != PictureSeed::Tagged) return TiffCodec::encode(image, {}, &error);
    return TiffCodec::encode(image, ColorProfile::profileForColorSpace("Display P3"), &error);
  });
}
