// The command table: one row per command, whose identifier is the menu entry that sends it, and the
// window's own File commands each in exactly one row.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/shell/MenuBarTable.h"
#include "app/shell/MenuCommand.h"
#include "app/shell/MenuIdentifiers.h"

namespace {

TEST(CommandTableTest, EachWindowFileCommandHasOneRowWhoseMenuEntrySendsIt) {
  for (int index = 0; index < kFileCommandCount; ++index) {
    const auto command = static_cast<FileCommand>(index);
    int rows = 0;
    for (const CommandRow& row : CommandTable::rows()) rows += row.fileCommand == command ? 1 : 0;
    EXPECT_EQ(rows, 1) << index;
    const CommandRow* row = CommandTable::row(command);
    ASSERT_NE(row, nullptr) << index;
    ASSERT_NE(row->identifier, nullptr) << index;
    const MenuEntry* entry = MenuBarTable::entry(row->identifier);
    ASSERT_NE(entry, nullptr) << row->identifier;
    EXPECT_EQ(entry->command, row->command) << row->identifier;
  }
  EXPECT_EQ(CommandTable::row(static_cast<FileCommand>(kFileCommandCount)), nullptr);
}

TEST(CommandTableTest, AnIdentifierNamesOneCommandAndTheMenuEntriesSendTheirRowsCommands) {
  std::set<std::string> identifiers;
  for (const CommandRow& row : CommandTable::rows()) {
    EXPECT_EQ(CommandTable::row(row.command), &row);
    if (!row.identifier) continue;
    EXPECT_TRUE(identifiers.insert(row.identifier).second) << row.identifier;
    EXPECT_EQ(CommandTable::commandFor(row.identifier), row.command) << row.identifier;
  }
  for (const MenuEntry& entry : MenuBarTable::entries()) {
    if (!entry.command) {
      // The window's own entries are in no row.
      EXPECT_EQ(CommandTable::commandFor(entry.identifier), std::nullopt) << entry.identifier;
      continue;
    }
    // A movie's one "Export..." stands in for the JPEG export and sends its command.
    const char* sent = std::strcmp(entry.identifier, MenuIdentifiers::kExportMovie) == 0
                           ? MenuIdentifiers::kExportAsJPEG
                           : entry.identifier;
    EXPECT_STREQ(CommandTable::row(*entry.command)->identifier, sent);
  }
  EXPECT_EQ(CommandTable::commandFor(MenuIdentifiers::kQuit), std::nullopt);
  EXPECT_EQ(CommandTable::row(static_cast<MenuCommand>(kMenuCommandCount)), nullptr);
  EXPECT_STREQ(menuCommandName(static_cast<MenuCommand>(kMenuCommandCount)), "unknown");
}

}  // namespace
