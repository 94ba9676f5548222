#pragma once

// The boxes ("atoms") of QuickTime movie files that the movie writer makes itself, where the FFmpeg writer
// has no form for them: the timed-metadata sample format ('mebx': a table of keys in the track's sample
// description, and samples whose items name their key by its local id) and the rewrite of a track's sample
// description in a finished movie; and for the movie readers, where the FFmpeg reader does not hand it over,
// a track's sample description read from a movie's index (the key table of a timed-metadata track).
//
// Movie files are outside data: every box read here is checked against the bytes around it (a size past
// its container, smaller than its header, or beyond the limits is refused with an error text, never read
// past). A file is rewritten into a partial file beside it and moved over it only when complete, so the
// movie on disk is either the old one or the new one, never a mixture.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QV::Foundation {

// A four-character code as the box types and key spaces are written: the first character highest.
constexpr std::uint32_t FourCC(const char (&code)[5]) {
  return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
         (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// One item of a timed-metadata sample.
struct QVMetadataItem {
  // The well-known value types of QuickTime metadata.
  static constexpr std::uint32_t kUTF8 = 1;
  static constexpr std::uint32_t kBinary = 0;

  QVMetadataItem() = default;
  QVMetadataItem(std::string itemKey, std::string itemValue, std::uint32_t itemType = kUTF8)
      : key(std::move(itemKey)), value(std::move(itemValue)), dataType(itemType) {}

  // The key space (four characters), a slash and the key: "mdta/com.example.focus". A key without a
  // four-character key space before its first slash is in the "mdta" key space as it stands.
  std::string key;
  // The value's bytes, in the form dataType names.
  std::string value;
  std::uint32_t dataType = kUTF8;

  bool operator==(const QVMetadataItem& other) const = default;
};

// The keys of one timed-metadata track: each distinct key space, key and value type gets the next local id
// (from 1) at its first use; the track's sample description lists them.
class CTimedMetadataKeys {
public:
  // More keys than a track of a painted movie ever carries; a sample needing more is refused.
  static constexpr std::size_t kMaximumKeys = 4096;
  // Longer keys are refused.
  static constexpr std::size_t kMaximumKeyLength = 1024;

  struct sKey {
    std::uint32_t keySpace = FourCC("mdta");
    std::string key;
    std::uint32_t dataType = QVMetadataItem::kUTF8;
    bool operator==(const sKey& other) const = default;
  };

  // The key of an item split into its key space and key; false for an empty or too long key.
  static bool Split(const QVMetadataItem& item, sKey& key);
  // The local id of the item's key, added at its first use; 0 when the key is refused or the table full.
  std::uint32_t IdOf(const QVMetadataItem& item);
  // The keys in the order of their ids (id = index + 1).
  const std::vector<sKey>& Keys() const { return m_keys; }

private:
  std::vector<sKey> m_keys;
};

class CMovieAtoms {
public:
  // Larger moov boxes (the movie's whole index) are refused.
  static constexpr std::uint64_t kMaximumMovieBox = 256ull << 20;
  // Boxes nest no deeper than this in what is read here.
  static constexpr int kMaximumDepth = 16;

  // One box: its type, where it starts in the bytes read, its whole size and the size of its header.
  struct sBox {
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t header = 8;
    std::uint64_t PayloadOffset() const { return offset + header; }
    std::uint64_t PayloadSize() const { return size - header; }
  };

  // The boxes one after another in data[0, size): a size of 0 runs to the end, 1 is followed by a 64-bit
  // size. False, with the reason, when a box is smaller than its header or runs past the end.
  static bool ReadBoxes(const std::uint8_t* data, std::size_t size, std::vector<sBox>& boxes,
                        std::string* error = nullptr);

  // The bytes of one timed-metadata sample: for each item a box typed by the item's local key id holding
  // the value's bytes (their type is the key's, in the sample description). Keys are added to keys at their first use. False
  // when a key is refused or the sample would exceed 4 GiB; out is then untouched.
  static bool MetadataSample(const std::vector<QVMetadataItem>& items, CTimedMetadataKeys& keys,
                             std::vector<std::uint8_t>& out);
  // The items of a sample made by MetadataSample, their keys looked up in keys. False, with the reason,
  // for a malformed sample or an id not in keys; items is then untouched.
  static bool ReadMetadataSample(const std::uint8_t* data, std::size_t size, const CTimedMetadataKeys& keys,
                                 std::vector<QVMetadataItem>& items, std::string* error = nullptr);
  // The 'mebx' sample description listing keys (a 'keys' box of one box per local id with the key's
  // 'keyd' and 'dtyp' boxes).
  static std::vector<std::uint8_t> MetadataSampleEntry(const CTimedMetadataKeys& keys);
  // The keys of a 'mebx' sample description (the whole entry, header included). False, with the reason,
  // when it is malformed.
  static bool ReadMetadataSampleEntry(const std::uint8_t* data, std::size_t size, CTimedMetadataKeys& keys,
                                      std::string* error = nullptr);

  // The movie's index: the one 'moov' box (header included) among the top-level boxes of the movie file at
  // path or of the movie in data[0, size). False, with the reason, when a top-level box runs past the end,
  // the movie has not exactly one 'moov' box, or it is larger than kMaximumMovieBox.
  static bool ReadMovieBox(const std::string& path, std::vector<std::uint8_t>& moov, std::string* error = nullptr);
  static bool ReadMovieBox(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& moov,
                           std::string* error = nullptr);
  // The sample description (the whole entry) of the track whose header names trackId, in moov[0, size) (the
  // whole 'moov' box). False, with the reason, when moov is malformed on the way to it, holds no such track,
  // or the track has not exactly one description.
  static bool TrackSampleEntry(const std::uint8_t* moov, std::size_t size, std::uint32_t trackId,
                               std::vector<std::uint8_t>& entry, std::string* error = nullptr);

  // Replaces in moov (the whole 'moov' box) every sample description of type `from` in the tracks' sample
  // tables with entry, fixing the sizes of the boxes around it. False, with the reason and moov untouched,
  // when moov is malformed or holds no such description.
  static bool ReplaceSampleEntry(std::vector<std::uint8_t>& moov, std::uint32_t from,
                                 const std::vector<std::uint8_t>& entry, std::string* error = nullptr);
  // The same in the movie file at path, rewritten in place from its index on (the samples before it are not
  // copied): meant for a movie still being written, which nobody else has yet. The movie's one 'moov' box
  // must follow every 'mdat' box (so no sample moves). False, with the reason and the file untouched, when
  // the movie cannot be rewritten so; a write that fails on the way leaves the file unusable.
  static bool ReplaceSampleEntryInFile(const std::string& path, std::uint32_t from,
                                       const std::vector<std::uint8_t>& entry, std::string* error = nullptr);
};

}  // namespace QV::Foundation
