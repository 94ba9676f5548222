#include <gtest/gtest.h>

#include "platform/toolkit/services/SelectionFeedbackGenerator.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace tk {
namespace {

class SelectionFeedbackGeneratorTest : public tk::testing::ToolkitTest {};

TEST_F(SelectionFeedbackGeneratorTest, CountsWhatItWasAskedFor) {
  SelectionFeedbackGenerator::resetCounts();
  auto first = SelectionFeedbackGenerator::make(), second = SelectionFeedbackGenerator::make();
  first->prepare();
  first->selectionChanged();
  second->selectionChanged();
  EXPECT_EQ(SelectionFeedbackGenerator::selectionChangedCount(), 2);
  EXPECT_EQ(SelectionFeedbackGenerator::prepareCount(), 1);
  SelectionFeedbackGenerator::resetCounts();
  EXPECT_EQ(SelectionFeedbackGenerator::selectionChangedCount(), 0);
}

}  // namespace
}  // namespace tk
