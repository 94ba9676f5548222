// The device's texture pool: storage given back through Recycle is taken again by a request of the same
// description, within the pool's budget, and the allocation statistics show what was allocated.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "graphics/CTextureTemplate.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CTexture2D.h"
#include "graphics/tests/DeviceDrawKit.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace {

using QV::Graphics::TestSupport::CDeviceDrawKit;
using QV::Graphics::TestSupport::CDeviceGLTest;
using QV::Graphics::TestSupport::kNearestClamp;
using QV::Math::CVector4;
using QV::Testing::AllPixelsNear;
using QV::Testing::RGBA8;

class CTexturePoolTest : public CDeviceGLTest {
protected:
  ITexture2D* Make(int width, int height, EPixelFormat format = EPixelFormat::RGBA8, bool mipmaps = false) {
    return m_device->Texture()->CreateTexture2D(width, height, format, mipmaps, EStorageMode::Private);
  }
  const CTexture& Factory() { return m_device->TextureFactory(); }
  std::size_t Allocations() { return Factory().Statistics().Registrations(); }
};

TEST_F(CTexturePoolTest, ARequestOfTheSameDescriptionTakesTheRecycledStorage) {
  ITexture2D* texture = Make(8, 4);
  ASSERT_NE(texture, nullptr);
  const GLuint name = static_cast<CTexture2D*>(texture)->Name();
  const std::size_t allocations = Allocations();

  m_device->Recycle(texture);
  EXPECT_EQ(Factory().PooledTextures(), 1u);
  EXPECT_EQ(Factory().PooledBytes(), 8u * 4u * 4u);
  EXPECT_EQ(Factory().Statistics().Count(), 1u);  // the storage is still held

  ITexture2D* again = Make(8, 4);
  EXPECT_EQ(again, texture);
  EXPECT_EQ(static_cast<CTexture2D*>(again)->Name(), name);
  EXPECT_EQ(Allocations(), allocations);
  EXPECT_EQ(Factory().PooledTextures(), 0u);
  EXPECT_EQ(Factory().PooledBytes(), 0u);
  m_device->Delete(again);
  EXPECT_EQ(Factory().Statistics().Count(), 0u);
}

TEST_F(CTexturePoolTest, ADifferentDescriptionAllocatesAndLeavesThePoolAsItIs) {
  struct {
    int width, height;
    EPixelFormat format;
    bool mipmaps;
  } const cases[] = {
      {9, 4, EPixelFormat::RGBA8, false},    // wider
      {8, 5, EPixelFormat::RGBA8, false},    // taller
      {8, 4, EPixelFormat::RGBA16F, false},  // another format
      {8, 4, EPixelFormat::BGRA8, false},    // the same storage, another transfer format
      {8, 4, EPixelFormat::RGBA8, true},     // with mip levels
  };
  ITexture2D* pooled = Make(8, 4);
  ASSERT_NE(pooled, nullptr);
  m_device->Recycle(pooled);
  for (const auto& c : cases) {
    const std::size_t allocations = Allocations();
    ITexture2D* texture = Make(c.width, c.height, c.format, c.mipmaps);
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture, pooled);
    EXPECT_EQ(Allocations(), allocations + 1) << c.width << " x " << c.height;
    EXPECT_EQ(Factory().PooledTextures(), 1u);
    m_device->Delete(texture);
  }
}

TEST_F(CTexturePoolTest, ATextureFromThePoolIsATargetAndASourceLikeANewOne) {
  CDeviceDrawKit kit(*m_device);
  IShaderProgram* solid = kit.Solid();
  IShaderProgram* textured = kit.Textured();
  IVertexArrayObject* square = kit.UnitSquare();
  ASSERT_TRUE(solid && textured && square);

  // Recycled while it is the pass's target and bound on two units.
  ITexture2D* texture = Make(4, 4);
  ASSERT_NE(texture, nullptr);
  kit.Pass(texture, CVector4<float>(1.0f, 0.0f, 0.0f, 1.0f));
  m_device->Bind(0, texture, kNearestClamp, ETextureUnitType::Fragment);
  m_device->Bind(2, texture, kNearestClamp, ETextureUnitType::Fragment);
  m_device->Recycle(texture);
  for (const CTexture::sTextureUnit& unit : Factory().Units()) EXPECT_NE(unit.texture, texture);
  for (const CDevice::sTextureUnit& unit : m_device->PassState().textureUnits) EXPECT_NE(unit.texture, texture);

  ITexture2D* target = Make(4, 4);
  ASSERT_EQ(target, texture);
  kit.Pass(target, CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
  kit.Fill(solid, square, CVector4<float>(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_TRUE(AllPixelsNear(kit.Read(target), RGBA8{0, 255, 0, 255}));

  // And read as a source by a pass into another texture.
  ITexture2D* copy = kit.Texture(4, 4);
  kit.Pass(copy, CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
  m_device->Bind(0, target, kNearestClamp, ETextureUnitType::Fragment);
  textured->UniformMatrix4f("uModelViewProjection", m_device->FullScreenQuadModelViewProjectionMatrix());
  m_device->Draw(textured, square, EMode::TriangleStrip);
  EXPECT_TRUE(AllPixelsNear(kit.Read(copy), RGBA8{0, 255, 0, 255}));
  m_device->Delete(target);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTexturePoolTest, StorageComesWithTheFirstPassAndStaysWithThePool) {
  CDeviceDrawKit kit(*m_device);
  IShaderProgram* solid = kit.Solid();
  IVertexArrayObject* square = kit.UnitSquare();
  ASSERT_TRUE(solid && square);
  auto* drawn = static_cast<CTexture2D*>(Make(4, 4));
  auto* unused = static_cast<CTexture2D*>(Make(4, 4, EPixelFormat::RGBA16F));
  ASSERT_TRUE(drawn && unused);
  EXPECT_TRUE(drawn->StorageDeferred());

  kit.Pass(drawn, CVector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_FALSE(drawn->StorageDeferred());
  EXPECT_TRUE(AllPixelsNear(kit.Read(drawn), RGBA8{0, 0, 255, 255}));
  kit.Pass(drawn, CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
  kit.Fill(solid, square, CVector4<float>(1.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_TRUE(AllPixelsNear(kit.Read(drawn), RGBA8{255, 255, 0, 255}));

  // Never drawn nor bound: it has no storage, in the pool or out of it, and is a target like any other.
  EXPECT_TRUE(unused->StorageDeferred());
  m_device->Recycle(unused);
  auto* again = static_cast<CTexture2D*>(Make(4, 4, EPixelFormat::RGBA16F));
  ASSERT_EQ(again, unused);
  EXPECT_TRUE(again->StorageDeferred());
  kit.Pass(again, CVector4<float>(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_FALSE(again->StorageDeferred());

  // A recycled texture keeps its storage for the next request of its description.
  m_device->Recycle(drawn);
  auto* reused = static_cast<CTexture2D*>(Make(4, 4));
  ASSERT_EQ(reused, drawn);
  EXPECT_FALSE(reused->StorageDeferred());
  m_device->Delete(reused);
  m_device->Delete(again);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTexturePoolTest, TheBudgetDeletesThoseRecycledLongestAgo) {
  const std::uint64_t one = 4 * 4 * 4;
  m_device->TexturePoolBudget(2 * one);
  ITexture2D* first = Make(4, 4);
  ITexture2D* second = Make(4, 4);
  ITexture2D* third = Make(4, 4);
  ASSERT_TRUE(first && second && third);
  const GLuint firstName = static_cast<CTexture2D*>(first)->Name();
  m_device->Recycle(first);
  m_device->Recycle(second);
  m_device->Recycle(third);
  EXPECT_EQ(Factory().PooledTextures(), 2u);
  EXPECT_EQ(Factory().PooledBytes(), 2 * one);
  EXPECT_FALSE(glIsTexture(firstName));
  EXPECT_EQ(Factory().Statistics().Count(), 2u);

  // The latest recycled comes back first.
  EXPECT_EQ(Make(4, 4), third);
  m_device->Recycle(third);

  // Lowering the budget deletes what no longer fits; a texture beyond the budget is deleted at once.
  m_device->TexturePoolBudget(one);
  EXPECT_EQ(Factory().PooledTextures(), 1u);
  ITexture2D* large = Make(8, 8);
  ASSERT_NE(large, nullptr);
  m_device->Recycle(large);
  EXPECT_EQ(Factory().PooledTextures(), 1u);
  EXPECT_EQ(Factory().Statistics().Count(), 1u);

  // A budget of 0 keeps nothing.
  m_device->TexturePoolBudget(0);
  EXPECT_EQ(Factory().PooledTextures(), 0u);
  EXPECT_EQ(Factory().Statistics().Count(), 0u);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTexturePoolTest, CachedTexturesAndNullAreNotPooled) {
  ITexture2D* cached = m_device->Texture()->CreateCachedTexture2D(4, 4, EPixelFormat::BGRA8, true,
                                                                 EStorageMode::Shared);
  ASSERT_NE(cached, nullptr);
  m_device->Recycle(cached);
  m_device->Recycle(nullptr);
  EXPECT_EQ(Factory().PooledTextures(), 0u);
  EXPECT_EQ(Factory().Statistics().Count(), 0u);
}

TEST_F(CTexturePoolTest, PurgingDeletesEveryPooledTexture) {
  std::vector<GLuint> names;
  for (int side : {2, 4, 8}) {
    ITexture2D* texture = Make(side, side, EPixelFormat::RGBA16F);
    ASSERT_NE(texture, nullptr);
    names.push_back(static_cast<CTexture2D*>(texture)->Name());
    m_device->Recycle(texture);
  }
  EXPECT_EQ(Factory().PooledTextures(), 3u);
  m_device->PurgeTexturePool();
  EXPECT_EQ(Factory().PooledTextures(), 0u);
  EXPECT_EQ(Factory().PooledBytes(), 0u);
  EXPECT_EQ(Factory().Statistics().Count(), 0u);
  for (GLuint name : names) EXPECT_FALSE(glIsTexture(name));
  // The device goes with a texture in its pool: it deletes it (the leak checker would say otherwise).
  m_device->Recycle(Make(2, 2));
  EXPECT_EQ(Factory().PooledTextures(), 1u);
}

}  // namespace
}  // namespace QV::Graphics
