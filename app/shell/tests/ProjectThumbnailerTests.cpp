// The thumbnailer that file managers run for projects, as they run it: the preview inside a project file
// (or a folder package of an earlier version) comes out as a PNG of the size asked for; a project without
// a preview, or a file that is no project, ends with a message and writes nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <string>

#include "app/shell/Document.h"
#include "app/shell/DocumentProjectCoder.h"
#include "app/shell/tests/DocumentTestSupport.h"
#include "foundation/CImage.h"
#include "testsupport/ChildProcess.h"

namespace ProjectThumbnailerTests {

using QV::Foundation::CImage;

// A flat picture of the colour.
CImage flat(std::uint32_t width, std::uint32_t height, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  CImage image(width, height, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = red, p[1] = green, p[2] = blue, p[3] = 255;
    }
  return image;
}

class ProjectThumbnailerTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

  // Runs the thumbnailer; its exit code (-1 when it did not run).
  int run(const QStringList& arguments, QString* errors = nullptr) {
    std::vector<std::string> texts;
    for (const QString& argument : arguments) texts.push_back(argument.toStdString());
    const QV::Testing::ProgramRun run = QV::Testing::RunProgram(DABWORK_THUMBNAILER_FILE, texts);
    if (!run.ended) return -1;
    if (errors) *errors = QString::fromStdString(run.errors);
    return run.exitCode;
  }

  // A project file whose preview is red (640 x 480) and whose thumbnail is green (512 x 384).
  QString project(const QString& name) {
    const QString path = m_folder.filePath(name);
    Document document(path.toStdString());
    document.project = dabwork::testing::sampleProject();
    document.previewImage = flat(640, 480, 220, 20, 20);
    document.previewThumbnailImage = flat(512, 384, 20, 200, 20);
    EXPECT_TRUE(document.save());
    return path;
  }

  QTemporaryDir m_folder;
};

TEST_F(ProjectThumbnailerTest, ThePreviewInsideComesOutAtTheSizeAskedFor) {
  const QString path = project("Harbour.dabwork");
  const QString out = m_folder.filePath("out.png");
  struct Row {
    QStringList size;
    QSize expected;
    bool green;  // from the thumbnail (else the preview)
  };
  const Row rows[] = {
      {{"-s", "128"}, QSize(128, 96), true},
      {{"-s", "256"}, QSize(256, 192), true},
      {{}, QSize(256, 192), true},
      {{"-s", "512"}, QSize(512, 384), true},
      {{"-s", "1024"}, QSize(640, 480), false},  // never enlarged
  };
  for (const Row& row : rows) {
    QFile::remove(out);
    QString errors;
    ASSERT_EQ(run(row.size + QStringList{path, out}, &errors), 0) << errors.toStdString();
    const QImage image(out);
    ASSERT_FALSE(image.isNull()) << row.size.join(' ').toStdString();
    EXPECT_EQ(image.size(), row.expected) << row.size.join(' ').toStdString();
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(middle.green() > middle.red(), row.green) << row.size.join(' ').toStdString();
  }
  // A file address is taken too.
  QFile::remove(out);
  EXPECT_EQ(run({QUrl::fromLocalFile(path).toString(), out}), 0);
  EXPECT_EQ(QImage(out).size(), QSize(256, 192));
}

TEST_F(ProjectThumbnailerTest, AFolderPackageOfAnEarlierVersionHasItsThumbnailToo) {
  const QString path = m_folder.filePath("Old.dabwork");
  ASSERT_TRUE(QDir(m_folder.path()).mkpath("Old.dabwork/QuickLook"));
  ASSERT_TRUE(QImage(300, 200, QImage::Format_RGB32).save(path + "/QuickLook/Thumbnail.jpg", "JPG"));
  const QString out = m_folder.filePath("out.png");
  EXPECT_EQ(run({"-s", "128", path, out}), 0);
  EXPECT_EQ(QImage(out).size(), QSize(128, 85));
}

TEST_F(ProjectThumbnailerTest, AProjectWithoutAPreviewOrAFileThatIsNoProjectWritesNothing) {
  // Saved without previews.
  const QString bare = m_folder.filePath("Bare.dabwork");
  Document document(bare.toStdString());
  document.project = dabwork::testing::sampleProject();
  ASSERT_TRUE(document.save());
  QFile junk(m_folder.filePath("Junk.dabwork"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(5000, '\x50'));
  junk.close();
  // A preview that is no picture.
  const QString damaged = project("Damaged.dabwork");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  const qsizetype at = bytes.indexOf(QByteArray("\xff\xd8\xff", 3));
  ASSERT_GT(at, 0);
  // Breaking the picture breaks its checksum: the container refuses it.
  bytes[at + 40] = bytes[at + 40] ^ 0x5a;
  file.seek(0);
  file.write(bytes);
  file.close();

  const struct {
    QString input;
    const char* says;
  } rows[] = {
      {bare, "has no QuickLook/Thumbnail.jpg"},
      {m_folder.filePath("Junk.dabwork"), "not a project file"},
      {m_folder.filePath("Missing.dabwork"), "cannot be opened"},
      {damaged, "checksum"},
  };
  const QString out = m_folder.filePath("out.png");
  for (const auto& row : rows) {
    QString errors;
    EXPECT_EQ(run({row.input, out}, &errors), 1) << row.input.toStdString();
    EXPECT_TRUE(errors.contains(QString::fromUtf8(row.says))) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(out)) << row.input.toStdString();
  }
  EXPECT_EQ(run({"-s", "0", bare, out}), 1);
  EXPECT_EQ(run({bare}), 1);
}

}  // namespace ProjectThumbnailerTests
