#include "app/media/RawCodec.h"

#include <libraw.h>

#include <cstring>
#include <memory>
#include <string>

using QV::Foundation::CImage;

namespace {

// LibRaw's bound on its own allocations (the unpacked sensor data and the developed picture at 16 bits
// take up to 16 bytes a pixel of the cap).
constexpr unsigned kMaximumLibraryMemoryMB = 2048;

// A LibRaw instance set up for untrusted bytes: its reports of bad data are recorded, not printed.
struct Developer {
  LibRaw raw;
  bool dataError = false;
  // The file's flip as read with its header (LibRaw replaces it with the flip asked for later).
  int flip = 0;
  std::string dataErrorWhere;

  Developer() {
    raw.set_dataerror_handler(&Developer::onDataError, this);
    libraw_output_params_t& params = raw.imgdata.params;
    params.output_bps = 8;
    params.output_color = 1;   // sRGB
    params.use_camera_wb = 1;  // the white balance the camera chose
    params.user_flip = 0;      // the pixels as stored; the orientation goes to the image
    params.use_camera_matrix = 1;
    params.max_raw_memory_mb = kMaximumLibraryMemoryMB;
  }

  static void onDataError(void* user, const char* file, int offset) {
    auto* developer = static_cast<Developer*>(user);
    if (developer->dataError) return;
    developer->dataError = true;
    developer->dataErrorWhere = offset < 0 ? std::string("the data end early")
                                           : "damaged data at byte " + std::to_string(offset);
    (void)file;
  }
};

std::string corruptRaw(const char* what, int code) {
  return std::string("the file is corrupt or not a camera RAW picture: ") + what + " (" + libraw_strerror(code) + ")";
}

// Opens the bytes (which must outlive the developer) and checks the sizes against the cap.
std::string openAndCheck(Developer& developer, const std::uint8_t* data, std::size_t size,
                         const ImageDecoder::Options& options, std::uint32_t* width, std::uint32_t* height) {
  // LibRaw only reads the buffer.
  const int code = developer.raw.open_buffer(const_cast<std::uint8_t*>(data), size);
  if (code != LIBRAW_SUCCESS) return corruptRaw("its header cannot be read", code);
  if (developer.dataError) return "the file is corrupt or truncated: " + developer.dataErrorWhere;
  developer.flip = developer.raw.imgdata.sizes.flip;
  const libraw_image_sizes_t& sizes = developer.raw.imgdata.sizes;
  std::string error = ImageDecoder::checkSize(sizes.raw_width, sizes.raw_height, options);
  if (error.empty()) error = ImageDecoder::checkSize(sizes.width, sizes.height, options);
  if (error.empty()) error = ImageDecoder::checkSize(sizes.iwidth, sizes.iheight, options);
  *width = sizes.width;
  *height = sizes.height;
  return error;
}

// The file's flip as the orientation tag it stands for.
int orientationOfFlip(int flip) {
  static const int orientations[8] = {1, 2, 4, 3, 5, 8, 6, 7};
  return orientations[flip & 7];
}

}  // namespace

ImageHeader RawCodec::readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  ImageHeader header;
  header.format = ImageFileFormat::RAW;
  auto developer = std::make_unique<Developer>();  // LibRaw's state is large: not on the stack
  header.error = openAndCheck(*developer, data, size, options, &header.width, &header.height);
  return header;
}

DecodedImage RawCodec::decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  DecodedImage result;
  result.format = ImageFileFormat::RAW;
  auto developer = std::make_unique<Developer>();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  result.error = openAndCheck(*developer, data, size, options, &width, &height);
  if (!result.error.empty()) return result;
  LibRaw& raw = developer->raw;

  int code = raw.unpack();
  if (code == LIBRAW_IO_ERROR) {
    result.error = "the file is corrupt or truncated: its sensor data end early or cannot be read";
    return result;
  }
  if (code != LIBRAW_SUCCESS) {
    result.error = corruptRaw("its sensor data cannot be read", code);
    return result;
  }
  if (developer->dataError) {
    result.error = "the file is corrupt or truncated: " + developer->dataErrorWhere;
    return result;
  }
  code = raw.dcraw_process();
  if (code != LIBRAW_SUCCESS) {
    result.error = corruptRaw("its sensor data cannot be developed", code);
    return result;
  }
  libraw_processed_image_t* processed = raw.dcraw_make_mem_image(&code);
  std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> developed(
      processed, [](libraw_processed_image_t* image) { LibRaw::dcraw_clear_mem(image); });
  if (!developed || code != LIBRAW_SUCCESS) {
    result.error = corruptRaw("the developed picture cannot be made", code);
    return result;
  }
  if (developer->dataError) {
    result.error = "the file is corrupt or truncated: " + developer->dataErrorWhere;
    return result;
  }
  const libraw_processed_image_t& picture = *developed;
  // With the flip left alone, the developed picture has the size that was checked.
  if (picture.type != LIBRAW_IMAGE_BITMAP || picture.bits != 8 || (picture.colors != 3 && picture.colors != 1) ||
      picture.width != width || picture.height != height ||
      picture.data_size < std::uint64_t(picture.width) * picture.height * picture.colors) {
    result.error = "the file is corrupt: its developed picture does not match its header";
    return result;
  }
  CImage image(width, height, CImage::EFormat::RGBA8);
  if (image.Empty()) {
    result.error = "there is not enough memory for the picture";
    return result;
  }
  const unsigned colors = picture.colors;
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* source = picture.data + std::size_t(y) * width * colors;
    std::uint8_t* row = image.Row(y);
    for (std::uint32_t x = 0; x < width; ++x, source += colors, row += 4) {
      row[0] = source[0];
      row[1] = source[colors == 3 ? 1 : 0];
      row[2] = source[colors == 3 ? 2 : 0];
      row[3] = 255;
    }
  }
  image.SetOrientation(QV::Foundation::ImageOrientationFromExif(orientationOfFlip(developer->flip)));
  result.image = std::move(image);
  return result;
}
