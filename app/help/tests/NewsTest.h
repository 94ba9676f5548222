#pragma once

// The ground of the news screens' tests: the toolkit's test ground with the generated pictures and icons
// found by name, and the program's settings kept in a file of the test's own temporary folder, so that
// every test starts with no news opened.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/renderer/BundleImageResourceLoader.h"
#include "app/shell/PigmoraAppSettings.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"

namespace news_testing {

class NewsTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    tk::Image::addResourceDirectory(BundleImageResourceLoader::IconDirectory(DABWORK_TEST_RESOURCE_DIR));
    ASSERT_TRUE(m_folder.isValid());
    PigmoraAppSettings::useFileForTesting(m_folder.filePath("news-settings.ini"));
  }

  QTemporaryDir m_folder;
};

}  // namespace news_testing
