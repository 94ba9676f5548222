#include "foundation/CMovieAtoms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>


namespace QV::Foundation {

namespace {

bool AtomsFail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

std::uint32_t AtomsRead32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

std::uint64_t AtomsRead64(const std::uint8_t* p) {
  return (std::uint64_t(AtomsRead32(p)) << 32) | std::uint64_t(AtomsRead32(p + 4));
}

void AtomsPut32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(std::uint8_t(value >> 24));
  out.push_back(std::uint8_t(value >> 16));
  out.push_back(std::uint8_t(value >> 8));
  out.push_back(std::uint8_t(value));
}

void AtomsSet32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = std::uint8_t(value >> 24);
  out[at + 1] = std::uint8_t(value >> 16);
  out[at + 2] = std::uint8_t(value >> 8);
  out[at + 3] = std::uint8_t(value);
}

// Starts a box in out; AtomsEndBox writes its size.
std::size_t AtomsBeginBox(std::vector<std::uint8_t>& out, std::uint32_t type) {
  const std::size_t at = out.size();
  AtomsPut32(out, 0);
  AtomsPut32(out, type);
  return at;
}

bool AtomsEndBox(std::vector<std::uint8_t>& out, std::size_t at) {
  const std::size_t size = out.size() - at;
  if (size > std::numeric_limits<std::uint32_t>::max()) return false;
  AtomsSet32(out, at, std::uint32_t(size));
  return true;
}

std::string AtomsTypeText(std::uint32_t type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((type >> shift) & 0xFF);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

// The containers on the way from 'moov' to the sample descriptions.
bool AtomsIsPathContainer(std::uint32_t type) {
  return type == FourCC("trak") || type == FourCC("mdia") || type == FourCC("minf") || type == FourCC("stbl");
}

// Appends to out the box at box (its bytes box[0, size)) with the descriptions of type from replaced below
// it; counts the replacements.
bool AtomsRewriteBox(const std::uint8_t* box, const CMovieAtoms::sBox& header, int depth, std::uint32_t from,
                     const std::vector<std::uint8_t>& entry, std::vector<std::uint8_t>& out, int& replaced,
                     std::string* error) {
  const std::uint8_t* payload = box + header.header;
  const std::size_t payloadSize = std::size_t(header.PayloadSize());
  if (depth > CMovieAtoms::kMaximumDepth) return AtomsFail(error, "boxes nest too deeply");
  if (header.type == FourCC("stsd")) {
    // A full box: version and flags, the entry count, then the entries.
    if (payloadSize < 8) return AtomsFail(error, "a sample description box is too short");
    std::vector<CMovieAtoms::sBox> entries;
    if (!CMovieAtoms::ReadBoxes(payload + 8, payloadSize - 8, entries, error)) return false;
    if (entries.size() != AtomsRead32(payload + 4))
      return AtomsFail(error, "a sample description box does not hold the entries it counts");
    const std::size_t at = AtomsBeginBox(out, header.type);
    out.insert(out.end(), payload, payload + 8);
    for (const CMovieAtoms::sBox& e : entries) {
      if (e.type == from) {
        out.insert(out.end(), entry.begin(), entry.end());
        ++replaced;
      } else {
        const std::uint8_t* start = payload + 8 + e.offset;
        out.insert(out.end(), start, start + e.size);
      }
    }
    return AtomsEndBox(out, at) || AtomsFail(error, "a sample description box grows too large");
  }
  if (depth > 0 && !AtomsIsPathContainer(header.type)) {
    out.insert(out.end(), box, box + header.size);
    return true;
  }
  std::vector<CMovieAtoms::sBox> children;
  if (!CMovieAtoms::ReadBoxes(payload, payloadSize, children, error)) return false;
  const std::size_t at = AtomsBeginBox(out, header.type);
  for (const CMovieAtoms::sBox& child : children)
    if (!AtomsRewriteBox(payload + child.offset, child, depth + 1, from, entry, out, replaced, error)) return false;
  return AtomsEndBox(out, at) || AtomsFail(error, "a box grows too large");
}

// Reads exactly size bytes at offset of the open file.
bool AtomsReadAt(int descriptor, std::uint64_t offset, std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::pread(descriptor, bytes, size, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= std::size_t(got);
    offset += std::uint64_t(got);
  }
  return true;
}

// Writes all size bytes at offset of the open file.
bool AtomsWriteAt(int descriptor, std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::pwrite(descriptor, bytes, size, off_t(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= std::size_t(put);
    offset += std::uint64_t(put);
  }
  return true;
}

// The item key that names key: the key space before a slash unless it is "mdta" and the key cannot be
// taken for one with a key space.
std::string AtomsKeyName(const CTimedMetadataKeys::sKey& key) {
  const bool plain = key.keySpace == FourCC("mdta") && !(key.key.size() >= 5 && key.key[4] == '/');
  return plain ? key.key : AtomsTypeText(key.keySpace) + "/" + key.key;
}

struct AtomsDescriptor {
  int fd = -1;
  ~AtomsDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Where a movie's top-level boxes put its index and its samples.
struct AtomsTopLevel {
  std::uint64_t fileSize = 0;
  std::uint64_t moovOffset = 0;
  std::uint64_t moovSize = 0;
  std::uint64_t lastMediaEnd = 0;
  int moovCount = 0;
};

// Reads the top-level boxes of a movie of fileSize bytes header by header through readAt(offset, bytes,
// size), which reads exactly size bytes or answers false.
template <typename ReadAt>
bool AtomsScanTopLevel(const ReadAt& readAt, std::uint64_t fileSize, AtomsTopLevel& top, std::string* error) {
  AtomsTopLevel found;
  found.fileSize = fileSize;
  std::uint64_t at = 0;
  while (at < fileSize) {
    std::uint8_t header[16] = {};
    const std::uint64_t left = fileSize - at;
    if (left < 8 || !readAt(at, header, 8)) return AtomsFail(error, "a box header runs past the end of the movie");
    std::uint64_t size = AtomsRead32(header);
    std::uint64_t headerSize = 8;
    if (size == 1) {
      if (left < 16 || !readAt(at + 8, header + 8, 8)) return AtomsFail(error, "a box header runs past the end of the movie");
      size = AtomsRead64(header + 8);
      headerSize = 16;
    } else if (size == 0) {
      size = left;
    }
    if (size < headerSize || size > left) return AtomsFail(error, "a box of the movie runs past its end");
    const std::uint32_t type = AtomsRead32(header + 4);
    if (type == FourCC("moov")) {
      ++found.moovCount;
      found.moovOffset = at;
      found.moovSize = size;
    } else if (type == FourCC("mdat")) {
      found.lastMediaEnd = at + size;
    }
    at += size;
  }
  top = found;
  return true;
}

bool AtomsScanFile(int descriptor, const std::string& path, AtomsTopLevel& top, std::string* error) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return AtomsFail(error, path + " is not a file");
  return AtomsScanTopLevel(
      [descriptor](std::uint64_t offset, std::uint8_t* bytes, std::size_t size) {
        return AtomsReadAt(descriptor, offset, bytes, size);
      },
      std::uint64_t(status.st_size), top, error);
}

// The one 'moov' box that top found, read through readAt.
template <typename ReadAt>
bool AtomsReadMovieBox(const ReadAt& readAt, const AtomsTopLevel& top, std::vector<std::uint8_t>& moov,
                       std::string* error) {
  if (top.moovCount != 1) return AtomsFail(error, "the movie has not one 'moov' box");
  if (top.moovSize > CMovieAtoms::kMaximumMovieBox) return AtomsFail(error, "the movie's index is too large");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(top.moovSize));
  if (!readAt(top.moovOffset, bytes.data(), bytes.size())) return AtomsFail(error, "the movie's index cannot be read");
  moov = std::move(bytes);
  return true;
}

// The first child of type in the boxes of data[0, size), or false.
bool AtomsChild(const std::uint8_t* data, std::size_t size, std::uint32_t type, CMovieAtoms::sBox& child,
                std::string* error) {
  std::vector<CMovieAtoms::sBox> boxes;
  if (!CMovieAtoms::ReadBoxes(data, size, boxes, error)) return false;
  for (const CMovieAtoms::sBox& box : boxes)
    if (box.type == type) {
      child = box;
      return true;
    }
  return AtomsFail(error, "a track has no '" + AtomsTypeText(type) + "' box");
}

// The track id in a 'tkhd' payload, or false.
bool AtomsTrackId(const std::uint8_t* payload, std::uint64_t size, std::uint32_t& id) {
  // Version and flags, then the creation and modification times (32 bits each in version 0, 64 in version 1).
  if (size < 4) return false;
  const std::uint64_t at = payload[0] == 0 ? 12 : payload[0] == 1 ? 20 : 0;
  if (at == 0 || size < at + 4) return false;
  id = AtomsRead32(payload + at);
  return true;
}

}  // namespace

bool CTimedMetadataKeys::Split(const QVMetadataItem& item, sKey& key) {
  const std::string& text = item.key;
  std::size_t keyStart = 0;
  std::uint32_t space = FourCC("mdta");
  if (text.size() >= 5 && text[4] == '/') {
    space = AtomsRead32(reinterpret_cast<const std::uint8_t*>(text.data()));
    keyStart = 5;
  }
  if (text.size() <= keyStart || text.size() - keyStart > kMaximumKeyLength) return false;
  key.keySpace = space;
  key.key = text.substr(keyStart);
  key.dataType = item.dataType;
  return true;
}

std::uint32_t CTimedMetadataKeys::IdOf(const QVMetadataItem& item) {
  sKey key;
  if (!Split(item, key)) return 0;
  for (std::size_t i = 0; i < m_keys.size(); ++i)
    if (m_keys[i] == key) return std::uint32_t(i + 1);
  if (m_keys.size() >= kMaximumKeys) return 0;
  m_keys.push_back(std::move(key));
  return std::uint32_t(m_keys.size());
}

bool CMovieAtoms::ReadBoxes(const std::uint8_t* data, std::size_t size, std::vector<sBox>& boxes,
                            std::string* error) {
  std::vector<sBox> found;
  std::uint64_t at = 0;
  while (at < size) {
    const std::uint64_t left = size - at;
    if (left < 8) return AtomsFail(error, "a box header runs past the end");
    sBox box;
    box.offset = at;
    box.type = AtomsRead32(data + at + 4);
    const std::uint32_t size32 = AtomsRead32(data + at);
    if (size32 == 1) {
      if (left < 16) return AtomsFail(error, "a box header runs past the end");
      box.header = 16;
      box.size = AtomsRead64(data + at + 8);
    } else {
      box.size = size32 == 0 ? left : size32;
    }
    if (box.size < box.header) return AtomsFail(error, "a '" + AtomsTypeText(box.type) + "' box is smaller than its header");
    if (box.size > left) return AtomsFail(error, "a '" + AtomsTypeText(box.type) + "' box runs past the end");
    found.push_back(box);
    at += box.size;
  }
  boxes = std::move(found);
  return true;
}

bool CMovieAtoms::MetadataSample(const std::vector<QVMetadataItem>& items, CTimedMetadataKeys& keys,
                                 std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> bytes;
  for (const QVMetadataItem& item : items) {
    const std::uint32_t id = keys.IdOf(item);
    if (id == 0) return false;
    const std::size_t at = AtomsBeginBox(bytes, id);
    bytes.insert(bytes.end(), item.value.begin(), item.value.end());
    if (!AtomsEndBox(bytes, at)) return false;
  }
  out = std::move(bytes);
  return true;
}

bool CMovieAtoms::ReadMetadataSample(const std::uint8_t* data, std::size_t size, const CTimedMetadataKeys& keys,
                                     std::vector<QVMetadataItem>& items, std::string* error) {
  std::vector<sBox> boxes;
  if (!ReadBoxes(data, size, boxes, error)) return false;
  std::vector<QVMetadataItem> found;
  for (const sBox& box : boxes) {
    if (box.type == 0 || box.type > keys.Keys().size())
      return AtomsFail(error, "a metadata item names a key the track does not list");
    const CTimedMetadataKeys::sKey& key = keys.Keys()[box.type - 1];
    std::string name = AtomsKeyName(key);
    const char* value = reinterpret_cast<const char*>(data + box.PayloadOffset());
    found.emplace_back(std::move(name), std::string(value, std::size_t(box.PayloadSize())), key.dataType);
  }
  items = std::move(found);
  return true;
}

std::vector<std::uint8_t> CMovieAtoms::MetadataSampleEntry(const CTimedMetadataKeys& keys) {
  std::vector<std::uint8_t> out;
  const std::size_t entry = AtomsBeginBox(out, FourCC("mebx"));
  // Six reserved bytes, then the data reference index.
  out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
  const std::size_t table = AtomsBeginBox(out, FourCC("keys"));
  for (std::size_t i = 0; i < keys.Keys().size(); ++i) {
    const CTimedMetadataKeys::sKey& key = keys.Keys()[i];
    const std::size_t item = AtomsBeginBox(out, std::uint32_t(i + 1));
    const std::size_t keyd = AtomsBeginBox(out, FourCC("keyd"));
    AtomsPut32(out, key.keySpace);
    out.insert(out.end(), key.key.begin(), key.key.end());
    AtomsEndBox(out, keyd);
    const std::size_t dtyp = AtomsBeginBox(out, FourCC("dtyp"));
    // Namespace 0: the well-known types.
    AtomsPut32(out, 0);
    AtomsPut32(out, key.dataType);
    AtomsEndBox(out, dtyp);
    AtomsEndBox(out, item);
  }
  // The table is bounded (kMaximumKeys of at most kMaximumKeyLength bytes): its sizes fit 32 bits.
  AtomsEndBox(out, table);
  AtomsEndBox(out, entry);
  return out;
}

bool CMovieAtoms::ReadMetadataSampleEntry(const std::uint8_t* data, std::size_t size, CTimedMetadataKeys& keys,
                                          std::string* error) {
  std::vector<sBox> entry;
  if (!ReadBoxes(data, size, entry, error)) return false;
  if (entry.size() != 1 || entry[0].type != FourCC("mebx") || entry[0].PayloadSize() < 8)
    return AtomsFail(error, "not a timed-metadata sample description");
  const std::uint8_t* payload = data + entry[0].PayloadOffset() + 8;
  std::vector<sBox> children;
  if (!ReadBoxes(payload, std::size_t(entry[0].PayloadSize() - 8), children, error)) return false;
  std::vector<CTimedMetadataKeys::sKey> found;
  for (const sBox& child : children) {
    if (child.type != FourCC("keys")) continue;
    std::vector<sBox> items;
    if (!ReadBoxes(payload + child.PayloadOffset(), std::size_t(child.PayloadSize()), items, error)) return false;
    for (const sBox& item : items) {
      if (item.type != found.size() + 1) return AtomsFail(error, "the keys are not numbered in order");
      if (found.size() >= CTimedMetadataKeys::kMaximumKeys) return AtomsFail(error, "too many keys");
      const std::uint8_t* itemPayload = payload + child.PayloadOffset() + item.PayloadOffset();
      std::vector<sBox> parts;
      if (!ReadBoxes(itemPayload, std::size_t(item.PayloadSize()), parts, error)) return false;
      CTimedMetadataKeys::sKey key;
      bool named = false;
      for (const sBox& part : parts) {
        const std::uint8_t* partPayload = itemPayload + part.PayloadOffset();
        if (part.type == FourCC("keyd")) {
          if (part.PayloadSize() < 5 || part.PayloadSize() - 4 > CTimedMetadataKeys::kMaximumKeyLength)
            return AtomsFail(error, "a key is empty or too long");
          key.keySpace = AtomsRead32(partPayload);
          key.key.assign(reinterpret_cast<const char*>(partPayload + 4), std::size_t(part.PayloadSize() - 4));
          named = true;
        } else if (part.type == FourCC("dtyp")) {
          if (part.PayloadSize() != 8 || AtomsRead32(partPayload) != 0)
            return AtomsFail(error, "a key's value type is not a well-known type");
          key.dataType = AtomsRead32(partPayload + 4);
        }
      }
      if (!named) return AtomsFail(error, "a key has no name");
      found.push_back(std::move(key));
    }
  }
  CTimedMetadataKeys result;
  for (const CTimedMetadataKeys::sKey& key : found) {
    const std::string name = AtomsKeyName(key);
    // Two equal keys are not a table the writer makes; the ids must stay as listed.
    if (result.IdOf(QVMetadataItem(name, {}, key.dataType)) != result.Keys().size())
      return AtomsFail(error, "a key is listed twice");
  }
  keys = std::move(result);
  return true;
}

bool CMovieAtoms::ReplaceSampleEntry(std::vector<std::uint8_t>& moov, std::uint32_t from,
                                     const std::vector<std::uint8_t>& entry, std::string* error) {
  std::vector<sBox> top;
  if (!ReadBoxes(moov.data(), moov.size(), top, error)) return false;
  if (top.size() != 1 || top[0].type != FourCC("moov")) return AtomsFail(error, "not one 'moov' box");
  std::vector<std::uint8_t> out;
  out.reserve(moov.size() + entry.size());
  int replaced = 0;
  if (!AtomsRewriteBox(moov.data(), top[0], 0, from, entry, out, replaced, error)) return false;
  if (replaced == 0) return AtomsFail(error, "no '" + AtomsTypeText(from) + "' sample description");
  moov = std::move(out);
  return true;
}

bool CMovieAtoms::ReadMovieBox(const std::string& path, std::vector<std::uint8_t>& moov, std::string* error) {
  AtomsDescriptor in;
  in.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) return AtomsFail(error, "cannot open " + path + " (" + std::strerror(errno) + ")");
  AtomsTopLevel top;
  if (!AtomsScanFile(in.fd, path, top, error)) return false;
  return AtomsReadMovieBox(
      [&in](std::uint64_t offset, std::uint8_t* bytes, std::size_t size) { return AtomsReadAt(in.fd, offset, bytes, size); },
      top, moov, error);
}

bool CMovieAtoms::ReadMovieBox(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& moov,
                               std::string* error) {
  const auto readAt = [data, size](std::uint64_t offset, std::uint8_t* bytes, std::size_t count) {
    if (offset > size || count > size - offset) return false;
    std::memcpy(bytes, data + offset, count);
    return true;
  };
  AtomsTopLevel top;
  return AtomsScanTopLevel(readAt, size, top, error) && AtomsReadMovieBox(readAt, top, moov, error);
}

bool CMovieAtoms::TrackSampleEntry(const std::uint8_t* moov, std::size_t size, std::uint32_t trackId,
                                   std::vector<std::uint8_t>& entry, std::string* error) {
  std::vector<sBox> top;
  if (!ReadBoxes(moov, size, top, error)) return false;
  if (top.size() != 1 || top[0].type != FourCC("moov")) return AtomsFail(error, "not one 'moov' box");
  const std::uint8_t* payload = moov + top[0].PayloadOffset();
  std::vector<sBox> tracks;
  if (!ReadBoxes(payload, std::size_t(top[0].PayloadSize()), tracks, error)) return false;
  for (const sBox& trak : tracks) {
    if (trak.type != FourCC("trak")) continue;
    const std::uint8_t* track = payload + trak.PayloadOffset();
    const std::size_t trackSize = std::size_t(trak.PayloadSize());
    sBox tkhd;
    std::uint32_t id = 0;
    if (!AtomsChild(track, trackSize, FourCC("tkhd"), tkhd, error)) return false;
    if (!AtomsTrackId(track + tkhd.PayloadOffset(), tkhd.PayloadSize(), id))
      return AtomsFail(error, "a track header is too short or of an unknown version");
    if (id != trackId) continue;
    // moov/trak/mdia/minf/stbl/stsd, each inside the one before.
    const std::uint8_t* at = track;
    std::size_t left = trackSize;
    sBox box;
    for (const std::uint32_t type : {FourCC("mdia"), FourCC("minf"), FourCC("stbl"), FourCC("stsd")}) {
      if (!AtomsChild(at, left, type, box, error)) return false;
      at += box.PayloadOffset();
      left = std::size_t(box.PayloadSize());
    }
    // A full box: version and flags, the entry count, then the entries.
    if (left < 8) return AtomsFail(error, "a sample description box is too short");
    std::vector<sBox> entries;
    if (!ReadBoxes(at + 8, left - 8, entries, error)) return false;
    if (entries.size() != AtomsRead32(at + 4))
      return AtomsFail(error, "a sample description box does not hold the entries it counts");
    if (entries.size() != 1)
      return AtomsFail(error, "the track has " + std::to_string(entries.size()) + " sample descriptions, not one");
    const std::uint8_t* start = at + 8 + entries[0].offset;
    entry.assign(start, start + entries[0].size);
    return true;
  }
  return AtomsFail(error, "the movie has no track " + std::to_string(trackId));
}

bool CMovieAtoms::ReplaceSampleEntryInFile(const std::string& path, std::uint32_t from,
                                           const std::vector<std::uint8_t>& entry, std::string* error) {
  AtomsDescriptor in;
  in.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (in.fd < 0) return AtomsFail(error, "cannot open " + path + " (" + std::strerror(errno) + ")");
  AtomsTopLevel top;
  if (!AtomsScanFile(in.fd, path, top, error)) return false;
  const std::uint64_t fileSize = top.fileSize, moovOffset = top.moovOffset, moovSize = top.moovSize;
  if (top.moovCount == 1 && top.lastMediaEnd > moovOffset) return AtomsFail(error, "the movie's samples follow its index");
  const auto readAt = [&in](std::uint64_t offset, std::uint8_t* bytes, std::size_t size) {
    return AtomsReadAt(in.fd, offset, bytes, size);
  };
  std::vector<std::uint8_t> moov;
  if (!AtomsReadMovieBox(readAt, top, moov, error) || !ReplaceSampleEntry(moov, from, entry, error)) return false;

  // What follows the index (boxes without samples) moves with it; the samples before it stay where they are.
  const std::uint64_t tailOffset = moovOffset + moovSize;
  if (fileSize - tailOffset > kMaximumMovieBox) return AtomsFail(error, "too much follows the movie's index");
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(fileSize - tailOffset));
  if (!AtomsReadAt(in.fd, tailOffset, tail.data(), tail.size())) return AtomsFail(error, "the movie cannot be read");

  // Rewritten in place from the index on: nothing is written before the file is known to be sound.
  const std::uint64_t end = moovOffset + moov.size() + tail.size();
  if (!AtomsWriteAt(in.fd, moovOffset, moov.data(), moov.size()) ||
      !AtomsWriteAt(in.fd, moovOffset + moov.size(), tail.data(), tail.size()) || ::ftruncate(in.fd, off_t(end)) != 0 ||
      ::fsync(in.fd) != 0)
    return AtomsFail(error, "the movie's index cannot be written (" + std::string(std::strerror(errno)) + ")");
  return true;
}

}  // namespace QV::Foundation
