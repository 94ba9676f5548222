#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics::MTL {

TextureDescriptor TextureDescriptor::texture2DDescriptor(PixelFormat format, std::uint64_t width,
                                                         std::uint64_t height, bool mipmapped) {
  TextureDescriptor descriptor;
  descriptor.pixelFormat = format;
  descriptor.width = width;
  descriptor.height = height;
  descriptor.mipmapLevelCount = 1;
  if (mipmapped) {
    std::uint64_t side = width > height ? width : height;
    while (side > 1) {
      side /= 2;
      ++descriptor.mipmapLevelCount;
    }
  }
  return descriptor;
}

std::shared_ptr<Drawable> NewLayerDrawable(Layer* layer, std::shared_ptr<Texture> texture);

std::shared_ptr<Drawable> Layer::nextDrawable() {
  const auto width = static_cast<std::uint64_t>(drawableSize.width);
  const auto height = static_cast<std::uint64_t>(drawableSize.height);
  if (!device || width == 0 || height == 0) return nullptr;
  auto descriptor = TextureDescriptor::texture2DDescriptor(pixelFormat, width, height, false);
  descriptor.usage = TextureUsageRenderTarget | TextureUsageShaderRead;
  descriptor.storageMode = StorageMode::Private;
  auto texture = device->newTexture(descriptor);
  if (!texture) return nullptr;
  return NewLayerDrawable(this, std::move(texture));
}

std::shared_ptr<Texture> Layer::PresentedTexture() const {
  std::lock_guard lock(m_mutex);
  return m_presentedTexture;
}

void Layer::Present(const std::shared_ptr<Texture>& texture) {
  {
    std::lock_guard lock(m_mutex);
    m_presentedTexture = texture;
  }
  ++m_presented;
}

}  // namespace QV::Graphics::MTL
