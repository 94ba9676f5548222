// The desktop entry offers the program for the movies it opens: every movie type of Open Photo is among
// its MIME types, and every video type it lists is a movie the program opens.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>

#include "app/shell/LaunchOptions.h"
#include "app/shell/PictureFileOpener.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "platform/toolkit/values/TypeIdentifier.h"

namespace DesktopEntryTests {

QStringList desktopMimeTypes() {
  QFile file(QStringLiteral(DABWORK_SOURCE_DIR "/app/Dabwork/dabwork.desktop"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("MimeType="))) {
      return line.mid(int(std::string("MimeType=").size())).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
  }
  return {};
}

bool opensAsMovie(const std::string& extension) {
  return PictureFileOpener::isMovieFileName(QStringLiteral("movie.") + QString::fromStdString(extension));
}

TEST(DesktopEntryTest, TheEntryListsExactlyTheMovieTypesTheProgramOpens) {
  const QStringList listed = desktopMimeTypes();
  ASSERT_FALSE(listed.isEmpty()) << "no MimeType line in the desktop entry";
  const std::vector<std::string>& types = PigmoraAppDelegate::openPhotoTypes();
  int movies = 0;
  for (const std::string& extension : types) {
    if (!opensAsMovie(extension)) continue;
    ++movies;
    const std::string mime = tk::TypeIdentifier::mimeType(tk::TypeIdentifier::forFileExtension(extension));
    EXPECT_TRUE(listed.contains(QString::fromStdString(mime))) << extension << " (" << mime << ") is not listed";
  }
  EXPECT_GE(movies, 5) << "QuickTime, MPEG-4, AVI, Matroska and WebM";
  for (const QString& mime : listed) {
    if (!mime.startsWith(QLatin1String("video/"))) continue;
    const std::string type = tk::TypeIdentifier::forMimeType(mime.toStdString());
    EXPECT_TRUE(tk::TypeIdentifier::conformsTo(type, tk::TypeIdentifier::kMovie)) << mime.toStdString();
    const std::string extension = tk::TypeIdentifier::preferredFileExtension(type);
    EXPECT_TRUE(std::find(types.begin(), types.end(), extension) != types.end())
        << mime.toStdString() << " (" << extension << ") is not offered by Open Photo";
  }
  // Projects too.
  EXPECT_TRUE(listed.contains(QStringLiteral("application/x-dabwork-project")));
}

QStringList desktopLines() {
  QFile file(QStringLiteral(DABWORK_SOURCE_DIR "/app/Dabwork/dabwork.desktop"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The value of key in the group ("[Desktop Entry]", "[Desktop Action X]").
QString desktopValue(const QString& group, const QString& key) {
  QString current;
  for (const QString& line : desktopLines()) {
    if (line.startsWith(QLatin1Char('['))) current = line;
    else if (current == group && line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
  }
  return {};
}

TEST(DesktopEntryTest, TheEntryTakesTheProgramsLinksAndHandsThemOnTheCommandLine) {
  EXPECT_TRUE(desktopMimeTypes().contains(QStringLiteral("x-scheme-handler/dabwork")));
  // %u: a link, or a file (as a path or a file: link).
  EXPECT_EQ(desktopValue("[Desktop Entry]", "Exec"), "dabwork %u");
  const LaunchOptions link = LaunchOptions::parse({QStringLiteral("dabwork:edit")});
  EXPECT_EQ(link.urlToOpen, "dabwork:edit");
}

TEST(DesktopEntryTest, TheQuickActionsStartWithTheShortcutsTheyAreNamedFor) {
  EXPECT_EQ(desktopValue("[Desktop Entry]", "Actions"), "LoadPhoto;TakePhoto;");
  struct Action {
    const char* group;
    const char* shortcut;
  };
  for (const Action& action : {Action{"[Desktop Action LoadPhoto]", LaunchOptions::kLoadPhotoShortcut},
                               Action{"[Desktop Action TakePhoto]", LaunchOptions::kTakePhotoShortcut}}) {
    EXPECT_EQ(desktopValue(action.group, "Name"), action.shortcut) << action.group;
    QStringList exec = desktopValue(action.group, "Exec").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(exec.size(), 2) << action.group;
    EXPECT_EQ(exec.takeFirst(), "dabwork");
    const LaunchOptions options = LaunchOptions::parse(exec);
    EXPECT_EQ(options.shortcut, action.shortcut) << action.group;
    EXPECT_TRUE(options.ignored.isEmpty() && options.refused.isEmpty()) << action.group;
  }
}

}  // namespace DesktopEntryTests
