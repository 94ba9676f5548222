#include "app/media/JpegCodec.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "app/media/DecodeContextRuns.h"

using QV::Foundation::CImage;

// libjpeg reports fatal errors by calling back, and the callback leaves by longjmp to the setjmp of the
// run function that called libjpeg. So that no destructor is skipped, the run functions keep every object
// with a destructor in their context (made by the caller), never in their own frame.

namespace {

// More scans than any real progressive file has (they use about ten); hostile files use thousands to
// make decoding slow.
constexpr int kMaximumScans = 1000;
// The largest marker payload, less the six bytes of "Exif\0\0".
constexpr std::size_t kMaximumExifSize = 65533 - 6;

enum class Failure { None, Library, Truncated, TooManyScans, Refused };

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  Failure failure;
};

[[noreturn]] void errorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, manager->message);
  manager->failure = Failure::Library;
  std::longjmp(manager->jump, 1);
}

// Warnings that mean the data stop before the picture does end the reading; the others (extraneous
// bytes between markers and the like) are counted and passed over, as every viewer does.
void emitMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  const int code = info->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
    manager->failure = Failure::Truncated;
    std::longjmp(manager->jump, 1);
  }
  info->err->num_warnings++;
}

struct ScanLimit {
  jpeg_progress_mgr base;
  ErrorManager* errors;
};

void monitorScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  auto* limit = reinterpret_cast<ScanLimit*>(info->progress);
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaximumScans) {
    limit->errors->failure = Failure::TooManyScans;
    std::longjmp(limit->errors->jump, 1);
  }
}

void installErrors(jpeg_error_mgr* base, ErrorManager& errors) {
  jpeg_std_error(base);
  errors.base.error_exit = errorExit;
  errors.base.emit_message = emitMessage;
  errors.failure = Failure::None;
  errors.message[0] = '\0';
}

struct DecodeContext {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  ScanLimit scanLimit{};
  bool created = false;
  const ImageDecoder::Options* options = nullptr;
  DecodedImage* result = nullptr;
  std::string refusal;
  std::vector<std::uint8_t> row;  // one CMYK row
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  DecodeContext() = default;
  DecodeContext(const DecodeContext&) = delete;
  DecodeContext& operator=(const DecodeContext&) = delete;
  ~DecodeContext() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

bool sizeAllowed(DecodeContext& context) {
  context.width = context.info.image_width;
  context.height = context.info.image_height;
  context.refusal = ImageDecoder::checkSize(context.width, context.height, *context.options);
  return context.refusal.empty();
}

void collectMarkers(DecodeContext& context) {
  JOCTET* profile = nullptr;
  unsigned int profileLength = 0;
  if (jpeg_read_icc_profile(&context.info, &profile, &profileLength) && profile != nullptr) {
    context.result->iccProfile.assign(profile, profile + profileLength);
  }
  std::free(profile);
  for (jpeg_saved_marker_ptr marker = context.info.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 6 &&
        std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
      context.result->exif.assign(marker->data + 6, marker->data + marker->data_length);
      break;
    }
  }
}

bool allocateImage(DecodeContext& context, CImage::EFormat format) {
  context.result->image = CImage(context.width, context.height, format);
  if (context.result->image.Empty()) {
    context.refusal = "there is no memory for the picture";
    return false;
  }
  if (context.info.out_color_space == JCS_CMYK) context.row.resize(std::size_t(context.width) * 4);
  return true;
}

// CMYK rows to RGBA. Adobe's files store the inks inverted (255 is no ink), which libjpeg hands on as is.
void convertCMYK(const std::uint8_t* cmyk, std::uint8_t* rgba, std::uint32_t width, bool inverted) {
  for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    rgba[0] = static_cast<std::uint8_t>(c * k / 255);
    rgba[1] = static_cast<std::uint8_t>(m * k / 255);
    rgba[2] = static_cast<std::uint8_t>(y * k / 255);
    rgba[3] = 255;
  }
}

// No object with a destructor may live in this frame (see the top of the file).
bool runDecode(DecodeContext& context, const std::uint8_t* data, std::size_t size, bool headerOnly) {
  context.info.err = &context.errors.base;
  installErrors(&context.errors.base, context.errors);
  if (setjmp(context.errors.jump) != 0) return false;
  jpeg_create_decompress(&context.info);
  context.created = true;
  // libjpeg's working memory (the coefficients of a progressive file) is bounded by the cap.
  context.info.mem->max_memory_to_use = static_cast<long>(context.options->maximumPixelCount * 8 + (64 << 20));
  context.scanLimit.base.progress_monitor = monitorScans;
  context.scanLimit.errors = &context.errors;
  context.info.progress = &context.scanLimit.base;
  jpeg_mem_src(&context.info, data, static_cast<unsigned long>(size));
  jpeg_save_markers(&context.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&context.info, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&context.info, TRUE);
  if (!sizeAllowed(context)) {
    context.errors.failure = Failure::Refused;
    return false;
  }
  if (headerOnly) return true;
  collectMarkers(context);

  CImage::EFormat format = CImage::EFormat::RGBA8;
  switch (context.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      context.info.out_color_space = JCS_GRAYSCALE;
      format = CImage::EFormat::Grey8;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      context.info.out_color_space = JCS_CMYK;
      break;
    default:
      context.info.out_color_space = JCS_EXT_RGBA;
      break;
  }
  jpeg_start_decompress(&context.info);
  if (context.info.output_width != context.width || context.info.output_height != context.height ||
      !allocateImage(context, format)) {
    if (context.refusal.empty()) context.refusal = "the picture's size changed while it was read";
    context.errors.failure = Failure::Refused;
    return false;
  }
  CImage& image = context.result->image;
  const bool cmyk = context.info.out_color_space == JCS_CMYK;
  const bool inverted = context.info.saw_Adobe_marker;
  while (context.info.output_scanline < context.info.output_height) {
    const JDIMENSION y = context.info.output_scanline;
    JSAMPROW row = cmyk ? context.row.data() : image.Row(y);
    if (jpeg_read_scanlines(&context.info, &row, 1) != 1) {
      context.errors.failure = Failure::Truncated;
      return false;
    }
    if (cmyk) convertCMYK(context.row.data(), image.Row(y), context.width, inverted);
  }
  return true;
}

std::string failureText(const DecodeContext& context) {
  switch (context.errors.failure) {
    case Failure::Truncated: return "the file ends before the picture does (truncated or damaged)";
    case Failure::TooManyScans: return "the file is corrupt (more than 1000 progressive scans)";
    case Failure::Refused: return context.refusal;
    case Failure::Library: return std::string("the file is corrupt or not a JPEG picture: ") + context.errors.message;
    case Failure::None: break;
  }
  return "the file could not be read";
}

struct EncodeContext {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long bufferSize = 0;

  EncodeContext() = default;
  EncodeContext(const EncodeContext&) = delete;
  EncodeContext& operator=(const EncodeContext&) = delete;
  ~EncodeContext() {
    if (created) jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

// No object with a destructor may live in this frame (see the top of the file).
bool runEncode(EncodeContext& context, const CImage& image, int quality, const std::vector<std::uint8_t>& profile,
               const std::vector<std::uint8_t>& exif) {
  context.info.err = &context.errors.base;
  installErrors(&context.errors.base, context.errors);
  if (setjmp(context.errors.jump) != 0) return false;
  jpeg_create_compress(&context.info);
  context.created = true;
  jpeg_mem_dest(&context.info, &context.buffer, &context.bufferSize);
  const bool grey = image.Format() == CImage::EFormat::Grey8;
  context.info.image_width = image.Width();
  context.info.image_height = image.Height();
  context.info.input_components = grey ? 1 : 4;
  context.info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBA;
  jpeg_set_defaults(&context.info);
  jpeg_set_quality(&context.info, quality, TRUE);
  context.info.optimize_coding = TRUE;
  if (quality >= 90) {
    for (int i = 0; i < context.info.num_components; ++i) {
      context.info.comp_info[i].h_samp_factor = 1;
      context.info.comp_info[i].v_samp_factor = 1;
    }
  }
  jpeg_start_compress(&context.info, TRUE);
  if (!exif.empty()) {
    jpeg_write_m_header(&context.info, JPEG_APP0 + 1, static_cast<unsigned int>(exif.size() + 6));
    for (char c : {'E', 'x', 'i', 'f', '\0', '\0'}) jpeg_write_m_byte(&context.info, c);
    for (std::uint8_t byte : exif) jpeg_write_m_byte(&context.info, byte);
  }
  if (!profile.empty()) {
    jpeg_write_icc_profile(&context.info, profile.data(), static_cast<unsigned int>(profile.size()));
  }
  while (context.info.next_scanline < context.info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.Row(context.info.next_scanline));
    jpeg_write_scanlines(&context.info, &row, 1);
  }
  jpeg_finish_compress(&context.info);
  return true;
}

// runDecode over these bytes, as the context runs take it.
auto runOver(const std::uint8_t* data, std::size_t size) {
  return [data, size](DecodeContext& context, bool headerOnly) { return runDecode(context, data, size, headerOnly); };
}

}  // namespace

DecodedImage JpegCodec::decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  DecodeContext context;
  context.options = &options;
  return DecodeThroughContext(ImageFileFormat::JPEG, context, runOver(data, size), failureText);
}

ImageHeader JpegCodec::readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  DecodeContext context;
  context.options = &options;
  return ReadHeaderThroughContext(ImageFileFormat::JPEG, context, runOver(data, size), failureText);
}

std::vector<std::uint8_t> JpegCodec::encode(const CImage& image, int quality, const std::vector<std::uint8_t>& profile,
                                            const std::vector<std::uint8_t>& exif, std::string* error) {
  auto fail = [&](std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return std::vector<std::uint8_t>();
  };
  if (image.Empty()) return fail("the image is empty");
  if (image.Width() > JPEG_MAX_DIMENSION || image.Height() > JPEG_MAX_DIMENSION) {
    return fail("the image is larger than JPEG allows");
  }
  if (exif.size() > kMaximumExifSize) return fail("the EXIF block is larger than a JPEG marker holds");
  EncodeContext context;
  if (!runEncode(context, image, std::clamp(quality, 1, 100), profile, exif)) {
    return fail(std::string("the JPEG writer failed: ") + context.errors.message);
  }
  return std::vector<std::uint8_t>(context.buffer, context.buffer + context.bufferSize);
}
