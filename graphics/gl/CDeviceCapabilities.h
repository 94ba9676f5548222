#pragma once

// The limits and features of the OpenGL context that callers adapt to, asked of the driver once when the
// device is made (Set, with the device's context current).
//
// Several flags are answered true without a query: the 3.2 core profile guarantees half-float and float
// textures, RG formats, half-float colour buffers, linear filtering of half floats and BGRA read-back.

#include <string>

#include "math/CVector.h"

namespace QV::Graphics {

class CDeviceCapabilities {
public:
  CDeviceCapabilities() = default;
  virtual ~CDeviceCapabilities() = default;

  // Queries the context current on the calling thread. Without a current context (or when the driver
  // answers nothing) the fields keep their values from before.
  void Set();

  // True when name is empty or occurs in the space-separated list as a whole word.
  static bool ExtensionExists(const std::string& name, const std::string& list);
  // 2^exponent as a float, the largest finite float when that does not fit.
  static float MaxMagnitude(int exponent);

  // Takes the driver's renderer string: stored upper-cased, and the sampling flag follows from it.
  void SetRenderer(const std::string& driverRenderer);

  const std::string& Renderer() const { return m_renderer; }
  const QV::Math::CVector2<float>& AliasedPointSizeRange() const { return m_aliasedPointSizeRange; }
  float HighPMaxMagnitude() const { return m_highPMaxMagnitude; }
  float MediumPMaxMagnitude() const { return m_mediumPMaxMagnitude; }
  float LowPMaxMagnitude() const { return m_lowPMaxMagnitude; }
  int MaxVaryingElements() const { return m_maxVaryingElements; }
  int CombinedTextureUnits() const { return m_combinedTextureUnits; }
  int MaxTextureSize() const { return m_maxTextureSize; }
  int MaxVertexAttributes() const { return m_maxVertexAttributes; }
  bool TextureHalfFloat() const { return m_textureHalfFloat; }
  bool TextureFloat() const { return m_textureFloat; }
  bool ColorBufferHalfFloat() const { return m_colorBufferHalfFloat; }
  bool TextureRG() const { return m_textureRG; }
  bool TextureHalfFloatLinear() const { return m_textureHalfFloatLinear; }
  bool ShaderFramebufferFetch() const { return m_shaderFramebufferFetch; }
  // Immutable texture storage (glTexStorage2D) is available.
  bool TextureStorage() const { return m_textureStorage; }
  bool ReadFormatBGRA() const { return m_readFormatBGRA; }
  bool TextureSamplingPerformanceBug() const { return m_textureSamplingPerformanceBug; }
  bool FragmentShaderHighpSupport() const { return m_fragmentShaderHighpSupport; }

private:
  std::string m_renderer;
  QV::Math::CVector2<float> m_aliasedPointSizeRange{1.0f, 1.0f};
  float m_highPMaxMagnitude = 0.0f;
  float m_mediumPMaxMagnitude = 0.0f;
  float m_lowPMaxMagnitude = 0.0f;
  int m_maxVaryingElements = 0;
  int m_combinedTextureUnits = 0;
  int m_maxTextureSize = 0;
  int m_maxVertexAttributes = 0;
  bool m_textureHalfFloat = false;
  bool m_textureFloat = false;
  bool m_colorBufferHalfFloat = false;
  bool m_textureRG = false;
  bool m_textureHalfFloatLinear = false;
  bool m_shaderFramebufferFetch = false;
  bool m_textureStorage = false;
  bool m_readFormatBGRA = false;
  bool m_textureSamplingPerformanceBug = false;
  bool m_fragmentShaderHighpSupport = false;
};

}  // namespace QV::Graphics
