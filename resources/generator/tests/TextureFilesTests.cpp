#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "resources/generator/TextureFiles.h"
#include "resources/generator/TextureSynthesis.h"

extern char** environ;

namespace QV::Resources {
namespace {

using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// Runs the generator program with the arguments (its diagnostics silenced); its exit status, -1 when it
// did not exit normally.
int RunGenerator(const std::vector<std::string>& arguments) {
  std::vector<std::string> strings = {DABWORK_TEXTURE_GENERATOR};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& string : strings) argv.push_back(string.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class TextureFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "TextureFilesTest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::filesystem::path m_folder;
};

// The program creates the folder and writes every texture into it: a PNG of the texture's size, grey for
// one-channel textures and RGBA for the others, and nothing else.
TEST_F(TextureFilesTest, TheProgramWritesEveryTexture) {
  const std::filesystem::path folder = m_folder / "resources" / "textures";
  ASSERT_EQ(RunGenerator({folder.string()}), 0);
  for (const sTextureRecipe& recipe : TextureRecipes()) {
    SCOPED_TRACE(std::string(recipe.fileName));
    const std::vector<std::uint8_t> bytes = ReadFile(folder / recipe.fileName);
    ASSERT_GT(bytes.size(), 33u);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    ASSERT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    const CImage image = recipe.make();
    EXPECT_EQ(BigEndian32(&bytes[16]), image.Width());
    EXPECT_EQ(BigEndian32(&bytes[20]), image.Height());
    EXPECT_EQ(bytes[24], 8);                                                 // bits per sample
    EXPECT_EQ(bytes[25], image.Format() == CImage::EFormat::Grey8 ? 0 : 6);  // grey or RGBA
  }
  EXPECT_EQ(std::size_t(std::distance(std::filesystem::directory_iterator(folder), {})), TextureRecipes().size());
}

TEST_F(TextureFilesTest, TwoRunsWriteTheSameBytes) {
  ASSERT_EQ(RunGenerator({(m_folder / "first").string()}), 0);
  ASSERT_EQ(RunGenerator({(m_folder / "second").string()}), 0);
  for (const sTextureRecipe& recipe : TextureRecipes()) {
    const auto first = ReadFile(m_folder / "first" / recipe.fileName);
    EXPECT_FALSE(first.empty()) << recipe.fileName;
    EXPECT_EQ(first, ReadFile(m_folder / "second" / recipe.fileName)) << recipe.fileName;
  }
}

TEST_F(TextureFilesTest, TheProgramFailsOnBadArguments) {
  EXPECT_EQ(RunGenerator({}), 2);
  EXPECT_EQ(RunGenerator({"one", "two"}), 2);
  // A file where the folder should be.
  const std::filesystem::path file = m_folder / "file";
  std::ofstream(file) << "x";
  EXPECT_EQ(RunGenerator({file.string()}), 1);
  EXPECT_EQ(RunGenerator({(file / "below").string()}), 1);
}

TEST_F(TextureFilesTest, RefusesWhatItCannotWrite) {
  CLogCapture log;
  EXPECT_FALSE(WriteTextures(""));
  EXPECT_EQ(log.Count("WriteTextures"), 1);
  EXPECT_FALSE(SaveTexture((m_folder / "empty.png").string(), CImage()));
  EXPECT_FALSE(SaveTexture((m_folder / "padded.png").string(), CImage(4, 4, CImage::EFormat::Grey8, 8)));
  EXPECT_EQ(log.Count("SaveTexture"), 2);
  EXPECT_FALSE(SaveTexture((m_folder / "missing" / "grey.png").string(), CImage(4, 4, CImage::EFormat::Grey8)));
  EXPECT_EQ(log.Count("SaveGrayPNG"), 1);
  EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

TEST_F(TextureFilesTest, WritesInProcessToo) {
  ASSERT_TRUE(WriteTextures(m_folder.string()));
  for (const sTextureRecipe& recipe : TextureRecipes())
    EXPECT_TRUE(std::filesystem::is_regular_file(m_folder / recipe.fileName)) << recipe.fileName;
}

}  // namespace
}  // namespace QV::Resources
