#include "foundation/QVPngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace QV::Foundation {

// libpng reports a fatal error by longjmp to the setjmp of the function that called it. So that no
// destructor is skipped, every object with a destructor lives in the context the caller made, never in
// the frame of the function that calls setjmp.

namespace {

struct SEncodeContext {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t> bytes;
  std::vector<png_bytep> rows;
  char message[256] = {};

  SEncodeContext() = default;
  SEncodeContext(const SEncodeContext&) = delete;
  SEncodeContext& operator=(const SEncodeContext&) = delete;
  ~SEncodeContext() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

void WriteError(png_structp png, png_const_charp message) {
  auto* context = static_cast<SEncodeContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message != nullptr ? message : "");
  png_longjmp(png, 1);
}

void WriteWarning(png_structp, png_const_charp) {}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* context = static_cast<SEncodeContext*>(png_get_io_ptr(png));
  context->bytes.insert(context->bytes.end(), data, data + length);
}

void FlushBytes(png_structp) {}

int ColourType(QVPngWriter::EPixels pixels) {
  switch (pixels) {
    case QVPngWriter::EPixels::Grey8: return PNG_COLOR_TYPE_GRAY;
    case QVPngWriter::EPixels::RGBA8WithoutAlpha: return PNG_COLOR_TYPE_RGB;
    case QVPngWriter::EPixels::RGBA8:
    case QVPngWriter::EPixels::RGBA16: break;
  }
  return PNG_COLOR_TYPE_RGB_ALPHA;
}

// The colour-space chunks of the tag (cHRM in units of 1/100000; gAMA 45455 is 1/2.2).
void SetTag(SEncodeContext& context, const QVPngWriter::sSettings& settings) {
  using ETag = QVPngWriter::ETag;
  if (settings.tag == ETag::None) return;
  const bool displayP3 = settings.tag == ETag::DisplayP3;
  if (displayP3) {
    png_set_cHRM_fixed(context.png, context.info, 31270, 32900, 68000, 32000, 26500, 69000, 15000, 6000);
    png_set_gAMA_fixed(context.png, context.info, 45455);
  } else {
    png_set_sRGB_gAMA_and_cHRM(context.png, context.info, PNG_sRGB_INTENT_PERCEPTUAL);
  }
  if (settings.codePoints) {
    // Coding-independent code points: primaries 1 (sRGB) or 12 (Display P3), transfer 13 (the sRGB
    // curve), matrix 0 (RGB), full range. libpng writes it as a chunk it does not know, before the data.
    static png_byte name[] = "cICP";
    png_byte data[4] = {png_byte(displayP3 ? 12 : 1), 13, 0, 1};
    png_unknown_chunk chunk{};
    std::snprintf(reinterpret_cast<char*>(chunk.name), sizeof chunk.name, "%s", reinterpret_cast<char*>(name));
    chunk.data = data;
    chunk.size = sizeof data;
    chunk.location = PNG_HAVE_IHDR;
    png_set_keep_unknown_chunks(context.png, PNG_HANDLE_CHUNK_ALWAYS, name, 1);
    png_set_unknown_chunks(context.png, context.info, &chunk, 1);
  }
}

// No object with a destructor may live in this frame (see above).
bool RunEncode(SEncodeContext& context, const QVPngWriter::sPicture& picture, const QVPngWriter::sSettings& settings) {
  context.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, WriteError, WriteWarning);
  if (context.png == nullptr) return false;
  context.info = png_create_info_struct(context.png);
  if (context.info == nullptr) return false;
  if (setjmp(png_jmpbuf(context.png)) != 0) return false;
  png_set_write_fn(context.png, &context, WriteBytes, FlushBytes);
  if (settings.compressionLevel >= 0) png_set_compression_level(context.png, settings.compressionLevel);
  if (!settings.filterRows) png_set_filter(context.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  const int bitDepth = picture.pixels == QVPngWriter::EPixels::RGBA16 ? 16 : 8;
  png_set_IHDR(context.png, context.info, picture.width, picture.height, bitDepth, ColourType(picture.pixels),
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  SetTag(context, settings);
  if (!settings.profile.empty()) {
    png_set_iCCP(context.png, context.info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE, settings.profile.data(),
                 static_cast<png_uint_32>(settings.profile.size()));
  }
  if (!settings.exif.empty()) {
    png_set_eXIf_1(context.png, context.info, static_cast<png_uint_32>(settings.exif.size()),
                   const_cast<png_bytep>(settings.exif.data()));
  }
  png_write_info(context.png, context.info);
  if (picture.pixels == QVPngWriter::EPixels::RGBA8WithoutAlpha) png_set_filler(context.png, 0, PNG_FILLER_AFTER);
  png_write_image(context.png, context.rows.data());
  png_write_end(context.png, context.info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> QVPngWriter::Encode(const sPicture& picture, const sSettings& settings, std::string* error) {
  if (picture.width == 0 || picture.height == 0 || picture.firstRow == nullptr) {
    if (error != nullptr) *error = "the image is empty";
    return {};
  }
  SEncodeContext context;
  context.rows.resize(picture.height);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    context.rows[y] = const_cast<png_bytep>(picture.firstRow + std::size_t(y) * picture.bytesPerRow);
  }
  if (!RunEncode(context, picture, settings)) {
    if (error != nullptr) *error = std::string("the PNG writer failed: ") + context.message;
    return {};
  }
  return std::move(context.bytes);
}

}  // namespace QV::Foundation
