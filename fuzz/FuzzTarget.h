#pragma once

// What a fuzz target defines besides LLVMFuzzerTestOneInput: the writer of its seed corpus. Running a
// target with -write_seeds=FOLDER writes the seeds into the folder and exits (FuzzMain.cpp); the seeds
// are made by our own writers, so no sample files are kept in the tree. Keep them tiny (a few hundred
// bytes each): the fuzzer mutates them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes the seeds into folder (which exists); false when a seed could not be made or written.
bool WriteFuzzSeeds(const std::string& folder);

namespace fuzzsupport {

// Writes bytes to folder/name; false (and a line on standard error) when it cannot.
bool writeSeed(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace fuzzsupport
