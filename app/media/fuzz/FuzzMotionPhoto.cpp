// Fuzz target: phone motion photos through the reader of their appended-movie description (the JPEG
// header walk, the XMP packet's container directory or movie offset, the bounds checks and the movie's
// first box), on bytes in memory.

#include <string>

#include "app/media/MotionPhoto.h"
#include "app/media/testsupport/MotionPhotoBytes.h"
#include "fuzz/FuzzTarget.h"

using namespace dabwork::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto layout = MotionPhoto::read(data, size, &error);
  // What is answered lies inside the bytes.
  if (layout && (layout->movieOffset < 0 || layout->movieLength <= 0 ||
                 layout->movieOffset + layout->movieLength > static_cast<std::int64_t>(size)))
    __builtin_trap();
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  // The smallest JPEG header: start, the picture data's start marker, the end.
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0xFF, 0xD9};
  std::vector<std::uint8_t> movie(24, 0);
  const std::string box("\0\0\0\x18" "ftypisom", 12);
  std::copy(box.begin(), box.end(), movie.begin());
  const auto container = MotionPhotoBytes(jpeg, MotionPhotoXmp(24, MotionPhotoForm::Container), movie);
  const auto micro = MotionPhotoBytes(jpeg, MotionPhotoXmp(24, MotionPhotoForm::MicroVideo), movie);
  const auto outside = MotionPhotoBytes(jpeg, MotionPhotoXmp(5000, MotionPhotoForm::Container), movie);
  return fuzzsupport::writeSeed(folder, "container.jpg", container) && fuzzsupport::writeSeed(folder, "micro.jpg", micro) &&
         fuzzsupport::writeSeed(folder, "outside.jpg", outside);
}
