#include "foundation/QVPngWriter.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/QVParallelRanges.h"

namespace QV::Foundation {

// libpng reports a fatal error by longjmp to the setjmp of the function that called it. So that no
// destructor is skipped, every object with a destructor lives in the context the caller made, never in
// the frame of the function that calls setjmp.

namespace {

struct SEncodeContext {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t> bytes;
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

// The signature and the chunks before the image data, through libpng. Nothing comes after the image data
// but the end chunk, written with them: libpng's own end (1.6.39) would write the eXIf chunk a second
// time, which a file may not have. No object with a destructor may live in this frame (see above).
bool RunHeaderChunks(SEncodeContext& context, const QVPngWriter::sPicture& picture,
                     const QVPngWriter::sSettings& settings) {
  context.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, WriteError, WriteWarning);
  if (context.png == nullptr) return false;
  context.info = png_create_info_struct(context.png);
  if (context.info == nullptr) return false;
  if (setjmp(png_jmpbuf(context.png)) != 0) return false;
  png_set_write_fn(context.png, &context, WriteBytes, FlushBytes);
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
  return true;
}

// The image data: filtered rows, deflated in bands.

// Filtered bytes a band holds at least (whole rows); small enough for several bands to share the work on
// a picture of a megapixel, large enough that the end of each band costs nothing worth counting.
constexpr std::size_t kPngBandBytes = 256 << 10;
// The deflate window: what a band is primed with from the rows before it.
constexpr std::size_t kPngWindowBytes = 32 << 10;
// With runs first, the strategy of a band is chosen on its first bytes: strings when they deflate them to
// less than this share of what runs do. Rows of flat paper, drawn lines and smooth ramps repeat strings
// that runs miss; on the noise of paint strokes strings gain nothing and cost several times as long.
constexpr std::size_t kPngStrategySampleBytes = 16 << 10;
constexpr double kPngStringsGainForStrings = 0.97;

enum EPngFilter : std::uint8_t { kPngNone, kPngSub, kPngUp, kPngAverage, kPngPaeth, kPngFilterCount };

struct SPngImageData {
  const QVPngWriter::sPicture* picture = nullptr;
  const QVPngWriter::sSettings* settings = nullptr;
  std::size_t bytesPerPixel = 0;  // in the file
  std::size_t rowBytes = 0;       // in the file, without the filter byte
  std::uint32_t rowsPerBand = 0;
  int bandCount = 0;
};

// One band's IDAT chunk, whole but for the last band's, which the Adler-32 checksum of the whole stream
// and the chunk's CRC still have to close.
struct SPngBand {
  std::vector<std::uint8_t> chunk;
  uLong adler = 1;
  uLong length = 0;  // filtered bytes of the band
  const char* failure = nullptr;
};

std::size_t PngFileBytesPerPixel(QVPngWriter::EPixels pixels) {
  switch (pixels) {
    case QVPngWriter::EPixels::Grey8: return 1;
    case QVPngWriter::EPixels::RGBA8WithoutAlpha: return 3;
    case QVPngWriter::EPixels::RGBA8: return 4;
    case QVPngWriter::EPixels::RGBA16: break;
  }
  return 8;
}

// Row y as the file stores it: the same bytes, or the RGBA row without its alpha, converted into scratch
// (a row's bytes long).
const std::uint8_t* PngFileRow(const SPngImageData& data, std::uint32_t y, std::uint8_t* scratch) {
  const std::uint8_t* row = data.picture->firstRow + std::size_t(y) * data.picture->bytesPerRow;
  if (data.picture->pixels != QVPngWriter::EPixels::RGBA8WithoutAlpha) return row;
  std::uint8_t* out = scratch;
  for (std::uint32_t x = 0; x < data.picture->width; ++x, row += 4, out += 3) {
    out[0] = row[0];
    out[1] = row[1];
    out[2] = row[2];
  }
  return scratch;
}

// A filtered byte's magnitude taken as signed, as the filter choice adds them up.
inline unsigned PngFilteredMagnitude(std::uint8_t value) { return value < 128 ? value : 256u - value; }

// Of left + above - aboveLeft, the nearest of the three (left, then above, on a tie).
inline std::uint8_t PngPaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t aboveLeft) {
  const int toLeft = std::abs(int(above) - int(aboveLeft));
  const int toAbove = std::abs(int(left) - int(aboveLeft));
  const int toAboveLeft = std::abs(int(left) + int(above) - 2 * int(aboveLeft));
  const std::uint8_t other = toAbove <= toAboveLeft ? above : aboveLeft;
  return ((toLeft <= toAbove) & (toLeft <= toAboveLeft)) ? left : other;
}

// A byte filtered from the byte itself and its neighbours to the left, above and above left.
template <int kFilter>
inline std::uint8_t PngFiltered(std::uint8_t value, std::uint8_t left, std::uint8_t above, std::uint8_t aboveLeft) {
  if constexpr (kFilter == kPngNone) return value;
  if constexpr (kFilter == kPngSub) return std::uint8_t(value - left);
  if constexpr (kFilter == kPngUp) return std::uint8_t(value - above);
  if constexpr (kFilter == kPngAverage) return std::uint8_t(value - ((unsigned(left) + above) >> 1));
  return std::uint8_t(value - PngPaethPredictor(left, above, aboveLeft));
}

// The loops below are written so that the compiler can run them on vectors: the first pixel (no left
// neighbours) apart, no branch in the loop.

// The sum of the magnitudes of a row filtered with kFilter. libpng takes no picture wider than a million
// pixels, so a row has at most 8 million bytes and the sum of those after the first pixel fits in 32 bits.
template <int kFilter>
unsigned long long PngFilterSum(const std::uint8_t* __restrict row, const std::uint8_t* __restrict above,
                                std::size_t bytes, std::size_t bytesPerPixel) {
  unsigned long long sum = 0;
  for (std::size_t i = 0; i < bytesPerPixel; ++i)
    sum += PngFilteredMagnitude(PngFiltered<kFilter>(row[i], 0, above[i], 0));
  const std::size_t rest = bytes - bytesPerPixel;
  const std::uint8_t* __restrict current = row + bytesPerPixel;
  const std::uint8_t* __restrict currentAbove = above + bytesPerPixel;
  std::uint32_t restSum = 0;
  for (std::size_t i = 0; i < rest; ++i)
    restSum += PngFilteredMagnitude(PngFiltered<kFilter>(current[i], row[i], currentAbove[i], above[i]));
  return sum + restSum;
}

// out shares no byte with the rows.
template <int kFilter>
void WritePngFiltered(const std::uint8_t* __restrict row, const std::uint8_t* __restrict above, std::size_t bytes,
                      std::size_t bytesPerPixel, std::uint8_t* __restrict out) {
  for (std::size_t i = 0; i < bytesPerPixel; ++i) out[i] = PngFiltered<kFilter>(row[i], 0, above[i], 0);
  const std::size_t rest = bytes - bytesPerPixel;
  const std::uint8_t* __restrict current = row + bytesPerPixel;
  const std::uint8_t* __restrict currentAbove = above + bytesPerPixel;
  std::uint8_t* __restrict currentOut = out + bytesPerPixel;
  for (std::size_t i = 0; i < rest; ++i)
    currentOut[i] = PngFiltered<kFilter>(current[i], row[i], currentAbove[i], above[i]);
}

// Writes the filter type and the filtered bytes of a row (above is the row above in the file's layout,
// zeros for the top row) to out: with adaptive filtering the filter with the smallest sum of magnitudes,
// the earliest of equal ones; otherwise none.
void FilterPngRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::size_t bytesPerPixel,
                  bool adaptive, std::uint8_t* out) {
  int best = kPngNone;
  if (adaptive) {
    const std::array<unsigned long long, kPngFilterCount> sums{
        PngFilterSum<kPngNone>(row, above, bytes, bytesPerPixel),
        PngFilterSum<kPngSub>(row, above, bytes, bytesPerPixel),
        PngFilterSum<kPngUp>(row, above, bytes, bytesPerPixel),
        PngFilterSum<kPngAverage>(row, above, bytes, bytesPerPixel),
        PngFilterSum<kPngPaeth>(row, above, bytes, bytesPerPixel)};
    for (int filter = kPngSub; filter < kPngFilterCount; ++filter)
      if (sums[std::size_t(filter)] < sums[std::size_t(best)]) best = filter;
  }
  out[0] = std::uint8_t(best);
  switch (best) {
    case kPngNone: std::memcpy(out + 1, row, bytes); break;
    case kPngSub: WritePngFiltered<kPngSub>(row, above, bytes, bytesPerPixel, out + 1); break;
    case kPngUp: WritePngFiltered<kPngUp>(row, above, bytes, bytesPerPixel, out + 1); break;
    case kPngAverage: WritePngFiltered<kPngAverage>(row, above, bytes, bytesPerPixel, out + 1); break;
    default: WritePngFiltered<kPngPaeth>(row, above, bytes, bytesPerPixel, out + 1); break;
  }
}

void AppendPngBigEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  const std::uint8_t big[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                               std::uint8_t(value)};
  bytes.insert(bytes.end(), big, big + 4);
}

// Fills in the length of a chunk begun with a placeholder length and its type, and appends its CRC (of
// the type and the data).
void ClosePngChunk(std::vector<std::uint8_t>& chunk) {
  const std::uint32_t length = std::uint32_t(chunk.size() - 8);
  for (int i = 0; i < 4; ++i) chunk[std::size_t(i)] = std::uint8_t(length >> (24 - 8 * i));
  AppendPngBigEndian32(chunk, std::uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4))));
}

// zlib's header for the level: deflate with a 32 KiB window, the level class (fastest, fast, default,
// best) as zlib names it for deflating by strings, and the check bits.
std::array<std::uint8_t, 2> PngZlibHeader(const QVPngWriter::sSettings& settings) {
  const int level = settings.compressionLevel < 0 ? 6 : settings.compressionLevel;
  const int levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  const unsigned header = 0x7800u | unsigned(levelClass) << 6;
  return {std::uint8_t(header >> 8), std::uint8_t((header | (31 - header % 31)) & 0xFF)};
}

// The working memory of one thread's bands, kept from band to band: the filtered rows, the deflated bytes
// of a band, and two rows converted to the file's layout (RGBA without alpha), taken in turn so that the
// row above stays.
struct SPngScratchBuffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

struct SPngBandScratch {
  SPngScratchBuffer filtered;
  SPngScratchBuffer deflated;
  std::array<SPngScratchBuffer, 2> converted;
  SPngScratchBuffer zeros;
};

// Grows buffer to at least size bytes, keeping its bytes, never shrinking it, and filling no new memory:
// a thread's later bands reuse the memory its first band took.
std::uint8_t* PngScratchOfSize(SPngScratchBuffer& buffer, std::size_t size) {
  if (buffer.size < size) {
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (buffer.size > 0) std::memcpy(grown.get(), buffer.bytes.get(), buffer.size);
    buffer.bytes = std::move(grown);
    buffer.size = size;
  }
  return buffer.bytes.get();
}

// Deflates length bytes, primed with the priming bytes before them, into buffer as raw deflate blocks
// that end on a byte boundary (a sync flush), or end the stream for the last band; written is the count
// of bytes. False when zlib fails.
bool DeflatePngBytes(const std::uint8_t* bytes, std::size_t length, std::size_t priming, int level, int strategy,
                     bool last, SPngScratchBuffer& buffer, std::size_t& written) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) return false;
  if (priming > 0) deflateSetDictionary(&stream, bytes - priming, uInt(priming));
  // Room for the whole band at once but for bytes that deflate worse than zlib's bound says (it does not
  // count the sync flush's few bytes); then the room is doubled until they fit.
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  stream.next_in = const_cast<Bytef*>(bytes);
  stream.avail_in = uInt(length);
  std::size_t room = deflateBound(&stream, uLong(length)) + 64;
  written = 0;
  int result = Z_OK;
  do {
    std::uint8_t* out = PngScratchOfSize(buffer, room);
    stream.next_out = out + written;
    stream.avail_out = uInt(room - written);
    result = deflate(&stream, flush);
    written = room - stream.avail_out;
    room *= 2;
  } while (result != Z_STREAM_ERROR && (last ? result != Z_STREAM_END : stream.avail_out == 0));
  deflateEnd(&stream);
  return result != Z_STREAM_ERROR;
}

// Filters band's rows (and, to prime zlib with, the rows before it that the window reaches) and deflates
// them into the band's chunk.
void EncodePngBand(const SPngImageData& data, int band, SPngBandScratch& scratch, SPngBand& out) {
  const std::size_t filteredRow = data.rowBytes + 1;
  const std::uint32_t first = std::uint32_t(band) * data.rowsPerBand;
  const std::uint32_t end = std::min(data.picture->height, first + data.rowsPerBand);
  const std::uint32_t primingRows =
      std::min<std::uint32_t>(first, std::uint32_t((kPngWindowBytes + filteredRow - 1) / filteredRow));
  const std::uint32_t from = first - primingRows;

  std::uint8_t* filtered = PngScratchOfSize(scratch.filtered, std::size_t(end - from) * filteredRow);
  for (SPngScratchBuffer& row : scratch.converted) PngScratchOfSize(row, data.rowBytes);
  const std::uint8_t* above = nullptr;
  if (from == 0) {
    above = PngScratchOfSize(scratch.zeros, data.rowBytes);
    std::memset(scratch.zeros.bytes.get(), 0, data.rowBytes);
  } else {
    above = PngFileRow(data, from - 1, scratch.converted[0].bytes.get());
  }
  for (std::uint32_t y = from; y < end; ++y) {
    const std::uint8_t* row = PngFileRow(data, y, scratch.converted[(y - from + 1) % 2].bytes.get());
    FilterPngRow(row, above, data.rowBytes, data.bytesPerPixel, data.settings->filterRows,
                 filtered + std::size_t(y - from) * filteredRow);
    above = row;
  }
  const std::uint8_t* bandBytes = filtered + std::size_t(primingRows) * filteredRow;
  out.length = uLong(std::size_t(end - first) * filteredRow);
  out.adler = adler32(1, bandBytes, uInt(out.length));

  const std::size_t priming = std::min(kPngWindowBytes, std::size_t(primingRows) * filteredRow);
  const bool last = band == data.bandCount - 1;
  const QVPngWriter::sSettings& settings = *data.settings;
  // Filtered rows are deflated by strings with zlib's strategy for filtered data, as libpng does.
  const int byStrings = settings.filterRows ? Z_FILTERED : Z_DEFAULT_STRATEGY;
  // With runs first, the band is deflated by runs unless strings do better on its first bytes.
  int strategy = byStrings;
  if (settings.runLengthsFirst) {
    const std::size_t sample = std::min(out.length, kPngStrategySampleBytes);
    std::size_t byRuns = 0, byStringsSample = 0;
    if (!DeflatePngBytes(bandBytes, sample, priming, settings.compressionLevel, Z_RLE, true, scratch.deflated,
                         byRuns) ||
        !DeflatePngBytes(bandBytes, sample, priming, settings.compressionLevel, byStrings, true, scratch.deflated,
                         byStringsSample)) {
      out.failure = "zlib failed";
      return;
    }
    if (double(byStringsSample) >= kPngStringsGainForStrings * double(byRuns)) strategy = Z_RLE;
  }
  std::size_t written = 0;
  if (!DeflatePngBytes(bandBytes, out.length, priming, settings.compressionLevel, strategy, last, scratch.deflated,
                       written)) {
    out.failure = "zlib failed";
    return;
  }
  const std::uint8_t* deflated = scratch.deflated.bytes.get();
  out.chunk.reserve(8 + 2 + written + 8);
  out.chunk.assign({0, 0, 0, 0, 'I', 'D', 'A', 'T'});
  if (band == 0) {
    const std::array<std::uint8_t, 2> header = PngZlibHeader(*data.settings);
    out.chunk.insert(out.chunk.end(), header.begin(), header.end());
  }
  out.chunk.insert(out.chunk.end(), deflated, deflated + written);
  if (!last) ClosePngChunk(out.chunk);
}

// Appends the IDAT chunks (one a band) and IEND to bytes; the reason of a failure otherwise.
const char* AppendPngImageData(const QVPngWriter::sPicture& picture, const QVPngWriter::sSettings& settings,
                               std::vector<std::uint8_t>& bytes) {
  SPngImageData data;
  data.picture = &picture;
  data.settings = &settings;
  data.bytesPerPixel = PngFileBytesPerPixel(picture.pixels);
  data.rowBytes = data.bytesPerPixel * picture.width;
  data.rowsPerBand = std::uint32_t(std::max<std::size_t>(1, kPngBandBytes / (data.rowBytes + 1)));
  data.bandCount = int((picture.height + data.rowsPerBand - 1) / data.rowsPerBand);
  std::vector<SPngBand> bands(std::size_t(data.bandCount));
  QVParallelRanges::Run(data.bandCount, 1, [&](int begin, int end) {
    SPngBandScratch scratch;
    for (int band = begin; band < end; ++band) EncodePngBand(data, band, scratch, bands[std::size_t(band)]);
  });
  uLong adler = 1;
  std::size_t total = bytes.size() + 12;
  for (const SPngBand& band : bands) {
    if (band.failure != nullptr) return band.failure;
    adler = adler32_combine(adler, band.adler, z_off_t(band.length));
    total += band.chunk.size() + 8;
  }
  SPngBand& last = bands.back();
  AppendPngBigEndian32(last.chunk, std::uint32_t(adler));
  ClosePngChunk(last.chunk);
  bytes.reserve(total);
  for (const SPngBand& band : bands) bytes.insert(bytes.end(), band.chunk.begin(), band.chunk.end());
  static constexpr std::uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  bytes.insert(bytes.end(), kEnd, kEnd + sizeof kEnd);
  return nullptr;
}

}  // namespace

std::vector<std::uint8_t> QVPngWriter::Encode(const sPicture& picture, const sSettings& settings, std::string* error) {
  if (picture.width == 0 || picture.height == 0 || picture.firstRow == nullptr) {
    if (error != nullptr) *error = "the image is empty";
    return {};
  }
  if (settings.compressionLevel < -1 || settings.compressionLevel > 9) {
    if (error != nullptr) *error = "the compression level is not one of zlib's";
    return {};
  }
  SEncodeContext context;
  if (!RunHeaderChunks(context, picture, settings)) {
    if (error != nullptr) *error = std::string("the PNG writer failed: ") + context.message;
    return {};
  }
  try {
    if (const char* failure = AppendPngImageData(picture, settings, context.bytes)) {
      if (error != nullptr) *error = std::string("the PNG writer failed: ") + failure;
      return {};
    }
  } catch (const std::bad_alloc&) {
    if (error != nullptr) *error = "there is no memory to write the picture";
    return {};
  }
  return std::move(context.bytes);
}

}  // namespace QV::Foundation
