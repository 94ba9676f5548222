#include <gtest/gtest.h>

#include <QStringList>

#include <string>

#include "app/shell/LaunchOptions.h"

namespace {

TEST(LaunchOptionsTest, ArgumentsAreReadAsFileOptionsAndLeftovers) {
  struct Case {
    QStringList arguments;
    QString file;
    bool help;
    bool version;
    QStringList ignored;
  };
  const Case cases[] = {
      {{}, "", false, false, {}},
      {{"photo.jpg"}, "photo.jpg", false, false, {}},
      {{"a.jpg", "b.png"}, "a.jpg", false, false, {"b.png"}},
      {{"--help"}, "", true, false, {}},
      {{"-h", "a.jpg"}, "a.jpg", true, false, {}},
      {{"--version"}, "", false, true, {}},
      {{"--frobnicate", "a.jpg"}, "a.jpg", false, false, {"--frobnicate"}},
      // "--" ends the options: a file may be named like one.
      {{"--", "--odd name.png"}, "--odd name.png", false, false, {}},
      // A lone "-" is a name, not an option.
      {{"-"}, "-", false, false, {}},
      {{"", "a.jpg"}, "a.jpg", false, false, {""}},
  };
  for (const Case& c : cases) {
    const LaunchOptions options = LaunchOptions::parse(c.arguments);
    const std::string label = c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.fileToOpen, c.file) << label;
    EXPECT_EQ(options.showHelp, c.help) << label;
    EXPECT_EQ(options.showVersion, c.version) << label;
    EXPECT_EQ(options.ignored, c.ignored) << label;
  }
}

TEST(LaunchOptionsTest, LinksAndQuickActionsAreReadBesideTheFile) {
  struct Case {
    QStringList arguments;
    QString file;
    QString url;
    QString shortcut;
    QStringList ignored;
    QStringList refused;
  };
  const Case cases[] = {
      {{"dabwork:edit"}, "", "dabwork:edit", "", {}, {}},
      {{"DabWork://photos/edit"}, "", "DabWork://photos/edit", "", {}, {}},
      {{"--shortcut=load-photo"}, "", "", "Load Photo", {}, {}},
      {{"--shortcut=take-photo"}, "", "", "Take Photo", {}, {}},
      // Unknown quick actions and a second one are ignored, not guessed at.
      {{"--shortcut=Load Photo"}, "", "", "", {"--shortcut=Load Photo"}, {}},
      {{"--shortcut=take-photo", "--shortcut=load-photo"}, "", "", "Take Photo", {"--shortcut=load-photo"}, {}},
      // A local file as a link is that file.
      {{"file:///tmp/some%20photo.jpg"}, "/tmp/some photo.jpg", "", "", {}, {}},
      {{"file://localhost/tmp/a.jpg"}, "/tmp/a.jpg", "", "", {}, {}},
      // Links of other schemes, and another machine's files, are refused: never opened as files.
      {{"https://example.org/a.jpg"}, "", "", "", {}, {"https://example.org/a.jpg"}},
      {{"javascript:alert(1)"}, "", "", "", {}, {"javascript:alert(1)"}},
      {{"file://server/share/a.jpg"}, "", "", "", {}, {"file://server/share/a.jpg"}},
      {{"smb://host/a.jpg", "b.jpg"}, "b.jpg", "", "", {}, {"smb://host/a.jpg"}},
      // After "--" everything is a file, even what looks like a link.
      {{"--", "dabwork:edit"}, "dabwork:edit", "", "", {}, {}},
      {{"--", "https:odd.jpg"}, "https:odd.jpg", "", "", {}, {}},
      // Names that are no links: a path first, one letter before the colon, a colon later in a path.
      {{"./photo:1.jpg"}, "./photo:1.jpg", "", "", {}, {}},
      {{"c:photo.jpg"}, "c:photo.jpg", "", "", {}, {}},
      {{"/home/me/a:b.jpg"}, "/home/me/a:b.jpg", "", "", {}, {}},
      {{"1x:photo.jpg"}, "1x:photo.jpg", "", "", {}, {}},
      // All three at once; a second link is ignored.
      {{"--shortcut=load-photo", "dabwork:edit", "dabwork:other", "a.jpg"}, "a.jpg", "dabwork:edit", "Load Photo",
       {"dabwork:other"}, {}},
  };
  for (const Case& c : cases) {
    const LaunchOptions options = LaunchOptions::parse(c.arguments);
    const std::string label = c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.fileToOpen, c.file) << label;
    EXPECT_EQ(options.urlToOpen, c.url) << label;
    EXPECT_EQ(options.shortcut, c.shortcut) << label;
    EXPECT_EQ(options.ignored, c.ignored) << label;
    EXPECT_EQ(options.refused, c.refused) << label;
    EXPECT_EQ(options.hasRequest(), !c.file.isEmpty() || !c.url.isEmpty() || !c.shortcut.isEmpty()) << label;
  }
}

TEST(LaunchOptionsTest, TheUsageListsLinksAndQuickActions) {
  const QString usage = LaunchOptions::usage();
  EXPECT_TRUE(usage.contains("dabwork:")) << usage.toStdString();
  EXPECT_TRUE(usage.contains("--shortcut=load-photo"));
  EXPECT_TRUE(usage.contains("--shortcut=take-photo"));
  EXPECT_TRUE(usage.contains("--help"));
  EXPECT_TRUE(usage.contains("--new-window"));
}

TEST(LaunchOptionsTest, ANewWindowNeverHandsOverAndStartsWithoutTheKeptWork) {
  struct Case {
    QStringList arguments;
    bool newWindow;
    bool handsOver;
    bool restoresKeptWork;
  };
  const Case cases[] = {
      {{}, false, false, true},
      {{"photo.jpg"}, false, true, false},
      {{"dabwork:edit"}, false, true, true},
      {{"--shortcut=take-photo"}, false, true, true},
      {{"--new-window"}, true, false, false},
      // With a request too, the new start keeps it for its own window.
      {{"--new-window", "photo.jpg"}, true, false, false},
      {{"dabwork:edit", "--new-window"}, true, false, false},
      {{"--new-window", "--shortcut=load-photo"}, true, false, false},
      // After "--" it is a file's name.
      {{"--", "--new-window"}, false, true, false},
  };
  for (const Case& c : cases) {
    const LaunchOptions options = LaunchOptions::parse(c.arguments);
    const std::string label = c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.newWindow, c.newWindow) << label;
    EXPECT_EQ(options.handsOverToRunningProgram(), c.handsOver) << label;
    EXPECT_EQ(options.restoresKeptWork(), c.restoresKeptWork) << label;
    EXPECT_TRUE(options.ignored.isEmpty()) << label;
  }
}

}  // namespace
