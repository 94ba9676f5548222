#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DesktopWindowFacts.h"
#include "app/utilities/tests/FakeShellServices.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"

namespace {

using dabwork::testing::FakeAppSettingsReader;
using dabwork::testing::FakeDesktopWindowFacts;
using dabwork::testing::UtilitiesTest;
using QV::Foundation::CLogCapture;

class ShellServiceInterfacesTest : public UtilitiesTest {};

// --- Desktop window facts ---

TEST_F(ShellServiceInterfacesTest, WithoutFactsTheDesktopAnswersAsWithoutABridgeAndSaysSoOnce) {
  DesktopWindowFacts::install(nullptr);
  CLogCapture log;
  EXPECT_EQ(DesktopWindowFacts::scaleFactor(), 1.0);
  EXPECT_EQ(DesktopWindowFacts::screenSize(), tk::Size(0, 0));
  EXPECT_EQ(DesktopWindowFacts::scaleFactor(), 1.0);
  EXPECT_EQ(log.Count("DesktopWindowFacts: none installed"), 1);
  EXPECT_FALSE(DesktopWindowFacts::installed());

  // A later install and uninstall says it again once.
  FakeDesktopWindowFacts::install(2.0);
  DesktopWindowFacts::install(nullptr);
  EXPECT_EQ(DesktopWindowFacts::scaleFactor(), 1.0);
  EXPECT_EQ(log.Count("DesktopWindowFacts: none installed"), 2);
}

TEST_F(ShellServiceInterfacesTest, InstalledFactsAnswerAtEveryQuestion) {
  const auto facts = FakeDesktopWindowFacts::install(2.0, tk::Size(1440, 900));
  EXPECT_EQ(DesktopWindowFacts::installed(), facts);
  CLogCapture log;
  EXPECT_EQ(DesktopWindowFacts::scaleFactor(), 2.0);
  EXPECT_EQ(DesktopWindowFacts::screenSize(), tk::Size(1440, 900));
  facts->scale = 3.0;
  facts->screen = tk::Size(800, 600);
  EXPECT_EQ(DesktopWindowFacts::scaleFactor(), 3.0);
  EXPECT_EQ(DesktopWindowFacts::screenSize(), tk::Size(800, 600));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ShellServiceInterfacesTest, AScaleFactorThatIsNotAFinitePositiveNumberIsAnsweredAsOne) {
  const double cases[] = {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
  for (const double scale : cases) {
    SCOPED_TRACE(scale);
    FakeDesktopWindowFacts::install(scale);
    CLogCapture log;
    EXPECT_EQ(DesktopWindowFacts::scaleFactor(), 1.0);
    EXPECT_EQ(log.Count("DesktopWindowFacts: the scale factor"), 1);
  }
}

// --- Settings reader ---

TEST_F(ShellServiceInterfacesTest, WithoutAReaderTheSettingsDefaultsAnswerAndSaySoOnce) {
  AppSettingsReader::install(nullptr);
  CLogCapture log;
  EXPECT_FALSE(AppSettingsReader::current().useNativeVideoFramerate());
  EXPECT_EQ(AppSettingsReader::current().videoExportFormat(), "h264");
  EXPECT_EQ(log.Count("AppSettingsReader: none installed"), 1);
  EXPECT_FALSE(AppSettingsReader::installed());
}

TEST_F(ShellServiceInterfacesTest, TheInstalledReaderAnswersUntilItIsReplaced) {
  const auto reader = FakeAppSettingsReader::install();
  reader->nativeVideoFramerate = true;
  reader->exportFormat = "hevc";
  CLogCapture log;
  EXPECT_EQ(&AppSettingsReader::current(), reader.get());
  EXPECT_TRUE(AppSettingsReader::current().useNativeVideoFramerate());
  EXPECT_EQ(AppSettingsReader::current().videoExportFormat(), "hevc");
  EXPECT_TRUE(log.Lines().empty());

  const auto other = FakeAppSettingsReader::install();
  EXPECT_EQ(&AppSettingsReader::current(), other.get());
  EXPECT_FALSE(AppSettingsReader::current().useNativeVideoFramerate());
}

}  // namespace
