// FFmpeg's libraries opened on first use: every function of the table found, the table made once, and a
// process that has read or written no movie mapping none of them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/QVMovieLibraries.h"

namespace {

using QV::Foundation::MovieLibraries;

// Whether a library whose file name starts with prefix ("libavformat.so") is mapped into this process.
bool MovieLibrariesTestMapped(const std::string& prefix) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.rfind('/');
    if (slash != std::string::npos && line.compare(slash + 1, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

TEST(QVMovieLibrariesTests, EveryFunctionIsFoundOnceAndIsFFmpegsOwn) {
  const auto& functions = MovieLibraries();
#define QV_MOVIE_LIBRARY_FUNCTION(name) EXPECT_NE(functions.name, nullptr) << #name;
  QV_MOVIE_LIBRARY_FUNCTIONS(QV_MOVIE_LIBRARY_FUNCTION)
#undef QV_MOVIE_LIBRARY_FUNCTION
  EXPECT_EQ(&MovieLibraries(), &functions);
  EXPECT_TRUE(MovieLibrariesTestMapped("libavformat.so"));

  // A dictionary set and read back through the table.
  AVDictionary* dictionary = nullptr;
  ASSERT_GE(functions.av_dict_set(&dictionary, "title", "Harbour", 0), 0);
  const AVDictionaryEntry* entry = functions.av_dict_get(dictionary, "title", nullptr, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->value, "Harbour");
  functions.av_dict_free(&dictionary);
  EXPECT_EQ(dictionary, nullptr);
  EXPECT_STREQ(functions.avcodec_get_name(AV_CODEC_ID_H264), "h264");
}

// Run in a fresh start of this program that runs this test alone, so that no other test has read or written
// a movie before it.
TEST(QVMovieLibrariesTests, NoLibraryIsMappedBeforeTheFirstCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool before = false;
        for (const char* library : {"libavformat.so", "libavcodec.so", "libavutil.so", "libswscale.so",
                                    "libswresample.so"})
          before = before || MovieLibrariesTestMapped(library);
        MovieLibraries();
        std::exit(!before && MovieLibrariesTestMapped("libavformat.so") && MovieLibrariesTestMapped("libswscale.so")
                      ? 0
                      : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
