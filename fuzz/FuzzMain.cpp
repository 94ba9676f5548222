#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "foundation/CLog.h"
#include "fuzz/FuzzTarget.h"

namespace fuzzsupport {

bool writeSeed(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (bytes.empty() || !out) {
    std::fprintf(stderr, "fuzz: could not write the seed %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace fuzzsupport

// Before libFuzzer reads its flags: -write_seeds=FOLDER writes the seed corpus and exits. The readers'
// log lines are silenced: the fuzzer's own output is what matters, and millions of lines would slow it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static const char prefix[] = "-write_seeds=";
  for (int i = 1; i < *argc; ++i) {
    const char* argument = (*argv)[i];
    if (std::strncmp(argument, prefix, sizeof prefix - 1) == 0) {
      std::exit(WriteFuzzSeeds(argument + sizeof prefix - 1) ? 0 : 1);
    }
  }
  QV::Foundation::CLog::SetSink([](std::string_view) {});
  return 0;
}
