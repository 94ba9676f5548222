// Fuzz target: PNG files through the picture reader (chunks, ICC profile, eXIf orientation, transforms,
// pixels, colour conversion).

#include "app/media/ColorProfile.h"
#include "app/media/ImageDecoder.h"
#include "app/media/PngCodec.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzseeds::decodeAndReadHeader(data, size);
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  using fuzzseeds::PictureSeed;
  return fuzzseeds::writePictureSeeds(folder, "png", "profile-exif", [](const QV::Foundation::CImage& image, PictureSeed kind) {
    std::string error;
    if (kind != PictureSeed::Tagged) return PngCodec::encode(image, {}, {}, &error);
    return PngCodec::encode(image, ColorProfile::profileForColorSpace("Linear sRGB"), fuzzseeds::exifWithOrientation(3),
                            &error);
  });
}
