#include "app/media/HeifCodec.h"

#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "app/media/ColorProfile.h"
#include "app/media/HeifDeclaredSizes.h"

using QV::Foundation::CImage;

namespace {

// Metadata blocks larger than this (EXIF, profiles) are not read: no camera writes them.
constexpr std::size_t kMaximumBlockSize = 16 << 20;

struct ContextDeleter {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderDeleter {
  void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct DecodingOptionsDeleter {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;

std::string describe(const heif_error& error) {
  return error.message != nullptr && *error.message != '\0' ? std::string(error.message) : std::string("unknown error");
}

std::string corrupt(const char* what, const heif_error& error) {
  return std::string("the file is corrupt or not a HEIF picture: ") + what + " (" + describe(error) + ")";
}

// Opens the bytes (which must outlive the context) and finds the primary picture; the error when not.
std::string openPrimary(const std::uint8_t* data, std::size_t size, Context& context, Handle& handle) {
  context.reset(heif_context_alloc());
  if (!context) return "libheif cannot be started";
  // libheif's own bound on the pixels of any picture it decodes (maximum side, squared).
  heif_context_set_maximum_image_size_limit(context.get(), int(CImage::kMaximumSide));
  heif_error error = heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr);
  if (error.code != heif_error_Ok) return corrupt("its boxes cannot be read", error);
  heif_image_handle* primary = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &primary);
  if (error.code != heif_error_Ok) return corrupt("it has no primary picture", error);
  handle.reset(primary);
  return {};
}

// The size check from the header: the picture as shown (cropped and turned) must fit. The stored extent,
// padded to whole coding blocks, is bounded with every other declared size below.
std::string checkHeaderSize(heif_image_handle* handle, const ImageDecoder::Options& options,
                            std::uint32_t* width, std::uint32_t* height) {
  *width = std::uint32_t(std::max(heif_image_handle_get_width(handle), 0));
  *height = std::uint32_t(std::max(heif_image_handle_get_height(handle), 0));
  return ImageDecoder::checkSize(*width, *height, options);
}

// Every other size the file declares (grids, auxiliary pictures, coded streams) against the same cap,
// before libheif allocates for any of them.
std::string checkDeclaredSizes(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  heifsizes::Limits limits;
  limits.maximumPixelCount = std::min(options.maximumPixelCount, ImageDecoder::kMaximumPixelCount);
  limits.maximumSide = CImage::kMaximumSide;
  return heifsizes::checkDeclaredSizes(data, size, limits);
}

// Opens the primary picture and checks its size and every declared size against the cap; empty when all
// is well. The size is read once the picture is open, even when it is refused.
std::string openChecked(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options,
                        Context& context, Handle& handle, std::uint32_t* width, std::uint32_t* height) {
  std::string error = openPrimary(data, size, context, handle);
  if (error.empty()) error = checkHeaderSize(handle.get(), options, width, height);
  if (error.empty()) error = checkDeclaredSizes(data, size, options);
  return error;
}

std::vector<std::uint8_t> exifBlock(heif_image_handle* handle) {
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return {};
  const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size < 4 || size > kMaximumBlockSize) return {};
  std::vector<std::uint8_t> block(size);
  if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return {};
  // The block starts with the offset of the TIFF header from the end of that offset field.
  const std::uint64_t offset = std::uint64_t(block[0]) << 24 | std::uint64_t(block[1]) << 16 |
                               std::uint64_t(block[2]) << 8 | block[3];
  if (offset > size - 4) return {};
  return std::vector<std::uint8_t>(block.begin() + 4 + std::ptrdiff_t(offset), block.end());
}

// The XMP packet of the picture: its first metadata item of the XMP content type.
std::vector<std::uint8_t> xmpPacket(heif_image_handle* handle) {
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle, "mime");
  if (count <= 0 || count > 64) return {};
  std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
  const int listed = heif_image_handle_get_list_of_metadata_block_IDs(handle, "mime", ids.data(), count);
  for (int i = 0; i < listed; ++i) {
    const char* contentType = heif_image_handle_get_metadata_content_type(handle, ids[std::size_t(i)]);
    if (contentType == nullptr || std::strcmp(contentType, "application/rdf+xml") != 0) continue;
    const std::size_t size = heif_image_handle_get_metadata_size(handle, ids[std::size_t(i)]);
    if (size == 0 || size > kMaximumBlockSize) return {};
    std::vector<std::uint8_t> packet(size);
    if (heif_image_handle_get_metadata(handle, ids[std::size_t(i)], packet.data()).code != heif_error_Ok) return {};
    return packet;
  }
  return {};
}

// The ICC profile of the picture: the embedded one, or the one of the space its code points name.
std::vector<std::uint8_t> colorProfile(heif_image_handle* handle) {
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > kMaximumBlockSize) return {};
    std::vector<std::uint8_t> profile(size);
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) return {};
    return profile;
  }
  heif_color_profile_nclx* nclx = nullptr;
  if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok || nclx == nullptr) return {};
  const bool p3 = nclx->color_primaries == heif_color_primaries_SMPTE_EG_432_1;
  const bool bt709 = nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5;
  const bool linear = nclx->transfer_characteristics == heif_transfer_characteristic_linear;
  heif_nclx_color_profile_free(nclx);
  if (p3) return ColorProfile::profileForColorSpace(linear ? "Linear Display P3" : "Display P3");
  if (bt709 && linear) return ColorProfile::profileForColorSpace("Linear sRGB");
  return {};
}

}  // namespace

ImageHeader HeifCodec::readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  ImageHeader header;
  header.format = ImageFileFormat::HEIF;
  Context context;
  Handle handle;
  header.error = openChecked(data, size, options, context, handle, &header.width, &header.height);
  return header;
}

HeifCodec::MetadataBlocks HeifCodec::readMetadataBlocks(const std::uint8_t* data, std::size_t size) {
  MetadataBlocks blocks;
  Context context;
  Handle handle;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!openChecked(data, size, ImageDecoder::Options(), context, handle, &width, &height).empty()) return blocks;
  blocks.exif = exifBlock(handle.get());
  blocks.xmp = xmpPacket(handle.get());
  return blocks;
}

DecodedImage HeifCodec::decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  DecodedImage result;
  result.format = ImageFileFormat::HEIF;
  Context context;
  Handle handle;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  result.error = openChecked(data, size, options, context, handle, &width, &height);
  if (!result.error.empty()) return result;

  std::unique_ptr<heif_decoding_options, DecodingOptionsDeleter> decoding(heif_decoding_options_alloc());
  decoding->ignore_transformations = 0;  // rotation and mirroring of the container applied: upright
  heif_image* decodedImage = nullptr;
  const heif_error error = heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB,
                                             heif_chroma_interleaved_RGBA, decoding.get());
  Image decoded(decodedImage);
  if (error.code != heif_error_Ok || !decoded) {
    result.error = corrupt("its picture data cannot be decoded", error);
    return result;
  }
  const int decodedWidth = heif_image_get_width(decoded.get(), heif_channel_interleaved);
  const int decodedHeight = heif_image_get_height(decoded.get(), heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
  if (plane == nullptr || decodedWidth <= 0 || decodedHeight <= 0 || std::uint32_t(decodedWidth) != width ||
      std::uint32_t(decodedHeight) != height || stride < decodedWidth * 4) {
    result.error = "the file is corrupt: its decoded picture does not match its header";
    return result;
  }
  CImage image(width, height, CImage::EFormat::RGBA8);
  if (image.Empty()) {
    result.error = "there is not enough memory for the picture";
    return result;
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    std::memcpy(image.Row(y), plane + std::size_t(y) * std::size_t(stride), std::size_t(width) * 4);
  }
  result.image = std::move(image);
  result.iccProfile = colorProfile(handle.get());
  result.exif = exifBlock(handle.get());
  return result;
}

bool HeifCodec::canEncode() { return heif_have_encoder_for_format(heif_compression_HEVC) != 0; }

namespace {

heif_error appendBytes(heif_context*, const void* data, std::size_t size, void* user) {
  auto* output = static_cast<std::vector<std::uint8_t>*>(user);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  output->insert(output->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

std::vector<std::uint8_t> HeifCodec::encode(const CImage& image, int quality, const std::vector<std::uint8_t>& profile,
                                            const std::vector<std::uint8_t>& exif, const std::vector<std::uint8_t>& xmp,
                                            std::string* error) {
  auto fail = [error](std::string text) {
    if (error != nullptr) *error = std::move(text);
    return std::vector<std::uint8_t>();
  };
  if (image.Empty()) return fail("the image is empty");
  if (image.Format() != CImage::EFormat::RGBA8 && image.Format() != CImage::EFormat::Grey8) {
    return fail("only RGBA and grey images can be written as HEIC");
  }
  if (image.Width() > std::uint32_t(INT_MAX / 4) || image.Height() > std::uint32_t(INT_MAX)) {
    return fail("the image is too large for HEIC");
  }
  if (!canEncode()) return fail("HEIC files cannot be written: this libheif has no HEVC encoder");

  Context context(heif_context_alloc());
  if (!context) return fail("libheif cannot be started");
  heif_encoder* encoderPointer = nullptr;
  heif_error status = heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoderPointer);
  std::unique_ptr<heif_encoder, EncoderDeleter> encoder(encoderPointer);
  if (status.code != heif_error_Ok || !encoder) return fail("HEIC files cannot be written: " + describe(status));
  heif_encoder_set_lossy_quality(encoder.get(), std::clamp(quality, 1, 100));

  const bool alpha = image.Format() == CImage::EFormat::RGBA8;
  const int width = int(image.Width());
  const int height = int(image.Height());
  heif_image* pictureImage = nullptr;
  status = heif_image_create(width, height, heif_colorspace_RGB,
                             alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &pictureImage);
  Image picture(pictureImage);
  if (status.code != heif_error_Ok || !picture) return fail("the picture cannot be prepared: " + describe(status));
  status = heif_image_add_plane(picture.get(), heif_channel_interleaved, width, height, 8);
  if (status.code != heif_error_Ok) return fail("the picture cannot be prepared: " + describe(status));
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(picture.get(), heif_channel_interleaved, &stride);
  if (plane == nullptr) return fail("the picture cannot be prepared");
  for (std::uint32_t y = 0; y < image.Height(); ++y) {
    std::uint8_t* row = plane + std::size_t(y) * std::size_t(stride);
    const std::uint8_t* source = image.Row(y);
    if (alpha) {
      std::memcpy(row, source, std::size_t(width) * 4);
    } else {
      for (int x = 0; x < width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = source[x];
    }
  }
  // Grey pictures are coded as RGB, so they carry the RGB profile of their colour space.
  const std::vector<std::uint8_t> rgbProfile =
      alpha || profile.empty() ? profile : ColorProfile::profileForColorSpace(image.ColorSpace());
  if (!rgbProfile.empty()) {
    status = heif_image_set_raw_color_profile(picture.get(), "prof", rgbProfile.data(), rgbProfile.size());
    if (status.code != heif_error_Ok) return fail("the colour profile cannot be embedded: " + describe(status));
  }
  heif_image_handle* written = nullptr;
  status = heif_context_encode_image(context.get(), picture.get(), encoder.get(), nullptr, &written);
  Handle handle(written);
  if (status.code != heif_error_Ok) return fail("the picture cannot be coded: " + describe(status));
  if (exif.size() > kMaximumBlockSize) return fail("the EXIF block is too large");
  if (!exif.empty()) {
    status = heif_context_add_exif_metadata(context.get(), handle.get(), exif.data(), int(exif.size()));
    if (status.code != heif_error_Ok) return fail("the EXIF block cannot be embedded: " + describe(status));
  }
  if (xmp.size() > kMaximumBlockSize) return fail("the XMP packet is too large");
  if (!xmp.empty()) {
    status = heif_context_add_XMP_metadata(context.get(), handle.get(), xmp.data(), int(xmp.size()));
    if (status.code != heif_error_Ok) return fail("the XMP packet cannot be embedded: " + describe(status));
  }
  std::vector<std::uint8_t> bytes;
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = appendBytes;
  status = heif_context_write(context.get(), &writer, &bytes);
  if (status.code != heif_error_Ok || bytes.empty()) return fail("the file cannot be written: " + describe(status));
  return bytes;
}
