#pragma once

// The fixed-function state the OpenGL device last gave to OpenGL: culling, depth test, blending, scissor
// test and viewport. Each cache issues an OpenGL call only when a new value differs from what it holds, so a
// run of draws with the same state costs no state calls.
//
// The initial values are OpenGL's own defaults, except the viewport, which is unknown (−1, −1, −1, −1) until
// Initialize reads it. The caches assume that nothing else changes the same state of their context; code
// that does must go through them or tell them. Used only on the thread where the device is current.

#include "graphics/QVGTypes.h"
#include "math/CIVector.h"

namespace QV::Graphics {

class CCulling {
public:
  virtual ~CCulling() = default;

  // None disables culling; Front and Back enable it and select the face. A value outside the enumeration
  // changes nothing in OpenGL, but is recorded.
  void CullFace(ECullFace mode);
  ECullFace CullFace() const { return m_mode; }
  bool Enabled() const { return m_enabled; }

private:
  ECullFace m_mode = ECullFace::Back;
  bool m_enabled = false;
};

class CDepthTest {
public:
  virtual ~CDepthTest() = default;

  void Enable(bool enable);
  bool Enable() const { return m_enabled; }
  void DepthMask(bool mask);
  bool DepthMask() const { return m_depthMask; }
  void DepthFunction(EDepthFunction function);
  EDepthFunction DepthFunction() const { return m_function; }

private:
  bool m_enabled = false;
  bool m_depthMask = true;
  EDepthFunction m_function = EDepthFunction::Less;
};

class CBlending {
public:
  virtual ~CBlending() = default;

  void Enable(bool enable);
  bool Enable() const { return m_enabled; }

  // One glBlendFuncSeparate when any of the four factors changes.
  void BlendFunctionSeparate(EBlendFunctionSeparateSource sourceRGB,
                             EBlendFunctionSeparateDestination destinationRGB,
                             EBlendFunctionSeparateSource sourceAlpha,
                             EBlendFunctionSeparateDestination destinationAlpha);
  EBlendFunctionSeparateSource BlendFunctionSeparateSourceRGB() const { return m_sourceRGB; }
  EBlendFunctionSeparateDestination BlendFunctionSeparateDestinationRGB() const { return m_destinationRGB; }
  EBlendFunctionSeparateSource BlendFunctionSeparateSourceAlpha() const { return m_sourceAlpha; }
  EBlendFunctionSeparateDestination BlendFunctionSeparateDestinationAlpha() const { return m_destinationAlpha; }

  // One glBlendEquationSeparate when either equation changes.
  void BlendEquationSeparate(EBlendEquationSeparate rgb, EBlendEquationSeparate alpha);
  EBlendEquationSeparate BlendEquationSeparateModeRGB() const { return m_equationRGB; }
  EBlendEquationSeparate BlendEquationSeparateModeAlpha() const { return m_equationAlpha; }

private:
  bool m_enabled = false;
  EBlendFunctionSeparateSource m_sourceRGB = EBlendFunctionSeparateSource::One;
  EBlendFunctionSeparateDestination m_destinationRGB = EBlendFunctionSeparateDestination::Zero;
  EBlendFunctionSeparateSource m_sourceAlpha = EBlendFunctionSeparateSource::One;
  EBlendFunctionSeparateDestination m_destinationAlpha = EBlendFunctionSeparateDestination::Zero;
  EBlendEquationSeparate m_equationRGB = EBlendEquationSeparate::Add;
  EBlendEquationSeparate m_equationAlpha = EBlendEquationSeparate::Add;
};

class CScissorTest {
public:
  virtual ~CScissorTest() = default;
  // The rectangle (x, y, width, height) last given to OpenGL.
  virtual const QV::Math::CIVector4<int>& Rect() const { return m_rect; }

  void Enable(bool enable);
  bool Enable() const { return m_enabled; }
  void Rect(const QV::Math::CIVector4<int>& rect);

private:
  bool m_enabled = false;
  QV::Math::CIVector4<int> m_rect{0, 0, 0, 0};
};

class CViewport {
public:
  virtual ~CViewport() = default;
  // The viewport (x, y, width, height) last given to or read from OpenGL.
  virtual const QV::Math::CIVector4<int>& Viewport() const { return m_viewport; }

  void Viewport(const QV::Math::CIVector4<int>& viewport);
  // Reads OpenGL's viewport into the record.
  void Initialize();
  // Reads OpenGL's viewport without touching the record.
  void GetViewportFromGL(QV::Math::CIVector4<int>& out) const;

private:
  QV::Math::CIVector4<int> m_viewport{-1, -1, -1, -1};
};

}  // namespace QV::Graphics
