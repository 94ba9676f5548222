#pragma once

// A fixture for tests that render with OpenGL: a headless 3.2 core context, current on the test's thread.
// When no context can be made the test fails with the reason; it never skips silently.

#include <gtest/gtest.h>

#include <memory>

#include "graphics/platform/CEGLHeadlessContext.h"
#include "testsupport/PixelBuffer.h"

namespace QV::Testing {

class GLTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Reads the colour attachment of the bound read framebuffer, bottom row first as GL gives it.
  static PixelBuffer ReadPixels(int x, int y, int width, int height);
  // Fails the test with the name of any pending GL error.
  static ::testing::AssertionResult NoGLError();

  std::unique_ptr<QV::Graphics::CEGLHeadlessContext> m_context;
};

}  // namespace QV::Testing
