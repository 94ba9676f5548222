// Programs kept on disk between runs: the file layout and its defensive reading, and devices that load a
// kept program instead of compiling it.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CProgramBinaryFile.h"
#include "graphics/gl/CProgramCache.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/tests/DeviceDrawKit.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::TestSupport::CDeviceDrawKit;
using QV::Graphics::TestSupport::kNearestClamp;
using QV::Graphics::TestSupport::MakeOpenGLDevice;
using QV::Math::CVector4;
using QV::Testing::PixelBuffer;
using QV::Testing::PixelsNear;
using QV::Testing::RGBA8;

// The file layout ----------------------------------------------------------------------------------------

const sProgramKey kKey = sProgramKey::Of("vertex", "fragment", "driver");
const std::vector<std::uint8_t> kBinary = {1, 2, 3, 4, 5, 6, 7, 8, 9};

std::vector<std::uint8_t> KeptFile() { return CProgramBinaryFile::Encode(kKey, 0x875f, kBinary.data(), kBinary.size()); }

TEST(CProgramBinaryFile, GivesBackWhatWasKept) {
  const std::vector<std::uint8_t> file = KeptFile();
  ASSERT_EQ(file.size(), CProgramBinaryFile::kHeaderSize + kBinary.size());
  sProgramBinary binary;
  std::string why;
  ASSERT_TRUE(CProgramBinaryFile::Decode(file.data(), file.size(), kKey, binary, why)) << why;
  EXPECT_EQ(binary.format, 0x875fu);
  EXPECT_EQ(binary.bytes, kBinary);
}

TEST(CProgramBinaryFile, RefusesAnythingElse) {
  struct sCase {
    const char* what;
    std::size_t size;              // bytes of the file given (npos: all)
    std::size_t flip;              // index of a byte to change (npos: none)
    sProgramKey key;               // the key asked for
    const char* why;
  };
  const std::size_t all = std::string::npos;
  const std::size_t header = CProgramBinaryFile::kHeaderSize;
  const sCase cases[] = {
      {"empty", 0, all, kKey, "shorter than its header"},
      {"half a header", header / 2, all, kKey, "shorter than its header"},
      {"another magic", all, 0, kKey, "not a kept program"},
      {"another layout", all, 8, kKey, "of another layout"},
      {"another key", all, all, sProgramKey::Of("vertex", "fragment", "another driver"), "another driver"},
      {"a key byte changed", all, 15, kKey, "another driver"},
      {"a binary cut short", header + 4, all, kKey, "wrong length"},
      {"a length changed", all, 32, kKey, "wrong length"},
      {"a binary byte changed", all, header + 3, kKey, "checksum"},
      {"a checksum byte changed", all, 40, kKey, "checksum"},
  };
  for (const sCase& c : cases) {
    std::vector<std::uint8_t> file = KeptFile();
    if (c.flip != all) file[c.flip] ^= 0x5a;
    if (c.size != all) file.resize(c.size);
    sProgramBinary binary{7, {42}};
    std::string why;
    EXPECT_FALSE(CProgramBinaryFile::Decode(file.data(), file.size(), c.key, binary, why)) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(binary.format, 7u) << c.what;
    EXPECT_EQ(binary.bytes, std::vector<std::uint8_t>{42}) << c.what;
  }
  // A longer file than its binary, and null data.
  std::vector<std::uint8_t> longer = KeptFile();
  longer.push_back(0);
  sProgramBinary binary;
  std::string why;
  EXPECT_FALSE(CProgramBinaryFile::Decode(longer.data(), longer.size(), kKey, binary, why));
  EXPECT_FALSE(CProgramBinaryFile::Decode(nullptr, 100, kKey, binary, why));
  // Nothing to keep: no bytes, or more than any program's binary.
  EXPECT_TRUE(CProgramBinaryFile::Encode(kKey, 1, kBinary.data(), 0).empty());
  EXPECT_TRUE(CProgramBinaryFile::Encode(kKey, 1, nullptr, 4).empty());
  EXPECT_TRUE(CProgramBinaryFile::Encode(kKey, 1, kBinary.data(), std::size_t(CProgramBinaryFile::kMaximumBinaryBytes) + 1)
                  .empty());
}

TEST(CProgramBinaryFile, EveryPartOfTheKeyCounts) {
  const sProgramKey keys[] = {
      kKey,
      sProgramKey::Of("vertex ", "fragment", "driver"),
      sProgramKey::Of("vertex", "fragment ", "driver"),
      sProgramKey::Of("vertex", "fragment", "driver 2"),
      sProgramKey::Of("vertexf", "ragment", "driver"),  // text moved from one stage to the other
      sProgramKey::Of("fragment", "vertex", "driver"),
  };
  for (std::size_t i = 0; i < std::size(keys); ++i)
    for (std::size_t j = i + 1; j < std::size(keys); ++j) EXPECT_NE(keys[i], keys[j]) << i << " " << j;
  EXPECT_EQ(kKey, sProgramKey::Of("vertex", "fragment", "driver"));
  const std::string hex = kKey.Hex();
  EXPECT_EQ(hex.size(), 32u);
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// Devices keeping their programs -------------------------------------------------------------------------

class CProgramCacheTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_folder = (std::filesystem::temp_directory_path() /
                ("program-cache-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
    std::filesystem::remove_all(m_folder);
    CProgramCache::Folder(m_folder);
  }
  void TearDown() override {
    CProgramCache::Folder("");
    ThreadDictionary(nullptr);
    std::filesystem::remove_all(m_folder);
    GLTest::TearDown();
  }

  // A pattern copied through the kit's texturing program by a device of its own; which program drew it.
  PixelBuffer CopyPattern(bool& fromBinary) {
    std::unique_ptr<CDevice> device = MakeOpenGLDevice();
    EXPECT_NE(device, nullptr);
    if (!device) return PixelBuffer();
    PixelBuffer result;
    {
      CDeviceDrawKit kit(*device);
      IShaderProgram* textured = kit.Textured();
      IVertexArrayObject* square = kit.UnitSquare();
      if (!textured || !square) return PixelBuffer();
      fromBinary = static_cast<CShaderProgram*>(textured)->FromBinary();
      const PixelBuffer pattern = PixelBuffer::Generate(5, 3, [](int x, int y) {
        return RGBA8{static_cast<std::uint8_t>(50 * x), static_cast<std::uint8_t>(80 * y), 9, 255};
      });
      ITexture2D* source = kit.Texture(pattern);
      ITexture2D* copy = kit.Texture(5, 3);
      kit.Pass(copy, CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
      device->Bind(0, source, kNearestClamp, ETextureUnitType::Fragment);
      textured->UniformMatrix4f("uModelViewProjection", device->FullScreenQuadModelViewProjectionMatrix());
      device->Draw(textured, square, EMode::TriangleStrip);
      result = kit.Read(copy);
    }
    return result;
  }

  std::vector<std::filesystem::path> KeptFiles() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error))
      if (entry.path().extension() == ".program") files.push_back(entry.path());
    return files;
  }

  // Whether this driver offers program binaries at all; the tests of kept programs need them.
  bool DriverKeepsPrograms() { return CShader::ProgramCacheForCurrentContext(m_folder) != nullptr; }

  std::string m_folder;
};

TEST_F(CProgramCacheTest, AProgramLoadedFromItsKeptBinaryDrawsAsTheCompiledOne) {
  if (!DriverKeepsPrograms()) GTEST_SKIP() << "the driver offers no program binaries (its shader cache is off)";
  bool fromBinary = true;
  const PixelBuffer compiled = CopyPattern(fromBinary);
  ASSERT_FALSE(compiled.Empty());
  EXPECT_FALSE(fromBinary);
  EXPECT_EQ(KeptFiles().size(), 1u);

  CLogCapture log;
  const PixelBuffer loaded = CopyPattern(fromBinary);
  EXPECT_TRUE(fromBinary);
  EXPECT_TRUE(PixelsNear(loaded, compiled));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(NoGLError());
}

// A kept program reaches the driver only when it is first drawn with: making it costs the driver nothing,
// and the uniforms set before then are the ones it draws with.
TEST_F(CProgramCacheTest, AKeptProgramIsLoadedAtItsFirstUseWithTheUniformsSetBefore) {
  if (!DriverKeepsPrograms()) GTEST_SKIP() << "the driver offers no program binaries (its shader cache is off)";
  bool fromBinary = true;
  const PixelBuffer compiled = CopyPattern(fromBinary);
  ASSERT_FALSE(compiled.Empty());

  CLogCapture log;
  std::unique_ptr<CDevice> device = MakeOpenGLDevice();
  ASSERT_NE(device, nullptr);
  PixelBuffer drawn;
  {
    CDeviceDrawKit kit(*device);
    auto* textured = static_cast<CShaderProgram*>(kit.Textured());
    IVertexArrayObject* square = kit.UnitSquare();
    ASSERT_NE(textured, nullptr);
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(textured->LoadPending());
    // Set while the binary waits: the matrix places the square over the whole target.
    textured->UniformMatrix4f("uModelViewProjection", device->FullScreenQuadModelViewProjectionMatrix());
    const PixelBuffer pattern = PixelBuffer::Generate(5, 3, [](int x, int y) {
      return RGBA8{static_cast<std::uint8_t>(50 * x), static_cast<std::uint8_t>(80 * y), 9, 255};
    });
    ITexture2D* source = kit.Texture(pattern);
    ITexture2D* copy = kit.Texture(5, 3);
    kit.Pass(copy, CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(textured->LoadPending()) << "nothing has drawn with it yet";
    device->Bind(0, source, kNearestClamp, ETextureUnitType::Fragment);
    device->Draw(textured, square, EMode::TriangleStrip);
    EXPECT_FALSE(textured->LoadPending());
    EXPECT_TRUE(textured->FromBinary());
    drawn = kit.Read(copy);
  }
  EXPECT_TRUE(PixelsNear(drawn, compiled));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(NoGLError());
}

TEST_F(CProgramCacheTest, AnUnusableKeptFileIsIgnoredWithOneLogLineAndReplaced) {
  if (!DriverKeepsPrograms()) GTEST_SKIP() << "the driver offers no program binaries (its shader cache is off)";
  bool fromBinary = true;
  const PixelBuffer compiled = CopyPattern(fromBinary);
  const std::vector<std::filesystem::path> files = KeptFiles();
  ASSERT_FALSE(files.empty());

  struct sDamage {
    const char* what;
    const char* logged;
  };
  for (const sDamage& damage : {sDamage{"garbage", "ignoring the kept program"},
                                sDamage{"a binary the driver does not know", "refuses the kept program"}}) {
    for (const auto& path : files) {
      std::ifstream in(path, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      if (std::string(damage.what) == "garbage") {
        for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] ^= 0xa5;
      } else {
        // A well-formed file for the right key whose binary is noise: only the driver can tell.
        sProgramBinary binary;
        std::string why;
        ASSERT_GE(bytes.size(), CProgramBinaryFile::kHeaderSize);
        const std::uint32_t format = std::uint32_t(bytes[28]) | std::uint32_t(bytes[29]) << 8 |
                                     std::uint32_t(bytes[30]) << 16 | std::uint32_t(bytes[31]) << 24;
        sProgramKey key;
        for (int i = 7; i >= 0; --i) key.high = key.high << 8 | bytes[std::size_t(12 + i)];
        for (int i = 7; i >= 0; --i) key.low = key.low << 8 | bytes[std::size_t(20 + i)];
        std::vector<std::uint8_t> noise(200);
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 37 + 11);
        bytes = CProgramBinaryFile::Encode(key, format, noise.data(), noise.size());
      }
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    {
      CLogCapture log;
      const PixelBuffer again = CopyPattern(fromBinary);
      EXPECT_FALSE(fromBinary) << damage.what;
      EXPECT_TRUE(PixelsNear(again, compiled)) << damage.what;
      // One line per damaged file, and nothing else.
      EXPECT_EQ(log.Count(damage.logged), int(files.size())) << damage.what;
      EXPECT_EQ(log.Lines().size(), files.size()) << damage.what;
    }
    // Compiled again, and kept again: the next device loads it.
    CopyPattern(fromBinary);
    EXPECT_TRUE(fromBinary) << damage.what;
  }
  EXPECT_TRUE(NoGLError());
}

// A write that fails half-way (the file-size cap, as a full disk would) keeps the binary stored before, and
// leaves nothing beside it.
TEST(CProgramCache, AStoreThatFailsKeepsTheFileBefore) {
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("program-cache-store-test-" + std::to_string(::getpid())))
                                 .string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const CProgramCache cache(folder, "driver");
  const sProgramKey key = cache.Key("vertex", "fragment");
  ASSERT_TRUE(cache.Store(key, 0x875f, kBinary));
  const std::vector<std::uint8_t> large(64 * 1024, 7);
  QV::Foundation::CLogCapture log;
  bool stored = true;
  {
    const QV::Testing::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.active());
    stored = cache.Store(key, 0x875f, large);
  }
  EXPECT_FALSE(stored);
  EXPECT_EQ(log.Count("cannot be written"), 1);
  sProgramBinary binary;
  ASSERT_TRUE(cache.Load(key, binary));
  EXPECT_EQ(binary.bytes, kBinary);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);
  std::filesystem::remove_all(folder);
}

// Binaries kept later are written on the cache's own thread, in the order given: each is there once the
// cache has drained, or once the cache is gone, whichever the owner does.
TEST(CProgramCache, BinariesKeptLaterAreWrittenByTheDrainOrTheEnd) {
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("program-cache-later-test-" + std::to_string(::getpid())))
                                 .string();
  for (const bool drained : {true, false}) {
    std::filesystem::remove_all(folder);
    const std::vector<std::uint8_t> other = {9, 8, 7};
    sProgramKey first, second;
    {
      const CProgramCache cache(folder, "driver");
      first = cache.Key("vertex", "fragment");
      second = cache.Key("vertex", "another fragment");
      cache.StoreLater(first, 0x875f, std::vector<std::uint8_t>(64 * 1024, 1));
      cache.StoreLater(second, 0x875f, other);
      // The same key again: the later binary is the one kept.
      cache.StoreLater(first, 0x875f, kBinary);
      if (drained) {
        cache.Drain();
        sProgramBinary binary;
        ASSERT_TRUE(cache.Load(first, binary)) << "drained";
        EXPECT_EQ(binary.bytes, kBinary);
      }
    }
    const CProgramCache cache(folder, "driver");
    sProgramBinary binary;
    ASSERT_TRUE(cache.Load(first, binary)) << (drained ? "drained" : "left to the end");
    EXPECT_EQ(binary.bytes, kBinary);
    ASSERT_TRUE(cache.Load(second, binary)) << (drained ? "drained" : "left to the end");
    EXPECT_EQ(binary.bytes, other);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(CProgramCacheTest, WithoutAFolderNothingIsKept) {
  CProgramCache::Folder("");
  bool fromBinary = true;
  EXPECT_FALSE(CopyPattern(fromBinary).Empty());
  EXPECT_FALSE(fromBinary);
  EXPECT_TRUE(KeptFiles().empty());
}

}  // namespace
}  // namespace QV::Graphics
