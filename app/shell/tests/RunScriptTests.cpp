// scripts/run without a display says how to start the program without one, with the arguments quoted so
// that the line can be pasted as it stands.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace RunScriptTests {

TEST(RunScriptTest, WithoutADisplayTheHintQuotesTheArgumentsAndEndsWithoutABlank) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(variable);
  const struct {
    QStringList arguments;
    QString line;
  } cases[] = {
      {{}, R"(  xvfb-run -a -s "-screen 0 1600x1000x24" scripts/run)"},
      {{"my photo.jpg", "it's"}, R"(  xvfb-run -a -s "-screen 0 1600x1000x24" scripts/run my\ photo.jpg it\'s)"},
      {{"$HOME/a*.jpg"}, R"(  xvfb-run -a -s "-screen 0 1600x1000x24" scripts/run \$HOME/a\*.jpg)"},
  };
  for (const auto& c : cases) {
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(DABWORK_SOURCE_DIR "/scripts/run"), c.arguments);
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(run.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), c.line);
    EXPECT_FALSE(lines.last().endsWith(QLatin1Char(' ')));
  }
}

}  // namespace RunScriptTests
