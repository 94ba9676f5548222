// Fuzz target: JPEG files through the picture reader (header, markers, ICC profile, EXIF orientation,
// pixels, colour conversion).

#include "app/media/ColorProfile.h"
#include "app/media/ImageDecoder.h"
#include "app/media/JpegCodec.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzseeds::decodeAndReadHeader(data, size);
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  using fuzzseeds::PictureSeed;
  return fuzzseeds::writePictureSeeds(folder, "jpg", "profile-exif", [](const QV::Foundation::CImage& image, PictureSeed kind) {
    std::string error;
    if (kind != PictureSeed::Tagged) return JpegCodec::encode(image, kind == PictureSeed::Grey ? 50 : 80, {}, {}, &error);
    return JpegCodec::encode(image, 95, ColorProfile::profileForColorSpace("Display P3"),
                             fuzzseeds::exifWithOrientation(6), &error);
  });
}
