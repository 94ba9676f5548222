#include <gtest/gtest.h>

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <cmath>
#include <limits>

#include "app/signature/SignatureStrokes.h"

namespace {

using QV::Foundation::CImage;
using Vec2 = QV::Math::CVector2<float>;

PointSegment Stroke(std::initializer_list<std::pair<Vec2, double>> points) {
  PointSegment segment;
  for (const auto& [position, width] : points) segment.points.push_back(LinePoint{position, width});
  return segment;
}

SegmentList Signature() {
  return {Stroke({{{0.1f, 0.2f}, 0.01}, {{0.3f, 0.25f}, 0.02}, {{0.5f, 0.1f}, 0.1}}), Stroke({{{0.7f, 0.7f}, 0.025}})};
}

// A document in the schema with one point whose position bytes are given.
QByteArray OnePointDocument(const QByteArray& position, const QCborValue& width = QCborValue(0.5)) {
  QCborMap point;
  point.insert(QStringLiteral("position"), position);
  point.insert(QStringLiteral("width"), width);
  QCborMap stroke;
  stroke.insert(QStringLiteral("points"), QCborArray{point});
  QCborMap root;
  root.insert(QStringLiteral("PointSegments"), QCborArray{stroke});
  return QCborValue(root).toCbor();
}

TEST(SignatureStrokes, EqualityComparesPositionsOnly) {
  SegmentList other = Signature();
  other[0].points[1].width = 0.9;
  EXPECT_EQ(Signature(), other);
  other[0].points[1].position.x += 1e-6f;
  EXPECT_NE(Signature(), other);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE((LinePoint{{nan, 0.0f}, 0.0}) == (LinePoint{{nan, 0.0f}, 0.0}));
}

TEST(SignatureStrokes, TrailingEmptyStrokeTakesNoPartInComparison) {
  SegmentList withEmpty = Signature();
  withEmpty.push_back(SignatureSegmentNew());
  EXPECT_TRUE(SignatureSegmentListsEqual(withEmpty, Signature()));
  EXPECT_EQ(SignatureSegmentsWithoutEmptyLast(withEmpty), Signature());
  EXPECT_EQ(SignatureSegmentsWithoutEmptyLast(Signature()), Signature());
  EXPECT_TRUE(SignatureSegmentsWithoutEmptyLast({}).empty());
  // Only the last stroke is dropped, and only when it is empty.
  SegmentList emptyInside{SignatureSegmentNew(), Signature()[1]};
  EXPECT_EQ(SignatureSegmentsWithoutEmptyLast(emptyInside).size(), 2u);
  EXPECT_TRUE(SignatureSegmentIsEmpty(SignatureSegmentNew()));
}

TEST(SignatureStrokeCoder, StrokesSurviveWithWidthsAsFloats) {
  SegmentList list = Signature();
  list.push_back(SignatureSegmentNew());
  const QByteArray bytes = SignatureStrokeCoder::Encode(list);
  const std::optional<StoredSignature> decoded = SignatureStrokeCoder::Decode(bytes);
  ASSERT_TRUE(decoded);
  const SegmentList* back = std::get_if<SegmentList>(&*decoded);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->size(), 3u);
  EXPECT_TRUE(SignatureSegmentIsEmpty((*back)[2]));
  for (std::size_t s = 0; s < list.size(); ++s)
    for (std::size_t i = 0; i < list[s].points.size(); ++i) {
      EXPECT_EQ((*back)[s].points[i].position.x, list[s].points[i].position.x);
      EXPECT_EQ((*back)[s].points[i].position.y, list[s].points[i].position.y);
      EXPECT_EQ((*back)[s].points[i].width, double(float(list[s].points[i].width)));
    }
  // 0.1 comes back as the nearest 32-bit float, widened.
  EXPECT_EQ((*back)[0].points[2].width, double(0.1f));
  EXPECT_NE((*back)[0].points[2].width, 0.1);
}

TEST(SignatureStrokeCoder, PositionIsEightLittleEndianBytes) {
  const QByteArray bytes = SignatureStrokeCoder::Encode(SegmentList{Stroke({{{1.0f, -2.0f}, 0.5}})});
  const QCborValue root = QCborValue::fromCbor(bytes);
  const QByteArray position =
      root[QStringLiteral("PointSegments")][0][QStringLiteral("points")][0][QStringLiteral("position")].toByteArray();
  ASSERT_EQ(position.size(), 8);
  // 1.0f is 0x3f800000 and -2.0f 0xc0000000, least significant byte first.
  EXPECT_EQ(position, QByteArray::fromHex("0000803f000000c0"));
}

TEST(SignatureStrokeCoder, ImageSurvives) {
  CImage image(3, 2, CImage::EFormat::Grey8);
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 3; ++x) *image.Pixel(x, y) = std::uint8_t(40 * y + 10 * x);
  const std::optional<StoredSignature> decoded = SignatureStrokeCoder::Decode(SignatureStrokeCoder::Encode(image));
  ASSERT_TRUE(decoded);
  const CImage* back = std::get_if<CImage>(&*decoded);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->SamePixels(image));
  // A colour image or one above the side limit is not stored.
  EXPECT_TRUE(SignatureStrokeCoder::Encode(CImage(2, 2, CImage::EFormat::RGBA8)).isEmpty());
  EXPECT_TRUE(SignatureStrokeCoder::Encode(CImage(2049, 1, CImage::EFormat::Grey8)).isEmpty());
}

TEST(SignatureStrokeCoder, EmptyBytesMeanNoSignature) {
  const std::optional<StoredSignature> decoded = SignatureStrokeCoder::Decode(QByteArray());
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(*decoded));
  EXPECT_TRUE(SignatureStrokeCoder::Encode(StoredSignature{}).isEmpty());
}

struct RefusedCase {
  const char* name;
  QByteArray bytes;
};

class SignatureStrokeCoderRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SignatureStrokeCoderRefuses, WithAReason) {
  std::string error;
  EXPECT_FALSE(SignatureStrokeCoder::Decode(GetParam().bytes, &error));
  EXPECT_FALSE(error.empty());
}

QByteArray Valid() { return SignatureStrokeCoder::Encode(Signature()); }

QByteArray ImageDocument(qint64 width, qint64 height, qsizetype pixels) {
  QCborMap image;
  image.insert(QStringLiteral("width"), width);
  image.insert(QStringLiteral("height"), height);
  image.insert(QStringLiteral("pixels"), QByteArray(pixels, '\x7f'));
  QCborMap root;
  root.insert(QStringLiteral("SignatureImage"), image);
  return QCborValue(root).toCbor();
}

QByteArray ManyStrokes(std::size_t count) {
  QCborArray strokes;
  QCborMap empty;
  empty.insert(QStringLiteral("points"), QCborArray());
  for (std::size_t i = 0; i < count; ++i) strokes.append(empty);
  QCborMap root;
  root.insert(QStringLiteral("PointSegments"), strokes);
  return QCborValue(root).toCbor();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignatureStrokeCoderRefuses,
    ::testing::Values(
        RefusedCase{"ShortPosition", OnePointDocument(QByteArray(7, '\0'))},
        RefusedCase{"LongPosition", OnePointDocument(QByteArray(9, '\0'))},
        RefusedCase{"WidthNotANumber", OnePointDocument(QByteArray(8, '\0'), QCborValue(QStringLiteral("w")))},
        RefusedCase{"InfiniteWidth", OnePointDocument(QByteArray(8, '\0'), QCborValue(qInf()))},
        RefusedCase{"CutShort", Valid().left(Valid().size() - 3)},
        RefusedCase{"BytesAfterTheEnd", Valid() + QByteArray(1, '\0')},
        RefusedCase{"NotAMap", QCborValue(QCborArray{1, 2}).toCbor()},
        RefusedCase{"UnknownRoot", QCborValue(QCborMap{{QStringLiteral("Archive"), 1}}).toCbor()},
        RefusedCase{"TooManyStrokes", ManyStrokes(SignatureStrokeCoder::kMaximumSegments + 1)},
        RefusedCase{"PixelsShort", ImageDocument(4, 4, 15)}, RefusedCase{"ImageTooWide", ImageDocument(4096, 1, 4096)},
        RefusedCase{"ImageEmpty", ImageDocument(0, 0, 0)},
        // A declared array length far beyond the bytes that follow.
        RefusedCase{"HugeDeclaredCount", QByteArray::fromHex("a16d506f696e745365676d656e74739a7fffffff")}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(SignatureStrokeCoder, StoredSignaturesCompareByContent) {
  SegmentList withEmpty = Signature();
  withEmpty.push_back(SignatureSegmentNew());
  SegmentList otherWidths = Signature();
  otherWidths[0].points[0].width = 0.3;
  EXPECT_TRUE(SignatureStrokeCoder::StoredSignaturesEqual(SignatureStrokeCoder::Encode(withEmpty),
                                                          SignatureStrokeCoder::Encode(otherWidths)));
  SegmentList moved = Signature();
  moved[1].points[0].position.y = 0.6f;
  EXPECT_FALSE(SignatureStrokeCoder::StoredSignaturesEqual(Valid(), SignatureStrokeCoder::Encode(moved)));
  CImage image(2, 2, CImage::EFormat::Grey8);
  EXPECT_FALSE(SignatureStrokeCoder::StoredSignaturesEqual(Valid(), SignatureStrokeCoder::Encode(image)));
  EXPECT_TRUE(SignatureStrokeCoder::StoredSignaturesEqual(SignatureStrokeCoder::Encode(image),
                                                          SignatureStrokeCoder::Encode(image)));
  // Unreadable bytes compare as bytes.
  EXPECT_TRUE(SignatureStrokeCoder::StoredSignaturesEqual(QByteArray("xyz"), QByteArray("xyz")));
  EXPECT_FALSE(SignatureStrokeCoder::StoredSignaturesEqual(QByteArray("xyz"), QByteArray("xyw")));
}

}  // namespace
