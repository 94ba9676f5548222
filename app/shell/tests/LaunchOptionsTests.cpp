#include <gtest/gtest.h>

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

}  // namespace
