#include "testsupport/GLTestContext.h"

#include <epoxy/gl.h>

#include <string>

namespace QV::Testing {

void GLTest::SetUp() {
  std::string error;
  m_context = QV::Graphics::CEGLHeadlessContext::Create(&error);
  ASSERT_TRUE(m_context) << "cannot create a headless OpenGL 3.2 core context: " << error;
  ASSERT_TRUE(m_context->MakeCurrent()) << "cannot make the headless OpenGL context current";
}

void GLTest::TearDown() {
  m_context.reset();
}

PixelBuffer GLTest::ReadPixels(int x, int y, int width, int height) {
  PixelBuffer buffer(width, height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.Data());
  return buffer;
}

::testing::AssertionResult GLTest::NoGLError() {
  GLenum error = glGetError();
  if (error == GL_NO_ERROR) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "GL error 0x" << std::hex << error;
  while ((error = glGetError()) != GL_NO_ERROR) failure << ", 0x" << std::hex << error;
  return failure;
}

}  // namespace QV::Testing
