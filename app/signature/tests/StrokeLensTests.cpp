#include <gtest/gtest.h>

#include "app/signature/StrokeDistortGraphicsController.h"
#include "app/signature/tests/SignatureTest.h"
#include "graphics/IShaderProgram.h"

namespace {

using signature_testing::Texel;

class StrokeLensTest : public signature_testing::DeviceTest {};

// A source whose red channel is its column (x) and green its row from the bottom (y), one texel each.
QV::Graphics::ITexture2D* Ramp(signature_testing::DeviceTest&, QV::Graphics::IDevice* device, int size,
                               std::vector<QV::Graphics::ITexture2D*>& keep) {
  std::vector<std::uint8_t> data;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) data.insert(data.end(), {std::uint8_t(x), std::uint8_t(y), 0, 255});
  QV::Graphics::ITexture2D* texture = device->Texture()->CreateTexture2D(size, size, QV::Graphics::EPixelFormat::RGBA8,
                                                                         false, QV::Graphics::EStorageMode::Private);
  device->Texture()->SetTexture2D(texture, 0, 0, size, size, 0, 1, data.data());
  keep.push_back(texture);
  return texture;
}

TEST_F(StrokeLensTest, ParametersWaitForTheProgramAndUpdateCenterNeedsEnabling) {
  StrokeDistortGraphicsController lens(m_quad);
  lens.SetRadius(0.3);
  lens.SetCenter(0.2, 0.7);
  lens.UpdateCenter(0.9, 0.9);
  EXPECT_EQ(lens.Center().x, 0.2);
  lens.SetEnabled(true);
  lens.UpdateCenter(0.4, 0.6);
  EXPECT_EQ(lens.Center().x, 0.4);
  EXPECT_EQ(lens.Center().y, 0.6);
  EXPECT_EQ(lens.Radius(), 0.3);
  lens.CreateShaderProgram();
  ASSERT_NE(lens.Program(), nullptr);
  QV::Graphics::IShaderProgram* first = lens.Program();
  lens.CreateShaderProgram();
  EXPECT_EQ(lens.Program(), first);
}

TEST_F(StrokeLensTest, SamplesAtTheSquaredPullInsideTheRadiusAndItselfOutside) {
  const int size = 64;
  QV::Graphics::ITexture2D* source = Ramp(*this, m_device, size, m_textures);
  QV::Graphics::ITexture2D* target = Texture(size, size);
  StrokeDistortGraphicsController lens(m_quad);
  lens.CreateShaderProgram();
  // Disabled: nothing is drawn.
  EXPECT_FALSE(lens.Draw(m_device, {0, 0, 0, 0}, source, target));
  lens.SetEnabled(true);
  lens.SetCenter(0.5, 0.5);
  // The texel centre x = 40.5 lies 8.5 texels from the centre: half of a radius of 17 texels. It samples the
  // point at (1 - 0.5 × 0.5)² = 0.5625 of that distance, 32 + 8.5 × 0.5625 = 36.78 texels, which linear
  // sampling reads as 36.28.
  lens.SetRadius(17.0 / 64.0);
  ASSERT_TRUE(lens.Draw(m_device, {0, 0, 0, 0}, source, target));
  const std::vector<Texel> texels = Read(target);
  auto at = [&](int x, int yFromBottom) { return texels[std::size_t(size - 1 - yFromBottom) * size + x]; };
  const Texel inside = at(40, 32);
  EXPECT_NEAR(inside[0], 32.0 + 8.5 * 0.5625 - 0.5, 1.0);
  EXPECT_EQ(inside[3], 255);
  // The centre samples itself.
  EXPECT_NEAR(at(32, 32)[0], 32, 1);
  // Beyond the radius each texel samples itself.
  EXPECT_EQ(at(5, 5)[0], 5);
  EXPECT_EQ(at(5, 5)[1], 5);
  EXPECT_EQ(at(60, 32)[0], 60);
}

}  // namespace
