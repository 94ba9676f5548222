#include "app/signature/SignatureStrokes.h"

#include <cmath>
#include <cstring>

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"

namespace {

const QString kSegmentsKey = QStringLiteral("PointSegments");
const QString kImageKey = QStringLiteral("SignatureImage");
const QString kPointsKey = QStringLiteral("points");
const QString kPositionKey = QStringLiteral("position");
const QString kWidthKey = QStringLiteral("width");
const QString kImageWidthKey = QStringLiteral("width");
const QString kImageHeightKey = QStringLiteral("height");
const QString kPixelsKey = QStringLiteral("pixels");

QByteArray CborDocument(const QString& key, const QCborValue& value) {
  QCborMap root;
  root.insert(key, value);
  // Widths are 32-bit floats: written as such, they take half the room of a double.
  return QCborValue(root).toCbor(QCborValue::UseFloat);
}

QByteArray PositionBytes(const QV::Math::CVector2<float>& position) {
  QByteArray bytes(SignatureStrokeCoder::kPositionBytes, '\0');
  const float xy[2] = {position.x, position.y};
  for (int i = 0; i < 2; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &xy[i], sizeof bits);
    qToLittleEndian<std::uint32_t>(bits, bytes.data() + 4 * i);
  }
  return bytes;
}

// Reads one document; every check that fails records the reason and stops.
class SignatureReader {
public:
  std::optional<StoredSignature> Read(const QByteArray& bytes);
  const std::string& Error() const { return m_error; }

private:
  bool Fail(const std::string& why) {
    if (m_error.empty()) m_error = why;
    return false;
  }
  bool Segments(const QCborValue& value, SegmentList& out);
  bool Point(const QCborValue& value, LinePoint& out);
  bool Image(const QCborValue& value, CImage& out);

  std::size_t m_points = 0;
  std::string m_error;
};

std::optional<StoredSignature> SignatureReader::Read(const QByteArray& bytes) {
  if (bytes.isEmpty()) return StoredSignature{};
  if (bytes.size() > SignatureStrokeCoder::kMaximumBytes) return Fail("the signature is too large"), std::nullopt;
  QCborStreamReader stream(bytes);
  const QCborValue root = QCborValue::fromCbor(stream);
  if (stream.lastError() != QCborError::NoError)
    return Fail("the signature is damaged or ends early (" + stream.lastError().toString().toStdString() + ")"),
           std::nullopt;
  if (stream.currentOffset() != bytes.size()) return Fail("the signature has bytes after its end"), std::nullopt;
  if (!root.isMap()) return Fail("the signature is not a map"), std::nullopt;
  const QCborMap map = root.toMap();
  if (map.size() != 1) return Fail("the signature map does not hold exactly one entry"), std::nullopt;
  if (map.contains(kSegmentsKey)) {
    SegmentList segments;
    if (!Segments(map.value(kSegmentsKey), segments)) return std::nullopt;
    return StoredSignature{std::move(segments)};
  }
  if (map.contains(kImageKey)) {
    CImage image;
    if (!Image(map.value(kImageKey), image)) return std::nullopt;
    return StoredSignature{std::move(image)};
  }
  return Fail("the signature holds neither strokes nor an image"), std::nullopt;
}

bool SignatureReader::Segments(const QCborValue& value, SegmentList& out) {
  if (!value.isArray()) return Fail("the strokes are not an array");
  const QCborArray segments = value.toArray();
  if (std::size_t(segments.size()) > SignatureStrokeCoder::kMaximumSegments) return Fail("too many strokes");
  out.reserve(std::size_t(segments.size()));
  for (const QCborValue& segmentValue : segments) {
    if (!segmentValue.isMap()) return Fail("a stroke is not a map");
    const QCborMap segmentMap = segmentValue.toMap();
    if (segmentMap.size() != 1 || !segmentMap.contains(kPointsKey)) return Fail("a stroke is not {\"points\": ...}");
    const QCborValue pointsValue = segmentMap.value(kPointsKey);
    if (!pointsValue.isArray()) return Fail("the points of a stroke are not an array");
    const QCborArray points = pointsValue.toArray();
    const std::size_t count = std::size_t(points.size());
    if (count > SignatureStrokeCoder::kMaximumPointsPerSegment) return Fail("a stroke has too many points");
    if (count > SignatureStrokeCoder::kMaximumPoints - m_points) return Fail("the strokes have too many points");
    m_points += count;
    PointSegment segment;
    segment.points.resize(count);
    for (std::size_t i = 0; i < count; ++i)
      if (!Point(points.at(qsizetype(i)), segment.points[i])) return false;
    out.push_back(std::move(segment));
  }
  return true;
}

bool SignatureReader::Point(const QCborValue& value, LinePoint& out) {
  if (!value.isMap()) return Fail("a point is not a map");
  const QCborMap map = value.toMap();
  if (map.size() != 2 || !map.contains(kPositionKey) || !map.contains(kWidthKey))
    return Fail("a point is not {\"position\", \"width\"}");
  const QCborValue position = map.value(kPositionKey);
  if (!position.isByteArray()) return Fail("a point's position is not bytes");
  const QByteArray bytes = position.toByteArray();
  if (std::size_t(bytes.size()) != SignatureStrokeCoder::kPositionBytes)
    return Fail("a point's position is not exactly 8 bytes");
  float xy[2];
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t bits = qFromLittleEndian<std::uint32_t>(bytes.constData() + 4 * i);
    std::memcpy(&xy[i], &bits, sizeof bits);
  }
  const QCborValue width = map.value(kWidthKey);
  if (!width.isDouble() && !width.isInteger()) return Fail("a point's width is not a number");
  const double w = width.toDouble();
  if (!std::isfinite(w)) return Fail("a point's width is not finite");
  out.position = QV::Math::CVector2<float>(xy[0], xy[1]);
  out.width = double(float(w));
  return true;
}

bool SignatureReader::Image(const QCborValue& value, CImage& out) {
  if (!value.isMap()) return Fail("the image is not a map");
  const QCborMap map = value.toMap();
  if (map.size() != 3 || !map.contains(kImageWidthKey) || !map.contains(kImageHeightKey) || !map.contains(kPixelsKey))
    return Fail("the image is not {\"width\", \"height\", \"pixels\"}");
  const QCborValue widthValue = map.value(kImageWidthKey), heightValue = map.value(kImageHeightKey);
  if (!widthValue.isInteger() || !heightValue.isInteger()) return Fail("the image's size is not whole numbers");
  const qint64 width = widthValue.toInteger(), height = heightValue.toInteger();
  const qint64 side = SignatureStrokeCoder::kMaximumImageSide;
  if (width < 1 || height < 1 || width > side || height > side) return Fail("the image's size is out of range");
  const QCborValue pixelsValue = map.value(kPixelsKey);
  if (!pixelsValue.isByteArray()) return Fail("the image's pixels are not bytes");
  const QByteArray pixels = pixelsValue.toByteArray();
  if (qint64(pixels.size()) != width * height) return Fail("the image's pixels do not match its size");
  CImage image(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::Grey8);
  if (image.Empty()) return Fail("the image cannot be held");
  for (qint64 y = 0; y < height; ++y)
    std::memcpy(image.Row(std::uint32_t(y)), pixels.constData() + y * width, std::size_t(width));
  out = std::move(image);
  return true;
}

}  // namespace

PointSegment SignatureSegmentNew() { return PointSegment{}; }

bool SignatureSegmentIsEmpty(const PointSegment& segment) { return segment.points.empty(); }

SegmentList SignatureSegmentsWithoutEmptyLast(const SegmentList& segments) {
  if (segments.empty() || !SignatureSegmentIsEmpty(segments.back())) return segments;
  return SegmentList(segments.begin(), segments.end() - 1);
}

bool SignatureSegmentListsEqual(const SegmentList& a, const SegmentList& b) {
  return SignatureSegmentsWithoutEmptyLast(a) == SignatureSegmentsWithoutEmptyLast(b);
}

QByteArray SignatureStrokeCoder::Encode(const SegmentList& segments) {
  QCborArray list;
  for (const PointSegment& segment : segments) {
    QCborArray points;
    for (const LinePoint& point : segment.points) {
      QCborMap entry;
      entry.insert(kPositionKey, PositionBytes(point.position));
      entry.insert(kWidthKey, double(float(point.width)));
      points.append(entry);
    }
    QCborMap stroke;
    stroke.insert(kPointsKey, points);
    list.append(stroke);
  }
  return CborDocument(kSegmentsKey, list);
}

QByteArray SignatureStrokeCoder::Encode(const CImage& image) {
  if (image.Empty() || image.Format() != CImage::EFormat::Grey8 || image.Width() > kMaximumImageSide ||
      image.Height() > kMaximumImageSide) {
    CLog::Format("SignatureStrokeCoder::Encode: a signature image must be grey, 1 to %u pixels a side; not stored",
                 kMaximumImageSide);
    return {};
  }
  QByteArray pixels;
  pixels.reserve(qsizetype(image.PixelCount()));
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    pixels.append(reinterpret_cast<const char*>(image.Row(y)), qsizetype(image.Width()));
  QCborMap map;
  map.insert(kImageWidthKey, qint64(image.Width()));
  map.insert(kImageHeightKey, qint64(image.Height()));
  map.insert(kPixelsKey, pixels);
  return CborDocument(kImageKey, map);
}

QByteArray SignatureStrokeCoder::Encode(const StoredSignature& signature) {
  if (const auto* segments = std::get_if<SegmentList>(&signature)) return Encode(*segments);
  if (const auto* image = std::get_if<CImage>(&signature)) return Encode(*image);
  return {};
}

std::optional<StoredSignature> SignatureStrokeCoder::Decode(const QByteArray& bytes, std::string* error) {
  SignatureReader reader;
  std::optional<StoredSignature> result = reader.Read(bytes);
  if (!result) {
    CLog::Format("SignatureStrokeCoder::Decode: stored signature refused: %s", reader.Error().c_str());
    if (error) *error = reader.Error();
  }
  return result;
}

bool SignatureStrokeCoder::StoredSignaturesEqual(const QByteArray& a, const QByteArray& b) {
  const std::optional<StoredSignature> first = Decode(a), second = Decode(b);
  if (first && second) {
    const auto* listA = std::get_if<SegmentList>(&*first);
    const auto* listB = std::get_if<SegmentList>(&*second);
    if (listA && listB) return SignatureSegmentListsEqual(*listA, *listB);
    const auto* imageA = std::get_if<CImage>(&*first);
    const auto* imageB = std::get_if<CImage>(&*second);
    if (imageA && imageB) return imageA->SamePixels(*imageB);
  }
  return a == b;
}
