// What the user reads of a reader's failure: one sentence without the files' paths, without the libraries'
// own words, and the file named once, by its name, in the description.

#include <gtest/gtest.h>

#include <string>

#include "app/utilities/ErrorUtility.h"

namespace {

TEST(ErrorUtilityTest, ReadersReasonsBecomePlainSentences) {
  const std::string path = "/home/ana/Movies/clip.mov";
  struct Case {
    std::string reason;
    std::string plain;
  };
  const Case cases[] = {
      {"Could not read the frames of the movie \"/home/ana/Movies/clip.mov\": the movie's frames cannot be decoded "
       "(Invalid data found when processing input)",
       "The movie's frames cannot be decoded."},
      // A dropped movie is read from a copy of its own, whose path is not the file's.
      {"Could not read the movie \"/tmp/dabwork-1/drop-4f2.mov\": not a movie file (Invalid data found when "
       "processing input)",
       "It is damaged, or it is not a movie."},
      {"VideoAssetMetadata: no copy of \"/tmp/dabwork-1/painted.mov\" at \"/home/ana/Out.mov.partial\": the movie "
       "cannot be read: it is damaged, or it is not a movie (moov atom not found)",
       "The movie cannot be read: it is damaged, or it is not a movie."},
      {"the file is cut short (100 bytes of 200)\nsecond line", "The file is cut short second line."},
      {"cannot read /home/ana/Movies/clip.mov: permission denied", "Cannot read clip.mov: permission denied."},
      {"There is no such file.", "There is no such file."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorUtility::plainReason(path, c.reason), c.plain) << c.reason;
}

TEST(ErrorUtilityTest, AFileErrorNamesTheFileOnceByItsName) {
  const AppError error = ErrorUtility::fileError(
      "Dabwork.Movie", 1, "/home/ana/Movies/clip.mov", "cannot be played.",
      "Could not read the frames of the movie \"/home/ana/Movies/clip.mov\": a frame's pixels cannot be converted");
  EXPECT_EQ(error.domain, "Dabwork.Movie");
  EXPECT_EQ(error.code, 1);
  EXPECT_EQ(error.localizedDescription, "\u201Cclip.mov\u201D cannot be played.");
  EXPECT_EQ(error.localizedFailureReason, "A frame's pixels cannot be converted.");
}

}  // namespace
