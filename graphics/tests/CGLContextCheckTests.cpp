#include <epoxy/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>
#include <vector>

#include "graphics/CTextureTemplate.h"
#include "graphics/gl/CFramebuffer.h"
#include "graphics/gl/CGLContextCheck.h"
#include "graphics/gl/CRenderbuffer.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CTexture.h"
#include "graphics/gl/CTexture2D.h"
#include "graphics/gl/CVertexArray.h"
#include "graphics/gl/CVertexArrayObject.h"
#include "graphics/gl/CVertexBuffer.h"
#include "graphics/platform/CEGLHeadlessContext.h"

namespace QV::Graphics {
namespace {

using ::testing::HasSubstr;

const char* const kVertexText =
    "#version 150\nin vec2 vaPosition;\nvoid main() { gl_Position = vec4(vaPosition, 0.0, 1.0); }\n";
const char* const kFragmentText = "#version 150\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

// Two contexts that share nothing, the check on, and its failures kept instead of stopping the program.
class CGLContextCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_wasEnabled = CGLContextCheck::Enabled();
    CGLContextCheck::SetEnabled(true);
    m_previousHandler = CGLContextCheck::SetFailureHandler([this](const std::string& message) {
      std::lock_guard lock(m_mutex);
      m_failures.push_back(message);
    });
    std::string error;
    m_first = CEGLHeadlessContext::Create(&error);
    ASSERT_TRUE(m_first) << error;
    m_second = CEGLHeadlessContext::Create(&error);
    ASSERT_TRUE(m_second) << error;
    ASSERT_TRUE(m_first->MakeCurrent());
  }
  void TearDown() override {
    CEGLHeadlessContext::ReleaseCurrent();
    m_second.reset();
    m_first.reset();
    CGLContextCheck::SetFailureHandler(std::move(m_previousHandler));
    CGLContextCheck::SetEnabled(m_wasEnabled);
  }

  std::vector<std::string> Failures() {
    std::lock_guard lock(m_mutex);
    return m_failures;
  }
  void ClearFailures() {
    std::lock_guard lock(m_mutex);
    m_failures.clear();
  }

  std::unique_ptr<CEGLHeadlessContext> m_first;
  std::unique_ptr<CEGLHeadlessContext> m_second;

private:
  bool m_wasEnabled = false;
  CGLContextCheck::FailureHandler m_previousHandler;
  std::mutex m_mutex;
  std::vector<std::string> m_failures;
};

TEST(CGLContextCheck, EveryTestProgramRunsWithTheCheckOn) { EXPECT_TRUE(CGLContextCheck::Enabled()); }

TEST(CGLContextCheck, ContainerObjectsAreNeverSharedTheOthersAreWithinAShareGroup) {
  const struct {
    EGLObjectKind kind;
    bool shared;
  } cases[] = {
      {EGLObjectKind::Texture, true},      {EGLObjectKind::Sampler, true},      {EGLObjectKind::Buffer, true},
      {EGLObjectKind::Renderbuffer, true}, {EGLObjectKind::Shader, true},       {EGLObjectKind::Program, true},
      {EGLObjectKind::Framebuffer, false}, {EGLObjectKind::VertexArray, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CGLContextCheck::SharedInShareGroup(c.kind), c.shared) << CGLContextCheck::KindName(c.kind);
}

// An object of each kind, made in the first context: used in its own context it passes, used in the second
// it is refused with a message that names it and both contexts, and it is deleted in its own without a word.
TEST_F(CGLContextCheckTest, EachKindOfObjectIsRefusedInAContextThatDidNotMakeIt) {
  struct sObject {
    std::function<void()> use;
    std::function<void()> destroy;
  };
  CVertexArray vertexFactory;
  CFramebuffer framebufferFactory;
  const float vertices[] = {0, 0, 1, 0, 0, 1};
  const unsigned short indices[] = {0, 1, 2};
  const struct {
    const char* described;
    std::function<sObject()> make;
  } cases[] = {
      {"texture", [] {
         auto* texture = new CTexture2D(4, 4, EPixelFormat::RGBA8, false);
         return sObject{[texture] { texture->Bind(); }, [texture] { delete texture; }};
       }},
      {"sampler", [] {
         auto* sampler = new CTextureSampler(CTextureTemplate(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear,
                                                              ETextureMipFilter::None, ETextureWrap::ClampToEdge,
                                                              ETextureWrap::ClampToEdge));
         return sObject{[sampler] { sampler->Bind(0); }, [sampler] { delete sampler; }};
       }},
      {"buffer", [&] {
         auto* buffer = static_cast<CVertexBuffer*>(vertexFactory.CreateVertexBuffer(false, 3, 8, vertices));
         return sObject{[&, buffer] { buffer->Replace(3, vertices); }, [&, buffer] { vertexFactory.Delete(buffer); }};
       }},
      {"buffer", [&] {
         auto* buffer = static_cast<CIndexBuffer*>(vertexFactory.CreateIndexBuffer(3, indices));
         return sObject{[buffer] { buffer->Bind(); }, [&, buffer] { vertexFactory.Delete(buffer); }};
       }},
      {"renderbuffer", [] {
         auto* renderbuffer = new CRenderbuffer(ERenderbufferInternalFormat::RGBA8);
         renderbuffer->Resize({4, 4});
         return sObject{[renderbuffer] { renderbuffer->Resize({8, 8}); }, [renderbuffer] { delete renderbuffer; }};
       }},
      {"program", [] {
         auto* program = new CShaderProgram();
         EXPECT_TRUE(program->Link(kVertexText, kFragmentText));
         return sObject{[program] {
                          if (program->Bind()) glUseProgram(0);
                        },
                        [program] { delete program; }};
       }},
      {"framebuffer", [&] {
         CFramebufferObject* object = framebufferFactory.CreateFramebufferObject();
         return sObject{[object] {
                          if (object->Bind(true)) object->Bind(false);
                        },
                        [&, object] { framebufferFactory.DeleteFramebufferObject(object); }};
       }},
      {"vertex array", [&] {
         auto* layout = static_cast<CVertexArrayObject*>(vertexFactory.CreateVertexArrayObject());
         return sObject{[&, layout] {
                          vertexFactory.Bind(layout);
                          vertexFactory.Bind(nullptr);
                        },
                        [&, layout] { vertexFactory.Delete(layout); }};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.described);
    ASSERT_TRUE(m_first->MakeCurrent());
    sObject object = c.make();
    object.use();
    EXPECT_TRUE(Failures().empty());

    ASSERT_TRUE(m_second->MakeCurrent());
    object.use();
    const std::vector<std::string> failures = Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr(std::string("OpenGL context check: ") + c.described + " "));
    EXPECT_THAT(failures[0], HasSubstr("in " + CGLContextCheck::Describe(m_second->Handle()) + ", but it was made in " +
                                       CGLContextCheck::Describe(m_first->Handle())));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the refused call reached OpenGL";

    ASSERT_TRUE(m_first->MakeCurrent());
    object.destroy();
    EXPECT_EQ(Failures().size(), 1u) << "the object was refused in its own context";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ClearFailures();
  }
}

// Deleting a name in the wrong context would delete whatever that context calls so: the check leaves it.
TEST_F(CGLContextCheckTest, ADeletionInAnotherContextLeavesThatContextsObjectOfTheSameName) {
  auto texture = std::make_unique<CTexture2D>(4, 4, EPixelFormat::RGBA8, false);
  texture->Bind();
  const GLuint name = texture->Name();
  // The second context's names are counted apart: it is given names until it has one of the same number.
  ASSERT_TRUE(m_second->MakeCurrent());
  std::vector<GLuint> own;
  while (own.empty() || own.back() < name) {
    own.push_back(0);
    glGenTextures(1, &own.back());
    glBindTexture(GL_TEXTURE_2D, own.back());
  }
  ASSERT_EQ(own.back(), name);
  glBindTexture(GL_TEXTURE_2D, 0);
  texture.reset();
  const std::vector<std::string> failures = Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], HasSubstr("texture " + std::to_string(name) + " deleted on thread "));
  EXPECT_EQ(glIsTexture(name), GL_TRUE) << "the second context lost its texture " << name;
  glDeleteTextures(static_cast<GLsizei>(own.size()), own.data());
}

// A context made sharing the first one's objects may use its textures, buffers and programs, but not its
// framebuffers or vertex arrays, which belong to one context alone.
TEST_F(CGLContextCheckTest, AContextOfTheShareGroupUsesTheSharedKindsButNotTheContainers) {
  std::string error;
  auto sharing = CEGLHeadlessContext::Create(&error, m_first.get());
  ASSERT_TRUE(sharing) << error;
  ASSERT_TRUE(m_first->MakeCurrent());
  CTexture2D texture(4, 4, EPixelFormat::RGBA8, false);
  CShaderProgram program;
  ASSERT_TRUE(program.Link(kVertexText, kFragmentText));
  CFramebuffer factory;
  CFramebufferObject* framebuffer = factory.CreateFramebufferObject();

  ASSERT_TRUE(sharing->MakeCurrent());
  texture.Bind();
  EXPECT_TRUE(program.Bind());
  EXPECT_TRUE(Failures().empty());
  EXPECT_FALSE(framebuffer->Bind(true));
  const std::vector<std::string> failures = Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], HasSubstr("framebuffer " + std::to_string(framebuffer->Name()) + " bound"));
  EXPECT_THAT(failures[0], HasSubstr("sharing the objects of context #"));
  EXPECT_THAT(failures[0], HasSubstr("used only in the one context that made it"));

  ASSERT_TRUE(m_first->MakeCurrent());
  factory.DeleteFramebufferObject(framebuffer);
  glUseProgram(0);
  EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(CGLContextCheckTest, AnObjectUsedWithNoContextCurrentIsRefused) {
  CTexture2D texture(4, 4, EPixelFormat::RGBA8, false);
  CEGLHeadlessContext::ReleaseCurrent();
  texture.Bind();
  const std::vector<std::string> failures = Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], HasSubstr("bound on thread '"));
  EXPECT_THAT(failures[0], HasSubstr("in no context, but it was made in context #"));
  ASSERT_TRUE(m_first->MakeCurrent());
}

// The check names the thread that used the object: here one of its own, with the first context current
// there, on a texture of the second.
TEST_F(CGLContextCheckTest, TheMessageNamesTheThreadThatUsedTheObject) {
  ASSERT_TRUE(m_second->MakeCurrent());
  auto texture = std::make_unique<CTexture2D>(4, 4, EPixelFormat::RGBA8, false);
  CEGLHeadlessContext::ReleaseCurrent();
  std::thread painter([&] {
    pthread_setname_np(pthread_self(), "second painter");
    ASSERT_TRUE(m_first->MakeCurrent());
    texture->Bind();
    CEGLHeadlessContext::ReleaseCurrent();
  });
  painter.join();
  const std::vector<std::string> failures = Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], HasSubstr("bound on thread 'second painter' in " + CGLContextCheck::Describe(m_first->Handle())));
  ASSERT_TRUE(m_second->MakeCurrent());
  texture.reset();
  EXPECT_EQ(Failures().size(), 1u);
}

// Made while the check was off, an object records nothing and is never checked, even once it is on.
TEST_F(CGLContextCheckTest, AnObjectMadeWhileTheCheckWasOffIsNotChecked) {
  CGLContextCheck::SetEnabled(false);
  auto texture = std::make_unique<CTexture2D>(4, 4, EPixelFormat::RGBA8, false);
  CGLContextCheck::SetEnabled(true);
  ASSERT_TRUE(m_second->MakeCurrent());
  texture->Bind();
  glBindTexture(GL_TEXTURE_2D, 0);
  ASSERT_TRUE(m_first->MakeCurrent());
  texture.reset();
  EXPECT_TRUE(Failures().empty());
}

// Without a handler (as in the program run with DABWORK_GL_CONTEXT_CHECK=1) a failure stops the program
// with its message.
TEST(CGLContextCheckDeathTest, WithoutAHandlerAFailureStopsTheProgramWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        CGLContextCheck::SetEnabled(true);
        CGLContextCheck::SetFailureHandler(nullptr);
        auto first = CEGLHeadlessContext::Create();
        auto second = CEGLHeadlessContext::Create();
        if (!first || !second || !first->MakeCurrent()) std::exit(0);
        CTexture2D texture(4, 4, EPixelFormat::RGBA8, false);
        second->MakeCurrent();
        texture.Bind();
        std::exit(0);
      },
      "OpenGL context check: texture [0-9]+ bound on thread '[^']*' in context #[0-9]+ .*, but it was made in "
      "context #[0-9]+");
}

}  // namespace
}  // namespace QV::Graphics
