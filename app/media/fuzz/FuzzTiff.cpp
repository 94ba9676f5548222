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
  const auto image = fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::RGBA8);
  const auto grey = fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::Grey8);
  std::string error;
  const auto plain = TiffCodec::encode(image, {}, &error);
  const auto tagged = TiffCodec::encode(image, ColorProfile::profileForColorSpace("Display P3"), &error);
  const auto greyBytes = TiffCodec::encode(grey, {}, &error);
  return fuzzsupport::writeSeed(folder, "plain.tif", plain) &&
         fuzzsupport::writeSeed(folder, "profile.tif", tagged) &&
         fuzzsupport::writeSeed(folder, "grey.tif", greyBytes) &&
         fuzzsupport::writeSeed(folder, "truncated.tif", fuzzseeds::firstHalf(plain));
}
