#include <gtest/gtest.h>

#include "foundation/CLog.h"

namespace QV::Foundation {
namespace {

TEST(CLog, CaptureSeesFormattedLinesWithoutTrailingNewline) {
  CLogCapture capture;
  CLog::Format("glGetError(): %d, x%x\n", 1282, 1282);
  CLog::Line("plain");
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0], "glGetError(): 1282, x502");
  EXPECT_EQ(capture.Count("plain"), 1);
}

TEST(CLog, NestedCapturesRestoreTheOuterSink) {
  CLogCapture outer;
  {
    CLogCapture inner;
    CLog::Line("inner");
    EXPECT_EQ(inner.Count("inner"), 1);
  }
  CLog::Line("outer");
  EXPECT_EQ(outer.Count("inner"), 0);
  EXPECT_EQ(outer.Count("outer"), 1);
}

}  // namespace
}  // namespace QV::Foundation
