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
  const auto image = fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::RGBA8);
  const auto grey = fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::Grey8);
  std::string error;
  const auto plain = PngCodec::encode(image, {}, {}, &error);
  const auto tagged = PngCodec::encode(image, ColorProfile::profileForColorSpace("Linear sRGB"),
                                       fuzzseeds::exifWithOrientation(3), &error);
  const auto greyBytes = PngCodec::encode(grey, {}, {}, &error);
  return fuzzsupport::writeSeed(folder, "plain.png", plain) &&
         fuzzsupport::writeSeed(folder, "profile-exif.png", tagged) &&
         fuzzsupport::writeSeed(folder, "grey.png", greyBytes) &&
         fuzzsupport::writeSeed(folder, "truncated.png", fuzzseeds::firstHalf(plain));
}
