#pragma once

// A device fixture for pixel tests of whole programs: a full-screen quad, tiny RGBA8 textures made from a
// function of the pixel position, and the programs and textures of the test deleted when it ends.

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Testing {

class ShaderImageTest : public ShaderDeviceTest {
protected:
  using Pixel = std::array<int, 4>;

  void SetUp() override;
  void TearDown() override;

  // A texture filled row by row, top row first, with pixel(x, y) as 8-bit RGBA; kept until the test ends.
  template <typename F>
  QV::Graphics::ITexture2D* Texture(int width, int height, F pixel) {
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int value : pixel(x, y)) data.push_back(static_cast<std::uint8_t>(value));
    return Texture(width, height, data);
  }
  QV::Graphics::ITexture2D* Texture(int width, int height, const std::vector<std::uint8_t>& rgba);

  QV::Graphics::IVertexBuffer* m_corners = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::vector<QV::Graphics::IShaderProgram*> m_programs;
  std::vector<QV::Graphics::ITexture2D*> m_textures;
};

}  // namespace QV::Testing
