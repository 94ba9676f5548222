#include <gtest/gtest.h>

#include "app/shell/StateDocumentSchema.h"
#include "app/shell/tests/FakeEditSession.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

class StateDocumentSchemaTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    controller.setHost(&session);
  }
  FakeEditSession session;
  StateController controller;
  StateDocumentSchema schema{controller};
};

TEST_F(StateDocumentSchemaTest, AStateTravelsAsPlainValuesAndBack) {
  State state;
  state.brushEditSelection = 7;
  state.detailLevel = 3;
  state.adjustmentBrightness = 0.25f;
  state.adjustmentShininess = 0.5f;
  const DocumentStateValues values = StateDocumentSchema::valuesOf(state);
  EXPECT_EQ(values.size(), State::fieldNames().size());
  EXPECT_DOUBLE_EQ(values.at("adjustmentBrightness"), 0.25);
  const std::optional<State> back = StateDocumentSchema::stateOf(values);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->isEqualToState(state, &session));
  EXPECT_EQ(back->detailLevel, 3u);
  // Values the state cannot hold are refused.
  EXPECT_FALSE(StateDocumentSchema::stateOf({{"noSuchField", 1.0}}).has_value());
  EXPECT_FALSE(StateDocumentSchema::stateOf({{"detailLevel", 9.0}}).has_value());
  EXPECT_FALSE(StateDocumentSchema::stateOf({{"brushEditSelection", 1.5}}).has_value());
}

TEST_F(StateDocumentSchemaTest, TheEditStatesEqualityDecidesIncludingSheen) {
  State state;
  DocumentStateValues a = StateDocumentSchema::valuesOf(state);
  DocumentStateValues b = a;
  EXPECT_TRUE(schema.valuesEqual(a, b));
  b["adjustmentShininess"] = 0.75;
  EXPECT_FALSE(schema.valuesEqual(a, b)) << "a Sheen-only change is a change of the project";
  // Scroll positions are no part of an edit.
  b = a;
  b["brushScrollViewPosition"] = 120.0;
  EXPECT_TRUE(schema.valuesEqual(a, b));
}

TEST_F(StateDocumentSchemaTest, DefaultsNameEveryFieldAndKeepTheSelection) {
  const DocumentStateValues defaults = schema.defaultValuesForBrushEditSelection(2);
  EXPECT_EQ(defaults.size(), State::fieldNames().size());
  EXPECT_DOUBLE_EQ(defaults.at("brushEditSelection"), 2.0);
}

TEST_F(StateDocumentSchemaTest, AStateInItsOwnCodingGivesItsValues) {
  State state;
  state.brushEditSelection = 5;
  state.adjustmentVignette = 0.375f;
  const std::optional<DocumentStateValues> values = schema.valuesOfArchivedState(state.toCbor());
  ASSERT_TRUE(values.has_value());
  EXPECT_DOUBLE_EQ(values->at("brushEditSelection"), 5.0);
  EXPECT_DOUBLE_EQ(values->at("adjustmentVignette"), 0.375);
  EXPECT_FALSE(schema.valuesOfArchivedState(QCborValue(QStringLiteral("State"))).has_value());
  EXPECT_FALSE(schema.valuesOfArchivedState(QCborMap()).has_value());
}

}  // namespace
