#pragma once

// The hand-drawn signature as data: a list of strokes (PointSegment), each a list of points (LinePoint) with
// a position and a full stroke width, both in stroke space: the pad's normalised position (0 to 1 along each
// side, y up) times the normalised dimensions of the drawing area, so that the longer side measures 1.
//
// A stored signature is either such a list or a one-channel grey image of a signature taken from a
// photograph. It is kept as bytes in the settings, in the saved-signature collection and in project
// documents, written in a CBOR schema of our own (SignatureStrokeCoder): never a general object archive.
//
// Plain values; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QByteArray>

#include "foundation/CImage.h"
#include "math/CVector.h"

// One point of a stroke. A width of exactly kPendingWidth marks the first point of a stroke whose width
// comes with the second sample.
struct LinePoint {
  static constexpr double kPendingWidth = -1.0;

  QV::Math::CVector2<float> position{0.0f, 0.0f};
  double width = 0.0;

  // Equal positions as 32-bit floats (a NaN component is never equal); the width takes no part.
  bool operator==(const LinePoint& other) const {
    return position.x == other.position.x && position.y == other.position.y;
  }
};

// One stroke: its points in drawing order.
struct PointSegment {
  std::vector<LinePoint> points;

  // Equal point by point (positions only, as LinePoint compares).
  bool operator==(const PointSegment& other) const = default;
};

// The strokes of a signature in drawing order. Lists exported by the line pass end with one empty stroke.
using SegmentList = std::vector<PointSegment>;

// A new empty stroke.
PointSegment SignatureSegmentNew();
// Whether the stroke has no point.
bool SignatureSegmentIsEmpty(const PointSegment& segment);
// The list without its last stroke when that stroke is empty; otherwise (and for an empty list) the list
// as it is.
SegmentList SignatureSegmentsWithoutEmptyLast(const SegmentList& segments);
// Whether two lists hold the same strokes once a trailing empty stroke is left out of each.
bool SignatureSegmentListsEqual(const SegmentList& a, const SegmentList& b);

// A stored signature: nothing, a drawn list, or a grey image (one byte a pixel, top row first).
using StoredSignature = std::variant<std::monostate, SegmentList, QV::Foundation::CImage>;

// The stored signature's bytes, a CBOR map with exactly one entry:
//
//   "PointSegments"   array of strokes; a stroke is a map {"points": array of points}; a point is a map
//                     {"position": bytes, exactly 8: x then y as 32-bit little-endian IEEE floats,
//                      "width": number, written as a 32-bit float}
//   "SignatureImage"  map {"width": integer, "height": integer, "pixels": bytes, exactly width × height,
//                     one grey byte a pixel, top row first}
//
// Reading accepts only this schema, within the limits below. Empty bytes mean no signature. Anything else
// (bytes after the document, an unknown or missing key, a value of the wrong type, a position that is not
// exactly 8 bytes, a width that is not a finite number, counts or sizes above the limits, pixels that do not
// match the size) refuses the bytes with a reason: no signature is read from them.
class SignatureStrokeCoder {
public:
  SignatureStrokeCoder() = delete;

  static constexpr std::int64_t kMaximumBytes = 64 * 1024 * 1024;
  static constexpr std::size_t kMaximumSegments = 4096;
  static constexpr std::size_t kMaximumPointsPerSegment = 65536;
  static constexpr std::size_t kMaximumPoints = 1 << 20;
  // The longest side of a stored image: extraction works on photographs of at most this side.
  static constexpr std::uint32_t kMaximumImageSide = 2048;
  static constexpr std::size_t kPositionBytes = 8;

  // Bytes of a drawn signature; widths are kept as 32-bit floats.
  static QByteArray Encode(const SegmentList& segments);
  // Bytes of an image signature; empty bytes (with a log line) for an image that is not grey or is larger
  // than kMaximumImageSide on a side.
  static QByteArray Encode(const QV::Foundation::CImage& image);
  // Bytes of a stored signature; empty for none.
  static QByteArray Encode(const StoredSignature& signature);

  // The stored signature; std::monostate for empty bytes; nothing, with the reason in error, for bytes
  // that are refused (above).
  static std::optional<StoredSignature> Decode(const QByteArray& bytes, std::string* error = nullptr);

  // Whether two stored signatures are the same: drawn lists by SignatureSegmentListsEqual, images by size
  // and pixels; bytes that cannot be read, or of different kinds, by the raw bytes.
  static bool StoredSignaturesEqual(const QByteArray& a, const QByteArray& b);
};
