#pragma once

// The ground of the signature tests that draw: a headless OpenGL context current on the test's thread, a
// layer-less device over it, the unit-square quad every pass draws with, a copy program, and textures that
// go when the test ends. Pixels are read back top row first.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/IDevice.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace signature_testing {

using Texel = std::array<int, 4>;

class DeviceTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // An RGBA8 texture, every texel the colour; deleted when the test ends.
  QV::Graphics::ITexture2D* Texture(int width, int height, Texel fill = {0, 0, 0, 0});
  // The texels of an RGBA8 texture, top row first (texel (x, y) at y * width + x, y = 0 the top row).
  std::vector<Texel> Read(const QV::Graphics::ITexture2D* texture);
  // A program copying unit 0 onto the quad; deleted when the test ends.
  QV::Graphics::IShaderProgram* CopyProgram();

  std::unique_ptr<QV::Graphics::CEGLHeadlessContext> m_context;
  QV::Graphics::IDevice* m_device = nullptr;
  QV::Graphics::IVertexBuffer* m_corners = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::vector<QV::Graphics::ITexture2D*> m_textures;
  QV::Graphics::IShaderProgram* m_copy = nullptr;
};

}  // namespace signature_testing
