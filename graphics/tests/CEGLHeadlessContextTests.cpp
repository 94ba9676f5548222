#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <thread>

#include "graphics/platform/CEGLHeadlessContext.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace {

using QV::Testing::GLTest;
using QV::Testing::RGBA8;

TEST_F(GLTest, ContextIsCoreProfileOfAtLeast32) {
  GLint major = 0, minor = 0, mask = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_GE(major * 10 + minor, 32);
  EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_FALSE(m_context->Renderer().empty());
  EXPECT_TRUE(m_context->IsCurrent());
}

// The harness proves itself: clear a small framebuffer and read the colour back exactly.
TEST_F(GLTest, ClearsAFramebufferAndReadsItBack) {
  GLuint texture = 0, framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 5, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

  glViewport(0, 0, 5, 3);
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // A scissored clear changes only its rectangle: one corner pixel.
  glEnable(GL_SCISSOR_TEST);
  glScissor(4, 2, 1, 1);
  glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  auto pixels = ReadPixels(0, 0, 5, 3);
  EXPECT_TRUE(NoGLError());
  auto expected = QV::Testing::PixelBuffer::Solid(5, 3, RGBA8{255, 128, 0, 255});
  expected.Set(4, 2, RGBA8{0, 0, 255, 0});
  EXPECT_TRUE(QV::Testing::PixelsNear(pixels, expected));

  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
}

TEST(CEGLHeadlessContext, CanBeMadeCurrentOnAnotherThread) {
  std::string error;
  auto context = CEGLHeadlessContext::Create(&error);
  ASSERT_TRUE(context) << error;
  bool currentThere = false;
  std::thread([&] {
    currentThere = context->MakeCurrent() && context->IsCurrent();
    CEGLHeadlessContext::ReleaseCurrent();
  }).join();
  EXPECT_TRUE(currentThere);
  EXPECT_FALSE(context->IsCurrent());
}

// The display opened ahead on other threads, several at once, is the one a context is then made on.
TEST(CEGLHeadlessContext, ADisplayPreparedOnOtherThreadsServesTheContext) {
  bool prepared[3] = {false, false, false};
  std::string errors[3];
  std::thread threads[3];
  for (int i = 0; i < 3; ++i)
    threads[i] = std::thread([&, i] { prepared[i] = CEGLHeadlessContext::PrepareDisplay(&errors[i]); });
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(prepared[i]) << errors[i];
  std::string error;
  auto context = CEGLHeadlessContext::Create(&error);
  ASSERT_TRUE(context) << error;
  EXPECT_TRUE(context->MakeCurrent());
  EXPECT_FALSE(context->Renderer().empty());
  CEGLHeadlessContext::ReleaseCurrent();
}

}  // namespace
}  // namespace QV::Graphics
