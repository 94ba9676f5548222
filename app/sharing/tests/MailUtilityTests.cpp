#include "app/sharing/MailUtility.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <memory>
#include <string>
#include <vector>

#include "app/sharing/MailLauncher.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace mail_utility_testing {
namespace {

// Writes down every message it is handed; can be told that mail cannot be sent.
class RecordingMailLauncher : public MailLauncher {
public:
  bool canSendMail() const override { return available; }
  bool send(const MailMessage& message) override {
    sent.push_back(message);
    return true;
  }
  bool available = true;
  std::vector<MailMessage> sent;
};

class MailUtilityTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    MailUtility::resetForTesting();
    launcher = std::make_shared<RecordingMailLauncher>();
    previous = MailLauncher::setShared(launcher);
  }
  void TearDown() override {
    MailLauncher::setShared(previous);
    MailUtility::resetForTesting();
    ToolkitTest::TearDown();
  }

  static tk::ImagePtr image(int width, int height, Qt::GlobalColor color) {
    QImage pixels(width, height, QImage::Format_RGB32);
    pixels.fill(color);
    return tk::Image::make(pixels);
  }
  // The file names of the attachments of the one message sent.
  std::vector<std::string> attachedNames() const {
    std::vector<std::string> names;
    if (launcher->sent.size() != 1) return names;
    for (const std::string& path : launcher->sent.front().attachments)
      names.push_back(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    return names;
  }

  std::shared_ptr<RecordingMailLauncher> launcher;
  std::shared_ptr<MailLauncher> previous;
};

TEST_F(MailUtilityTest, CachedNamesFollowTheImagesTheyPrecedeAndATrailingNameIsDropped) {
  MailUtility::beginCachingImagesAndFilenames();
  MailUtility::addCachedFilename("a");
  MailUtility::addCachedFilename("b");
  MailUtility::addCachedImage(image(8, 6, Qt::red));
  MailUtility::addCachedFilename("c");
  MailUtility::addCachedImage(image(4, 4, Qt::blue));
  MailUtility::addCachedFilename("d");
  EXPECT_EQ(MailUtility::cachedFilenames(), (std::vector<std::string>{"b", "c", "d"})) << "a is replaced by b";
  EXPECT_TRUE(MailUtility::lastAddedWasFilename());
  MailUtility::mailCachedImages();

  EXPECT_EQ(attachedNames(), (std::vector<std::string>{"b.png", "c.png"}));
  EXPECT_FALSE(MailUtility::isCachingImages());
  EXPECT_FALSE(MailUtility::isCachingFilenames());
}

TEST_F(MailUtilityTest, AttachmentsAreThePicturesAsPngFiles) {
  MailUtility::mailImages({image(8, 6, Qt::red), image(4, 5, Qt::blue)}, {"first", "second"});
  ASSERT_EQ(launcher->sent.size(), 1u);
  const MailMessage& message = launcher->sent.front();
  EXPECT_TRUE(message.subject.empty());
  EXPECT_TRUE(message.body.empty());
  ASSERT_EQ(message.attachments.size(), 2u);
  QImageReader first(QString::fromStdString(message.attachments[0]));
  EXPECT_EQ(first.format(), "png");
  const QImage pixels = first.read();
  EXPECT_EQ(pixels.size(), QSize(8, 6));
  EXPECT_EQ(pixels.pixelColor(3, 3), QColor(Qt::red));
  EXPECT_EQ(QImageReader(QString::fromStdString(message.attachments[1])).size(), QSize(4, 5));
}

TEST_F(MailUtilityTest, ImagesMailedWithoutNamesAreNumbered) {
  MailUtility::mailImages({image(2, 2, Qt::red), image(2, 2, Qt::green), image(2, 2, Qt::blue)});
  EXPECT_EQ(attachedNames(), (std::vector<std::string>{"1.png", "2.png", "3.png"}));
}

TEST_F(MailUtilityTest, ACacheWithoutNamesMailsNumberedImages) {
  MailUtility::beginCachingImages();
  MailUtility::addCachedFilename("ignored");
  MailUtility::addCachedImage(image(2, 2, Qt::red));
  MailUtility::addCachedImage(image(2, 2, Qt::green));
  MailUtility::mailCachedImages();
  EXPECT_EQ(attachedNames(), (std::vector<std::string>{"1.png", "2.png"}));
}

TEST_F(MailUtilityTest, MissingAndUnsafeNamesFallBackToTheImageNumber) {
  MailUtility::mailImages({image(2, 2, Qt::red), image(2, 2, Qt::green), image(2, 2, Qt::blue),
                           image(2, 2, Qt::gray)},
                          {"../escape", "", ".hidden"});
  EXPECT_EQ(attachedNames(), (std::vector<std::string>{"1.png", "2.png", "3.png", "4.png"}));
  for (const std::string& path : launcher->sent.front().attachments)
    EXPECT_EQ(path.find(".."), std::string::npos) << path;

  EXPECT_EQ(MailUtility::attachmentNames(3, {"x"}), (std::vector<std::string>{"x.png", "2.png", "3.png"}));
  EXPECT_TRUE(MailUtility::isUsableFilename("Lake at dusk"));
  EXPECT_FALSE(MailUtility::isUsableFilename("a/b"));
}

TEST_F(MailUtilityTest, TwoAttachmentsOfTheSameNameAreKeptApart) {
  MailUtility::mailImages({image(3, 3, Qt::red), image(5, 5, Qt::blue)}, {"same", "same"});
  ASSERT_EQ(launcher->sent.size(), 1u);
  const std::vector<std::string>& paths = launcher->sent.front().attachments;
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_NE(paths[0], paths[1]);
  EXPECT_EQ(attachedNames(), (std::vector<std::string>{"same.png", "same.png"}));
  EXPECT_EQ(QImageReader(QString::fromStdString(paths[0])).size(), QSize(3, 3));
  EXPECT_EQ(QImageReader(QString::fromStdString(paths[1])).size(), QSize(5, 5));
}

TEST_F(MailUtilityTest, NothingHappensWhenMailCannotBeSent) {
  launcher->available = false;
  MailUtility::beginCachingImagesAndFilenames();
  MailUtility::addCachedImage(image(2, 2, Qt::red));
  MailUtility::mailCachedImages();
  MailUtility::mailImages({image(2, 2, Qt::red)});
  EXPECT_TRUE(launcher->sent.empty());
  EXPECT_FALSE(MailUtility::isCachingImages()) << "the cache ends all the same";
}

TEST_F(MailUtilityTest, MailingWithoutACacheDoesNothing) {
  MailUtility::addCachedImage(image(2, 2, Qt::red));
  MailUtility::mailCachedImages();
  EXPECT_TRUE(launcher->sent.empty());
  EXPECT_EQ(MailUtility::cachedImageCount(), 0u);
}

TEST_F(MailUtilityTest, AnImageAfterANameClearsTheFlag) {
  MailUtility::beginCachingImagesAndFilenames();
  EXPECT_FALSE(MailUtility::lastAddedWasFilename());
  MailUtility::addCachedFilename("a");
  EXPECT_TRUE(MailUtility::lastAddedWasFilename());
  MailUtility::addCachedImage(image(2, 2, Qt::red));
  EXPECT_FALSE(MailUtility::lastAddedWasFilename());
  MailUtility::addCachedFilename("b");
  EXPECT_EQ(MailUtility::cachedFilenames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(MailUtility::cachedImageCount(), 1u);
}

// --- The desktop's mail handler ---

struct StartedProgram {
  QString program;
  QStringList arguments;
};

class DesktopMailLauncherTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    desktop.setProgramFinder([this](const QString& name) {
      asked.push_back(name);
      return found;
    });
    desktop.setProgramStarter([this](const QString& program, const QStringList& arguments) {
      started.push_back({program, arguments});
      return startSucceeds;
    });
    desktop.setURLOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
  }

  DesktopMailLauncher desktop;
  QString found = QStringLiteral("/usr/bin/xdg-email");
  bool startSucceeds = true;
  std::vector<QString> asked;
  std::vector<StartedProgram> started;
  std::vector<QUrl> opened;
};

TEST_F(DesktopMailLauncherTest, MailCanBeSentExactlyWhenTheMailCommandIsOnThePath) {
  EXPECT_TRUE(desktop.canSendMail());
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "xdg-email");
  found.clear();
  EXPECT_FALSE(desktop.canSendMail());
}

TEST_F(DesktopMailLauncherTest, AttachmentsGoToTheMailCommandAsAnArgumentList) {
  MailMessage message;
  message.subject = "Lake; rm -rf ~";
  message.body = "Created with Dabwork https://www.dabwork.app/store";
  message.attachments = {"/tmp/a b/Dabwork.jpg", "/tmp/$(x)/2.png"};
  EXPECT_TRUE(desktop.send(message));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "/usr/bin/xdg-email");
  EXPECT_EQ(started[0].arguments,
            (QStringList{"--utf8", "--subject", "Lake; rm -rf ~", "--body",
                         "Created with Dabwork https://www.dabwork.app/store", "--attach", "/tmp/a b/Dabwork.jpg",
                         "--attach", "/tmp/$(x)/2.png"}));
  EXPECT_TRUE(opened.empty());
}

TEST_F(DesktopMailLauncherTest, AMessageWithoutAttachmentsGoesAsAMailtoLink) {
  MailMessage message;
  message.subject = "A & B";
  message.body = "two words";
  EXPECT_TRUE(desktop.send(message));
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scheme(), "mailto");
  EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "mailto:?subject=A%20%26%20B&body=two%20words");
  EXPECT_EQ(DesktopMailLauncher::mailtoURL(MailMessage()).toString(), "mailto:");
}

TEST_F(DesktopMailLauncherTest, WithoutTheMailCommandAttachmentsAreNotSent) {
  found.clear();
  MailMessage message;
  message.attachments = {"/tmp/Dabwork.jpg"};
  EXPECT_FALSE(desktop.send(message));
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(DesktopMailLauncherTest, ACommandThatDoesNotStartIsAFailure) {
  startSucceeds = false;
  MailMessage message;
  message.attachments = {"/tmp/Dabwork.jpg"};
  EXPECT_FALSE(desktop.send(message));
  EXPECT_EQ(started.size(), 1u);
}

}  // namespace
}  // namespace mail_utility_testing
