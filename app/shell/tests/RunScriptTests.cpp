// scripts/run without a display says how to start the program without one, with the arguments quoted so
// that the line can be pasted as it stands.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace RunScriptTests {

TEST(RunScriptTest, WithoutADisplayTheHintQuotesTheArgumentsAndEndsWithoutABlank) {
  QV::Testing::ProgramOptions withoutDisplay;
  withoutDisplay.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  const struct {
    QStringList arguments;
    QString line;
  } cases[] = {
      {{}, R"(  xvfb-run -a -s "-screen 0 1600x1000x24" scripts/run)"},
      {{"my photo.jpg", "it's"}, R"(  xvfb-run -a -s "-screen 0 1600x1000x24" scripts/run my\ photo.jpg it\'s)"},
      {{"$HOME/a*.jpg"}, R"(  xvfb-run -a -s "-screen 0 1600x1000x24" scripts/run \$HOME/a\*.jpg)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments;
    for (const QString& argument : c.arguments) arguments.push_back(argument.toStdString());
    const QV::Testing::ProgramRun run = QV::Testing::RunProgram(DABWORK_SOURCE_DIR "/scripts/run", arguments, withoutDisplay);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = QString::fromStdString(run.errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), c.line);
    EXPECT_FALSE(lines.last().endsWith(QLatin1Char(' ')));
  }
}

}  // namespace RunScriptTests
