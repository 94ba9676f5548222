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
  const auto image = fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::RGBA8);
  const auto grey = fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::Grey8);
  const auto profile = ColorProfile::profileForColorSpace("Display P3");
  std::string error;
  const auto plain = JpegCodec::encode(image, 80, {}, {}, &error);
  const auto tagged = JpegCodec::encode(image, 95, profile, fuzzseeds::exifWithOrientation(6), &error);
  const auto greyBytes = JpegCodec::encode(grey, 50, {}, {}, &error);
  return fuzzsupport::writeSeed(folder, "plain.jpg", plain) &&
         fuzzsupport::writeSeed(folder, "profile-exif.jpg", tagged) &&
         fuzzsupport::writeSeed(folder, "grey.jpg", greyBytes) &&
         fuzzsupport::writeSeed(folder, "truncated.jpg", fuzzseeds::firstHalf(plain));
}
