// The home screen's entries from outside without a window: the clean-up gate and its timing, quick
// actions, "dabwork:" links (the "edit" link, files of the application group's container and the paths
// that must not count as such), file links, and loading a picture or movie file by URL.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

#include "app/editing/HomeScreenEntries.h"
#include "app/editing/PigmoraViewController.h"
#include "app/media/ImageEncoder.h"
#include "app/media/VideoAsset.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CImage.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace home_screen_entries_testing {
namespace {

class HomeScreenEntriesTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    root = QDir(m_folder.path()).canonicalPath();
    container = root + "/group";
    ASSERT_TRUE(QDir().mkpath(container));
    HomeScreenEntries::Roads roads;
    roads.cleanUp = [this] { events.push_back("clean-up"); };
    roads.album = [this] { events.push_back("album"); };
    roads.camera = [this] { events.push_back("camera"); };
    roads.albumOnSavedPhotos = [this] { events.push_back("album on saved photos"); };
    roads.openPicture = [this](const tk::ImagePtr& image, const std::string& name) {
      events.push_back("picture " + name);
      opened = image;
    };
    entries = std::make_unique<HomeScreenEntries>(roads);
    entries->setContainerPath(container);
  }

  void TearDown() override {
    entries.reset();
    ToolkitTest::TearDown();
  }

  static void WriteJpeg(const QString& path) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    ASSERT_TRUE(image.save(path, "JPEG"));
  }

  // A "dabwork:" link naming the path.
  static QUrl Link(const QString& path) {
    QUrl url;
    url.setScheme(HomeScreenEntries::kURLScheme);
    url.setPath(path);
    return url;
  }

  QTemporaryDir m_folder;
  QString root;
  QString container;
  std::vector<std::string> events;
  tk::ImagePtr opened;
  std::unique_ptr<HomeScreenEntries> entries;
};

using Events = std::vector<std::string>;

TEST_F(HomeScreenEntriesTest, AQuickActionCleansUpFirstAndActsAFifthOfASecondLater) {
  entries->transitionForIntroWillFinish();
  int completions = 0;
  entries->performActionForShortcutItem("Load Photo", [&](bool succeeded) {
    EXPECT_TRUE(succeeded);
    ++completions;
  });
  EXPECT_EQ(completions, 1) << "the completion is called at once";
  EXPECT_TRUE(events.empty());
  advance(0.1);
  EXPECT_TRUE(events.empty()) << "the clean-up waits a little over 0.1 s";
  advance(0.001);
  EXPECT_EQ(events, Events({"clean-up"}));
  advance(0.1);
  EXPECT_EQ(events, Events({"clean-up", "album"}));

  events.clear();
  entries->performActionForShortcutItem("Take Photo", {});
  advance(0.3);
  EXPECT_EQ(events, Events({"clean-up", "camera"}));
}

TEST_F(HomeScreenEntriesTest, AnUnknownQuickActionCompletesWithYesAndOpensNothing) {
  entries->transitionForIntroWillFinish();
  std::vector<bool> answers;
  entries->performActionForShortcutItem("Share Photo", [&](bool succeeded) { answers.push_back(succeeded); });
  entries->performActionForShortcutItem("load photo", [&](bool succeeded) { answers.push_back(succeeded); });
  EXPECT_EQ(answers, std::vector<bool>({true, true}));
  advance(1.0);
  for (const std::string& event : events) EXPECT_EQ(event, "clean-up");
  EXPECT_EQ(opened, nullptr);
}

TEST_F(HomeScreenEntriesTest, BeforeTheIntroHasFinishedOnlyTheLastClosureWaits) {
  EXPECT_FALSE(entries->transitionForIntroFinished());
  int completions = 0;
  entries->performActionForShortcutItem("Load Photo", [&](bool) { ++completions; });
  entries->performActionForShortcutItem("Take Photo", [&](bool) { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(entries->hasWaitingBlock());
  advance(5.0);
  EXPECT_TRUE(events.empty()) << "nothing runs while the intro has not finished";

  entries->transitionForIntroWillFinish();
  EXPECT_TRUE(entries->transitionForIntroFinished());
  EXPECT_FALSE(entries->hasWaitingBlock());
  advance(0.3);
  EXPECT_EQ(events, Events({"clean-up", "camera"})) << "the first closure was replaced";
  advance(1.0);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(HomeScreenEntriesTest, TheForwardersOfTheHomeScreenReachTheSameGate) {
  PigmoraViewController home;
  std::vector<std::string> seen;
  HomeScreenEntries::Roads roads;
  roads.album = [&] { seen.push_back("album"); };
  home.setEntryRoads(roads);
  home.entries().setContainerPath(container);
  bool answered = false;
  home.performActionForShortcutItem("Load Photo", [&](bool succeeded) { answered = succeeded; });
  EXPECT_TRUE(answered);
  advance(1.0);
  EXPECT_TRUE(seen.empty());
  home.entries().transitionForIntroWillFinish();
  advance(0.3);
  EXPECT_EQ(seen, std::vector<std::string>({"album"}));
  EXPECT_TRUE(home.openURL(QUrl("dabwork:nothing")));
  EXPECT_FALSE(home.openURL(QUrl()));
}

TEST_F(HomeScreenEntriesTest, TheEditLinkOpensTheAlbumOnItsFirstPictureAndLeavesDoneToTheUser) {
  entries->transitionForIntroWillFinish();
  EXPECT_TRUE(entries->openURL(QUrl("dabwork:edit")));
  advance(0.3);
  EXPECT_EQ(events, Events({"clean-up", "album on saved photos"}));
  // Nothing more follows: no Done, no picture handed over.
  advance(2.0);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(opened, nullptr);

  events.clear();
  EXPECT_TRUE(entries->openURL(QUrl("dabwork://photos/edit")));
  advance(0.3);
  EXPECT_EQ(events, Events({"clean-up", "album on saved photos"}));
}

TEST_F(HomeScreenEntriesTest, AnotherLinkOfTheSchemeIsTakenAndDoesNothing) {
  entries->transitionForIntroWillFinish();
  EXPECT_TRUE(entries->openURL(QUrl("dabwork:share")));
  EXPECT_TRUE(entries->openURL(QUrl("dabwork:edited-later")));
  advance(0.5);
  for (const std::string& event : events) EXPECT_EQ(event, "clean-up");
}

// The command line asks which links would do nothing, to tell its user instead of ending as if they worked.
TEST_F(HomeScreenEntriesTest, ALinkThatWouldDoNothingSaysWhy) {
  const QString photo = container + "/shared photo.jpg";
  WriteJpeg(photo);
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString outside = elsewhere.filePath("outside.jpg");
  WriteJpeg(outside);
  struct Case {
    QUrl link;
    bool idle;
  };
  const Case cases[] = {
      {QUrl("dabwork:edit"), false},
      {QUrl("dabwork://photos/edit"), false},
      {Link(photo), false},
      {QUrl("dabwork:share"), true},
      {QUrl("dabwork:edited-later"), true},
      {QUrl("dabwork:"), true},
      {Link(outside), true},
      {QUrl("dabwork://x y%zz"), true},
      {QUrl::fromLocalFile(outside), false},  // not a link of the scheme: openURL answers for it
      {QUrl("https://example.org/photo.jpg"), false},
  };
  for (const Case& c : cases) {
    const QString why = entries->idleLinkReason(c.link);
    EXPECT_EQ(why.isEmpty(), !c.idle) << c.link.toString().toStdString() << ": " << why.toStdString();
    if (c.idle) {
      EXPECT_FALSE(why.contains(QLatin1Char('\n'))) << why.toStdString();
    }
  }
  EXPECT_TRUE(events.empty()) << "asking acted";
}

TEST_F(HomeScreenEntriesTest, AFileOfTheContainerNamedByTheSchemeOpensAsThatFile) {
  entries->transitionForIntroWillFinish();
  const QString photo = container + "/shared photo.jpg";
  WriteJpeg(photo);
  EXPECT_TRUE(entries->openURL(Link(photo)));
  advance(0.3);
  EXPECT_EQ(events, Events({"clean-up", "picture shared photo"}));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->size().width, 24.0);
}

TEST_F(HomeScreenEntriesTest, PathsThatLeaveTheContainerAreNotItsFiles) {
  entries->transitionForIntroWillFinish();
  const QString outside = root + "/outside.jpg";
  WriteJpeg(outside);
  // Climbing out with "..".
  const QString climbing = container + "/../outside.jpg";
  EXPECT_TRUE(HomeScreenEntries::canonicalPathInside(climbing, container).isEmpty());
  // A symbolic link inside that points out.
  const QString link = container + "/link.jpg";
  ASSERT_TRUE(QFile::link(outside, link));
  EXPECT_TRUE(HomeScreenEntries::canonicalPathInside(link, container).isEmpty());
  // A sibling folder whose name begins with the container's name.
  ASSERT_TRUE(QDir().mkpath(container + "-other"));
  const QString sibling = container + "-other/photo.jpg";
  WriteJpeg(sibling);
  EXPECT_TRUE(HomeScreenEntries::canonicalPathInside(sibling, container).isEmpty());
  // The container itself is no file of it, nor is a missing file.
  EXPECT_TRUE(HomeScreenEntries::canonicalPathInside(container, container).isEmpty());
  EXPECT_TRUE(HomeScreenEntries::canonicalPathInside(container + "/missing.jpg", container).isEmpty());
  // A file inside, even by a way round, is.
  const QString inside = container + "/inside.jpg";
  WriteJpeg(inside);
  EXPECT_EQ(HomeScreenEntries::canonicalPathInside(container + "/../group/./inside.jpg", container), inside);

  // As links, none of the outside paths opens a file: each is an ordinary link of the scheme.
  for (const QString& path : {climbing, link, sibling}) {
    EXPECT_TRUE(entries->openURL(Link(path))) << path.toStdString();
  }
  advance(1.0);
  for (const std::string& event : events) EXPECT_EQ(event, "clean-up");
  EXPECT_EQ(opened, nullptr);
}

TEST_F(HomeScreenEntriesTest, AFileLinkOpensAPictureAndRefusesWhatIsNone) {
  entries->transitionForIntroWillFinish();
  const QString photo = root + "/harbour.jpg";
  WriteJpeg(photo);
  EXPECT_TRUE(entries->openURL(QUrl::fromLocalFile(photo)));
  advance(0.3);
  EXPECT_EQ(events, Events({"clean-up", "picture harbour"}));

  events.clear();
  QFile text(root + "/notes.txt");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture\n");
  text.close();
  EXPECT_FALSE(entries->openURL(QUrl::fromLocalFile(text.fileName())));
  // A file named as a picture that holds none.
  ASSERT_TRUE(QFile::copy(text.fileName(), root + "/fake.jpg"));
  EXPECT_FALSE(entries->openURL(QUrl::fromLocalFile(root + "/fake.jpg")));
  EXPECT_FALSE(entries->openURL(QUrl::fromLocalFile(root + "/missing.jpg")));
  EXPECT_FALSE(entries->openURL(QUrl("https://example.org/photo.jpg")));
  EXPECT_FALSE(entries->openURL(QUrl()));
  advance(1.0);
  EXPECT_TRUE(events.empty()) << "a refused link does not pass the gate";
}

TEST_F(HomeScreenEntriesTest, DelayedStepsOfEntriesThatHaveGoneDoNothing) {
  entries->transitionForIntroWillFinish();
  entries->performActionForShortcutItem("Load Photo", {});
  advance(0.15);
  EXPECT_EQ(events, Events({"clean-up"}));
  entries.reset();
  advance(1.0);
  EXPECT_EQ(events, Events({"clean-up"}));
}

TEST_F(HomeScreenEntriesTest, TheApplicationGroupsContainerIsAPrivateFolderInTheUsersDataFolder) {
  QStandardPaths::setTestModeEnabled(true);
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString path = QString::fromStdString(AppConstants::applicationGroupContainerPath());
  EXPECT_EQ(path, data + "/dabwork/" + AppConstants::kApplicationGroupIdentifier);
  const QFileInfo folder(path);
  EXPECT_TRUE(folder.isDir());
  EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                                    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ExeOther),
            QFileDevice::Permissions());
  // Entries without a container of their own use it.
  EXPECT_EQ(HomeScreenEntries().containerPath(), path);
  QDir(path).removeRecursively();
  QStandardPaths::setTestModeEnabled(false);
}

// --- Loading a file by URL ---

struct Loaded {
  int calls = 0;
  tk::ImagePtr image;
  QByteArray data;
  QVariantMap metadata;
};

Loaded Load(const QString& path) {
  Loaded loaded;
  HomeScreenEntries::loadImageAtUrl(QUrl::fromLocalFile(path),
                                    [&](const tk::ImagePtr& image, const QByteArray& data, const QVariantMap& metadata) {
                                      ++loaded.calls;
                                      loaded.image = image;
                                      loaded.data = data;
                                      loaded.metadata = metadata;
                                    });
  return loaded;
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(HomeScreenEntriesTest, JpegAndHeicFilesPassTheirBytesAndPngFilesDoNot) {
  const QString jpeg = root + "/a.JPG";
  WriteJpeg(jpeg);
  const Loaded fromJpeg = Load(jpeg);
  EXPECT_EQ(fromJpeg.calls, 1);
  ASSERT_NE(fromJpeg.image, nullptr);
  EXPECT_EQ(fromJpeg.data, Contents(jpeg));

  const QString heic = root + "/b.heic";
  std::string error;
  const QV::Foundation::CImage pixels(40, 30, QV::Foundation::CImage::EFormat::RGBA8);
  ASSERT_FALSE(ImageEncoder::writeFile(pixels, heic.toStdString(), ImageFileFormat::HEIF, {}, &error).empty()) << error;
  const Loaded fromHeic = Load(heic);
  EXPECT_EQ(fromHeic.calls, 1);
  ASSERT_NE(fromHeic.image, nullptr);
  EXPECT_EQ(fromHeic.data, Contents(heic));

  const QString png = root + "/c.png";
  ASSERT_TRUE(gallery_test_files::WriteFlatPicture(png.toStdString(), 32, 20, QColor(90, 90, 200)));
  const Loaded fromPng = Load(png);
  EXPECT_EQ(fromPng.calls, 1);
  ASSERT_NE(fromPng.image, nullptr);
  EXPECT_TRUE(fromPng.data.isEmpty());
  EXPECT_EQ(fromPng.metadata, fromPng.image->metadata());
}

TEST_F(HomeScreenEntriesTest, AMovieLoadsAsItsPosterCarryingIt) {
  const QString movie = root + "/clip.mov";
  gallery_test_files::WriteMovie(movie.toStdString(), 3, 0);
  const Loaded loaded = Load(movie);
  EXPECT_EQ(loaded.calls, 1);
  ASSERT_NE(loaded.image, nullptr);
  EXPECT_TRUE(VideoAsset::hasAssociatedVideoAsset(*loaded.image));
  EXPECT_TRUE(loaded.data.isEmpty());
}

TEST_F(HomeScreenEntriesTest, FilesWithoutAKnownTypeGetNoCompletionAndOtherTypesGetNothing) {
  const QString bare = root + "/noextension";
  WriteJpeg(bare + ".jpg");
  ASSERT_TRUE(QFile::rename(bare + ".jpg", bare));
  EXPECT_EQ(Load(bare).calls, 0) << "no extension";
  const QString unknown = root + "/photo.zzqqx";
  ASSERT_TRUE(QFile::copy(bare, unknown));
  EXPECT_EQ(Load(unknown).calls, 0) << "an extension that names no type";

  const QString text = root + "/notes.txt";
  ASSERT_TRUE(QFile::copy(bare, text));
  const Loaded loaded = Load(text);
  EXPECT_EQ(loaded.calls, 1);
  EXPECT_EQ(loaded.image, nullptr);
  EXPECT_TRUE(loaded.data.isEmpty());
  EXPECT_TRUE(loaded.metadata.isEmpty());

  int calls = 0;
  HomeScreenEntries::loadImageAtUrl(QUrl(), [&](const tk::ImagePtr&, const QByteArray&, const QVariantMap&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace home_screen_entries_testing
