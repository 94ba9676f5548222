#include <gtest/gtest.h>

#include <QCborMap>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/shell/State.h"
#include "app/shell/tests/FakeEditSession.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

class StateTest : public tk::testing::ToolkitTest {
protected:
  FakeEditSession session;
};

TEST_F(StateTest, SnapshotReadsTheSessionAndStoresFavouritesByTheirFullListItem) {
  session.selected[0] = 100002;  // the second favourite...
  session.associated[0] = 4;     // ...stands for item 4 of the full list
  session.selected[1] = 3;
  session.values[StateAdjustment::Shininess] = 0.25;
  session.scroll[2] = 120;
  session.level = 3.9;

  const State state = State::currentState(&session);
  EXPECT_EQ(state.brushEditSelection, 100004u);
  EXPECT_EQ(state.colorEditSelection, 3u);
  EXPECT_FLOAT_EQ(state.adjustmentShininess, 0.25f);
  EXPECT_FLOAT_EQ(state.adjustmentBrightness, 0.5f);
  EXPECT_FLOAT_EQ(state.canvasScrollViewPosition, 120.0f);
  EXPECT_EQ(state.detailLevel, 3u);  // truncated
  EXPECT_EQ(state.adjustmentEnhance, 0.0f);
  EXPECT_EQ(state.adjustmentEdgeSigma, 0.0f);
}

TEST_F(StateTest, NoSessionGivesAZeroStateAndALogLine) {
  QV::Foundation::CLogCapture log;
  const State state = State::currentState(nullptr);
  EXPECT_EQ(state.brushEditSelection, 0u);
  EXPECT_EQ(state.adjustmentBrightness, 0.0f);
  EXPECT_EQ(log.Count("no editing session"), 1);
  EXPECT_EQ(state.restore(nullptr, true, false, nullptr), 0u);
}

TEST_F(StateTest, UnmappingSelections) {
  struct Case {
    const char* name;
    std::vector<EditStateHost::SelectionItem> favorites;
    unsigned value;
    unsigned expected;
  };
  const std::vector<Case> cases = {
      {"plain index unchanged", {{"Favorites", 0}}, 3, 3},
      {"favourite found by its identifier", {{"Favorites", 0}, {"Item 0.5", 100001}}, 100005, 100001},
      {"another item's favourite is passed over", {{"Favorites", 0}, {"Item 0.2", 100001}, {"Item 0.5", 100002}},
       100005, 100002},
      // Identifiers are compared exactly: a name differing in case or accents is another item.
      {"a name in another case is not the item", {{"Favorites", 0}, {"item 0.5", 100001}}, 100005, 5},
      {"a name with an accent is not the item", {{"Favorites", 0}, {"Ítem 0.5", 100002}}, 100005, 5},
      {"favourite removed falls back to the full list", {{"Favorites", 0}}, 100005, 5},
      {"favourite of an item beyond the list", {{"Favorites", 0}}, 100050, 50},
      {"first-favourite marker with favourites", {{"Favorites", 0}, {"Item 0.3", 100001}}, 10000, 100001},
      {"first-favourite marker without favourites", {{"Favorites", 0}}, 10000, 1},
  };
  for (const auto& c : cases) {
    session.favorites[0] = c.favorites;
    EXPECT_EQ(State::unmapEditSelection(c.value, EditType::Brush, &session), c.expected) << c.name;
  }
}

TEST_F(StateTest, FavouriteMovedWithinTheFavouritesStillMatches) {
  session.favorites[0] = {{"Favorites", 0}, {"Item 0.1", 100001}, {"Item 0.4", 100002}};
  session.selected[0] = 100002;
  session.associated[0] = 4;
  const State before = State::currentState(&session);

  // The favourite moves to the first place; the selection follows it.
  session.favorites[0] = {{"Favorites", 0}, {"Item 0.4", 100001}, {"Item 0.1", 100002}};
  session.selected[0] = 100001;
  EXPECT_TRUE(before.isEqualToState(State::currentState(&session), &session));
  EXPECT_EQ(State::unmapEditSelection(before.brushEditSelection, EditType::Brush, &session), 100001u);
}

TEST_F(StateTest, StyleNameIsTheNameOfTheUnmappedItem) {
  State state;
  state.brushEditSelection = 2;
  EXPECT_EQ(state.styleName(&session), "Item 0.2");
  EXPECT_EQ(State::styleNameForBrushEditSelection(100003, &session), "Item 0.3");  // favourite removed
  EXPECT_EQ(state.styleName(nullptr), "");
}

TEST_F(StateTest, EqualityCoversTheStateAndSheenButNotScrollingOrUnusedFields) {
  struct Case {
    const char* name;
    std::function<void(State&)> change;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"nothing", [](State&) {}, true},
      {"Sheen alone", [](State& s) { s.adjustmentShininess += 0.1f; }, false},
      {"brightness", [](State& s) { s.adjustmentBrightness += 0.1f; }, false},
      {"colour selection", [](State& s) { s.colorEditSelection = 2; }, false},
      {"detail level", [](State& s) { s.detailLevel = 4; }, false},
      {"smallest float step", [](State& s) { s.adjustmentFaces = std::nextafter(s.adjustmentFaces, 1.0f); }, false},
      {"NaN", [](State& s) { s.adjustmentHue = std::numeric_limits<float>::quiet_NaN(); }, false},
      {"scroll positions", [](State& s) { s.brushScrollViewPosition = 50; s.canvasScrollViewPosition = 9; }, true},
      {"enhance and edge sigma", [](State& s) { s.adjustmentEnhance = 1; s.adjustmentEdgeSigma = 1; }, true},
  };
  const State base = State::currentState(&session);
  for (const auto& c : cases) {
    State other = base;
    c.change(other);
    EXPECT_EQ(base.isEqualToState(other, &session), c.equal) << c.name;
    EXPECT_EQ(other.isEqualToState(base, &session), c.equal) << c.name;
  }
}

TEST_F(StateTest, StepDescriptions) {
  struct Case {
    const char* name;
    std::function<void(State&)> change;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"nothing", [](State&) {}, ""},
      {"scroll only", [](State& s) { s.colorScrollViewPosition = 40; }, ""},
      {"one adjustment", [](State& s) { s.adjustmentContrast = 0.9f; }, "Contrast"},
      {"Sheen alone", [](State& s) { s.adjustmentShininess = 0.9f; }, "Sheen"},
      {"texture", [](State& s) { s.adjustmentTurbulence = 0.9f; }, "Texture"},
      {"realism", [](State& s) { s.adjustmentOriginal = 0.9f; }, "Realism"},
      {"detail", [](State& s) { s.detailLevel = 4; }, "Detail"},
      {"style strength", [](State& s) { s.adjustmentBrushStrength = 0.1f; }, "Paint Strength"},
      {"two adjustments, same style", [](State& s) { s.adjustmentBrightness = 0.1f; s.adjustmentGrain = 0.2f; },
       "Reset Adjustments"},
      {"Sheen and edge, same style", [](State& s) { s.adjustmentShininess = 0.1f; s.adjustmentEdge = 0.2f; },
       "Reset Adjustments"},
      {"colour and canvas, same style", [](State& s) { s.colorEditSelection = 4; s.canvasEditSelection = 2; },
       "Reset Adjustments"},
      {"style and an adjustment", [](State& s) { s.brushEditSelection = 3; s.adjustmentBrightness = 0.1f; }, "Paint"},
      {"style alone", [](State& s) { s.brushEditSelection = 3; }, "Paint"},
  };
  const State base = State::currentState(&session);
  for (const auto& c : cases) {
    State present = base;
    c.change(present);
    EXPECT_EQ(present.stateDescriptionFromState(base), c.expected) << c.name;
  }
}

// The picture's crop rides with a snapshot as part of the undo step, not of the state: equality, the
// stored form and a restore leave it out; a step that changes it alone is "Crop".
TEST_F(StateTest, TheCropIsPartOfTheStepButNotOfTheStateOrItsStoredForm) {
  const PictureCrop crop{tk::Rect(0.25, 0.0, 0.5, 0.5), 0.0, 0.05};
  const State whole = State::currentState(&session);
  EXPECT_FALSE(whole.pictureCrop.has_value());
  session.crop = crop;
  const State cropped = State::currentState(&session);
  ASSERT_EQ(cropped.pictureCrop, std::optional<PictureCrop>(crop));

  EXPECT_TRUE(cropped.isEqualToState(whole, &session));
  EXPECT_FALSE(cropped.isSameStep(whole, &session));
  EXPECT_TRUE(cropped.isSameStep(cropped, &session));
  State turned = cropped;
  turned.pictureCrop->rotationAngle = 1.5707963267948966;
  EXPECT_FALSE(turned.isSameStep(cropped, &session));
  EXPECT_EQ(cropped.stateDescriptionFromState(whole), "Crop");
  EXPECT_EQ(whole.stateDescriptionFromState(cropped), "Crop");
  State brighter = cropped;
  brighter.adjustmentBrightness = 0.9f;
  EXPECT_EQ(brighter.stateDescriptionFromState(whole), "Brightness") << "the state's own change names the step";

  EXPECT_EQ(cropped.toCbor(), whole.toCbor());
  const auto read = State::fromCborData(QCborValue(cropped.toCbor()).toCbor(), nullptr);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->pictureCrop.has_value());

  session.crop.reset();
  cropped.restore(&session, true, false, {});
  EXPECT_TRUE(session.shownCrops.empty()) << "a restore of the state alone leaves the picture alone";
}

TEST_F(StateTest, AdjustmentSettersAreTheTwentySideBarNamesInOrder) {
  const auto& setters = State::adjustmentSetters();
  ASSERT_EQ(setters.size(), 20u);
  EXPECT_EQ(setters.front().first, "Brightness");
  EXPECT_EQ(setters.back().first, "Sheen");
  State state;
  for (const auto& [name, field] : setters) {
    if (name == "Texture") state.*field = 0.75f;
  }
  EXPECT_FLOAT_EQ(state.adjustmentTurbulence, 0.75f);
}

// --- Restore ---

struct RestoreCase {
  const char* name;
  std::function<void(FakeEditSession&, State&)> change;  // makes the state differ from the session
  unsigned flags;
  std::vector<std::pair<bool, bool>> draws;  // (use cached texture, fine layer)
  int colorAnalyses;
};

TEST_F(StateTest, RestoreFlagsAndTheRedrawTheyAskFor) {
  const std::vector<RestoreCase> cases = {
      {"nothing changed", [](FakeEditSession&, State&) {}, 1, {}, 0},
      {"style", [](FakeEditSession&, State& s) { s.brushEditSelection = 3; }, 17, {{false, false}}, 0},
      {"colour preset", [](FakeEditSession&, State& s) { s.colorEditSelection = 3; }, 25, {{false, false}}, 1},
      {"canvas", [](FakeEditSession&, State& s) { s.canvasEditSelection = 3; }, 17, {{false, false}}, 0},
      {"adjustment from the cached texture", [](FakeEditSession&, State& s) { s.adjustmentBrightness = 0.2f; }, 5,
       {{true, false}}, 0},
      {"adjustment of the fine layer",
       [](FakeEditSession& f, State& s) {
         f.attributes[StateAdjustment::Thickness] = {true, 1};
         s.adjustmentThickness = 0.2f;
       },
       3, {{true, true}}, 0},
      {"adjustment without the cache",
       [](FakeEditSession& f, State& s) {
         f.attributes[StateAdjustment::Shininess] = {false, 0};
         s.adjustmentShininess = 0.2f;
       },
       17, {{false, false}}, 0},
      {"fine layer and cached texture", [](FakeEditSession& f, State& s) {
         f.attributes[StateAdjustment::Grain] = {true, 1};
         s.adjustmentGrain = 0.2f;
         s.adjustmentHue = 0.2f;
       },
       7, {{true, true}}, 0},
  };
  for (const auto& c : cases) {
    FakeEditSession fake;
    State state = State::currentState(&fake);
    c.change(fake, state);
    int restored = 0;
    EXPECT_EQ(state.restore(&fake, true, false, [&] { ++restored; }), c.flags) << c.name;
    EXPECT_EQ(restored, 1) << c.name;
    EXPECT_EQ(fake.renderQueueRuns, 1) << c.name;
    ASSERT_EQ(fake.renders.size(), 1u) << c.name;
    EXPECT_EQ(fake.renders[0].flags, c.flags) << c.name;
    EXPECT_TRUE(fake.draws.empty()) << c.name;  // the redraw waits for the next render
    fake.renders[0].block();
    EXPECT_EQ(fake.draws, c.draws) << c.name;
    EXPECT_EQ(fake.colorAnalyses, c.colorAnalyses) << c.name;
    EXPECT_TRUE(State::currentState(&fake).isEqualToState(state, &fake)) << c.name;
  }
}

TEST_F(StateTest, RestoringASelectionScrollsOnlyTheListOnScreen) {
  State state = State::currentState(&session);
  state.colorEditSelection = 2;
  state.colorScrollViewPosition = 80;
  state.canvasEditSelection = 4;
  state.canvasScrollViewPosition = 30;
  session.editType = EditType::Canvas;
  state.restore(&session, false, false, nullptr);
  EXPECT_EQ(session.selections,
            (std::vector<std::pair<unsigned, EditType>>{{2, EditType::Color}, {4, EditType::Canvas}}));
  EXPECT_FLOAT_EQ(session.scroll[1], 80.0f);
  EXPECT_FLOAT_EQ(session.scroll[2], 30.0f);
  EXPECT_EQ(session.appliedScrolls, std::vector<EditType>{EditType::Canvas});
  EXPECT_TRUE(session.renders.empty());  // no rendering asked for
}

TEST_F(StateTest, RestoringTheDetailLevel) {
  struct Case {
    const char* name;
    bool screenShown;
    bool render;
    bool ignore;
    size_t renders;
    size_t screenChanges;
    size_t directChanges;
    unsigned flags;
  };
  const std::vector<Case> cases = {
      {"screen shown renders itself", true, true, false, 0, 1, 0, 17},
      {"screen shown, no render", true, false, false, 0, 1, 0, 17},
      {"screen hidden: set directly, then redraw", false, true, false, 1, 0, 1, 17},
      {"ignored", true, true, true, 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    FakeEditSession fake;
    fake.screenShown = c.screenShown;
    State state = State::currentState(&fake);
    state.detailLevel = 4;
    EXPECT_EQ(state.restore(&fake, c.render, c.ignore, nullptr), c.flags) << c.name;
    EXPECT_EQ(fake.renders.size(), c.renders) << c.name;
    EXPECT_EQ(fake.levelChanges.size(), c.screenChanges) << c.name;
    EXPECT_EQ(fake.directLevels.size(), c.directChanges) << c.name;
    if (!c.ignore) {
      EXPECT_EQ(fake.controlLevels, std::vector<unsigned>{4}) << c.name;
      EXPECT_EQ(fake.level, 4.0) << c.name;
    } else {
      EXPECT_EQ(fake.level, 2.0) << c.name;
    }
    if (c.screenChanges) {
      EXPECT_EQ(fake.levelChanges[0].second, c.render) << c.name;
    }
  }
}

// --- Stored form ---

TEST_F(StateTest, StoredFormRoundTripsEveryField) {
  State state;
  float value = 0.01f;
  for (const auto& [name, field] : State::adjustmentSetters()) state.*field = (value += 0.03f);
  state.brushEditSelection = 100007;
  state.colorEditSelection = State::kFirstFavoriteMarker;
  state.canvasEditSelection = 4;
  state.adjustmentEnhance = 0.5f;
  state.brushScrollViewPosition = 12.5f;
  state.detailLevel = 4;

  const QCborMap stored = state.toCbor();
  ASSERT_TRUE(stored.value(QStringLiteral("State")).isMap());
  EXPECT_EQ(stored.value(QStringLiteral("State")).toMap().size(), qsizetype(State::fieldNames().size()));
  std::string error;
  const auto read = State::fromCbor(QCborValue::fromCbor(QCborValue(stored).toCbor()), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->isEqualToState(state, nullptr));
  EXPECT_EQ(read->brushEditSelection, 100007u);
  EXPECT_FLOAT_EQ(read->adjustmentEnhance, 0.5f);
  EXPECT_FLOAT_EQ(read->brushScrollViewPosition, 12.5f);
}

TEST_F(StateTest, StoredFormMissingKeysReadAsZero) {
  QCborMap fields;
  fields.insert(QStringLiteral("adjustmentBrightness"), 0.75);
  fields.insert(QStringLiteral("detailLevel"), 3);
  QCborMap stored;
  stored.insert(QStringLiteral("State"), fields);
  const auto read = State::fromCbor(stored, nullptr);
  ASSERT_TRUE(read);
  EXPECT_FLOAT_EQ(read->adjustmentBrightness, 0.75f);
  EXPECT_EQ(read->detailLevel, 3u);
  EXPECT_EQ(read->adjustmentEnhance, 0.0f);
  EXPECT_EQ(read->brushEditSelection, 0u);
}

TEST_F(StateTest, StoredFormRejectsAnythingOutsideTheSchema) {
  auto wrap = [](const QString& key, const QCborValue& value) {
    QCborMap fields;
    fields.insert(key, value);
    QCborMap stored;
    stored.insert(QStringLiteral("State"), fields);
    return QCborValue(stored);
  };
  QCborMap twoEntries = State().toCbor();
  twoEntries.insert(QStringLiteral("Other"), 1);
  struct Case {
    const char* name;
    QCborValue value;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"not a map", QCborValue(3), "not a map"},
      {"no State entry", QCborValue(QCborMap{{QStringLiteral("Other"), QCborMap()}}), "single"},
      {"extra entry", QCborValue(twoEntries), "single"},
      {"State not a map", QCborValue(QCborMap{{QStringLiteral("State"), 1}}), "not a map"},
      {"unknown key", wrap(QStringLiteral("adjustmentBogus"), 1.0), "unknown key"},
      {"text for a float", wrap(QStringLiteral("adjustmentHue"), QStringLiteral("0.5")), "not a number"},
      {"NaN", wrap(QStringLiteral("adjustmentHue"), std::numeric_limits<double>::quiet_NaN()), "finite"},
      {"beyond float", wrap(QStringLiteral("adjustmentHue"), 1e300), "finite"},
      {"negative selection", wrap(QStringLiteral("colorEditSelection"), -1), "unsigned"},
      {"selection too large", wrap(QStringLiteral("colorEditSelection"), qint64(1) << 33), "unsigned"},
      {"float for a selection", wrap(QStringLiteral("colorEditSelection"), 1.5), "unsigned"},
      {"detail level out of range", wrap(QStringLiteral("detailLevel"), 9), "detail level"},
      {"key that is not text", QCborValue(QCborMap{{QStringLiteral("State"), QCborMap{{1, 1}}}}), "not text"},
  };
  for (const auto& c : cases) {
    QV::Foundation::CLogCapture log;
    std::string error;
    EXPECT_FALSE(State::fromCbor(c.value, &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(log.Lines().size(), 1u) << c.name;
  }
}

TEST_F(StateTest, StoredBytesMustBeCompleteAndAlone) {
  QV::Foundation::CLogCapture log;
  const QByteArray bytes = QCborValue(State().toCbor()).toCbor();
  EXPECT_TRUE(State::fromCborData(bytes, nullptr));
  std::string error;
  EXPECT_FALSE(State::fromCborData(bytes.left(bytes.size() / 2), &error));
  EXPECT_NE(error.find("not readable"), std::string::npos) << error;
  EXPECT_FALSE(State::fromCborData(bytes + QByteArray(1, '\x01'), &error));
  EXPECT_FALSE(State::fromCborData(QByteArray(), &error));
  EXPECT_EQ(log.Count("not readable"), 3);
}

}  // namespace
