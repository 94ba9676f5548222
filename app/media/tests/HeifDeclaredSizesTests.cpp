#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/media/HeifCodec.h"
#include "app/media/HeifDeclaredSizes.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageEncoder.h"
#include "app/media/tests/HeifFuzzedFiles.h"
#include "foundation/CImage.h"
#include "foundation/CLog.h"

namespace {

using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using Bytes = std::vector<std::uint8_t>;

// Writes syntax elements most significant bit first, as coded streams hold them.
class BitWriter {
 public:
  // Fields wider than 64 bits (the profile flags) are written as zeros above the value's 64 bits.
  void bits(std::uint64_t value, unsigned count) {
    for (unsigned i = count; i-- > 0;) bit(i < 64 ? (value >> i) & 1u : 0u);
  }
  void golomb(std::uint64_t value) {
    const std::uint64_t coded = value + 1;
    unsigned length = 0;
    while ((coded >> length) > 1) ++length;
    bits(0, length);
    bits(coded, length + 1);
  }
  Bytes finish() {
    bit(1);  // stop bit
    while (count_ % 8 != 0) bit(0);
    return bytes_;
  }

 private:
  void bit(std::uint64_t value) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    if (value) bytes_.back() |= std::uint8_t(0x80u >> (count_ % 8));
    ++count_;
  }
  Bytes bytes_;
  std::size_t count_ = 0;
};

void append(Bytes& out, std::uint64_t value, unsigned bytes) {
  for (unsigned i = bytes; i-- > 0;) out.push_back(std::uint8_t(value >> (8 * i)));
}
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes box(const char* type, const Bytes& body) {
  Bytes out;
  append(out, body.size() + 8, 4);
  out.insert(out.end(), type, type + 4);
  append(out, body);
  return out;
}
Bytes fullBox(const char* type, unsigned version, const Bytes& body) {
  Bytes inner;
  append(inner, version, 1);
  append(inner, 0, 3);
  append(inner, body);
  return box(type, inner);
}
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) append(out, part);
  return out;
}

// An HEVC sequence parameter set NAL unit of the given picture size; with sub-layers, the profile and
// level of each are present, and emulation prevention bytes are put in where the payload needs them.
Bytes spsNal(std::uint64_t width, std::uint64_t height, unsigned subLayersMinus1 = 0) {
  BitWriter writer;
  writer.bits(0, 4);
  writer.bits(subLayersMinus1, 3);
  writer.bits(1, 1);
  writer.bits(0, 88);  // general profile: all zero, which makes the payload need emulation prevention
  writer.bits(93, 8);
  for (unsigned i = 0; i < subLayersMinus1; ++i) writer.bits(3, 2);
  if (subLayersMinus1 > 0) {
    for (unsigned i = subLayersMinus1; i < 8; ++i) writer.bits(0, 2);
  }
  for (unsigned i = 0; i < subLayersMinus1; ++i) {
    writer.bits(0, 88);
    writer.bits(90, 8);
  }
  writer.golomb(0);
  writer.golomb(3);  // 4:4:4, so the separate-planes flag follows
  writer.bits(0, 1);
  writer.golomb(width);
  writer.golomb(height);
  const Bytes payload = writer.finish();
  Bytes nal = {std::uint8_t(33 << 1), 1};
  unsigned zeros = 0;
  for (const std::uint8_t byte : payload) {
    if (zeros >= 2 && byte <= 3) {
      nal.push_back(3);
      zeros = 0;
    }
    nal.push_back(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return nal;
}

Bytes hvcC(const Bytes& sps) {
  Bytes body(22, 0);
  body[0] = 1;
  body[21] = 0x03;  // four-byte lengths
  append(body, 1, 1);
  append(body, 0x80 | 33, 1);
  append(body, 1, 2);
  append(body, sps.size(), 2);
  append(body, sps);
  return box("hvcC", body);
}

Bytes ispe(std::uint32_t width, std::uint32_t height) {
  Bytes body;
  append(body, width, 4);
  append(body, height, 4);
  return fullBox("ispe", 0, body);
}

// An AV1 configuration whose sequence header (a reduced still-picture header) gives the maximum size.
Bytes av1C(std::uint32_t width, std::uint32_t height) {
  BitWriter writer;
  writer.bits(0, 3);
  writer.bits(1, 1);
  writer.bits(1, 1);
  writer.bits(0, 5);
  writer.bits(15, 4);
  writer.bits(15, 4);
  writer.bits(width - 1, 16);
  writer.bits(height - 1, 16);
  const Bytes payload = writer.finish();
  Bytes body = {0x81, 0, 0, 0, 0x0A, std::uint8_t(payload.size())};
  append(body, payload);
  return box("av1C", body);
}

// Item data in the size fields of a grid (16- or 32-bit fields) or an overlay.
Bytes gridData(std::uint32_t width, std::uint32_t height, bool wide) {
  Bytes data = {0, std::uint8_t(wide ? 1 : 0), 0, 0};
  append(data, width, wide ? 4 : 2);
  append(data, height, wide ? 4 : 2);
  return data;
}
Bytes overlayData(std::uint32_t width, std::uint32_t height) {
  Bytes data = {0, 0};
  append(data, 0, 8);
  append(data, width, 2);
  append(data, height, 2);
  return data;
}

struct Item {
  const char* type;
  Bytes data;
  bool inIdat;
};

// A HEIF file: the properties, then the items (data in the idat box or in an mdat box after the meta box).
// references: "dimg" references (from item, to item), items numbered from 1 in order.
Bytes heifFile(const Bytes& properties, const std::vector<Item>& items,
               const std::vector<std::pair<unsigned, unsigned>>& references = {}) {
  Bytes entries;
  append(entries, items.size(), 2);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Bytes infe;
    append(infe, i + 1, 2);
    append(infe, 0, 2);
    infe.insert(infe.end(), items[i].type, items[i].type + 4);
    append(infe, 0, 1);  // empty name
    append(entries, fullBox("infe", 2, infe));
  }
  const Bytes iinf = fullBox("iinf", 0, entries);

  Bytes idatBody;
  Bytes mdatBody;
  std::vector<std::pair<std::size_t, std::size_t>> places;
  for (const Item& item : items) {
    Bytes& target = item.inIdat ? idatBody : mdatBody;
    places.emplace_back(target.size(), item.data.size());
    append(target, item.data);
  }
  const Bytes ftyp = box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'});
  const Bytes iprp = box("iprp", box("ipco", properties));
  const Bytes idat = box("idat", idatBody);
  // The iloc box's size does not depend on the offsets, so the mdat's position is known from a first pass.
  auto ilocFor = [&](std::size_t mdatStart) {
    Bytes body = {0x44, 0x00};  // four-byte offsets and lengths, no base offset
    append(body, items.size(), 2);
    for (std::size_t i = 0; i < items.size(); ++i) {
      append(body, i + 1, 2);
      append(body, items[i].inIdat ? 1 : 0, 2);
      append(body, 0, 2);
      append(body, 1, 2);
      append(body, places[i].first + (items[i].inIdat ? 0 : mdatStart), 4);
      append(body, places[i].second, 4);
    }
    return fullBox("iloc", 1, body);
  };
  Bytes referenceBoxes;
  for (const auto& [from, to] : references) {
    Bytes body;
    append(body, from, 2);
    append(body, 1, 2);
    append(body, to, 2);
    append(referenceBoxes, box("dimg", body));
  }
  const Bytes iref = references.empty() ? Bytes() : fullBox("iref", 0, referenceBoxes);
  const auto metaFor = [&](const Bytes& iloc) { return fullBox("meta", 0, concat({iinf, iloc, idat, iprp, iref})); };
  const std::size_t mdatStart = ftyp.size() + metaFor(ilocFor(0)).size() + 8;
  return concat({ftyp, metaFor(ilocFor(mdatStart)), box("mdat", mdatBody)});
}

heifsizes::Limits limits() {
  heifsizes::Limits limits;
  limits.maximumPixelCount = 120'000'000;
  limits.maximumSide = CImage::kMaximumSide;
  return limits;
}

TEST(HeifDeclaredSizes, SequenceParameterSetsGiveTheirPictureSize) {
  struct Case {
    std::uint64_t width;
    std::uint64_t height;
    unsigned subLayersMinus1;
  };
  for (const Case& c : {Case{64, 48, 0}, Case{4032, 3024, 0}, Case{1920, 1080, 2}, Case{65536, 65536, 6},
                        Case{1, 1, 7}, Case{200000, 8, 0}}) {
    const Bytes nal = spsNal(c.width, c.height, c.subLayersMinus1);
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    ASSERT_TRUE(heifsizes::spsPictureSize(nal.data(), nal.size(), &width, &height)) << c.width << " x " << c.height;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // Cut short, it gives nothing.
    EXPECT_FALSE(heifsizes::spsPictureSize(nal.data(), 8, &width, &height));
  }
  // Not a sequence parameter set: a picture parameter set's header.
  const Bytes pps = {34 << 1, 1, 0xC1, 0x73};
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  EXPECT_FALSE(heifsizes::spsPictureSize(pps.data(), pps.size(), &width, &height));
}

TEST(HeifDeclaredSizes, ASizeTooLargeAnywhereInTheFileIsRefused) {
  const Bytes smallProperties = concat({ispe(64, 64), hvcC(spsNal(64, 64))});
  struct Case {
    const char* name;
    Bytes file;
    const char* expected;  // empty: accepted
  };
  const Case cases[] = {
      {"a sound file", heifFile(smallProperties, {{"hvc1", concat({Bytes{0, 0, 0, 2}, Bytes{0x26, 1}}), false},
                                                  {"grid", gridData(64, 64, false), true}}),
       ""},
      {"a picture at the cap, coded padded", heifFile(concat({ispe(12000, 10000), hvcC(spsNal(12032, 10048))}), {}),
       ""},
      {"a grid of 16-bit fields", heifFile(smallProperties, {{"grid", gridData(60000, 60000, false), true}}),
       "grid declares 60000 x 60000"},
      {"a grid of 32-bit fields", heifFile(smallProperties, {{"grid", gridData(70000, 10, true), false}}),
       "grid declares 70000 x 10"},
      {"an overlay", heifFile(smallProperties, {{"iovl", overlayData(20000, 20000), true}}),
       "overlay declares 20000 x 20000"},
      {"an auxiliary picture's extent", heifFile(concat({ispe(64, 64), ispe(30000, 30000)}), {}),
       "extent property declares 30000 x 30000"},
      {"a coded stream configuration", heifFile(concat({ispe(64, 64), hvcC(spsNal(40000, 40000))}), {}),
       "coded stream configuration declares 40000 x 40000"},
      {"a parameter set in the coded data",
       heifFile(smallProperties,
                {{"hvc1", [] {
                    const Bytes sps = spsNal(50000, 50000, 1);
                    Bytes data;
                    append(data, sps.size(), 4);
                    append(data, sps);
                    return data;
                  }(),
                  false}}),
       "coded picture data declares 50000 x 50000"},
      {"an AV1 sequence header", heifFile(concat({ispe(64, 64), av1C(65000, 65000)}), {}),
       "coded stream configuration declares 65000 x 65000"},
  };
  for (const Case& c : cases) {
    const std::string error = heifsizes::checkDeclaredSizes(c.file.data(), c.file.size(), limits());
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(error, "") << c.name;
    } else {
      EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
      EXPECT_NE(error.find("too large"), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST(HeifDeclaredSizes, ADerivedPictureMadeOfSomethingElseIsRefused) {
  const Bytes properties = concat({ispe(64, 64), hvcC(spsNal(64, 64))});
  const Item tile{"hvc1", Bytes{0, 0, 0, 2, 0x26, 1}, false};
  const Item grid{"grid", gridData(64, 64, false), true};
  const Item exif{"Exif", Bytes(12, 0), false};
  const Item identity{"iden", Bytes(), true};
  struct Case {
    const char* name;
    Bytes file;
    bool refused;
  };
  const Case cases[] = {
      {"a grid of coded tiles", heifFile(properties, {tile, grid}, {{2, 1}}), false},
      {"an identity of a grid", heifFile(properties, {tile, grid, identity}, {{2, 1}, {3, 2}}), false},
      {"an identity of a metadata item", heifFile(properties, {exif, identity}, {{2, 1}}), true},
      {"a grid with a missing tile", heifFile(properties, {tile, grid}, {{2, 1}, {2, 7}}), true},
      {"a reference from a metadata item is no derivation", heifFile(properties, {tile, exif}, {{2, 1}}), false},
  };
  for (const Case& c : cases) {
    const std::string error = heifsizes::checkDeclaredSizes(c.file.data(), c.file.size(), limits());
    EXPECT_EQ(error.find("which is not a picture") != std::string::npos, c.refused) << c.name << ": " << error;
  }
}

TEST(HeifDeclaredSizes, ItemsClaimingTheSameBytesOverAndOverAreRefused) {
  // Many items whose data is the whole mdat: each alone is small, together far more than the file.
  std::vector<Item> items(40, Item{"hvc1", Bytes(400, 0x11), false});
  Bytes file = heifFile(concat({ispe(64, 64)}), items);
  EXPECT_EQ(heifsizes::checkDeclaredSizes(file.data(), file.size(), limits()), "");
  // Point every extent at the start of the mdat with the whole mdat's length.
  const Bytes iloc = {'i', 'l', 'o', 'c'};
  const auto at = std::search(file.begin(), file.end(), iloc.begin(), iloc.end());
  ASSERT_NE(at, file.end());
  const std::size_t first = std::size_t(at - file.begin()) + 4 + 4 + 2 + 2;  // type, version, sizes, count
  const std::size_t mdatStart = file.size() - 40 * 400;
  for (std::size_t i = 0; i < 40; ++i) {
    std::uint8_t* entry = file.data() + first + i * 16;
    for (int b = 0; b < 4; ++b) entry[8 + b] = std::uint8_t(mdatStart >> (8 * (3 - b)));
    for (int b = 0; b < 4; ++b) entry[12 + b] = std::uint8_t((40 * 400) >> (8 * (3 - b)));
  }
  EXPECT_NE(heifsizes::checkDeclaredSizes(file.data(), file.size(), limits()).find("overlap"), std::string::npos);
}

TEST(HeifDeclaredSizes, BrokenBoxesAreLeftToTheDecoder) {
  const Bytes file = heifFile(concat({ispe(64, 64), hvcC(spsNal(64, 64))}), {{"grid", gridData(64, 64, false), true}});
  for (std::size_t size = 0; size < file.size(); size += 7) {
    EXPECT_EQ(heifsizes::checkDeclaredSizes(file.data(), size, limits()), "") << "cut at " << size;
  }
  EXPECT_EQ(heifsizes::checkDeclaredSizes(nullptr, 0, limits()), "");
}

TEST(HeifDeclaredSizes, FilesWhoseGridClaimsGigapixelsAreRefusedBeforeDecoding) {
  CLogCapture log;
  for (const OversizedHeifFile& file : kOversizedHeifFiles) {
    // Read as HEIF whatever the brand (fuzzing damaged some brands), as a file named .heic would be.
    const DecodedImage decoded = ImageDecoder::decodeAs(ImageFileFormat::HEIF, file.bytes.data(), file.bytes.size(), {});
    EXPECT_FALSE(decoded.ok()) << file.name;
    EXPECT_NE(decoded.error.find(file.declared), std::string::npos) << file.name << ": " << decoded.error;
    EXPECT_FALSE(HeifCodec::readHeader(file.bytes.data(), file.bytes.size(), {}).ok()) << file.name;
  }
}

TEST(HeifDeclaredSizes, AnIdentityOfNoPictureIsRefusedInsteadOfStoppingTheProgram) {
  CLogCapture log;
  for (const Bytes* file : {&kHeifIdentityOfNoPicture, &kHeifIdentityOfNoPictureBadReferenceSize}) {
    const DecodedImage decoded = ImageDecoder::decodeAs(ImageFileFormat::HEIF, file->data(), file->size(), {});
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error.find("which is not a picture"), std::string::npos) << decoded.error;
  }
}

TEST(HeifDeclaredSizes, AnEncodedPictureDeclaresItsOwnSize) {
  if (!HeifCodec::canEncode()) GTEST_SKIP() << "this libheif has no HEVC encoder";
  std::string error;
  const Bytes bytes = ImageEncoder::encode(CImage(40, 30, CImage::EFormat::RGBA8), ImageFileFormat::HEIF, {}, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  EXPECT_EQ(heifsizes::checkDeclaredSizes(bytes.data(), bytes.size(), limits()), "");
  // The encoder codes whole 64-pixel blocks (extent 64 x 64, cropped to 40 x 30 for showing): a picture
  // right at the cap is still taken.
  heifsizes::Limits tight = limits();
  tight.maximumPixelCount = 40 * 30;
  EXPECT_EQ(heifsizes::checkDeclaredSizes(bytes.data(), bytes.size(), tight), "");
  EXPECT_TRUE(ImageDecoder::decode(bytes, ImageDecoder::Options{tight.maximumPixelCount}).ok());
}

}  // namespace
