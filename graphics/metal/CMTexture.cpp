#include "graphics/metal/CMTexture.h"

#include "graphics/CPixelBuffer.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMTypes.h"

namespace QV::Graphics {

CMTexture2D::CMTexture2D(int width, int height, EPixelFormat format, EStorageMode storageMode, bool mipmapped)
    : CTexture2DBase(width, height, format), m_storageMode(storageMode), m_mipmapped(mipmapped) {}

void CMTexture2D::Initialize(CMDevice* device) {
  auto descriptor = MTL::TextureDescriptor::texture2DDescriptor(
      CMTypes::PixelFormat(m_pixelFormat), std::uint64_t(m_dimensions.x), std::uint64_t(m_dimensions.y), m_mipmapped);
  descriptor.usage = MTL::TextureUsageShaderRead | MTL::TextureUsageRenderTarget;
  descriptor.storageMode = CMTypes::StorageMode(m_storageMode);
  m_texture = device->MetalDevice()->newTexture(descriptor);
}

void CMTexture2D::Set(CMDevice* device, int x, int y, int width, int height, int rowLength, int, const void* data) {
  // Checked in 64 bits, and negative positions and sizes refused, so that no sum wraps into the texture.
  if (!data || !m_texture || x < 0 || y < 0 || width < 1 || height < 1 || rowLength < 0 ||
      std::int64_t(x) + width > m_dimensions.x || std::int64_t(y) + height > m_dimensions.y)
    return;
  const std::uint64_t bytesPerRow =
      std::uint64_t(CMTypes::PixelFormatByteSize(m_pixelFormat)) * std::uint64_t(rowLength > 0 ? rowLength : width);
  const MTL::Region region{{std::uint64_t(x), std::uint64_t(y), 0}, {std::uint64_t(width), std::uint64_t(height), 1}};
  m_texture->replaceRegion(region, 0, data, bytesPerRow);
  if (m_mipmapped) device->GenerateMipmaps(m_texture);
}

void CMTexture2D::SemaphoreDispatch(MTL::CommandBuffer& commandBuffer) const {
  if (m_storageMode != EStorageMode::Shared || m_semaphore) return;
  m_semaphore = std::make_shared<MTL::Semaphore>(0);
  std::weak_ptr<MTL::Semaphore> weak = m_semaphore;
  commandBuffer.addCompletedHandler([weak] {
    if (auto semaphore = weak.lock()) semaphore->Signal();
  });
}

void CMTexture2D::SemaphoreWait() const {
  if (!m_semaphore) return;
  m_semaphore->Wait();
  m_semaphore.reset();
}

CMCachedTexture2D::CMCachedTexture2D(int width, int height, EPixelFormat format, EStorageMode storageMode,
                                     CMTexture* factory)
    : CMTexture2D(width, height, format, storageMode, false), m_factory(factory) {}

void CMCachedTexture2D::Set(CPixelBufferRef pixelBuffer) {
  Release();
  m_pixelBuffer = pixelBuffer ? std::move(pixelBuffer) : CreateDefaultPixelBuffer(Width(), Height());
  if (!m_pixelBuffer || !m_factory->TextureCache()) return;
  m_texture = m_factory->TextureCache()->textureFromPixelBuffer(m_pixelBuffer, CMTypes::PixelFormat(m_pixelFormat),
                                                                 std::uint64_t(Width()), std::uint64_t(Height()));
}

void CMCachedTexture2D::Release() {
  if (m_texture) {
    m_texture.reset();
    m_factory->FlushTextureCache();
  }
  m_pixelBuffer.reset();
}

CPixelBufferRef CMCachedTexture2D::CreateDefaultPixelBuffer(int width, int height) const {
  switch (m_pixelFormat) {
    case EPixelFormat::RGBA8:
    case EPixelFormat::BGRA8:
    case EPixelFormat::RGBA16F: break;
    default: return nullptr;
  }
  // Rows as the GPU wants them, so that the texture can share the buffer's memory.
  MTL::TextureCache::PixelBufferLayout layout;
  if (m_factory->TextureCache())
    layout = m_factory->TextureCache()->pixelBufferLayout(CMTypes::PixelFormat(m_pixelFormat), std::uint64_t(width),
                                                          std::uint64_t(height));
  return CPixelBuffer::Create(width, height, m_pixelFormat, static_cast<std::size_t>(layout.bytesPerRow),
                              static_cast<std::size_t>(layout.bytes));
}

CMMtlTexture2D::CMMtlTexture2D(std::shared_ptr<MTL::Texture> texture)
    : CMTexture2D(static_cast<int>(texture->width()), static_cast<int>(texture->height()),
                  CMTypes::PixelFormat(texture->pixelFormat()), CMTypes::StorageMode(texture->storageMode()), false) {
  m_texture = std::move(texture);
}

CMTextureSampler::CMTextureSampler(MTL::Device& device, const CTextureTemplate& samplingTemplate)
    : m_template(samplingTemplate) {
  MTL::SamplerDescriptor descriptor;
  descriptor.minFilter = CMTypes::TextureMinMagFilter(samplingTemplate.MinFilter());
  descriptor.magFilter = CMTypes::TextureMinMagFilter(samplingTemplate.MagFilter());
  descriptor.sAddressMode = CMTypes::TextureWrap(samplingTemplate.WrapS());
  descriptor.tAddressMode = CMTypes::TextureWrap(samplingTemplate.WrapT());
  descriptor.mipFilter = CMTypes::TextureMipFilter(samplingTemplate.MipFilter());
  m_state = device.newSamplerState(descriptor);
}

CMTexture::~CMTexture() = default;

bool CMTexture::RefusedSize(int width, int height) const {
  const int maximum = m_device->MaxTextureSize();
  return width < 1 || height < 1 || width > maximum || height > maximum;
}

ITexture2D* CMTexture::CreateTexture2D(int width, int height, EPixelFormat format, bool mipmaps,
                                       EStorageMode storageMode) {
  if (RefusedSize(width, height)) return nullptr;
  auto* texture = new CMTexture2D(width, height, format, storageMode, mipmaps);
  texture->Initialize(m_device);
  return texture;
}

ITexture2D* CMTexture::CreateCachedTexture2D(int width, int height, EPixelFormat format, bool allocate,
                                             EStorageMode storageMode) {
  if (RefusedSize(width, height)) return nullptr;
  if (!m_textureCache) CreateTextureCache();
  auto* texture = new CMCachedTexture2D(width, height, format, storageMode, this);
  if (allocate) texture->Set(nullptr);
  return texture;
}

ITexture2D* CMTexture::CreateTexture2D(std::shared_ptr<MTL::Texture> texture) {
  if (!texture) return nullptr;
  return new CMMtlTexture2D(std::move(texture));
}

void CMTexture::SetTexture2D(ITexture2D* texture, int, int, int width, int height, int rowLength, int alignment,
                             const void* data) {
  if (auto* metalTexture = dynamic_cast<CMTexture2D*>(texture))
    metalTexture->Set(m_device, 0, 0, width, height, rowLength, alignment, data);
}

void CMTexture::CachedTexture2DPixelBuffer(ITexture2D* texture, CPixelBufferRef pixelBuffer) {
  auto* cached = dynamic_cast<CMCachedTexture2D*>(texture);
  if (!cached) return;
  cached->Set(std::move(pixelBuffer));
  FlushTextureCache();
}

CPixelBufferRef CMTexture::CachedTexture2DPixelBuffer(const ITexture2D* texture) const {
  const auto* cached = dynamic_cast<const CMCachedTexture2D*>(texture);
  return cached ? cached->PixelBuffer() : nullptr;
}

void CMTexture::CreateTextureCache() { m_textureCache = m_device->MetalDevice()->newTextureCache(); }

void CMTexture::FlushTextureCache() const {
  if (m_textureCache) m_textureCache->flush();
}

void CMTexture::Initialize() {
  for (auto& units : m_units) {
    if (units.empty()) units.resize(CMDevice::kTextureUnitCount);
    for (auto& unit : units) unit = {};
  }
}

void CMTexture::Bind(MTL::RenderCommandEncoder* renderEncoder, MTL::ComputeCommandEncoder* computeEncoder,
                     ETextureUnitType unitType, unsigned unit, const ITexture2D* texture,
                     const CTextureTemplate& samplingTemplate) {
  const auto kind = static_cast<std::size_t>(unitType);
  if (!texture || kind > 2) return;
  if (m_units[kind].empty()) Initialize();
  if (unit >= m_units[kind].size()) return;
  sTextureUnit& record = m_units[kind][unit];
  const auto& metalTexture = static_cast<const CMTexture2D*>(texture)->Texture();
  if (record.texture != texture) {
    record.texture = texture;
    if (unitType == ETextureUnitType::Vertex && renderEncoder)
      renderEncoder->setVertexTexture(metalTexture, unit);
    else if (unitType == ETextureUnitType::Fragment && renderEncoder)
      renderEncoder->setFragmentTexture(metalTexture, unit);
    else if (unitType == ETextureUnitType::Compute && computeEncoder)
      computeEncoder->setTexture(metalTexture, unit);
  }
  if (samplingTemplate.Key() == kNoSamplerKey) return;
  auto& sampler = m_samplers[samplingTemplate.Key()];
  if (!sampler) sampler = std::make_unique<CMTextureSampler>(*m_device->MetalDevice(), samplingTemplate);
  if (record.sampler == sampler.get()) return;
  if (renderEncoder) {
    if (unitType == ETextureUnitType::Vertex) renderEncoder->setVertexSamplerState(sampler->State(), unit);
    if (unitType == ETextureUnitType::Fragment) renderEncoder->setFragmentSamplerState(sampler->State(), unit);
  } else if (computeEncoder && unitType == ETextureUnitType::Compute) {
    computeEncoder->setSamplerState(sampler->State(), unit);
  }
  record.sampler = sampler.get();
}

}  // namespace QV::Graphics
