// Copies of outside bytes into new files of the private temporary folder: a range, the whole device, a
// source that ends early (no file left), and two copies never sharing a file.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "app/media/TemporaryCopy.h"

namespace temporary_copy_testing {
namespace {

QByteArray contents(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TemporaryCopyTest, CopiesARangeOrEverythingIntoANewFileOfItsOwn) {
  QByteArray source(3 * 1024 * 1024 + 17, '\0');
  for (int i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7);
  QBuffer device(&source);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));

  const TemporaryCopy range = copyToTemporaryFile(device, 1000, 2 * 1024 * 1024 + 5, "Test", "mp4");
  ASSERT_TRUE(range.ok());
  EXPECT_NE(range.path.find("/DabworkTest-"), std::string::npos);
  EXPECT_EQ(range.path.substr(range.path.size() - 4), ".mp4");
  EXPECT_EQ(contents(range.path), source.mid(1000, 2 * 1024 * 1024 + 5));

  const TemporaryCopy whole = copyToTemporaryFile(device, 0, -1, "Test", "mp4");
  ASSERT_TRUE(whole.ok());
  EXPECT_NE(whole.path, range.path) << "each copy is a file of its own";
  EXPECT_EQ(contents(whole.path), source);
  QFile::remove(QString::fromStdString(range.path));
  QFile::remove(QString::fromStdString(whole.path));
}

TEST(TemporaryCopyTest, ASourceThatEndsEarlyLeavesNoFile) {
  QByteArray source(5000, 'x');
  QBuffer device(&source);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  const TemporaryCopy copy = copyToTemporaryFile(device, 4000, 2000, "Test", "mov");
  EXPECT_EQ(copy.failure, TemporaryCopy::Failure::NotCopied);
  EXPECT_TRUE(copy.path.empty());
  // Past the end altogether: nothing to seek to.
  EXPECT_FALSE(copyToTemporaryFile(device, 6000, 10, "Test", "mov").ok());
}

}  // namespace
}  // namespace temporary_copy_testing
