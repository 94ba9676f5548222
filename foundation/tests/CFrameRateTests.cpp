#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/CAverageTimes.h"
#include "foundation/CFrameRate.h"
#include "foundation/CHostClock.h"

namespace QV::Foundation {
namespace {

// A clock that moves only when told to; a tick is a millisecond.
class CFakeClock : public CHostClock {
public:
  unsigned long long Ticks() const override { return m_ticks; }
  double SecondsPerTick() const override { return 1e-3; }
  void Advance(unsigned long long ticks) { m_ticks += ticks; }

private:
  unsigned long long m_ticks = 1000;
};

TEST(CFrameRate, ANewMeterReportsNothing) {
  auto clock = std::make_shared<CFakeClock>();
  CFrameRate meter(32, clock);
  EXPECT_EQ(meter.Rate(), 0.0);
  EXPECT_EQ(meter.InverseRate(), 0.0);
  EXPECT_EQ(meter.LatestTime(), 0u);
  EXPECT_EQ(meter.LatestTimeInSec(), 0.0);
  meter.Update();
  EXPECT_EQ(meter.Rate(), 0.0) << "one time is no interval";
  EXPECT_EQ(meter.LatestTime(), 1000u);
  EXPECT_DOUBLE_EQ(meter.LatestTimeInSec(), 1.0);
}

TEST(CFrameRate, TheCountGrowsWithEachUpdateUpToTheCapacity) {
  auto clock = std::make_shared<CFakeClock>();
  CFrameRate meter(32, clock);
  EXPECT_EQ(meter.Count(), 0u);
  for (unsigned long i = 1; i <= 40; ++i) {
    meter.Update();
    EXPECT_EQ(meter.Count(), std::min(i, 32ul));
  }
  meter.Reset();
  EXPECT_EQ(meter.Count(), 0u);
}

TEST(CFrameRate, RateOverTheTimesHeld) {
  auto clock = std::make_shared<CFakeClock>();
  CFrameRate meter(32, clock);
  meter.Update();
  clock->Advance(1);
  meter.Update();
  EXPECT_DOUBLE_EQ(meter.Rate(), 1000.0) << "two updates one tick apart";
  EXPECT_DOUBLE_EQ(meter.InverseRate(), 0.001);

  // 33 updates 20 ms apart keep 32 times: 31 intervals of 20 ms.
  meter.Reset();
  for (int i = 0; i < 33; ++i) {
    clock->Advance(i == 0 ? 0 : 20);
    meter.Update();
  }
  EXPECT_DOUBLE_EQ(meter.Rate(), 50.0);
  // A slower frame only moves the rate by its share of the window.
  clock->Advance(20 + 31 * 20);
  meter.Update();
  EXPECT_DOUBLE_EQ(meter.Rate(), 31.0 / (30 * 0.02 + 0.64));
}

TEST(CFrameRate, UpdatesOnOneTickGiveNoRate) {
  auto clock = std::make_shared<CFakeClock>();
  CFrameRate meter(4, clock);
  meter.Update();
  meter.Update();
  EXPECT_EQ(meter.Rate(), 0.0);
  EXPECT_EQ(meter.InverseRate(), 0.0);
}

TEST(CFrameRate, ResetKeepsTheCapacityAndInitializeChangesIt) {
  auto clock = std::make_shared<CFakeClock>();
  CFrameRate meter(3, clock);
  for (int i = 0; i < 5; ++i) {
    clock->Advance(10);
    meter.Update();
  }
  EXPECT_DOUBLE_EQ(meter.Rate(), 2.0 / 0.02);
  meter.Reset();
  EXPECT_EQ(meter.LatestTime(), 0u);
  EXPECT_EQ(meter.Rate(), 0.0);
  // Three times again fill it: the first interval drops out only after the fourth update.
  clock->Advance(100);
  meter.Update();
  for (int i = 0; i < 2; ++i) {
    clock->Advance(10);
    meter.Update();
  }
  EXPECT_DOUBLE_EQ(meter.Rate(), 2.0 / 0.02);

  meter.Initialize(2);
  EXPECT_EQ(meter.LatestTime(), 0u);
  for (unsigned long long step : {0ull, 10ull, 40ull}) {
    clock->Advance(step);
    meter.Update();
  }
  EXPECT_DOUBLE_EQ(meter.Rate(), 1.0 / 0.04);

  CFrameRate none(0, clock);
  none.Update();
  EXPECT_EQ(none.LatestTime(), 0u);
}

TEST(CFrameRate, TheSystemClockRuns) {
  CFrameRate meter;
  meter.Update();
  EXPECT_GT(meter.LatestTime(), 0u);
  EXPECT_GE(meter.Rate(), 0.0);
}

TEST(CAverageTime, Arithmetic) {
  CAverageTimes::CAverageTime timer;
  EXPECT_EQ(timer.Average(), 0.0);
  EXPECT_EQ(timer.AverageRate(), 0.0);
  timer.startTime = 1.0;
  EXPECT_DOUBLE_EQ(timer.End(1.5), 0.5);
  timer.startTime = 2.0;
  EXPECT_DOUBLE_EQ(timer.End(3.0), 1.5);
  EXPECT_DOUBLE_EQ(timer.lastDuration, 1.0);
  EXPECT_EQ(timer.numAccumulatedTimes, 2);
  EXPECT_DOUBLE_EQ(timer.Average(), 0.75);
  EXPECT_DOUBLE_EQ(timer.AverageRate(), 2.0 / 1.5);
}

TEST(CAverageTimes, AccumulatesAndPrintsInLabelOrder) {
  auto clock = std::make_shared<CFakeClock>();
  CAverageTimes times(0, clock);
  for (int round = 0; round < 3; ++round) {
    times.Start("render");
    clock->Advance(4);
    times.Start("blur");
    clock->Advance(2);
    times.End("blur");
    times.End("render");
  }
  times.Start("idle");  // started, never ended: no line
  times.End("never started");
  EXPECT_EQ(times.Timers().count("never started"), 0u);

  // Written the same way whatever the process locale says about decimal points.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // when the machine has it
  std::ostringstream out;
  times.Print("Frame", out);
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(out.str(),
            "Frame\n"
            "    averageTime(0.00200000) accumulatedTimes(0.006000) numAccumulatedTimes(3) label(blur)\n"
            "    averageTime(0.00600000) accumulatedTimes(0.018000) numAccumulatedTimes(3) label(render)\n");

  times.Clear();
  std::ostringstream empty;
  times.Print("Nothing", empty);
  EXPECT_EQ(empty.str(), "Nothing\n");
}

TEST(CAverageTimes, SkipsItsFirstPrintsAndTimesNothingMeanwhile) {
  auto clock = std::make_shared<CFakeClock>();
  CAverageTimes times(2, clock);
  for (int print = 0; print < 2; ++print) {
    times.Start("warm-up");
    clock->Advance(100);
    times.End("warm-up");
    std::ostringstream out;
    times.Print("Skipped", out);
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_TRUE(times.Timers().empty());
  EXPECT_EQ(times.SkipCount(), 0);

  times.Start("steady");
  clock->Advance(5);
  times.End("steady");
  std::ostringstream out;
  times.Print("Now", out);
  EXPECT_EQ(out.str(), "Now\n    averageTime(0.00500000) accumulatedTimes(0.005000) numAccumulatedTimes(1) label(steady)\n");

  CAverageTimes negative(-1, clock);
  negative.Start("a");
  clock->Advance(1);
  negative.End("a");
  std::ostringstream silent;
  negative.Print("Silent", silent);
  EXPECT_EQ(silent.str(), "");
  EXPECT_EQ(negative.SkipCount(), -1);
  EXPECT_EQ(negative.Timers().at("a").numAccumulatedTimes, 1) << "a negative count times but never prints";
}

TEST(CAverageTimes, DisabledTimesNothing) {
  auto clock = std::make_shared<CFakeClock>();
  CAverageTimes times(0, clock);
  EXPECT_TRUE(times.Enabled());
  times.Enable(false);
  times.Start("a");
  times.End("a");
  EXPECT_TRUE(times.Timers().empty());
  times.Enable(true);
  times.Start("a");
  clock->Advance(3);
  times.Start("a");  // a restart moves the start
  clock->Advance(1);
  times.End("a");
  EXPECT_NEAR(times.Timers().at("a").accumulatedTimes, 0.001, 1e-12);
}

}  // namespace
}  // namespace QV::Foundation
