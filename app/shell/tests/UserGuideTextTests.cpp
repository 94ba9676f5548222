// The user guide (docs/user-guide.md) says what the program says: its table of keys lists the key table's
// bindings, one row per binding in the table's order, with the keys as the menus show them, the command
// and where it is found; and every picture it shows is in docs/pictures, where Help > Support's installed
// copy finds it beside the guide.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <ostream>

#include <string>
#include <vector>

#include "app/shell/KeyTable.h"
#include "app/shell/MenuBarTable.h"

namespace UserGuideTextTests {

const QString kGuideFolder = QStringLiteral(DABWORK_SOURCE_DIR "/docs");

QStringList guideLines(QString* error) {
  QFile file(kGuideFolder + QStringLiteral("/user-guide.md"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    *error = file.fileName() + QStringLiteral(": ") + file.errorString();
    return {};
  }
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

struct Row {
  std::string keys;
  std::string command;
  std::string where;
  bool operator==(const Row&) const = default;
};

std::string rowText(const Row& row) { return "| `" + row.keys + "` | " + row.command + " | " + row.where + " |"; }

void PrintTo(const Row& row, std::ostream* out) { *out << rowText(row); }

// The rows of the table under the heading "## Keys".
std::vector<Row> guideKeyRows(QString* error) {
  const QStringList lines = guideLines(error);
  std::vector<Row> rows;
  bool inSection = false;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("## "))) {
      inSection = line == QLatin1String("## Keys");
      continue;
    }
    if (!inSection || !line.startsWith(QLatin1String("| `"))) continue;
    const QStringList cells = line.mid(1, line.size() - 2).split(QLatin1Char('|'));
    if (cells.size() != 3) {
      *error = QStringLiteral("a row without three cells: ") + line;
      return {};
    }
    QString keys = cells[0].trimmed();
    keys = keys.mid(1, keys.size() - 2);  // without the backticks
    rows.push_back({keys.toStdString(), cells[1].trimmed().toStdString(), cells[2].trimmed().toStdString()});
  }
  return rows;
}

// The command as the menus title it (an ellipsis for the three dots).
std::string commandTitle(const char* identifier) {
  QString title = MenuBarTable::translate(identifier);
  if (title.endsWith(QLatin1String("..."))) title = title.chopped(3) + QChar(0x2026);
  return title.toStdString();
}

// The menu (and submenu) of a menu command; "the window" for the window's own keys.
std::string whereFound(const char* identifier) {
  const MenuEntry* entry = MenuBarTable::entry(identifier);
  if (!entry) return "the window";
  std::string where = MenuBarTable::translate(entry->menu).toStdString();
  if (entry->submenu) where += " > " + MenuBarTable::translate(entry->group).toStdString();
  return where;
}

TEST(UserGuideTextTest, TheGuideListsEveryBindingOfTheKeyTableAsTheMenusShowIt) {
  std::vector<Row> expected;
  for (const KeyTable::Binding& binding : KeyTable::bindings()) {
    expected.push_back({binding.keys.toString(QKeySequence::PortableText).toStdString(),
                        commandTitle(binding.identifier), whereFound(binding.identifier)});
  }
  QString error;
  const std::vector<Row> rows = guideKeyRows(&error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  std::string table;
  for (const Row& row : expected) table += rowText(row) + "\n";
  EXPECT_EQ(rows, expected) << "The user guide's section \"## Keys\" should list:\n" << table;
  // The keys a new user looks for first.
  EXPECT_EQ(KeyTable::keysFor("Open Project...").toString(QKeySequence::PortableText), "Ctrl+O");
  EXPECT_EQ(KeyTable::keysFor("Import from File...").toString(QKeySequence::PortableText), "Ctrl+I");
}

TEST(UserGuideTextTest, EveryPictureTheGuideShowsIsAPngInItsPicturesFolder) {
  QString error;
  const QString text = guideLines(&error).join(QLatin1Char('\n'));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  // Markdown images: ![what](path).
  const QRegularExpression image(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
  int shown = 0;
  for (QRegularExpressionMatchIterator it = image.globalMatch(text); it.hasNext();) {
    const QString path = it.next().captured(1);
    ++shown;
    EXPECT_TRUE(path.startsWith(QLatin1String("pictures/")) && path.endsWith(QLatin1String(".png")))
        << path.toStdString() << " is not a PNG of the pictures folder, which is installed beside the guide";
    EXPECT_TRUE(QFileInfo(kGuideFolder + QLatin1Char('/') + path).isFile()) << path.toStdString() << " is missing";
  }
  EXPECT_GE(shown, 5) << "the guide shows the window";
}

}  // namespace UserGuideTextTests
