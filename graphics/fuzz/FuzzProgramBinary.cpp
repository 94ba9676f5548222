// Fuzz target: files of kept programs (CProgramBinaryFile::Decode), for the key they were kept for and for
// another; whatever is accepted must encode back to the same bytes.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "graphics/gl/CProgramBinaryFile.h"

using QV::Graphics::CProgramBinaryFile;
using QV::Graphics::sProgramBinary;
using QV::Graphics::sProgramKey;

namespace {

const sProgramKey kKey = sProgramKey::Of("vertex text", "fragment text", "driver");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const sProgramKey& key : {kKey, sProgramKey::Of("other", "texts", "driver")}) {
    sProgramBinary binary;
    std::string why;
    if (!CProgramBinaryFile::Decode(data, size, key, binary, why)) continue;
    const std::vector<std::uint8_t> again =
        CProgramBinaryFile::Encode(key, binary.format, binary.bytes.data(), binary.bytes.size());
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  }
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  std::vector<std::uint8_t> small(64);
  for (std::size_t i = 0; i < small.size(); ++i) small[i] = static_cast<std::uint8_t>(i * 29 + 3);
  const std::vector<std::uint8_t> kept = CProgramBinaryFile::Encode(kKey, 0x875f, small.data(), small.size());
  const std::vector<std::uint8_t> one = CProgramBinaryFile::Encode(kKey, 1, small.data(), 1);
  std::vector<std::uint8_t> cut(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2));
  return fuzzsupport::writeSeed(folder, "kept.program", kept) && fuzzsupport::writeSeed(folder, "one.program", one) &&
         fuzzsupport::writeSeed(folder, "cut.program", cut);
}
