#include "app/media/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "app/media/DecodeContextRuns.h"
#include "app/media/ImageEncoder.h"
#include "foundation/QVPngWriter.h"

using QV::Foundation::CImage;

// libpng reports fatal errors by longjmp to the setjmp of the run function that called it. So that no
// destructor is skipped, the run functions keep every object with a destructor in their context (made by
// the caller), never in their own frame.

namespace {

// Ancillary chunks (text, profiles) may not take more than this once decompressed.
constexpr png_alloc_size_t kMaximumChunkMemory = 16 << 20;

enum class PngFailure { None, Library, Truncated, Refused };

struct PngDecodeContext {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  PngFailure failure = PngFailure::None;
  char message[256] = {};
  std::string refusal;
  const ImageDecoder::Options* options = nullptr;
  DecodedImage* result = nullptr;
  std::vector<png_bytep> rows;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  PngDecodeContext() = default;
  PngDecodeContext(const PngDecodeContext&) = delete;
  PngDecodeContext& operator=(const PngDecodeContext&) = delete;
  ~PngDecodeContext() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

void fatalError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngDecodeContext*>(png_get_error_ptr(png));
  if (context->failure == PngFailure::None) {
    context->failure = PngFailure::Library;
    std::snprintf(context->message, sizeof context->message, "%s", message);
  }
  png_longjmp(png, 1);
}

void warning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* context = static_cast<PngDecodeContext*>(png_get_io_ptr(png));
  if (length > context->size - context->position) {
    context->failure = PngFailure::Truncated;
    png_error(png, "the data end early");
  }
  std::memcpy(out, context->data + context->position, length);
  context->position += length;
}

// Whether a chunk claims more bytes than the file has left. libpng allocates a chunk's declared length
// before it reads the chunk (1.6.39 does so for eXIf beyond the chunk limit), so a few hundred bytes could
// ask for a gigabyte; the whole file is in memory here, so such a file is known to be cut short at once.
bool chunkRunsPastEnd(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSignature = 8;
  constexpr std::size_t kChunkFrame = 12;  // length, type and CRC around a chunk's data
  std::size_t position = kSignature;
  while (size >= position + 8) {
    const std::uint8_t* at = data + position;
    const std::size_t length = std::size_t(at[0]) << 24 | std::size_t(at[1]) << 16 | std::size_t(at[2]) << 8 | at[3];
    if (length > size - position - 8) return true;
    if (std::memcmp(at + 4, "IEND", 4) == 0) return false;
    position += kChunkFrame + length;
  }
  return false;
}

bool pngSizeAllowed(PngDecodeContext& context) {
  context.width = png_get_image_width(context.png, context.info);
  context.height = png_get_image_height(context.png, context.info);
  context.refusal = ImageDecoder::checkSize(context.width, context.height, *context.options);
  return context.refusal.empty();
}

// The size in the IHDR chunk, checked against the cap before libpng reads it: libpng refuses sides above
// its own limit as "invalid" data, which would not tell the user that the picture is too large.
bool pngDeclaredSizeAllowed(PngDecodeContext& context) {
  constexpr std::size_t kIhdrData = 16;  // signature 8, chunk length 4, chunk type 4
  if (context.size < kIhdrData + 8 || std::memcmp(context.data + 12, "IHDR", 4) != 0) return true;
  auto bigEndian = [&](std::size_t at) {
    return std::uint32_t(context.data[at]) << 24 | std::uint32_t(context.data[at + 1]) << 16 |
           std::uint32_t(context.data[at + 2]) << 8 | std::uint32_t(context.data[at + 3]);
  };
  context.width = bigEndian(kIhdrData);
  context.height = bigEndian(kIhdrData + 4);
  context.refusal = ImageDecoder::checkSize(context.width, context.height, *context.options);
  return context.refusal.empty();
}

void collectChunks(PngDecodeContext& context) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profileLength = 0;
  if (png_get_iCCP(context.png, context.info, &name, &compression, &profile, &profileLength) != 0 &&
      profile != nullptr) {
    context.result->iccProfile.assign(profile, profile + profileLength);
  }
  png_bytep exif = nullptr;
  png_uint_32 exifLength = 0;
  if (png_get_eXIf_1(context.png, context.info, &exifLength, &exif) != 0 && exif != nullptr) {
    context.result->exif.assign(exif, exif + exifLength);
  }
}

bool allocatePngImage(PngDecodeContext& context, CImage::EFormat format) {
  context.result->image = CImage(context.width, context.height, format);
  CImage& image = context.result->image;
  if (image.Empty()) {
    context.refusal = "there is no memory for the picture";
    return false;
  }
  context.rows.resize(context.height);
  for (std::uint32_t y = 0; y < context.height; ++y) context.rows[y] = image.Row(y);
  return true;
}

// No object with a destructor may live in this frame (see the top of the file).
bool runPngDecode(PngDecodeContext& context, bool headerOnly) {
  if (chunkRunsPastEnd(context.data, context.size)) {
    context.failure = PngFailure::Truncated;
    return false;
  }
  if (!pngDeclaredSizeAllowed(context)) {
    context.failure = PngFailure::Refused;
    return false;
  }
  context.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, fatalError, warning);
  if (context.png == nullptr) return false;
  context.info = png_create_info_struct(context.png);
  if (context.info == nullptr) return false;
  if (setjmp(png_jmpbuf(context.png)) != 0) return false;
  png_set_read_fn(context.png, &context, readBytes);
  png_set_user_limits(context.png, CImage::kMaximumSide, CImage::kMaximumSide);
  png_set_chunk_cache_max(context.png, 1000);
  png_set_chunk_malloc_max(context.png, kMaximumChunkMemory);
  png_read_info(context.png, context.info);
  if (!pngSizeAllowed(context)) {
    context.failure = PngFailure::Refused;
    return false;
  }
  if (headerOnly) return true;
  collectChunks(context);

  const int colorType = png_get_color_type(context.png, context.info);
  const int bitDepth = png_get_bit_depth(context.png, context.info);
  const bool transparency = png_get_valid(context.png, context.info, PNG_INFO_tRNS) != 0;
  if (bitDepth == 16) png_set_strip_16(context.png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(context.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(context.png);
  if (transparency) png_set_tRNS_to_alpha(context.png);
  const bool grey = colorType == PNG_COLOR_TYPE_GRAY && !transparency;
  if (!grey) {
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(context.png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(context.png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(context.png);
  png_read_update_info(context.png, context.info);
  const CImage::EFormat format = grey ? CImage::EFormat::Grey8 : CImage::EFormat::RGBA8;
  if (png_get_rowbytes(context.png, context.info) != std::size_t(context.width) * static_cast<unsigned>(format)) {
    context.refusal = "the picture's samples cannot be turned into 8-bit pixels";
    context.failure = PngFailure::Refused;
    return false;
  }
  if (!allocatePngImage(context, format)) {
    context.failure = PngFailure::Refused;
    return false;
  }
  png_read_image(context.png, context.rows.data());
  return true;
}

std::string pngFailureText(const PngDecodeContext& context) {
  switch (context.failure) {
    case PngFailure::Truncated: return "the file ends before the picture does (truncated)";
    case PngFailure::Refused: return context.refusal;
    case PngFailure::Library: return std::string("the file is corrupt or not a PNG picture: ") + context.message;
    case PngFailure::None: break;
  }
  return "the PNG reader could not start";
}

// Written files are deflated by runs first, at zlib's level 2 where strings do better (see QVPngWriter).
// On 2560-pixel paintings and photographs runs take a third less time than level 2 alone with the same
// row filters and make files 6 to 19 % smaller; a pencil drawing, whose paper repeats strings, comes out
// as by level 2. Level 2 itself writes a painting two to five times faster than zlib's default level 6 at
// about the same size.
constexpr int kWriteCompressionLevel = 2;
constexpr bool kWriteRunLengthsFirst = true;

// Points the context at the bytes to read and the options they are read with.
void readFrom(PngDecodeContext& context, const std::uint8_t* data, std::size_t size,
              const ImageDecoder::Options& options) {
  context.data = data;
  context.size = size;
  context.options = &options;
}

}  // namespace

DecodedImage PngCodec::decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  PngDecodeContext context;
  readFrom(context, data, size, options);
  return DecodeThroughContext(ImageFileFormat::PNG, context, runPngDecode, pngFailureText);
}

ImageHeader PngCodec::readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  PngDecodeContext context;
  readFrom(context, data, size, options);
  return ReadHeaderThroughContext(ImageFileFormat::PNG, context, runPngDecode, pngFailureText);
}

std::vector<std::uint8_t> PngCodec::encode(const CImage& image, const std::vector<std::uint8_t>& profile,
                                           const std::vector<std::uint8_t>& exif, std::string* error) {
  if (image.Empty()) {
    if (error != nullptr) *error = "the image is empty";
    return {};
  }
  using QV::Foundation::QVPngWriter;
  const bool grey = image.Format() == CImage::EFormat::Grey8;
  // An opaque picture is written without its alpha.
  const QVPngWriter::EPixels pixels = grey                    ? QVPngWriter::EPixels::Grey8
                                      : image.IsOpaqueRGBA() ? QVPngWriter::EPixels::RGBA8WithoutAlpha
                                                             : QVPngWriter::EPixels::RGBA8;
  QVPngWriter::sSettings settings;
  settings.compressionLevel = kWriteCompressionLevel;
  settings.runLengthsFirst = kWriteRunLengthsFirst;
  settings.profile = profile;
  settings.exif = exif;
  return QVPngWriter::Encode({image.Width(), image.Height(), pixels, image.Row(0), image.BytesPerRow()}, settings,
                             error);
}
