// Scratch-file blocks: mapping, the registry of mapped blocks, file life, and the image copy.

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <filesystem>

#include "app/utilities/MemoryMappedData.h"
#include "app/utilities/tests/UtilitiesTest.h"

namespace {

using dabwork::testing::UtilitiesTest;

class MemoryMappedDataTest : public UtilitiesTest {};

TEST_F(MemoryMappedDataTest, MapTwiceAnswersTheSameRegisteredBlockUntilUnmapped) {
  auto data = MemoryMappedData::memoryMappedDataWithSize(4096);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->mappedData(), nullptr);
  EXPECT_EQ(data->mappedDataSize(), 0u);
  void* first = data->map();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(data->map(), first);
  EXPECT_EQ(data->mappedDataSize(), 4096u);
  EXPECT_EQ(MemoryMappedData::cachedMemoryMappedDataForData(first), data);
  std::memset(first, 0xAB, 4096);
  data->unmap();
  EXPECT_EQ(MemoryMappedData::cachedMemoryMappedDataForData(first), nullptr);
  EXPECT_EQ(data->mappedData(), nullptr);
  EXPECT_EQ(data->mappedDataSize(), 0u);
  // What was written stays in the file and comes back on the next mapping.
  auto* again = static_cast<const unsigned char*>(data->map());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[0], 0xAB);
  EXPECT_EQ(again[4095], 0xAB);
  data->unmap();
}

TEST_F(MemoryMappedDataTest, TheScratchFileIsPrivateUniqueAndDeletedWithItsObject) {
  auto a = MemoryMappedData::memoryMappedDataWithSize(100);
  auto b = MemoryMappedData::memoryMappedDataWithSize(200);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->dataPath(), b->dataPath());
  EXPECT_EQ(std::filesystem::file_size(a->dataPath()), 100u);
  EXPECT_EQ(std::filesystem::file_size(b->dataPath()), 200u);
  EXPECT_EQ((std::filesystem::status(std::filesystem::path(a->dataPath()).parent_path()).permissions() &
             std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  const std::string path = a->dataPath();
  a.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(b->dataPath()));
}

TEST_F(MemoryMappedDataTest, AMappedBlockKeepsItsOwnerAliveUntilItIsGivenBack) {
  auto data = MemoryMappedData::memoryMappedDataWithSize(64);
  ASSERT_TRUE(data);
  void* block = data->map();
  ASSERT_NE(block, nullptr);
  const std::string path = data->dataPath();
  const std::size_t before = MemoryMappedData::registeredCount();
  data.reset();
  EXPECT_TRUE(std::filesystem::exists(path));
  auto owner = MemoryMappedData::cachedMemoryMappedDataForData(block);
  ASSERT_TRUE(owner);
  owner.reset();
  MemoryMappedData::cachedMemoryMappedDataForData(block)->unmap();
  EXPECT_EQ(MemoryMappedData::registeredCount(), before - 1);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MemoryMappedDataTest, ASizeBeyondThirtyTwoBitsIsKept) {
  // A sparse file: no disk space is used for the unwritten block.
  const std::uint64_t size = (std::uint64_t(1) << 32) + 8;
  auto data = MemoryMappedData::memoryMappedDataWithSize(size);
  if (!data) GTEST_SKIP() << "the temporary folder cannot hold a sparse file of 4 GiB";
  EXPECT_EQ(std::filesystem::file_size(data->dataPath()), size);
  auto* block = static_cast<unsigned char*>(data->map());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(data->mappedDataSize(), size);
  block[size - 1] = 7;
  EXPECT_EQ(block[size - 1], 7);
  data->unmap();
}

TEST_F(MemoryMappedDataTest, BadRequestsAnswerNothing) {
  EXPECT_FALSE(MemoryMappedData::memoryMappedDataWithSize(0));
  EXPECT_FALSE(MemoryMappedData::cachedMemoryMappedDataForData(nullptr));
  int local = 0;
  EXPECT_FALSE(MemoryMappedData::cachedMemoryMappedDataForData(&local));
}

struct sImageCase {
  QImage::Format format;
  int width;
  int paddedRowBytes;  // 0 for packed rows
  bool bgra;
};

class MemoryMappedImageTest : public UtilitiesTest, public ::testing::WithParamInterface<sImageCase> {};

TEST_P(MemoryMappedImageTest, RecordsTheGeometryAndCopiesThePixels) {
  const sImageCase c = GetParam();
  const int height = 3;
  std::vector<uchar> storage;
  QImage source;
  if (c.paddedRowBytes > 0) {
    storage.assign(std::size_t(c.paddedRowBytes) * height, 0);
    source = QImage(storage.data(), c.width, height, c.paddedRowBytes, c.format);
  } else {
    source = QImage(c.width, height, c.format);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < c.width; ++x) source.setPixel(x, y, qRgba(10 * x, 20 * y, 30, 255));
  auto image = MemoryMappedImage::memoryMappedImageWithImage(tk::Image(source));
  ASSERT_TRUE(image);
  const int rowPixels = c.paddedRowBytes > 0 ? c.paddedRowBytes / 4 : c.width;
  EXPECT_EQ(image->imageWidth(), double(rowPixels));
  EXPECT_EQ(image->imageSubWidth(), double(c.width));
  EXPECT_EQ(image->imageHeight(), double(height));
  EXPECT_EQ(image->imageSubHeight(), double(height));
  EXPECT_EQ(image->imageBGRA(), c.bgra);
  const auto* bytes = static_cast<const uchar*>(image->map());
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(image->map(), bytes);
  EXPECT_EQ(image->mappedImageSize(), std::uint64_t(rowPixels) * height * 4);
  EXPECT_EQ(std::memcmp(bytes + std::size_t(rowPixels) * 4 * 2, source.constScanLine(2), std::size_t(c.width) * 4), 0);
  tk::ImagePtr shown = MemoryMappedImage::imageFromMemoryMappedImage(image);
  ASSERT_TRUE(shown);
  image->unmap();
  // The shown image keeps a mapping of its own.
  EXPECT_EQ(shown->pixels().pixel(c.width - 1, 2), source.pixel(c.width - 1, 2));
  const std::string path = image->imagePath();
  image.reset();
  EXPECT_EQ(shown->pixels().pixel(1, 1), source.pixel(1, 1));
  EXPECT_TRUE(std::filesystem::exists(path));
  shown.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(MemoryMappedLayouts, MemoryMappedImageTest,
                         ::testing::Values(sImageCase{QImage::Format_ARGB32, 5, 0, true},
                                           sImageCase{QImage::Format_RGB32, 5, 0, true},
                                           sImageCase{QImage::Format_RGBA8888, 5, 0, false},
                                           sImageCase{QImage::Format_RGBA8888, 5, 32, false},
                                           sImageCase{QImage::Format_ARGB32, 3, 24, true}));

TEST_F(MemoryMappedDataTest, AnEmptyImageIsRefused) {
  EXPECT_FALSE(MemoryMappedImage::memoryMappedImageWithImage(tk::Image(QImage())));
}

}  // namespace
