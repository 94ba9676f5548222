#include <QVariantMap>

#include <string>
#include <vector>

#include "app/utilities/DebounceUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"

namespace {

using dabwork::testing::UtilitiesTest;

class DebounceUtilityTest : public UtilitiesTest {
protected:
  // A block that writes its name and the time it ran.
  DebounceUtility::Block note(const std::string& name) {
    return [this, name] { runs.push_back(name + "@" + std::to_string(static_cast<int>((now() - base) * 1000 + 0.5))); };
  }
  std::vector<std::string> runs;
  double base = 0.0;  // the time the notes count from
};

TEST_F(DebounceUtilityTest, ABurstRunsOneBlockAtTheEndOfTheFirstCallsInterval) {
  struct Row {
    bool latest;
    std::string expected;
  };
  for (const Row& row : {Row{true, "third@500"}, Row{false, "first@500"}}) {
    runs.clear();
    DebounceUtility::resetForTesting();
    base = now();
    DebounceUtility::executeBlock(note("first"), 0.5, row.latest);
    advance(0.05);
    DebounceUtility::executeBlock(note("second"), 0.5, row.latest);
    advance(0.05);
    DebounceUtility::executeBlock(note("third"), 0.5, row.latest);
    EXPECT_TRUE(runs.empty());
    advance(0.5 - (now() - base) - 1e-6);
    EXPECT_TRUE(runs.empty()) << "not before the end of the interval";
    advance(2e-6);
    EXPECT_EQ(runs, (std::vector<std::string>{row.expected})) << "latest " << row.latest;
    advance(1.0);
    EXPECT_EQ(runs.size(), 1u) << "a block runs once";
  }
}

TEST_F(DebounceUtilityTest, AnEndedIntervalFreesTheIdentifierForTheNextCall) {
  DebounceUtility::executeBlock(note("a"), "k", 0.5);
  advance(0.6);
  EXPECT_FALSE(DebounceUtility::isPending("k"));
  DebounceUtility::executeBlock(note("b"), "k", 0.5);
  advance(0.4);
  EXPECT_EQ(runs, (std::vector<std::string>{"a@500"}));
  advance(0.2);
  EXPECT_EQ(runs, (std::vector<std::string>{"a@500", "b@1100"}));
}

TEST_F(DebounceUtilityTest, IdentifiersDebounceIndependently) {
  DebounceUtility::executeBlock(note("x1"), "x", 0.3);
  advance(0.1);
  DebounceUtility::executeBlock(note("y1"), "y", 0.3);
  DebounceUtility::executeBlock(note("x2"), "x", 0.3);
  advance(0.5);
  EXPECT_EQ(runs, (std::vector<std::string>{"x2@300", "y1@400"}));
}

TEST_F(DebounceUtilityTest, RaisingEarlyRunsAtOnceAndTheOldEndDoesNotCutTheNextIntervalShort) {
  DebounceUtility::executeBlock(note("a"), "k", 0.5);
  advance(0.1);
  DebounceUtility::raiseDebounceBlock("k");
  EXPECT_EQ(runs, (std::vector<std::string>{"a@100"}));
  DebounceUtility::executeBlock(note("b"), "k", 0.5);
  advance(0.45);  // past the first interval's end at 0.5
  EXPECT_EQ(runs.size(), 1u);
  advance(0.1);
  EXPECT_EQ(runs, (std::vector<std::string>{"a@100", "b@600"}));
  DebounceUtility::raiseDebounceBlock("k");  // nothing pending: nothing runs
  EXPECT_EQ(runs.size(), 2u);
}

TEST_F(DebounceUtilityTest, APendingBlockMayOpenANewIntervalUnderItsOwnIdentifier) {
  DebounceUtility::executeBlock(
      [this] {
        runs.push_back("outer");
        DebounceUtility::executeBlock(note("inner"), "k", 0.2);
      },
      "k", 0.2);
  advance(0.5);
  EXPECT_EQ(runs, (std::vector<std::string>{"outer", "inner@400"}));
}

TEST_F(DebounceUtilityTest, EmptyBlocksAndBadIntervalsAreRefusedOrMendedWithALogLine) {
  QV::Foundation::CLogCapture log;
  DebounceUtility::executeBlock(DebounceUtility::Block(), "k", 0.5);
  EXPECT_FALSE(DebounceUtility::isPending("k"));
  DebounceUtility::executeBlock(note("neg"), "n", -1.0);
  advance(0.0);
  EXPECT_EQ(runs, (std::vector<std::string>{"neg@0"}));
  EXPECT_EQ(log.Count("empty block"), 1);
  EXPECT_EQ(log.Count("not a time"), 1);
}

TEST_F(DebounceUtilityTest, FirstNowLastLaterRunsTheFirstAtOnceAndTheFirstThenBlockAfterTheBurst) {
  DebounceUtility::executeBlockOnlyOnce(note("first1"), note("then1"), 1.0);
  EXPECT_EQ(runs, (std::vector<std::string>{"first1@0"}));
  advance(0.2);
  DebounceUtility::executeBlockOnlyOnce(note("first2"), note("then2"), 1.0);
  advance(0.2);
  DebounceUtility::executeBlockOnlyOnce(note("first3"), note("then3"), 1.0);
  advance(0.99);
  EXPECT_EQ(runs, (std::vector<std::string>{"first1@0"}));
  advance(0.02);
  EXPECT_EQ(runs, (std::vector<std::string>{"first1@0", "then1@1400"}));
  // The burst is over: the next call starts a new one.
  DebounceUtility::executeBlockOnlyOnce(note("first4"), {}, 1.0);
  EXPECT_EQ(runs.back(), "first4@1410");
  advance(0.5);
  DebounceUtility::executeBlockOnlyOnce(note("first5"), note("then5"), 1.0);
  EXPECT_EQ(runs.back(), "first4@1410") << "an empty then-block still marks the burst";
  advance(2.0);
  EXPECT_EQ(runs.back(), "first4@1410");
}

TEST_F(DebounceUtilityTest, RaiseAfterBlockRunsTheNamedBlockAndInvalidatesTheTimer) {
  DebounceUtility::executeBlock(note("named"), "job", 5.0);
  auto timer = tk::Timer::make(10.0, false, [](tk::Timer&) {}, QVariantMap{{"name", QString("job")}});
  timer->schedule();
  DebounceUtility::raiseAfterBlock(*timer);
  EXPECT_EQ(runs, (std::vector<std::string>{"named@0"}));
  EXPECT_FALSE(timer->isValid());

  QV::Foundation::CLogCapture log;
  auto unnamed = tk::Timer::make(10.0, false, [](tk::Timer&) {});
  DebounceUtility::raiseAfterBlock(*unnamed);
  EXPECT_EQ(log.Count("names no block"), 1);
  EXPECT_FALSE(unnamed->isValid());
}

}  // namespace
