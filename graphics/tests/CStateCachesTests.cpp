#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "graphics/gl/CStateCaches.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace {

using QV::Math::CIVector4;

// The caches must reach OpenGL only on change. To see that a call was not made, each test first changes
// the OpenGL state behind the cache's back; a call would overwrite that change, no call leaves it.
class CStateCachesTest : public QV::Testing::GLTest {
protected:
  static GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
  }
  static CIVector4<int> Integer4(GLenum name) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(name, v);
    return CIVector4<int>(v[0], v[1], v[2], v[3]);
  }
};

TEST_F(CStateCachesTest, InitialValuesAreOpenGLDefaults) {
  CCulling culling;
  CDepthTest depth;
  CBlending blending;
  CScissorTest scissor;
  CViewport viewport;
  EXPECT_EQ(culling.CullFace(), ECullFace::Back);
  EXPECT_FALSE(culling.Enabled());
  EXPECT_FALSE(depth.Enable());
  EXPECT_TRUE(depth.DepthMask());
  EXPECT_EQ(depth.DepthFunction(), EDepthFunction::Less);
  EXPECT_FALSE(blending.Enable());
  EXPECT_EQ(blending.BlendFunctionSeparateSourceRGB(), EBlendFunctionSeparateSource::One);
  EXPECT_EQ(blending.BlendFunctionSeparateDestinationRGB(), EBlendFunctionSeparateDestination::Zero);
  EXPECT_EQ(blending.BlendFunctionSeparateSourceAlpha(), EBlendFunctionSeparateSource::One);
  EXPECT_EQ(blending.BlendFunctionSeparateDestinationAlpha(), EBlendFunctionSeparateDestination::Zero);
  EXPECT_EQ(blending.BlendEquationSeparateModeRGB(), EBlendEquationSeparate::Add);
  EXPECT_EQ(blending.BlendEquationSeparateModeAlpha(), EBlendEquationSeparate::Add);
  EXPECT_FALSE(scissor.Enable());
  EXPECT_EQ(scissor.Rect(), CIVector4<int>(0, 0, 0, 0));
  EXPECT_EQ(viewport.Viewport(), CIVector4<int>(-1, -1, -1, -1));
  // And they agree with the fresh context.
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
  EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ONE);
  EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ZERO);
  EXPECT_EQ(Integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
}

TEST_F(CStateCachesTest, CullingEnablesAndSelectsTheFaceOnlyOnChange) {
  CCulling culling;
  // Back right after construction: culling goes on, the face (already back) is not given.
  glCullFace(GL_FRONT_AND_BACK);
  culling.CullFace(ECullFace::Back);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT_AND_BACK);

  culling.CullFace(ECullFace::Front);
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);

  // None twice disables once.
  culling.CullFace(ECullFace::None);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  glEnable(GL_CULL_FACE);
  culling.CullFace(ECullFace::None);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  glDisable(GL_CULL_FACE);

  // Back to the face used before the switch off: the face is given again.
  glCullFace(GL_BACK);
  culling.CullFace(ECullFace::Front);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);

  // A value outside the enumeration changes nothing in OpenGL.
  culling.CullFace(ECullFace(7));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CStateCachesTest, DepthStateReachesOpenGLOnlyOnChange) {
  CDepthTest depth;
  glDepthFunc(GL_ALWAYS);
  depth.DepthFunction(EDepthFunction::Less);  // what the cache holds: no call
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);
  depth.DepthFunction(EDepthFunction::GEqual);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_GEQUAL);

  depth.Enable(true);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glDisable(GL_DEPTH_TEST);
  depth.Enable(true);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

  depth.DepthMask(false);
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
  glDepthMask(GL_TRUE);
  depth.DepthMask(false);
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CStateCachesTest, BlendingReachesOpenGLOnlyOnChange) {
  CBlending blending;
  // The defaults after construction cost no call.
  glBlendFuncSeparate(GL_DST_COLOR, GL_SRC_COLOR, GL_DST_ALPHA, GL_SRC_ALPHA);
  blending.BlendFunctionSeparate(EBlendFunctionSeparateSource::One, EBlendFunctionSeparateDestination::Zero,
                                 EBlendFunctionSeparateSource::One, EBlendFunctionSeparateDestination::Zero);
  EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_DST_COLOR);

  // One change among the four gives all four to OpenGL, mapped through the engine order.
  blending.BlendFunctionSeparate(EBlendFunctionSeparateSource::SrcAlpha,
                                 EBlendFunctionSeparateDestination::OneMinusSrcAlpha,
                                 EBlendFunctionSeparateSource::Zero, EBlendFunctionSeparateDestination::One);
  EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_SRC_ALPHA), GL_ZERO);
  EXPECT_EQ(Integer(GL_BLEND_DST_ALPHA), GL_ONE);
  EXPECT_EQ(blending.BlendFunctionSeparateDestinationRGB(), EBlendFunctionSeparateDestination::OneMinusSrcAlpha);

  glBlendEquationSeparate(GL_MIN, GL_MAX);
  blending.BlendEquationSeparate(EBlendEquationSeparate::Add, EBlendEquationSeparate::Add);
  EXPECT_EQ(Integer(GL_BLEND_EQUATION_RGB), GL_MIN);
  blending.BlendEquationSeparate(EBlendEquationSeparate::ReverseSubtract, EBlendEquationSeparate::Max);
  EXPECT_EQ(Integer(GL_BLEND_EQUATION_RGB), GL_FUNC_REVERSE_SUBTRACT);
  EXPECT_EQ(Integer(GL_BLEND_EQUATION_ALPHA), GL_MAX);

  blending.Enable(true);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  glDisable(GL_BLEND);
  blending.Enable(true);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CStateCachesTest, ScissorRectangleIsGivenOnce) {
  CScissorTest scissor;
  scissor.Rect(CIVector4<int>(1, 2, 3, 4));
  EXPECT_EQ(Integer4(GL_SCISSOR_BOX), CIVector4<int>(1, 2, 3, 4));
  glScissor(9, 9, 9, 9);
  scissor.Rect(CIVector4<int>(1, 2, 3, 4));
  EXPECT_EQ(Integer4(GL_SCISSOR_BOX), CIVector4<int>(9, 9, 9, 9));
  EXPECT_EQ(scissor.Rect(), CIVector4<int>(1, 2, 3, 4));

  scissor.Enable(true);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  scissor.Enable(false);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CStateCachesTest, ViewportIsReadFromOpenGLAndGivenOnlyOnChange) {
  glViewport(3, 4, 50, 60);
  CViewport viewport;
  // Before Initialize the unknown viewport is recorded; giving it again makes no call.
  viewport.Viewport(CIVector4<int>(-1, -1, -1, -1));
  EXPECT_EQ(Integer4(GL_VIEWPORT), CIVector4<int>(3, 4, 50, 60));

  viewport.Initialize();
  EXPECT_EQ(viewport.Viewport(), CIVector4<int>(3, 4, 50, 60));

  viewport.Viewport(CIVector4<int>(0, 0, 8, 8));
  EXPECT_EQ(Integer4(GL_VIEWPORT), CIVector4<int>(0, 0, 8, 8));
  glViewport(1, 1, 2, 2);
  viewport.Viewport(CIVector4<int>(0, 0, 8, 8));
  EXPECT_EQ(Integer4(GL_VIEWPORT), CIVector4<int>(1, 1, 2, 2));

  CIVector4<int> fromGL(0);
  viewport.GetViewportFromGL(fromGL);
  EXPECT_EQ(fromGL, CIVector4<int>(1, 1, 2, 2));
  EXPECT_EQ(viewport.Viewport(), CIVector4<int>(0, 0, 8, 8));
  EXPECT_TRUE(NoGLError());
}

}  // namespace
}  // namespace QV::Graphics
