#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/media/ImageMetadata.h"
#include "app/media/tests/DngFixture.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/shell/PictureFileOpener.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

class PictureFileOpenerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }

  QString path(const QString& name) const { return m_folder.filePath(name); }

  // A 4 x 3 picture, red on the left half and blue on the right.
  QString writePicture(const QString& name) const {
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
    EXPECT_TRUE(image.save(path(name), "PNG"));
    return path(name);
  }

  QString writeBytes(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path(name);
  }

  QByteArray bytesOf(const QString& file) const {
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
  }

  QTemporaryDir m_folder;
};

TEST_F(PictureFileOpenerTest, KindsOfFilesAreToldApart) {
  const QString picture = writePicture("photo.png");
  // Without an extension the first bytes tell.
  const QString bare = writeBytes("photo", bytesOf(picture));
  const QString text = writeBytes("notes.txt", "just words");
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("Vase.dabwork"));
  const QString project = path("Vase.dabwork");
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder"));

  EXPECT_EQ(PictureFileOpener::kindOfFile(picture), OpenFileKind::Picture);
  EXPECT_EQ(PictureFileOpener::kindOfFile(bare), OpenFileKind::Picture);
  EXPECT_EQ(PictureFileOpener::kindOfFile(text), OpenFileKind::Unsupported);
  EXPECT_EQ(PictureFileOpener::kindOfFile(project), OpenFileKind::Project);
  // Movies by their extension, whatever their bytes.
  EXPECT_EQ(PictureFileOpener::kindOfFile(writeBytes("clip.mov", "not read yet")), OpenFileKind::Movie);
  EXPECT_EQ(PictureFileOpener::kindOfFile(writeBytes("clip.M4V", "not read yet")), OpenFileKind::Movie);
  EXPECT_EQ(PictureFileOpener::kindOfFile(writeBytes("clip.mp4", "not read yet")), OpenFileKind::Movie);
  EXPECT_EQ(PictureFileOpener::kindOfFile(path("folder")), OpenFileKind::Unsupported);
  EXPECT_EQ(PictureFileOpener::kindOfFile(path("gone.jpg")), OpenFileKind::Missing);
  EXPECT_EQ(PictureFileOpener::kindOfFile(QString()), OpenFileKind::Missing);
}

TEST_F(PictureFileOpenerTest, APictureIsReadWithItsName) {
  const OpenedPicture opened = PictureFileOpener::readPicture(writePicture("tiny.png"));
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.name, "tiny") << "the picture is named by its file without the extension";
  EXPECT_EQ(opened.image->size(), tk::Size(4.0, 3.0));
  const QImage pixels = opened.image->uprightPixels();
  EXPECT_EQ(QColor(pixels.pixel(0, 0)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(pixels.pixel(3, 2)), QColor(0, 0, 255));
}

TEST_F(PictureFileOpenerTest, OnlyAPictureReadFromACameraRawFileIsMarkedAsRaw) {
  const OpenedPicture png = PictureFileOpener::readPicture(writePicture("tiny.png"));
  ASSERT_TRUE(png.ok());
  EXPECT_FALSE(ImageMetadata::isRawFormat(*png.image));
  const std::vector<std::uint8_t> dng = dngfixture::makeDng(32, 24);
  ASSERT_FALSE(dng.empty());
  const OpenedPicture raw =
      PictureFileOpener::readPicture(writeBytes("field.dng", QByteArray(reinterpret_cast<const char*>(dng.data()), qsizetype(dng.size()))));
  ASSERT_TRUE(raw.ok());
  EXPECT_TRUE(ImageMetadata::isRawFormat(*raw.image));
}

TEST_F(PictureFileOpenerTest, FilesThatCannotBeReadGiveAnErrorNamingTheFile) {
  const QByteArray png = bytesOf(writePicture("whole.png"));
  struct Case {
    QString file;
    int code;
  };
  const Case cases[] = {
      {writeBytes("cut.png", png.left(png.size() / 2)), PictureFileOpener::kUnreadablePicture},
      {writeBytes("words.jpg", "not a picture at all"), PictureFileOpener::kUnreadablePicture},
      {writeBytes("empty.png", QByteArray()), PictureFileOpener::kUnreadablePicture},
      {writeBytes("notes.txt", "just words"), PictureFileOpener::kUnsupportedFile},
      // A movie that is none, and an empty one.
      {writeBytes("words.mov", "not a movie at all"), PictureFileOpener::kUnreadablePicture},
      {writeBytes("empty.mp4", QByteArray()), PictureFileOpener::kUnreadablePicture},
      {path("gone.png"), PictureFileOpener::kMissingFile},
  };
  for (const Case& c : cases) {
    const OpenedPicture opened = PictureFileOpener::readPicture(c.file);
    const std::string name = QFileInfo(c.file).fileName().toStdString();
    ASSERT_FALSE(opened.ok()) << name;
    EXPECT_EQ(opened.image, nullptr) << name;
    ASSERT_TRUE(opened.error.has_value()) << name;
    EXPECT_EQ(opened.error->domain, PictureFileOpener::kErrorDomain);
    EXPECT_EQ(opened.error->code, c.code) << name;
    EXPECT_NE(opened.error->localizedDescription.find(name), std::string::npos) << name;
    ASSERT_FALSE(opened.error->localizedFailureReason.empty()) << name;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(opened.error->localizedFailureReason.front()))) << name;
    EXPECT_EQ(opened.error->localizedFailureReason.back(), '.') << name;
  }
}

// What the user reads: one sentence or two in plain words, no line breaks, no path, no library's wording,
// and the cause where the system knows it.
TEST_F(PictureFileOpenerTest, ReasonsSpeakToTheUser) {
  const std::string movie = path("clip.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(movie, 64, 48, 6));
  const QByteArray movieBytes = bytesOf(QString::fromStdString(movie));
  const QByteArray png = bytesOf(writePicture("whole.png"));
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder.jpg"));
  QByteArray heic;
  {
    // An HEIF box header with its brand, and then nothing: a truncated phone picture.
    heic = QByteArray::fromHex("00000018667479706865696300000000686569636d696631");
    heic += QByteArray::fromHex("0000100070696e66");
  }
  struct Case {
    QString file;
    const char* says;  // a word the reason must hold (empty: any)
  };
  const Case cases[] = {
      {path("folder.jpg"), "folder"},
      {writeBytes("cut.heic", heic), ""},
      {writeBytes("cut.mov", movieBytes.left(movieBytes.size() / 3)), ""},
      {writeBytes("words.mov", "not a movie at all"), ""},
      {writeBytes("cut.png", png.left(png.size() / 2)), ""},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A file the user may not read (the superuser reads every file: then there is none).
  const QString locked = writePicture("locked.png");
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
  if (!QFileInfo(locked).isReadable()) all.push_back({locked, "permission denied"});
  for (const Case& c : all) {
    const OpenedPicture opened = PictureFileOpener::readPicture(c.file);
    const std::string name = QFileInfo(c.file).fileName().toStdString();
    ASSERT_TRUE(opened.error.has_value()) << name;
    const std::string& reason = opened.error->localizedFailureReason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << name << ": " << reason;
    EXPECT_EQ(reason.find(m_folder.path().toStdString()), std::string::npos) << name << " names its path: " << reason;
    EXPECT_EQ(reason.find(name), std::string::npos) << name << " is named twice: " << reason;
    EXPECT_EQ(reason.find('('), std::string::npos) << name << " carries a library's words: " << reason;
    if (*c.says) {
      EXPECT_NE(reason.find(c.says), std::string::npos) << name << ": " << reason;
    }
  }
}

TEST_F(PictureFileOpenerTest, AnAsyncReadAnswersOnTheMainQueue) {
  const QString file = writePicture("tiny.png");
  std::optional<OpenedPicture> result;
  PictureFileOpener::readPictureAsync(file, [&](OpenedPicture opened) {
    EXPECT_TRUE(tk::MainQueue::isMainThread());
    result = std::move(opened);
  });
  EXPECT_FALSE(result.has_value());  // never at once
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return result.has_value(); }, std::chrono::seconds(20)));
  EXPECT_TRUE(result->ok());
}

TEST_F(PictureFileOpenerTest, EachKindOfFileHasItsRoad) {
  using Action = PigmoraAppDelegate::OpenAction;
  EXPECT_EQ(PigmoraAppDelegate::openActionFor(OpenFileKind::Picture, false), Action::ReadPicture);
  EXPECT_EQ(PigmoraAppDelegate::openActionFor(OpenFileKind::Movie, false), Action::ReadPicture);
  EXPECT_EQ(PigmoraAppDelegate::openActionFor(OpenFileKind::Project, false), Action::ProjectsNotAvailable);
  EXPECT_EQ(PigmoraAppDelegate::openActionFor(OpenFileKind::Project, true), Action::OpenProject);
  EXPECT_EQ(PigmoraAppDelegate::openActionFor(OpenFileKind::Missing, true), Action::ReportMissing);
  EXPECT_EQ(PigmoraAppDelegate::openActionFor(OpenFileKind::Unsupported, true), Action::ReportUnsupported);
}

}  // namespace
