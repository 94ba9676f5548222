// Fuzz target: stored signatures (SignatureStrokeCoder::Decode), as projects and settings hand them over.
// Whatever is accepted must stay within the limits and read back the same after it is written again.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/signature/SignatureStrokes.h"
#include "fuzz/FuzzTarget.h"

namespace {

bool SameSignature(const StoredSignature& a, const StoredSignature& b) {
  if (a.index() != b.index()) return false;
  if (const auto* list = std::get_if<SegmentList>(&a)) {
    const SegmentList& other = std::get<SegmentList>(b);
    if (list->size() != other.size()) return false;
    for (std::size_t s = 0; s < list->size(); ++s) {
      const std::vector<LinePoint>& p = (*list)[s].points;
      const std::vector<LinePoint>& q = other[s].points;
      if (p.size() != q.size()) return false;
      for (std::size_t i = 0; i < p.size(); ++i) {
        // Bit patterns: a NaN position must survive as it came.
        if (std::memcmp(&p[i].position, &q[i].position, sizeof p[i].position) != 0) return false;
        if (p[i].width != q[i].width) return false;
      }
    }
    return true;
  }
  if (const auto* image = std::get_if<QV::Foundation::CImage>(&a))
    return image->SamePixels(std::get<QV::Foundation::CImage>(b));
  return true;
}

std::vector<std::uint8_t> Bytes(const QByteArray& data) { return std::vector<std::uint8_t>(data.begin(), data.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<StoredSignature> decoded = SignatureStrokeCoder::Decode(bytes);
  if (!decoded) return 0;
  if (const auto* list = std::get_if<SegmentList>(&*decoded)) {
    if (list->size() > SignatureStrokeCoder::kMaximumSegments) std::abort();
    std::size_t points = 0;
    for (const PointSegment& segment : *list) points += segment.points.size();
    if (points > SignatureStrokeCoder::kMaximumPoints) std::abort();
  }
  const std::optional<StoredSignature> again = SignatureStrokeCoder::Decode(SignatureStrokeCoder::Encode(*decoded));
  if (!again || !SameSignature(*decoded, *again)) std::abort();
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  SegmentList strokes(2);
  strokes[0].points = {LinePoint{{0.1f, 0.2f}, 0.01}, LinePoint{{0.3f, 0.25f}, 0.02}, LinePoint{{0.5f, 0.1f}, 0.03}};
  strokes[1].points = {LinePoint{{0.7f, 0.7f}, 0.025}};
  SegmentList exported = strokes;
  exported.emplace_back();
  QV::Foundation::CImage image(4, 3, QV::Foundation::CImage::EFormat::Grey8);
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) *image.Pixel(x, y) = static_cast<std::uint8_t>(60 * x + 20 * y);
  const QByteArray full = SignatureStrokeCoder::Encode(strokes);
  return fuzzsupport::writeSeed(folder, "strokes.cbor", Bytes(full)) &&
         fuzzsupport::writeSeed(folder, "exported.cbor", Bytes(SignatureStrokeCoder::Encode(exported))) &&
         fuzzsupport::writeSeed(folder, "image.cbor", Bytes(SignatureStrokeCoder::Encode(image))) &&
         fuzzsupport::writeSeed(folder, "cut.cbor", Bytes(full.left(full.size() / 2)));
}
