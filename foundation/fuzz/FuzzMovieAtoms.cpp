// Fuzz target: the movie boxes the movie writer reads back, on bytes in memory: the box reader, the rewrite
// of a track's sample description inside a 'moov' box, and the timed-metadata sample description and
// samples.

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
  return fuzzsupport::writeSeed(folder, "moov.bin", moov) &&
         fuzzsupport::writeSeed(folder, "mebx.bin", CMovieAtoms::MetadataSampleEntry(keys)) &&
         fuzzsupport::writeSeed(folder, "sample.bin", sample);
}
