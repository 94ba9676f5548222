#include "app/media/HeifDeclaredSizes.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace heifsizes {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A cursor over a byte range; every read is checked, a failed read leaves it failed.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  std::size_t position() const { return position_; }
  std::size_t remaining() const { return ok_ ? size_ - position_ : 0; }
  const std::uint8_t* here() const { return data_ + position_; }

  std::uint64_t read(unsigned bytes) {
    if (!ok_ || bytes > 8 || bytes > size_ - position_) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) value = value << 8 | data_[position_ + i];
    position_ += bytes;
    return value;
  }
  // A field of the size an iloc box gives: only 4 and 8 bytes are sizes (0 is no field); the decoder
  // reads any other size as no field, and so does this.
  std::uint64_t readField(unsigned bytes) { return bytes == 4 || bytes == 8 ? read(bytes) : 0; }
  void skip(std::size_t bytes) {
    if (!ok_ || bytes > size_ - position_) {
      ok_ = false;
      return;
    }
    position_ += bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

// Bits of a coded syntax structure, most significant first; reads past the end give zeros and fail.
class BitReader {
 public:
  explicit BitReader(Bytes bytes) : bytes_(std::move(bytes)) {}

  bool ok() const { return ok_; }
  std::uint64_t bits(unsigned count) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
      if (position_ >= bytes_.size() * 8) {
        ok_ = false;
        return 0;
      }
      value = value << 1 | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1u);
      ++position_;
    }
    return value;
  }
  // Exponential-Golomb code; anything beyond 32 leading zeros is not a valid code.
  std::uint64_t unsignedGolomb() {
    unsigned zeros = 0;
    while (ok_ && bits(1) == 0) {
      if (++zeros > 32) {
        ok_ = false;
        return 0;
      }
    }
    return ok_ ? (std::uint64_t(1) << zeros) - 1 + bits(zeros) : 0;
  }
  // AV1's variable-length code.
  std::uint64_t uvlc() { return unsignedGolomb(); }

 private:
  Bytes bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

struct Box {
  std::uint32_t type = 0;
  const std::uint8_t* body = nullptr;
  std::size_t size = 0;
};

constexpr std::uint32_t fourcc(const char (&name)[5]) {
  return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
         std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// The child boxes of a range; stops at the first box that does not fit.
std::vector<Box> boxesIn(const std::uint8_t* data, std::size_t size) {
  std::vector<Box> boxes;
  ByteReader reader(data, size);
  while (reader.remaining() >= 8) {
    const std::size_t start = reader.position();
    std::uint64_t boxSize = reader.read(4);
    const auto type = std::uint32_t(reader.read(4));
    if (boxSize == 1) boxSize = reader.read(8);
    else if (boxSize == 0) boxSize = size - start;
    const std::size_t header = reader.position() - start;
    if (!reader.ok() || boxSize < header || boxSize > size - start) break;
    boxes.push_back({type, data + reader.position(), std::size_t(boxSize - header)});
    reader.skip(std::size_t(boxSize - header));
  }
  return boxes;
}

// The bytes of an HEVC NAL unit's payload without its header and emulation prevention bytes.
Bytes rbspOf(const std::uint8_t* nal, std::size_t size, std::size_t headerSize) {
  Bytes rbsp;
  rbsp.reserve(size);
  unsigned zeros = 0;
  for (std::size_t i = headerSize; i < size; ++i) {
    if (zeros >= 2 && nal[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = nal[i] == 0 ? zeros + 1 : 0;
    rbsp.push_back(nal[i]);
  }
  return rbsp;
}

void skipProfileTierLevel(BitReader& bits, unsigned maxSubLayersMinus1) {
  bits.bits(88);  // general profile space, tier, profile, compatibility and constraint flags
  bits.bits(8);   // general level
  std::array<bool, 8> profilePresent{};
  std::array<bool, 8> levelPresent{};
  for (unsigned i = 0; i < maxSubLayersMinus1; ++i) {
    profilePresent[i] = bits.bits(1) != 0;
    levelPresent[i] = bits.bits(1) != 0;
  }
  if (maxSubLayersMinus1 > 0) {
    for (unsigned i = maxSubLayersMinus1; i < 8; ++i) bits.bits(2);
  }
  for (unsigned i = 0; i < maxSubLayersMinus1; ++i) {
    if (profilePresent[i]) bits.bits(88);
    if (levelPresent[i]) bits.bits(8);
  }
}

// The maximum frame size of an AV1 sequence header OBU's payload.
bool av1SequenceSize(const std::uint8_t* payload, std::size_t size, std::uint64_t* width, std::uint64_t* height) {
  BitReader bits(Bytes(payload, payload + size));
  bits.bits(3);  // profile
  bits.bits(1);  // still picture
  const bool reduced = bits.bits(1) != 0;
  if (reduced) {
    bits.bits(5);
  } else {
    const bool timingInfo = bits.bits(1) != 0;
    bool decoderModelInfo = false;
    unsigned bufferDelayLength = 0;
    if (timingInfo) {
      bits.bits(64);
      if (bits.bits(1) != 0) bits.uvlc();
      decoderModelInfo = bits.bits(1) != 0;
      if (decoderModelInfo) {
        bufferDelayLength = unsigned(bits.bits(5)) + 1;
        bits.bits(32 + 5 + 5);
      }
    }
    const bool initialDisplayDelay = bits.bits(1) != 0;
    const unsigned operatingPoints = unsigned(bits.bits(5)) + 1;
    for (unsigned i = 0; i < operatingPoints && bits.ok(); ++i) {
      bits.bits(12);
      if (bits.bits(5) > 7) bits.bits(1);
      if (decoderModelInfo && bits.bits(1) != 0) bits.bits(2 * bufferDelayLength + 1);
      if (initialDisplayDelay && bits.bits(1) != 0) bits.bits(4);
    }
  }
  const unsigned widthBits = unsigned(bits.bits(4)) + 1;
  const unsigned heightBits = unsigned(bits.bits(4)) + 1;
  *width = bits.bits(widthBits) + 1;
  *height = bits.bits(heightBits) + 1;
  return bits.ok();
}

// AV1 open bitstream units (low-overhead format, sizes present) in a range: the sequence headers' sizes.
void av1SequenceSizes(const std::uint8_t* data, std::size_t size,
                      std::vector<std::pair<std::uint64_t, std::uint64_t>>* sizes) {
  ByteReader reader(data, size);
  while (reader.remaining() > 0) {
    const auto header = std::uint8_t(reader.read(1));
    const unsigned type = (header >> 3) & 0xF;
    if ((header & 0x4) != 0) reader.skip(1);  // extension
    if ((header & 0x2) == 0) return;          // no size field: the rest is one unit we do not read
    std::uint64_t length = 0;
    for (unsigned i = 0; i < 8; ++i) {
      const auto byte = std::uint8_t(reader.read(1));
      length |= std::uint64_t(byte & 0x7F) << (7 * i);
      if ((byte & 0x80) == 0) break;
    }
    if (!reader.ok() || length > reader.remaining()) return;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (type == 1 && av1SequenceSize(reader.here(), std::size_t(length), &width, &height)) {
      sizes->emplace_back(width, height);
    }
    reader.skip(std::size_t(length));
  }
}

// An item: every type an item information entry gives its identifier (a damaged file may give several,
// and the decoder may take any of them), and its data.
struct Item {
  std::vector<std::uint32_t> types;
  std::vector<Bytes> data;  // one for each location entry of the item, as a damaged file may repeat them
};

bool declaresSizes(std::uint32_t type) {
  return type == fourcc("grid") || type == fourcc("iovl") || type == fourcc("hvc1") || type == fourcc("av01");
}

// The items of a meta box whose data declares picture sizes: their types and their data where it is in
// this file or in the box's idat. In a sound file no byte belongs to two items, so the data gathered
// never exceeds what the file holds; a file whose items claim more is refused through *overlapping.
//
// Version 1 of the location box has an extent index field; some decoder versions read it only from
// version 2 on. The caller reads the box both ways (indexInVersion1), as either decoder would.
std::map<std::uint32_t, Item> itemsOf(const std::vector<Box>& metaChildren, const std::uint8_t* file,
                                      std::size_t fileSize, bool indexInVersion1, bool* overlapping) {
  std::map<std::uint32_t, Item> items;
  const Box* idat = nullptr;
  for (const Box& box : metaChildren) {
    if (box.type == fourcc("idat")) idat = &box;
  }
  for (const Box& box : metaChildren) {
    if (box.type != fourcc("iinf")) continue;
    ByteReader reader(box.body, box.size);
    const auto version = reader.read(1);
    reader.skip(3);
    reader.read(version == 0 ? 2 : 4);
    if (!reader.ok()) continue;
    for (const Box& entry : boxesIn(reader.here(), reader.remaining())) {
      if (entry.type != fourcc("infe")) continue;
      ByteReader infe(entry.body, entry.size);
      const auto entryVersion = infe.read(1);
      infe.skip(3);
      if (entryVersion < 2) continue;
      const auto id = std::uint32_t(infe.read(entryVersion == 2 ? 2 : 4));
      infe.skip(2);
      const auto type = std::uint32_t(infe.read(4));
      if (infe.ok()) items[id].types.push_back(type);
    }
  }
  const std::size_t budget = fileSize;
  std::size_t gathered = 0;
  for (const Box& box : metaChildren) {
    if (box.type != fourcc("iloc")) continue;
    ByteReader reader(box.body, box.size);
    const auto version = reader.read(1);
    reader.skip(3);
    const auto sizes = reader.read(1);
    const auto moreSizes = reader.read(1);
    const unsigned offsetSize = unsigned(sizes >> 4);
    const unsigned lengthSize = unsigned(sizes & 0xF);
    const unsigned baseOffsetSize = unsigned(moreSizes >> 4);
    const unsigned indexSize =
        (version == 2 || (version == 1 && indexInVersion1)) ? unsigned(moreSizes & 0xF) : 0;
    const auto count = reader.read(version < 2 ? 2 : 4);
    for (std::uint64_t i = 0; i < count && reader.ok(); ++i) {
      const auto id = std::uint32_t(reader.read(version < 2 ? 2 : 4));
      const unsigned method = (version == 1 || version == 2) ? unsigned(reader.read(2) & 0xF) : 0;
      reader.skip(2);  // data reference
      const auto base = reader.readField(baseOffsetSize);
      const auto extents = reader.read(2);
      const auto found = items.find(id);
      const bool wanted = found != items.end() && std::any_of(found->second.types.begin(), found->second.types.end(),
                                                               declaresSizes);
      Bytes data;
      for (std::uint64_t e = 0; e < extents && reader.ok(); ++e) {
        reader.readField(indexSize);
        const auto offset = reader.readField(offsetSize);
        const auto length = reader.readField(lengthSize);
        const std::uint8_t* source = method == 0 ? file : (method == 1 && idat ? idat->body : nullptr);
        // Offsets into the idat box are not bounded by the box: the decoder reads on into the file.
        const std::size_t sourceSize =
            method == 0 ? fileSize : (method == 1 && idat ? std::size_t(file + fileSize - idat->body) : 0);
        if (!wanted || source == nullptr || base > sourceSize || offset > sourceSize - base) continue;
        const std::size_t start = std::size_t(base + offset);
        const std::size_t available = sourceSize - start;
        const std::size_t take = length == 0 ? available : std::size_t(std::min<std::uint64_t>(length, available));
        gathered += take;
        if (gathered > budget) {
          *overlapping = true;
          return items;
        }
        data.insert(data.end(), source + start, source + start + take);
      }
      if (reader.ok() && wanted) found->second.data.push_back(std::move(data));
    }
  }
  return items;
}

// The pictures a derived picture (grid, identity, overlay) is made of: its "dimg" references. The
// reference boxes are read one after the other whatever sizes they give, as libheif 1.15 reads them.
std::vector<std::pair<std::uint32_t, std::uint32_t>> derivationsOf(const std::vector<Box>& metaChildren) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> references;  // from, to
  for (const Box& box : metaChildren) {
    if (box.type != fourcc("iref") || box.size < 4) continue;
    const unsigned idSize = box.body[0] == 0 ? 2 : 4;
    ByteReader reader(box.body + 4, box.size - 4);
    while (reader.ok() && reader.remaining() > 0) {
      const auto declaredSize = reader.read(4);
      const auto type = std::uint32_t(reader.read(4));
      if (declaredSize == 1) reader.read(8);
      if (type == fourcc("uuid")) reader.skip(16);
      const auto from = std::uint32_t(reader.read(idSize));
      const auto count = reader.read(2);
      for (std::uint64_t i = 0; i < count && reader.ok(); ++i) {
        const auto to = std::uint32_t(reader.read(idSize));
        if (reader.ok() && type == fourcc("dimg")) references.emplace_back(from, to);
      }
    }
  }
  return references;
}

bool isPictureType(std::uint32_t type) {
  return type == fourcc("hvc1") || type == fourcc("av01") || type == fourcc("grid") || type == fourcc("iden") ||
         type == fourcc("iovl");
}

// libheif 1.15 stops the program (an assertion) when a derived picture refers to an item that is not a
// picture; such a file is refused here first.
std::string checkDerivations(const std::vector<Box>& metaChildren, const std::map<std::uint32_t, Item>& items) {
  for (const auto& [from, to] : derivationsOf(metaChildren)) {
    const auto source = items.find(from);
    if (source == items.end() || !std::any_of(source->second.types.begin(), source->second.types.end(), isPictureType)) {
      continue;
    }
    const auto target = items.find(to);
    if (target == items.end() || target->second.types.empty() ||
        !std::all_of(target->second.types.begin(), target->second.types.end(), isPictureType)) {
      return "the file is corrupt: a picture is made of item " + std::to_string(to) + ", which is not a picture";
    }
  }
  return {};
}

class Checker {
 public:
  explicit Checker(const Limits& limits) : limits_(limits) {}

  const std::string& error() const { return error_; }

  // Refuses a declared size above the limits; slack is what each side may exceed them by.
  void check(const char* what, std::uint64_t width, std::uint64_t height, std::uint64_t slack = 0) {
    if (!error_.empty()) return;
    const std::uint64_t w = width > slack ? width - slack : std::min<std::uint64_t>(width, 1);
    const std::uint64_t h = height > slack ? height - slack : std::min<std::uint64_t>(height, 1);
    if (w > limits_.maximumSide || h > limits_.maximumSide || (h != 0 && w > limits_.maximumPixelCount / h)) {
      error_ = std::string("the picture is too large: its ") + what + " declares " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, more than the " + std::to_string(limits_.maximumPixelCount) +
               " pixels allowed";
    }
  }

  // A coded picture (and the extent of a coded item) is its shown picture padded to whole coding blocks,
  // up to 64 pixels on a side, so a picture at the cap may be coded a little above it.
  static constexpr std::uint64_t kCodingPadding = 64;
  void checkCoded(const char* where, std::uint64_t width, std::uint64_t height) {
    check(where, width, height, kCodingPadding);
  }

  void checkHevcNal(const std::uint8_t* nal, std::size_t size, const char* where) {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (spsPictureSize(nal, size, &width, &height)) checkCoded(where, width, height);
  }

  void checkProperties(const Box& ipco) {
    for (const Box& property : boxesIn(ipco.body, ipco.size)) {
      ByteReader reader(property.body, property.size);
      if (property.type == fourcc("ispe")) {
        reader.skip(4);
        const auto width = reader.read(4);
        const auto height = reader.read(4);
        if (reader.ok()) check("extent property", width, height, kCodingPadding);
      } else if (property.type == fourcc("hvcC")) {
        reader.skip(22);
        const auto arrays = reader.read(1);
        for (std::uint64_t a = 0; a < arrays && reader.ok(); ++a) {
          reader.skip(1);
          const auto units = reader.read(2);
          for (std::uint64_t u = 0; u < units && reader.ok(); ++u) {
            const auto length = reader.read(2);
            if (!reader.ok() || length > reader.remaining()) break;
            checkHevcNal(reader.here(), std::size_t(length), "coded stream configuration");
            reader.skip(std::size_t(length));
          }
        }
      } else if (property.type == fourcc("av1C") && property.size > 4) {
        checkAv1(property.body + 4, property.size - 4, "coded stream configuration");
      }
    }
  }

  void checkItem(const Item& item) {
    for (const std::uint32_t type : item.types) {
      for (const Bytes& data : item.data) checkItemAs(type, data);
    }
  }

  void checkItemAs(std::uint32_t type, const Bytes& data) {
    ByteReader reader(data.data(), data.size());
    if (type == fourcc("grid") || type == fourcc("iovl")) {
      reader.skip(1);
      const auto flags = reader.read(1);
      reader.skip(type == fourcc("grid") ? 2 : 8);
      const unsigned field = (flags & 1) != 0 ? 4 : 2;
      const auto width = reader.read(field);
      const auto height = reader.read(field);
      if (reader.ok()) check(type == fourcc("grid") ? "grid" : "overlay", width, height);
    } else if (type == fourcc("hvc1")) {
      // The coded data: NAL units, each after a four-byte length, as the decoder is fed them.
      while (reader.remaining() >= 4) {
        const auto length = reader.read(4);
        if (length > reader.remaining()) break;
        checkHevcNal(reader.here(), std::size_t(length), "coded picture data");
        reader.skip(std::size_t(length));
      }
    } else if (type == fourcc("av01")) {
      checkAv1(data.data(), data.size(), "coded picture data");
    }
  }

 private:
  void checkAv1(const std::uint8_t* data, std::size_t size, const char* where) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sizes;
    av1SequenceSizes(data, size, &sizes);
    for (const auto& [width, height] : sizes) checkCoded(where, width, height);
  }

  Limits limits_;
  std::string error_;
};

}  // namespace

bool spsPictureSize(const std::uint8_t* nal, std::size_t size, std::uint64_t* width, std::uint64_t* height) {
  if (nal == nullptr || size < 3 || ((nal[0] >> 1) & 0x3F) != 33) return false;
  BitReader bits(rbspOf(nal, size, 2));
  bits.bits(4);  // video parameter set
  const auto maxSubLayersMinus1 = unsigned(bits.bits(3));
  bits.bits(1);
  skipProfileTierLevel(bits, std::min(maxSubLayersMinus1, 7u));
  bits.unsignedGolomb();  // sequence parameter set id
  if (bits.unsignedGolomb() == 3) bits.bits(1);  // chroma format, separate colour planes
  *width = bits.unsignedGolomb();
  *height = bits.unsignedGolomb();
  return bits.ok();
}

std::string checkDeclaredSizes(const std::uint8_t* data, std::size_t size, const Limits& limits) {
  if (data == nullptr) return {};
  Checker checker(limits);
  for (const Box& top : boxesIn(data, size)) {
    if (top.type != fourcc("meta") || top.size < 4) continue;
    const std::vector<Box> children = boxesIn(top.body + 4, top.size - 4);
    for (const Box& child : children) {
      if (child.type != fourcc("iprp")) continue;
      for (const Box& property : boxesIn(child.body, child.size)) {
        if (property.type == fourcc("ipco")) checker.checkProperties(property);
      }
    }
    for (const bool indexInVersion1 : {true, false}) {
      bool overlapping = false;
      const auto items = itemsOf(children, data, size, indexInVersion1, &overlapping);
      if (overlapping) return "the file is corrupt: its pictures' data overlap";
      if (std::string error = checkDerivations(children, items); !error.empty()) return error;
      for (const auto& [id, item] : items) checker.checkItem(item);
    }
  }
  return checker.error();
}

}  // namespace heifsizes
