// Fuzz target: the movie boxes the movie writer and the movie readers read, on bytes in memory: the box
// reader, the rewrite of a track's sample description inside a 'moov' box, the movie's index found among its
// top-level boxes, a track's sample description found in the index, and the timed-metadata sample
// description and samples.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CMovieAtoms.h"
#include "fuzz/FuzzTarget.h"

using QV::Foundation::CMovieAtoms;
using QV::Foundation::CTimedMetadataKeys;
using QV::Foundation::FourCC;
using QV::Foundation::QVMetadataItem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<CMovieAtoms::sBox> boxes;
  if (CMovieAtoms::ReadBoxes(data, size, boxes)) {
    // What is answered lies inside the bytes.
    for (const CMovieAtoms::sBox& box : boxes)
      if (box.size < box.header || box.offset + box.size > size) __builtin_trap();
  }
  CTimedMetadataKeys keys;
  keys.IdOf({"com.example.focus", ""});
  const std::vector<std::uint8_t> entry = CMovieAtoms::MetadataSampleEntry(keys);
  std::vector<std::uint8_t> moov(data, data + size);
  if (CMovieAtoms::ReplaceSampleEntry(moov, FourCC("gpmd"), entry)) {
    // The rewritten box reads back as one whole 'moov' box.
    if (!CMovieAtoms::ReadBoxes(moov.data(), moov.size(), boxes) || boxes.size() != 1) __builtin_trap();
  }
  CTimedMetadataKeys read;
  if (CMovieAtoms::ReadMetadataSampleEntry(data, size, read)) {
    std::vector<QVMetadataItem> items;
    CMovieAtoms::ReadMetadataSample(data, size, read, items);
  }
  std::vector<QVMetadataItem> items;
  CMovieAtoms::ReadMetadataSample(data, size, keys, items);

  // As a movie file: its index, the description of its track 1 and the key table in it.
  std::vector<std::uint8_t> index, trackEntry;
  if (CMovieAtoms::ReadMovieBox(data, size, index)) {
    if (index.size() > size) __builtin_trap();
    if (CMovieAtoms::TrackSampleEntry(index.data(), index.size(), 1, trackEntry)) {
      if (trackEntry.size() > index.size()) __builtin_trap();
      CTimedMetadataKeys trackKeys;
      CMovieAtoms::ReadMetadataSampleEntry(trackEntry.data(), trackEntry.size(), trackKeys);
    }
  }
  // As an index.
  if (CMovieAtoms::TrackSampleEntry(data, size, 1, trackEntry) && trackEntry.size() > size) __builtin_trap();
  return 0;
}

namespace {

void FuzzAtomsPut32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

std::vector<std::uint8_t> FuzzAtomsBox(const char (&type)[5], const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> out;
  FuzzAtomsPut32(out, std::uint32_t(payload.size() + 8));
  FuzzAtomsPut32(out, FourCC(type));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace

bool WriteFuzzSeeds(const std::string& folder) {
  // The smallest moov holding a track whose one sample description is a data entry.
  std::vector<std::uint8_t> stsd = {0, 0, 0, 0, 0, 0, 0, 1};
  const auto gpmd = FuzzAtomsBox("gpmd", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
  stsd.insert(stsd.end(), gpmd.begin(), gpmd.end());
  const auto moov =
      FuzzAtomsBox("moov", FuzzAtomsBox("trak", FuzzAtomsBox("mdia", FuzzAtomsBox("minf", FuzzAtomsBox("stbl", FuzzAtomsBox("stsd", stsd))))));
  CTimedMetadataKeys keys;
  std::vector<std::uint8_t> sample;
  if (!CMovieAtoms::MetadataSample({{"com.example.focus", "3"}, {"udta/face", std::string("\0\1", 2), 0}}, keys, sample))
    return false;
  // A movie file whose track 1 (in its header after version, flags and two times) is described by the key
  // table of that sample.
  std::vector<std::uint8_t> tkhd(84, 0);
  tkhd[15] = 1;
  std::vector<std::uint8_t> mebxStsd = {0, 0, 0, 0, 0, 0, 0, 1};
  const auto mebx = CMovieAtoms::MetadataSampleEntry(keys);
  mebxStsd.insert(mebxStsd.end(), mebx.begin(), mebx.end());
  std::vector<std::uint8_t> track = FuzzAtomsBox("tkhd", tkhd);
  const auto mdia = FuzzAtomsBox("mdia", FuzzAtomsBox("minf", FuzzAtomsBox("stbl", FuzzAtomsBox("stsd", mebxStsd))));
  track.insert(track.end(), mdia.begin(), mdia.end());
  std::vector<std::uint8_t> movie = FuzzAtomsBox("ftyp", {'q', 't', ' ', ' '});
  for (const auto& box : {FuzzAtomsBox("mdat", sample), FuzzAtomsBox("moov", FuzzAtomsBox("trak", track))})
    movie.insert(movie.end(), box.begin(), box.end());
  return fuzzsupport::writeSeed(folder, "moov.bin", moov) && fuzzsupport::writeSeed(folder, "movie.mov", movie) &&
         fuzzsupport::writeSeed(folder, "mebx.bin", CMovieAtoms::MetadataSampleEntry(keys)) &&
         fuzzsupport::writeSeed(folder, "sample.bin", sample);
}
