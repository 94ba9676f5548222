#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/CFile.h"
#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

namespace QV::Foundation {
namespace {

class CFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string base = QVFileUtility::temporaryDirectory();
    ASSERT_FALSE(base.empty());
    std::string pattern = base + "/CFileTest.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    const std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string folder;
};

TEST_F(CFileTest, RRR255WritesOpaqueGreyPixels) {
  const std::uint8_t r[] = {10, 200};
  ASSERT_TRUE(CFile::SaveRAsRRR255ToFile(Path("rrr.png"), 2, 1, false, r));
  CFile::sPNG png;
  ASSERT_TRUE(CFile::ReadPNG(Path("rrr.png"), png));
  EXPECT_EQ(png.width, 2u);
  EXPECT_EQ(png.height, 1u);
  EXPECT_EQ(png.channels, 4);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.bytes, (std::vector<std::uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));
}

TEST_F(CFileTest, RGBAFlagsAndTheCallersBuffer) {
  struct Case {
    const char* name;
    bool alpha255, bgra;
    std::vector<std::uint8_t> written;
  };
  const Case cases[] = {
      {"as is", false, false, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"bgra", false, true, {3, 2, 1, 4, 7, 6, 5, 8}},
      {"opaque", true, false, {1, 2, 3, 255, 5, 6, 7, 255}},
      {"both", true, true, {3, 2, 1, 255, 7, 6, 5, 255}},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> buffer{1, 2, 3, 4, 5, 6, 7, 8};
    const std::string path = Path("rgba" + std::to_string(index++) + ".png");
    ASSERT_TRUE(CFile::SaveRGBAToFile(path, 1, 2, c.alpha255, c.bgra, index % 2 == 0, buffer.data())) << c.name;
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8})) << c.name;
    CFile::sPNG png;
    ASSERT_TRUE(CFile::ReadPNG(path, png));
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.bytes, c.written) << c.name;
  }
}

TEST_F(CFileTest, HalfFloatConversions) {
  struct Case {
    float value;
    std::uint8_t byte;
    std::uint16_t sample;
  };
  const Case cases[] = {{0.5f, 128, 32768}, {1.0f, 255, 65535}, {7.0f, 255, 65535},
                        {-0.25f, 0, 0},     {0.0f, 0, 0},       {NAN, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CFile::HalfToByte(CHalf::FromFloat(c.value)), c.byte) << c.value;
    EXPECT_EQ(CFile::HalfToUShort(CHalf::FromFloat(c.value)), c.sample) << c.value;
  }
}

TEST_F(CFileTest, HalfFloatBuffers) {
  const std::uint16_t h = CHalf::FromFloat(0.5f);
  const std::uint16_t one = CHalf::FromFloat(1.0f);
  const std::uint16_t zero = CHalf::FromFloat(0.0f);
  const std::uint16_t rgba[] = {one, h, zero, h};
  ASSERT_TRUE(CFile::SaveRGBAAsUCharToFile(Path("bytes.png"), 1, 1, false, true, false, rgba));
  CFile::sPNG png;
  ASSERT_TRUE(CFile::ReadPNG(Path("bytes.png"), png));
  EXPECT_EQ(png.bytes, (std::vector<std::uint8_t>{0, 128, 255, 128}));

  ASSERT_TRUE(CFile::SaveRGBAToFile(Path("halves.png"), 1, 1, true, false, true, rgba));
  ASSERT_TRUE(CFile::ReadPNG(Path("halves.png"), png));
  EXPECT_EQ(png.bitDepth, 16);
  EXPECT_EQ(png.Sample(0, 0, 0), 65535u);
  EXPECT_EQ(png.Sample(0, 0, 1), 32768u);
  EXPECT_EQ(png.Sample(0, 0, 2), 0u);
  EXPECT_EQ(png.Sample(0, 0, 3), 65535u);  // alpha255: opaque

  const std::uint16_t r[] = {h, one, zero};
  ASSERT_TRUE(CFile::SaveRAsUCharToFile(Path("r.png"), 3, 1, false, r));
  ASSERT_TRUE(CFile::ReadPNG(Path("r.png"), png));
  EXPECT_EQ(png.channels, 1);
  EXPECT_EQ(png.bytes, (std::vector<std::uint8_t>{128, 255, 0}));
}

TEST_F(CFileTest, GreyFiles) {
  const std::uint8_t rgba[] = {9, 1, 1, 1, 99, 2, 2, 2};
  ASSERT_TRUE(CFile::SaveRGBAAsRToFile(Path("first.png"), 2, 1, false, rgba));
  CFile::sPNG png;
  ASSERT_TRUE(CFile::ReadPNG(Path("first.png"), png));
  EXPECT_EQ(png.channels, 1);
  EXPECT_EQ(png.bytes, (std::vector<std::uint8_t>{9, 99}));
  const std::uint8_t r[] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(CFile::SaveRToFile(Path("grey.png"), 3, 2, true, r));
  ASSERT_TRUE(CFile::ReadPNG(Path("grey.png"), png));
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(CFileTest, Images) {
  CImage image(3, 2, CImage::EFormat::RGBA8, 16);  // padded rows
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 3; ++x)
      for (int c = 0; c < 4; ++c) image.Row(y)[x * 4 + c] = static_cast<std::uint8_t>(y * 100 + x * 10 + c);
  ASSERT_TRUE(CFile::SaveImageToFile(Path("image.png"), image));
  CFile::sPNG png;
  ASSERT_TRUE(CFile::ReadPNG(Path("image.png"), png));
  EXPECT_EQ(png.Sample(2, 1, 3), 123u);
  EXPECT_EQ(png.Sample(1, 0, 0), 10u);

  CLogCapture log;
  EXPECT_FALSE(CFile::SaveImageToFile(Path("empty.png"), CImage()));
  EXPECT_EQ(::access(Path("empty.png").c_str(), F_OK), -1);
  EXPECT_EQ(log.Count("empty image"), 1);
}

TEST_F(CFileTest, EncodedBytesAreWhatTheFileFormsWrite) {
  const std::uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(CFile::SaveRGBAToFile(Path("flags.png"), 2, 1, true, true, true, rgba));
  const std::vector<std::uint8_t> encoded = CFile::EncodeRGBA(2, 1, true, true, true, rgba);
  const std::string written = Contents(Path("flags.png"));
  EXPECT_EQ(std::string(encoded.begin(), encoded.end()), written);

  CImage grey(2, 2, CImage::EFormat::Grey8, 8);
  grey.Row(1)[1] = 77;
  ASSERT_TRUE(CFile::SaveImageToFile(Path("grey.png"), grey));
  const std::vector<std::uint8_t> image = CFile::EncodeImage(grey);
  EXPECT_EQ(std::string(image.begin(), image.end()), Contents(Path("grey.png")));

  CLogCapture log;
  EXPECT_TRUE(CFile::EncodeRGBA(0, 1, false, false, false, rgba).empty());
  EXPECT_TRUE(CFile::EncodeRGBA(1, 1, false, false, false, nullptr).empty());
  EXPECT_TRUE(CFile::EncodeImage(CImage()).empty());
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(CFileTest, Compare) {
  const std::uint8_t a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::uint8_t b[] = {1, 2, 3, 4, 5, 6, 7, 9, 9, 10, 11, 12};
  ASSERT_TRUE(CFile::SaveRGBAToFile(Path("a.png"), 3, 1, false, false, false, a));
  ASSERT_TRUE(CFile::SaveRGBAToFile(Path("b.png"), 3, 1, false, false, false, b));
  ASSERT_TRUE(CFile::SaveRGBAToFile(Path("tall.png"), 1, 3, false, false, false, a));
  EXPECT_EQ(CFile::Compare(Path("a.png"), Path("a.png")), 0);
  EXPECT_EQ(CFile::Compare(Path("a.png"), Path("b.png")), 1);
  CLogCapture log;
  EXPECT_EQ(CFile::Compare(Path("a.png"), Path("tall.png")), -1);
  EXPECT_EQ(CFile::Compare(Path("a.png"), Path("missing.png")), -1);
  EXPECT_EQ(log.Lines().size(), 2u);
}

// A dump never replaces a file it did not write, but replaces its own.
TEST_F(CFileTest, NeverOverAFileThatIsNotOurs) {
  const std::string foreign = Path("foreign.png");
  std::ofstream(foreign) << "someone else's";
  const std::uint8_t r[] = {7};
  CLogCapture log;
  EXPECT_FALSE(CFile::SaveRToFile(foreign, 1, 1, false, r));
  EXPECT_EQ(Contents(foreign), "someone else's");
  EXPECT_EQ(log.Count("refusing to write over"), 1);

  ASSERT_EQ(::mkdir(Path("folder.png").c_str(), 0700), 0);
  EXPECT_FALSE(CFile::SaveRToFile(Path("folder.png"), 1, 1, false, r));
  ASSERT_EQ(::symlink(foreign.c_str(), Path("link.png").c_str()), 0);
  EXPECT_FALSE(CFile::SaveRToFile(Path("link.png"), 1, 1, false, r));
  EXPECT_EQ(Contents(foreign), "someone else's");

  const std::string ours = Path("ours.png");
  ASSERT_TRUE(CFile::SaveRToFile(ours, 1, 1, false, r));
  const std::uint8_t r2[] = {8};
  ASSERT_TRUE(CFile::SaveRToFile(ours, 1, 1, false, r2));
  CFile::sPNG png;
  ASSERT_TRUE(CFile::ReadPNG(ours, png));
  EXPECT_EQ(png.bytes, (std::vector<std::uint8_t>{8}));

  // No temporary files are left beside the dumps.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(CFileTest, PlainNamesGoToThePrivateTemporaryFolder) {
  const std::string name = "CFileTest-" + std::to_string(::getpid()) + ".png";
  const std::string path = CFile::DumpPath(name);
  EXPECT_EQ(path, QVFileUtility::temporaryDirectory() + "/" + name);
  const std::uint8_t r[] = {1, 2};
  ASSERT_TRUE(CFile::SaveRToFile(name, 2, 1, false, r));
  CFile::sPNG png;
  ASSERT_TRUE(CFile::ReadPNG(path, png));
  EXPECT_EQ(png.width, 2u);
  EXPECT_EQ(::unlink(path.c_str()), 0);
  EXPECT_EQ(CFile::DumpPath(Path("x.png")), Path("x.png"));
  CLogCapture log;
  EXPECT_EQ(CFile::DumpPath(""), "");
}

TEST_F(CFileTest, BadArgumentsAreRefused) {
  const std::uint8_t r[] = {1, 2, 3, 4};
  struct Case {
    const char* name;
    std::string path;
    int width, height;
    const std::uint8_t* buffer;
  };
  const Case cases[] = {{"no buffer", Path("n.png"), 1, 1, nullptr},
                        {"zero width", Path("w.png"), 0, 1, r},
                        {"negative height", Path("h.png"), 1, -2, r},
                        {"too wide", Path("t.png"), 70000, 1, r},
                        {"no path", "", 1, 1, r}};
  CLogCapture log;
  for (const Case& c : cases) {
    EXPECT_FALSE(CFile::SaveRGBAToFile(c.path, c.width, c.height, false, false, false, c.buffer)) << c.name;
    EXPECT_FALSE(CFile::SaveRToFile(c.path, c.width, c.height, false, c.buffer)) << c.name;
    EXPECT_FALSE(CFile::SaveRAsRRR255ToFile(c.path, c.width, c.height, false, c.buffer)) << c.name;
    EXPECT_FALSE(CFile::SaveRGBAAsRToFile(c.path, c.width, c.height, false, c.buffer)) << c.name;
  }
  EXPECT_FALSE(CFile::SaveRGBAAsUCharToFile(Path("u.png"), 1, 1, false, false, false, nullptr));
  EXPECT_FALSE(
      CFile::SaveRGBAToFile(Path("u.png"), 1, 1, false, false, false, static_cast<const std::uint16_t*>(nullptr)));
  EXPECT_FALSE(CFile::SaveRAsUCharToFile(Path("u.png"), 1, 1, false, nullptr));
  EXPECT_EQ(log.Count("refused"), 23);
  CFile::sPNG png;
  std::ofstream(Path("junk.png")) << "not a picture";
  EXPECT_FALSE(CFile::ReadPNG(Path("junk.png"), png));
  EXPECT_EQ(png.width, 0u);
  EXPECT_EQ(log.Count("is not a readable PNG file: Not a PNG file"), 1);
}

}  // namespace
}  // namespace QV::Foundation
