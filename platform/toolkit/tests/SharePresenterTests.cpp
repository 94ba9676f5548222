#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/toolkit/presentation/QtSharePresenter.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"
#include "platform/toolkit/testsupport/RecordingSharePresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"

namespace tk {
namespace SharePresenterTests {

using testing::RecordingFileDialogPresenter;
using testing::RecordingMenuPresenter;
using testing::RecordingSharePresenter;
using Item = SharePresenter::Item;

class SharePresenterTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    menus = RecordingMenuPresenter::install(&previousMenus);
    dialogs = RecordingFileDialogPresenter::install(&previousDialogs);
    qt.setOpener([this](const QUrl& url) {
      opened.push_back(url);
      return openerAnswer;
    });
    Pasteboard::general().clear();
  }
  void TearDown() override {
    Pasteboard::general().clear();
    MenuPresenter::setShared(previousMenus);
    FileDialogPresenter::setShared(previousDialogs);
    ToolkitTest::TearDown();
  }

  static ImagePtr picture(int width = 6, int height = 4) {
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(QColor(200, 40, 10));
    return Image::make(pixels);
  }
  SharePresenter::Request request(std::vector<Item> items) {
    SharePresenter::Request r;
    r.items = std::move(items);
    r.suggestedName = "Lake";
    r.view = anchor.get();
    r.location = Point(10, 20);
    return r;
  }
  void share(SharePresenter& presenter, const SharePresenter::Request& r) {
    presenter.share(r, [this](const std::string& type, bool completed) { reports.emplace_back(type, completed); });
  }
  std::vector<std::string> shownTitles() const {
    std::vector<std::string> titles;
    if (MenuPtr menu = menus->currentMenu())
      for (const MenuElementPtr& element : menu->leafElements()) titles.push_back(element->title());
    return titles;
  }
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static QByteArray writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return bytes;
  }

  std::shared_ptr<RecordingMenuPresenter> menus;
  std::shared_ptr<MenuPresenter> previousMenus;
  std::shared_ptr<RecordingFileDialogPresenter> dialogs;
  std::shared_ptr<FileDialogPresenter> previousDialogs;
  ViewPtr anchor = View::make(Rect(0, 0, 100, 100));
  QtSharePresenter qt;
  std::vector<QUrl> opened;
  bool openerAnswer = true;
  std::vector<std::pair<std::string, bool>> reports;
  QTemporaryDir folder;
};

TEST_F(SharePresenterTest, ListOffersTheDesktopsActivitiesThenTheApplicationsAtTheAnchor) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::vector<std::string> excluded;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"one image", {Item::image(picture())}, {}, {"Copy", "Save As…", "Open With…", "Export as PNG..."}},
      {"two items", {Item::text("a"), Item::text("b")}, {}, {"Copy", "Export as PNG..."}},
      {"excluded", {Item::image(picture())}, {SharePresenter::kOpenWithActivity, "Export as PNG..."}, {"Copy", "Save As…"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharePresenter::Request r = request(c.items);
    r.activities.push_back({"Export as PNG...", "Export as PNG...", nullptr, [] {}});
    r.excludedTypes = c.excluded;
    share(qt, r);
    EXPECT_EQ(shownTitles(), c.titles);
    EXPECT_EQ(menus->shown().back().view, anchor.get());
    EXPECT_EQ(menus->shown().back().location, Point(10, 20));
    menus->dismissMenu();
  }
  EXPECT_TRUE(reports.empty());
  MainQueue::drain();
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>(3, {"", false})));
}

TEST_F(SharePresenterTest, NothingToShareOrNoViewIsRefusedOnALaterTurn) {
  share(qt, request({}));
  share(qt, request({Item::image(nullptr), Item::file(QUrl("https://example.org/a.png"))}));
  SharePresenter::Request noView = request({Item::text("a")});
  noView.view = nullptr;
  share(qt, noView);
  EXPECT_TRUE(menus->shown().empty());
  EXPECT_TRUE(reports.empty());
  MainQueue::drain();
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>(3, {"", false})));
}

TEST_F(SharePresenterTest, CopyPutsTheImageOnThePasteboard) {
  share(qt, request({Item::image(picture(6, 4))}));
  ASSERT_TRUE(menus->choose("Copy"));
  MainQueue::drain();
  ASSERT_TRUE(Pasteboard::general().hasImages());
  ImagePtr copied = Pasteboard::general().image();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->pixels().size(), QSize(6, 4));
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{SharePresenter::kCopyActivity, true}}));
}

TEST_F(SharePresenterTest, SaveAsWritesTheChosenFileAndReportsACancel) {
  share(qt, request({Item::image(picture(6, 4))}));
  ASSERT_TRUE(menus->choose("Save As…"));
  MainQueue::drain();
  ASSERT_EQ(dialogs->saveRequests().size(), 1u);
  EXPECT_EQ(dialogs->saveRequests()[0].suggestedName, "Lake.png");
  EXPECT_EQ(dialogs->saveRequests()[0].types, (std::vector<std::string>{"png", "jpg", "tiff"}));
  const QString path = folder.filePath("Lake.jpg");
  writeFile(path, "an older file");
  dialogs->answer({path.toStdString()});
  MainQueue::drain();
  QImage written(path);
  EXPECT_EQ(written.size(), QSize(6, 4));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Lake.jpg"});

  share(qt, request({Item::text("Seerosen")}));
  menus->choose("Save As…");
  MainQueue::drain();
  EXPECT_EQ(dialogs->saveRequests().back().suggestedName, "Lake.txt");
  dialogs->answer({});
  MainQueue::drain();
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{SharePresenter::kSaveAsActivity, true},
                                                                 {SharePresenter::kSaveAsActivity, false}}));
}

TEST_F(SharePresenterTest, SaveAsThatFailsMidwayLeavesTheEarlierFileWhole) {
  const QString path = folder.filePath("Movie.mov");
  const QByteArray good = writeFile(path, "a good movie");
  // The shared file is gone by the time it is copied: the write starts and cannot finish.
  share(qt, request({Item::file(QUrl::fromLocalFile(folder.filePath("Gone.mov")))}));
  menus->choose("Save As…");
  MainQueue::drain();
  EXPECT_EQ(dialogs->saveRequests().back().suggestedName, "Gone.mov");
  dialogs->answer({path.toStdString()});
  MainQueue::drain();
  EXPECT_EQ(contents(path), good);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Movie.mov"});
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{SharePresenter::kSaveAsActivity, false}}));
}

TEST_F(SharePresenterTest, SaveAsIntoAnUnwritableFolderLeavesTheEarlierFileWhole) {
  const QString path = folder.filePath("Lake.png");
  const QByteArray good = writeFile(path, "a good picture");
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
  {
    QFile probe(folder.filePath("probe"));
    if (probe.open(QIODevice::WriteOnly)) {
      probe.remove();
      QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      GTEST_SKIP() << "folder permissions do not bind this user (root); the midway failure test covers the rule";
    }
  }
  EXPECT_FALSE(QtSharePresenter::writeItem(Item::image(picture()), path.toStdString()));
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(contents(path), good);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Lake.png"});
}

TEST_F(SharePresenterTest, OpenWithHandsTheOpenerACopyInThePrivateFolder) {
  const QString original = folder.filePath("Clip.mov");
  writeFile(original, "movie bytes");
  struct Case {
    Item item;
    std::string fileName;
    QByteArray bytes;
  };
  const Case cases[] = {
      {Item::text("Seerosen"), "Lake.txt", "Seerosen"},
      {Item::file(QUrl::fromLocalFile(original)), "Clip.mov", "movie bytes"},
  };
  for (const Case& c : cases) {
    share(qt, request({c.item}));
    ASSERT_TRUE(menus->choose("Open With…"));
    MainQueue::drain();
    ASSERT_FALSE(opened.empty());
    const QUrl url = opened.back();
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile().toStdString(), qt.temporaryFolder() + "/" + c.fileName);
    EXPECT_EQ(contents(url.toLocalFile()), c.bytes);
  }
  EXPECT_EQ(QFile::permissions(QString::fromStdString(qt.temporaryFolder())) & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
  openerAnswer = false;
  share(qt, request({Item::image(picture())}));
  menus->choose("Open With…");
  MainQueue::drain();
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{SharePresenter::kOpenWithActivity, true},
                                                                 {SharePresenter::kOpenWithActivity, true},
                                                                 {SharePresenter::kOpenWithActivity, false}}));
}

TEST_F(SharePresenterTest, ApplicationActivityRunsAndCompletes) {
  int exported = 0;
  SharePresenter::Request r = request({Item::image(picture())});
  r.activities.push_back({"Ship...", "Ship...", nullptr, [&] { ++exported; }});
  share(qt, r);
  ASSERT_TRUE(menus->choose("Ship..."));
  EXPECT_EQ(exported, 0);
  MainQueue::drain();
  EXPECT_EQ(exported, 1);
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{"Ship...", true}}));
}

TEST_F(SharePresenterTest, FakeRecordsTheItemsAndCompletesWithTheChosenActivity) {
  std::shared_ptr<SharePresenter> previous;
  auto fake = RecordingSharePresenter::install(&previous);
  int shipped = 0;
  SharePresenter::Request r = request({Item::image(picture())});
  r.activities.push_back({"Ship...", "Ship...", nullptr, [&] { ++shipped; }});
  r.excludedTypes = {SharePresenter::kCopyActivity};
  share(SharePresenter::shared(), r);
  share(SharePresenter::shared(), request({Item::text("a")}));
  ASSERT_EQ(fake->requests().size(), 2u);
  EXPECT_EQ(fake->requests()[0].items[0].kind, Item::Kind::Image);
  EXPECT_FALSE(fake->complete(SharePresenter::kCopyActivity, true));
  EXPECT_TRUE(fake->complete("Ship...", true));
  EXPECT_TRUE(fake->complete(SharePresenter::kSaveAsActivity, false));
  EXPECT_FALSE(fake->complete({}, false));
  EXPECT_EQ(shipped, 0);
  EXPECT_TRUE(reports.empty());
  MainQueue::drain();
  EXPECT_EQ(shipped, 1);
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{"Ship...", true}, {SharePresenter::kSaveAsActivity, false}}));
  SharePresenter::setShared(previous);
}

}  // namespace SharePresenterTests
}  // namespace tk
