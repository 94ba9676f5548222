// The explicit GPU interface of MTL.h carried out on Vulkan 1.3 (PlatformFacts.md beside the back end lists
// the correspondence). Every image stays in the general layout for its whole life, and every encoder starts
// and ends with a full memory barrier, so work is ordered as the interface promises without tracking which
// resource each command touches.

#include <vulkan/vulkan.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <thread>

#include "foundation/CLog.h"
#include "graphics/CPixelBuffer.h"
#include "graphics/metal/mtl/MTL.h"
#include "graphics/metal/mtl/MTLShaderCompiler.h"

namespace QV::Graphics::MTL {

namespace {

using QV::Foundation::CLog;

// A Vulkan description record of the given type, every other member zero.
template <typename T>
T VulkanInfo(VkStructureType type) {
  T info{};
  info.sType = type;
  return info;
}

constexpr const char* kVulkanValidationLayer = "VK_LAYER_KHRONOS_validation";

VkFormat VulkanFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::R8Unorm: return VK_FORMAT_R8_UNORM;
    case PixelFormat::RG8Unorm: return VK_FORMAT_R8G8_UNORM;
    case PixelFormat::RGBA8Unorm: return VK_FORMAT_R8G8B8A8_UNORM;
    case PixelFormat::BGRA8Unorm: return VK_FORMAT_B8G8R8A8_UNORM;
    case PixelFormat::RG16Sint: return VK_FORMAT_R16G16_SINT;
    case PixelFormat::R32Sint: return VK_FORMAT_R32_SINT;
    case PixelFormat::RGBA32Uint: return VK_FORMAT_R32G32B32A32_UINT;
    case PixelFormat::R16Float: return VK_FORMAT_R16_SFLOAT;
    case PixelFormat::RG16Float: return VK_FORMAT_R16G16_SFLOAT;
    case PixelFormat::RGBA16Float: return VK_FORMAT_R16G16B16A16_SFLOAT;
    case PixelFormat::R32Float: return VK_FORMAT_R32_SFLOAT;
    case PixelFormat::RGBA8Unorm_sRGB: return VK_FORMAT_R8G8B8A8_SRGB;
    case PixelFormat::BGRA8Unorm_sRGB: return VK_FORMAT_B8G8R8A8_SRGB;
    case PixelFormat::R16Unorm: return VK_FORMAT_R16_UNORM;
    case PixelFormat::RG16Unorm: return VK_FORMAT_R16G16_UNORM;
    case PixelFormat::RGBA16Unorm: return VK_FORMAT_R16G16B16A16_UNORM;
    case PixelFormat::RGBA32Float: return VK_FORMAT_R32G32B32A32_SFLOAT;
    case PixelFormat::Invalid:
    case PixelFormat::BGRA10_XR: break;
  }
  return VK_FORMAT_UNDEFINED;
}

std::uint64_t VulkanBytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::R8Unorm: return 1;
    case PixelFormat::RG8Unorm:
    case PixelFormat::R16Float:
    case PixelFormat::R16Unorm: return 2;
    case PixelFormat::RGBA16Float:
    case PixelFormat::RGBA16Unorm: return 8;
    case PixelFormat::RGBA32Uint:
    case PixelFormat::RGBA32Float: return 16;
    case PixelFormat::Invalid:
    case PixelFormat::BGRA10_XR: return 0;
    default: return 4;
  }
}

// The linear, single-level image a pixel buffer's memory can back (sampled, drawn into, copied both ways),
// or nothing where the driver cannot make one of the format and size.
std::optional<VkImageCreateInfo> VulkanLinearImageInfo(VkPhysicalDevice physicalDevice, VkFormat format,
                                                       std::uint64_t width, std::uint64_t height) {
  auto info = VulkanInfo<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_LINEAR;
  info.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
               VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  VkImageFormatProperties limits;
  if (vkGetPhysicalDeviceImageFormatProperties(physicalDevice, format, VK_IMAGE_TYPE_2D, VK_IMAGE_TILING_LINEAR,
                                               info.usage, 0, &limits) != VK_SUCCESS ||
      width > limits.maxExtent.width || height > limits.maxExtent.height)
    return std::nullopt;
  return info;
}

bool VulkanIntegerFormat(PixelFormat format) {
  return format == PixelFormat::RG16Sint || format == PixelFormat::R32Sint || format == PixelFormat::RGBA32Uint;
}

// Everything that must outlive the objects made from it: instance, device, queue, and the records of the
// validation layer's messages and of the live objects.
class VulkanCore {
public:
  ~VulkanCore() {
    if (device != VK_NULL_HANDLE) {
      vkDeviceWaitIdle(device);
      vkDestroyDevice(device, nullptr);
    }
    if (messenger != VK_NULL_HANDLE) {
      auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
          vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
      if (destroy) destroy(instance, messenger, nullptr);
    }
    if (instance != VK_NULL_HANDLE) vkDestroyInstance(instance, nullptr);
  }

  // A memory type of the mask with all the properties, or -1.
  int MemoryType(std::uint32_t typeBits, VkMemoryPropertyFlags properties) const {
    for (std::uint32_t i = 0; i < memoryProperties.memoryTypeCount; ++i)
      if ((typeBits & (1u << i)) && (memoryProperties.memoryTypes[i].propertyFlags & properties) == properties)
        return static_cast<int>(i);
    return -1;
  }

  VkResult Submit(const VkSubmitInfo& info, VkFence fence) {
    std::lock_guard lock(queueMutex);
    return vkQueueSubmit(queue, 1, &info, fence);
  }

  void Record(std::string message) {
    std::lock_guard lock(messageMutex);
    messages.push_back(std::move(message));
  }

  VkInstance instance = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
  VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  std::uint32_t queueFamily = 0;
  VkPhysicalDeviceMemoryProperties memoryProperties{};
  VkPhysicalDeviceProperties properties{};
  bool validating = false;
  // Processor memory can back images (VK_EXT_external_memory_host), from addresses and in sizes that are
  // multiples of this; 0 when it cannot.
  VkDeviceSize hostImportAlignment = 0;
  PFN_vkGetMemoryHostPointerPropertiesEXT hostPointerProperties = nullptr;
  // Compute: descriptors are pushed into the command buffer (VK_KHR_push_descriptor); null when the driver
  // cannot, and then no compute pipeline is made. The shaders need scalar block layout and storage images
  // written without a format.
  PFN_vkCmdPushDescriptorSetKHR pushDescriptorSet = nullptr;
  bool shaderFeatures = false;
  // Triangles take their flat varyings from their last vertex, and strips and fans are cut into triangles
  // in the OpenGL device's vertex order (VK_EXT_provoking_vertex); false when the driver cannot.
  bool provokingVertexLast = false;
  std::uint32_t subgroupSize = 1;
  std::mutex queueMutex;
  mutable std::mutex messageMutex;
  std::vector<std::string> messages;
  std::atomic<int> buffers{0}, textures{0}, samplers{0}, commandBuffers{0};
};

std::atomic<int> gVulkanValidationMessages{0};
// Every message of the process in order (the count above is its length), for tests to show what was said.
std::mutex gVulkanValidationTextsMutex;
std::vector<std::string> gVulkanValidationTexts;

VKAPI_ATTR VkBool32 VKAPI_CALL VulkanValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                       VkDebugUtilsMessageTypeFlagsEXT,
                                                       const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                       void* user) {
  auto* core = static_cast<VulkanCore*>(user);
  std::string text = data && data->pMessage ? data->pMessage : "(no text)";
  CLog::Line("Vulkan validation: " + text);
  {
    std::lock_guard lock(gVulkanValidationTextsMutex);
    gVulkanValidationTexts.push_back(text);
    ++gVulkanValidationMessages;
  }
  core->Record(std::move(text));
  return VK_FALSE;
}

// One command buffer that copies between a texture and a host buffer, run and waited for at once.
class VulkanOneShot {
public:
  explicit VulkanOneShot(VulkanCore& core) : m_core(core) {
    auto poolInfo = VulkanInfo<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = core.queueFamily;
    vkCreateCommandPool(core.device, &poolInfo, nullptr, &m_pool);
    auto allocateInfo = VulkanInfo<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = m_pool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    vkAllocateCommandBuffers(core.device, &allocateInfo, &m_commands);
    auto begin = VulkanInfo<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(m_commands, &begin);
  }
  ~VulkanOneShot() { vkDestroyCommandPool(m_core.device, m_pool, nullptr); }

  VkCommandBuffer Commands() const { return m_commands; }

  void Run() {
    vkEndCommandBuffer(m_commands);
    auto fenceInfo = VulkanInfo<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence fence = VK_NULL_HANDLE;
    vkCreateFence(m_core.device, &fenceInfo, nullptr, &fence);
    auto submit = VulkanInfo<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &m_commands;
    if (m_core.Submit(submit, fence) == VK_SUCCESS) vkWaitForFences(m_core.device, 1, &fence, VK_TRUE, UINT64_MAX);
    vkDestroyFence(m_core.device, fence, nullptr);
  }

private:
  VulkanCore& m_core;
  VkCommandPool m_pool = VK_NULL_HANDLE;
  VkCommandBuffer m_commands = VK_NULL_HANDLE;
};

// Every earlier command's writes are done and visible before any later command starts.
void VulkanFullBarrier(VkCommandBuffer commands) {
  auto barrier = VulkanInfo<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
  barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1,
                       &barrier, 0, nullptr, 0, nullptr);
}

// Moves levels of an image between layouts, ordered after everything before and before everything after.
// Images rest in the general layout; transfers take the layouts made for them for their duration.
void VulkanLayout(VkCommandBuffer commands, VkImage image, std::uint32_t level, std::uint32_t levelCount,
                  VkImageLayout from, VkImageLayout to) {
  auto barrier = VulkanInfo<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
  barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  barrier.oldLayout = from;
  barrier.newLayout = to;
  barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, level, levelCount, 0, 1};
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                       nullptr, 0, nullptr, 1, &barrier);
}

// The rectangle both rectangles cover (empty: no width or height).
VkRect2D VulkanIntersection(const VkRect2D& a, const VkRect2D& b) {
  const std::int64_t x0 = std::max<std::int64_t>(a.offset.x, b.offset.x);
  const std::int64_t y0 = std::max<std::int64_t>(a.offset.y, b.offset.y);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(a.offset.x) + a.extent.width,
                                                  std::int64_t(b.offset.x) + b.extent.width);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(a.offset.y) + a.extent.height,
                                                  std::int64_t(b.offset.y) + b.extent.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0)},
          {static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)}};
}

// The smallest rectangle holding both (an empty one holds nothing).
VkRect2D VulkanBound(const VkRect2D& a, const VkRect2D& b) {
  const auto empty = [](const VkRect2D& r) { return r.extent.width == 0 || r.extent.height == 0; };
  if (empty(a)) return empty(b) ? VkRect2D{} : b;
  if (empty(b)) return a;
  const std::int64_t x0 = std::min<std::int64_t>(a.offset.x, b.offset.x);
  const std::int64_t y0 = std::min<std::int64_t>(a.offset.y, b.offset.y);
  const std::int64_t x1 = std::max<std::int64_t>(std::int64_t(a.offset.x) + a.extent.width,
                                                  std::int64_t(b.offset.x) + b.extent.width);
  const std::int64_t y1 = std::max<std::int64_t>(std::int64_t(a.offset.y) + a.extent.height,
                                                  std::int64_t(b.offset.y) + b.extent.height);
  return {{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0)},
          {static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)}};
}

// Host-visible, coherent memory bound to a buffer, mapped for its whole life.
class VulkanBuffer final : public Buffer {
public:
  VulkanBuffer(std::shared_ptr<VulkanCore> core, std::uint64_t length, VkBufferUsageFlags usage)
      : m_core(std::move(core)), m_length(length) {
    auto info = VulkanInfo<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = length;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(m_core->device, &info, nullptr, &m_buffer) != VK_SUCCESS) return;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(m_core->device, m_buffer, &requirements);
    const int type = m_core->MemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                                         VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (type < 0) return;
    auto allocate = VulkanInfo<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex = static_cast<std::uint32_t>(type);
    if (vkAllocateMemory(m_core->device, &allocate, nullptr, &m_memory) != VK_SUCCESS) return;
    vkBindBufferMemory(m_core->device, m_buffer, m_memory, 0);
    vkMapMemory(m_core->device, m_memory, 0, VK_WHOLE_SIZE, 0, &m_contents);
    ++m_core->buffers;
  }
  ~VulkanBuffer() override {
    if (m_contents) --m_core->buffers;
    if (m_buffer != VK_NULL_HANDLE) vkDestroyBuffer(m_core->device, m_buffer, nullptr);
    if (m_memory != VK_NULL_HANDLE) vkFreeMemory(m_core->device, m_memory, nullptr);
  }
  bool Valid() const { return m_contents != nullptr; }
  void* contents() override { return m_contents; }
  std::uint64_t length() const override { return m_length; }
  VkBuffer Handle() const { return m_buffer; }

private:
  std::shared_ptr<VulkanCore> m_core;
  std::uint64_t m_length;
  VkBuffer m_buffer = VK_NULL_HANDLE;
  VkDeviceMemory m_memory = VK_NULL_HANDLE;
  void* m_contents = nullptr;
};

class VulkanTexture final : public Texture {
public:
  VulkanTexture(std::shared_ptr<VulkanCore> core, const TextureDescriptor& descriptor)
      : m_core(std::move(core)), m_descriptor(descriptor) {
    const VkFormat format = VulkanFormat(descriptor.pixelFormat);
    if (format == VK_FORMAT_UNDEFINED || descriptor.width == 0 || descriptor.height == 0 ||
        descriptor.width > m_core->properties.limits.maxImageDimension2D ||
        descriptor.height > m_core->properties.limits.maxImageDimension2D)
      return;
    VkFormatProperties formatProperties;
    vkGetPhysicalDeviceFormatProperties(m_core->physicalDevice, format, &formatProperties);
    const VkFormatFeatureFlags features = formatProperties.optimalTilingFeatures;
    if (!(features & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT)) return;
    VkImageUsageFlags usage =
        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (features & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT) {
      usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
      m_renderable = true;
    }
    if ((descriptor.usage & TextureUsageShaderWrite) && (features & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT)) {
      usage |= VK_IMAGE_USAGE_STORAGE_BIT;
      m_storable = true;
    }
    m_blitFilter = (features & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) && !VulkanIntegerFormat(descriptor.pixelFormat)
                       ? VK_FILTER_LINEAR
                       : VK_FILTER_NEAREST;
    m_blittable = (features & VK_FORMAT_FEATURE_BLIT_SRC_BIT) && (features & VK_FORMAT_FEATURE_BLIT_DST_BIT);

    auto info = VulkanInfo<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {static_cast<std::uint32_t>(descriptor.width), static_cast<std::uint32_t>(descriptor.height), 1};
    info.mipLevels = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, descriptor.mipmapLevelCount));
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(m_core->device, &info, nullptr, &m_image) != VK_SUCCESS) {
      m_image = VK_NULL_HANDLE;
      return;
    }
    m_descriptor.mipmapLevelCount = info.mipLevels;
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(m_core->device, m_image, &requirements);
    int type = m_core->MemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (type < 0) type = m_core->MemoryType(requirements.memoryTypeBits, 0);
    if (!BindMemory(type, requirements.size)) return;

    // Into the general layout, where the image stays; its texels start as zero.
    VulkanOneShot once(*m_core);
    auto barrier = VulkanInfo<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
    barrier.srcAccessMask = 0;
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = m_image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, info.mipLevels, 0, 1};
    vkCmdPipelineBarrier(once.Commands(), VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &barrier);
    VkClearColorValue zero{};
    vkCmdClearColorImage(once.Commands(), m_image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &barrier.subresourceRange);
    VulkanFullBarrier(once.Commands());
    once.Run();
    ++m_core->textures;
  }

  // A linear texture over a pixel buffer's own memory, or an invalid one when the buffer's memory or row
  // pitch cannot back an image of the format and size here. The texture keeps the buffer alive.
  VulkanTexture(std::shared_ptr<VulkanCore> core, const TextureDescriptor& descriptor, CPixelBufferRef pixelBuffer)
      : m_core(std::move(core)), m_descriptor(descriptor) {
    const VkFormat format = VulkanFormat(descriptor.pixelFormat);
    const VkDeviceSize alignment = m_core->hostImportAlignment;
    const auto address = reinterpret_cast<std::uintptr_t>(pixelBuffer->BaseAddress());
    if (format == VK_FORMAT_UNDEFINED || alignment == 0 || address % alignment != 0 ||
        pixelBuffer->AllocatedByteCount() % alignment != 0)
      return;
    VkFormatProperties formatProperties;
    vkGetPhysicalDeviceFormatProperties(m_core->physicalDevice, format, &formatProperties);
    const VkFormatFeatureFlags features = formatProperties.linearTilingFeatures;
    const VkFormatFeatureFlags wanted = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT |
                                        VK_FORMAT_FEATURE_TRANSFER_SRC_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT;
    if ((features & wanted) != wanted) return;
    m_renderable = true;

    std::optional<VkImageCreateInfo> info =
        VulkanLinearImageInfo(m_core->physicalDevice, format, descriptor.width, descriptor.height);
    if (!info) return;
    auto external = VulkanInfo<VkExternalMemoryImageCreateInfo>(VK_STRUCTURE_TYPE_EXTERNAL_MEMORY_IMAGE_CREATE_INFO);
    external.handleTypes = VK_EXTERNAL_MEMORY_HANDLE_TYPE_HOST_ALLOCATION_BIT_EXT;
    // Imported memory must start undefined; a linear image's layout change leaves its bytes where they are
    // on the drivers this runs on, so the buffer's pixels remain the contents.
    info->pNext = &external;
    if (vkCreateImage(m_core->device, &*info, nullptr, &m_image) != VK_SUCCESS) {
      m_image = VK_NULL_HANDLE;
      return;
    }
    VkImageSubresource subresource{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0};
    VkSubresourceLayout layout;
    vkGetImageSubresourceLayout(m_core->device, m_image, &subresource, &layout);
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(m_core->device, m_image, &requirements);
    auto pointerProperties =
        VulkanInfo<VkMemoryHostPointerPropertiesEXT>(VK_STRUCTURE_TYPE_MEMORY_HOST_POINTER_PROPERTIES_EXT);
    int type = -1;
    if (layout.offset == 0 && layout.rowPitch == pixelBuffer->BytesPerRow() &&
        requirements.size <= pixelBuffer->AllocatedByteCount() &&
        m_core->hostPointerProperties(m_core->device, VK_EXTERNAL_MEMORY_HANDLE_TYPE_HOST_ALLOCATION_BIT_EXT,
                                      pixelBuffer->BaseAddress(), &pointerProperties) == VK_SUCCESS)
      type = m_core->MemoryType(requirements.memoryTypeBits & pointerProperties.memoryTypeBits, 0);
    auto import = VulkanInfo<VkImportMemoryHostPointerInfoEXT>(VK_STRUCTURE_TYPE_IMPORT_MEMORY_HOST_POINTER_INFO_EXT);
    import.handleType = VK_EXTERNAL_MEMORY_HANDLE_TYPE_HOST_ALLOCATION_BIT_EXT;
    import.pHostPointer = pixelBuffer->BaseAddress();
    if (!BindMemory(type, pixelBuffer->AllocatedByteCount(), &import)) return;
    VulkanOneShot once(*m_core);
    VulkanLayout(once.Commands(), m_image, 0, 1, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL);
    once.Run();
    m_hostBuffer = std::move(pixelBuffer);
    ++m_core->textures;
  }

  // Whether the texture's texels are a pixel buffer's memory.
  bool OverPixelBuffer() const { return m_hostBuffer != nullptr; }

  ~VulkanTexture() override {
    if (m_image != VK_NULL_HANDLE) {
      --m_core->textures;
      vkDestroyImage(m_core->device, m_image, nullptr);
      vkFreeMemory(m_core->device, m_memory, nullptr);
    }
  }

  bool Valid() const { return m_image != VK_NULL_HANDLE; }
  VkImage Image() const { return m_image; }
  bool Renderable() const { return m_renderable; }
  // Whether shaders may write the texture (a storage image).
  bool Storable() const { return m_storable; }
  VkFormat Format() const { return VulkanFormat(m_descriptor.pixelFormat); }

  PixelFormat pixelFormat() const override { return m_descriptor.pixelFormat; }
  std::uint64_t width() const override { return m_descriptor.width; }
  std::uint64_t height() const override { return m_descriptor.height; }
  std::uint64_t mipmapLevelCount() const override { return m_descriptor.mipmapLevelCount; }
  StorageMode storageMode() const override { return m_descriptor.storageMode; }
  std::uint64_t usage() const override { return m_descriptor.usage; }

  void replaceRegion(const Region& region, std::uint64_t level, const void* bytes,
                     std::uint64_t bytesPerRow) override {
    Copy(region, level, const_cast<void*>(bytes), bytesPerRow, true);
  }
  void getBytes(void* bytes, std::uint64_t bytesPerRow, const Region& region, std::uint64_t level) override {
    Copy(region, level, bytes, bytesPerRow, false);
  }

  // Blits every level from the one above it, halving each side.
  void RecordMipmaps(VkCommandBuffer commands) const {
    if (!m_blittable) return;
    std::int32_t width = static_cast<std::int32_t>(m_descriptor.width);
    std::int32_t height = static_cast<std::int32_t>(m_descriptor.height);
    for (std::uint32_t level = 1; level < m_descriptor.mipmapLevelCount; ++level) {
      const std::int32_t nextWidth = std::max(1, width / 2), nextHeight = std::max(1, height / 2);
      VkImageBlit blit{};
      blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level - 1, 0, 1};
      blit.srcOffsets[1] = {width, height, 1};
      blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
      blit.dstOffsets[1] = {nextWidth, nextHeight, 1};
      VulkanLayout(commands, m_image, level - 1, 1, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
      VulkanLayout(commands, m_image, level, 1, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
      vkCmdBlitImage(commands, m_image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, m_image,
                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, m_blitFilter);
      VulkanLayout(commands, m_image, level - 1, 1, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL);
      VulkanLayout(commands, m_image, level, 1, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL);
      width = nextWidth;
      height = nextHeight;
    }
  }

private:
  // Backs the new image with size bytes of memory of the given type (-1: none fits), the allocation's
  // chain starting at next. When that fails the image is destroyed again and the texture stays invalid.
  bool BindMemory(int type, VkDeviceSize size, const void* next = nullptr) {
    auto allocate = VulkanInfo<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    allocate.pNext = next;
    allocate.allocationSize = size;
    allocate.memoryTypeIndex = static_cast<std::uint32_t>(type);
    if (type < 0 || vkAllocateMemory(m_core->device, &allocate, nullptr, &m_memory) != VK_SUCCESS) {
      vkDestroyImage(m_core->device, m_image, nullptr);
      m_image = VK_NULL_HANDLE;
      m_memory = VK_NULL_HANDLE;
      return false;
    }
    vkBindImageMemory(m_core->device, m_image, m_memory, 0);
    return true;
  }

  void Copy(const Region& region, std::uint64_t level, void* bytes, std::uint64_t bytesPerRow, bool upload) {
    if (!Valid() || !bytes || level >= m_descriptor.mipmapLevelCount) return;
    const std::uint64_t levelWidth = std::max<std::uint64_t>(1, m_descriptor.width >> level);
    const std::uint64_t levelHeight = std::max<std::uint64_t>(1, m_descriptor.height >> level);
    const std::uint64_t pixelBytes = VulkanBytesPerPixel(m_descriptor.pixelFormat);
    const std::uint64_t rowBytes = region.size.width * pixelBytes;
    if (region.size.width == 0 || region.size.height == 0 || region.origin.x > levelWidth ||
        region.size.width > levelWidth - region.origin.x || region.origin.y > levelHeight ||
        region.size.height > levelHeight - region.origin.y || bytesPerRow < rowBytes)
      return;
    VulkanBuffer staging(m_core, rowBytes * region.size.height,
                         VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    if (!staging.Valid()) return;
    auto* packed = static_cast<std::uint8_t*>(staging.contents());
    auto* outside = static_cast<std::uint8_t*>(bytes);
    if (upload)
      for (std::uint64_t row = 0; row < region.size.height; ++row)
        std::memcpy(packed + row * rowBytes, outside + row * bytesPerRow, rowBytes);

    VulkanOneShot once(*m_core);
    VulkanFullBarrier(once.Commands());
    VkBufferImageCopy copy{};
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, static_cast<std::uint32_t>(level), 0, 1};
    copy.imageOffset = {static_cast<std::int32_t>(region.origin.x), static_cast<std::int32_t>(region.origin.y), 0};
    copy.imageExtent = {static_cast<std::uint32_t>(region.size.width), static_cast<std::uint32_t>(region.size.height),
                        1};
    const auto level32 = static_cast<std::uint32_t>(level);
    const VkImageLayout transfer = upload ? VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL : VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    VulkanLayout(once.Commands(), m_image, level32, 1, VK_IMAGE_LAYOUT_GENERAL, transfer);
    if (upload)
      vkCmdCopyBufferToImage(once.Commands(), staging.Handle(), m_image, transfer, 1, &copy);
    else
      vkCmdCopyImageToBuffer(once.Commands(), m_image, transfer, staging.Handle(), 1, &copy);
    VulkanLayout(once.Commands(), m_image, level32, 1, transfer, VK_IMAGE_LAYOUT_GENERAL);
    auto toHost = VulkanInfo<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
    toHost.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT | VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    vkCmdPipelineBarrier(once.Commands(), VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                         VK_PIPELINE_STAGE_HOST_BIT | VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &toHost, 0, nullptr,
                         0, nullptr);
    once.Run();
    if (!upload)
      for (std::uint64_t row = 0; row < region.size.height; ++row)
        std::memcpy(outside + row * bytesPerRow, packed + row * rowBytes, rowBytes);
  }

  std::shared_ptr<VulkanCore> m_core;
  TextureDescriptor m_descriptor;
  VkImage m_image = VK_NULL_HANDLE;
  VkDeviceMemory m_memory = VK_NULL_HANDLE;
  VkFilter m_blitFilter = VK_FILTER_NEAREST;
  bool m_renderable = false;
  bool m_blittable = false;
  bool m_storable = false;
  CPixelBufferRef m_hostBuffer;  // the memory of a texture over a pixel buffer
};

class VulkanSamplerState final : public SamplerState {
public:
  VulkanSamplerState(std::shared_ptr<VulkanCore> core, const SamplerDescriptor& descriptor)
      : m_core(std::move(core)), m_descriptor(descriptor) {
    auto filter = [](SamplerMinMagFilter f) { return f == SamplerMinMagFilter::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST; };
    auto address = [](SamplerAddressMode mode) {
      switch (mode) {
        case SamplerAddressMode::MirrorRepeat: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        case SamplerAddressMode::Repeat: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        default: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
      }
    };
    auto info = VulkanInfo<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.minFilter = filter(descriptor.minFilter);
    info.magFilter = filter(descriptor.magFilter);
    info.mipmapMode = descriptor.mipFilter == SamplerMipFilter::Linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR
                                                                       : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = address(descriptor.sAddressMode);
    info.addressModeV = address(descriptor.tAddressMode);
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.minLod = 0.0f;
    // Without mipmapping only level 0 is read (the clamp Vulkan advises for it).
    info.maxLod = descriptor.mipFilter == SamplerMipFilter::NotMipmapped ? 0.25f : VK_LOD_CLAMP_NONE;
    if (vkCreateSampler(m_core->device, &info, nullptr, &m_sampler) == VK_SUCCESS)
      ++m_core->samplers;
    else
      m_sampler = VK_NULL_HANDLE;
  }
  ~VulkanSamplerState() override {
    if (m_sampler != VK_NULL_HANDLE) {
      --m_core->samplers;
      vkDestroySampler(m_core->device, m_sampler, nullptr);
    }
  }
  bool Valid() const { return m_sampler != VK_NULL_HANDLE; }
  VkSampler Handle() const { return m_sampler; }
  const SamplerDescriptor& descriptor() const override { return m_descriptor; }

private:
  std::shared_ptr<VulkanCore> m_core;
  SamplerDescriptor m_descriptor;
  VkSampler m_sampler = VK_NULL_HANDLE;
};

// A timeline semaphore: the GPU waits for a value, the host signals it.
class VulkanSharedEvent final : public SharedEvent {
public:
  explicit VulkanSharedEvent(std::shared_ptr<VulkanCore> core) : m_core(std::move(core)) {
    auto type = VulkanInfo<VkSemaphoreTypeCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO);
    type.semaphoreType = VK_SEMAPHORE_TYPE_TIMELINE;
    type.initialValue = 0;
    auto info = VulkanInfo<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    info.pNext = &type;
    if (vkCreateSemaphore(m_core->device, &info, nullptr, &m_semaphore) != VK_SUCCESS) m_semaphore = VK_NULL_HANDLE;
  }
  ~VulkanSharedEvent() override {
    if (m_semaphore != VK_NULL_HANDLE) vkDestroySemaphore(m_core->device, m_semaphore, nullptr);
  }
  bool Valid() const { return m_semaphore != VK_NULL_HANDLE; }
  VkSemaphore Handle() const { return m_semaphore; }
  std::uint64_t signaledValue() const override {
    std::uint64_t value = 0;
    vkGetSemaphoreCounterValue(m_core->device, m_semaphore, &value);
    return value;
  }
  void signaledValue(std::uint64_t value) override {
    if (value <= signaledValue()) return;
    auto info = VulkanInfo<VkSemaphoreSignalInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SIGNAL_INFO);
    info.semaphore = m_semaphore;
    info.value = value;
    vkSignalSemaphore(m_core->device, &info);
  }

private:
  std::shared_ptr<VulkanCore> m_core;
  VkSemaphore m_semaphore = VK_NULL_HANDLE;
};

// One entry point of a compiled library: its SPIR-V and what it binds.
class VulkanFunction final : public Function {
public:
  explicit VulkanFunction(ShaderCompiler::CompiledFunction compiled) : m_compiled(std::move(compiled)) {}
  const std::string& name() const override { return m_compiled.name; }
  FunctionType functionType() const override { return m_compiled.type; }
  const ShaderCompiler::CompiledFunction& Compiled() const { return m_compiled; }

private:
  ShaderCompiler::CompiledFunction m_compiled;
};

class VulkanLibrary final : public Library {
public:
  explicit VulkanLibrary(std::vector<ShaderCompiler::CompiledFunction> functions) {
    for (auto& function : functions) {
      m_names.push_back(function.name);
      m_functions.push_back(std::make_shared<VulkanFunction>(std::move(function)));
    }
  }
  std::shared_ptr<Function> newFunctionWithName(const std::string& name) override {
    for (const auto& function : m_functions)
      if (function->name() == name) return function;
    return nullptr;
  }
  std::vector<std::string> functionNames() const override { return m_names; }

private:
  std::vector<std::shared_ptr<VulkanFunction>> m_functions;
  std::vector<std::string> m_names;
};

// The shader module of a function's SPIR-V, or VK_NULL_HANDLE when the device refuses it.
VkShaderModule VulkanShaderModule(VkDevice device, const ShaderCompiler::CompiledFunction& compiled) {
  auto moduleInfo = VulkanInfo<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
  moduleInfo.codeSize = compiled.spirv.size() * sizeof(std::uint32_t);
  moduleInfo.pCode = compiled.spirv.data();
  VkShaderModule module = VK_NULL_HANDLE;
  if (vkCreateShaderModule(device, &moduleInfo, nullptr, &module) != VK_SUCCESS) return VK_NULL_HANDLE;
  return module;
}

// The layout of a set whose descriptors are pushed with each draw or dispatch, or VK_NULL_HANDLE when the
// device refuses it.
VkDescriptorSetLayout VulkanPushDescriptorSetLayout(VkDevice device,
                                                    const std::vector<VkDescriptorSetLayoutBinding>& bindings) {
  auto setInfo = VulkanInfo<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
  setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
  setInfo.bindingCount = static_cast<std::uint32_t>(bindings.size());
  setInfo.pBindings = bindings.data();
  VkDescriptorSetLayout layout = VK_NULL_HANDLE;
  if (vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &layout) != VK_SUCCESS) return VK_NULL_HANDLE;
  return layout;
}

// A kernel's shader module and pipeline layout (its descriptors pushed, the grid size in push constants),
// and a pipeline per threadgroup size, made when a dispatch first asks for that size.
class VulkanComputePipelineState final : public ComputePipelineState {
public:
  VulkanComputePipelineState(std::shared_ptr<VulkanCore> core, std::shared_ptr<VulkanFunction> function)
      : m_core(std::move(core)), m_function(std::move(function)) {
    const auto& compiled = m_function->Compiled();
    m_module = VulkanShaderModule(m_core->device, compiled);
    if (m_module == VK_NULL_HANDLE) return;
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (const auto& binding : compiled.bindings)
      bindings.push_back({binding.binding, DescriptorType(binding.kind), 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr});
    m_setLayout = VulkanPushDescriptorSetLayout(m_core->device, bindings);
    if (m_setLayout == VK_NULL_HANDLE) return;
    VkPushConstantRange grid{VK_SHADER_STAGE_COMPUTE_BIT, 0, 16};
    auto layoutInfo = VulkanInfo<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &m_setLayout;
    layoutInfo.pushConstantRangeCount = 1;
    layoutInfo.pPushConstantRanges = &grid;
    if (vkCreatePipelineLayout(m_core->device, &layoutInfo, nullptr, &m_layout) != VK_SUCCESS) {
      m_layout = VK_NULL_HANDLE;
      return;
    }
    m_width = std::max<std::uint32_t>(1, m_core->subgroupSize);
    m_maxThreads = std::max<std::uint32_t>(m_width, m_core->properties.limits.maxComputeWorkGroupInvocations);
  }
  ~VulkanComputePipelineState() override {
    for (const auto& [size, pipeline] : m_pipelines) vkDestroyPipeline(m_core->device, pipeline, nullptr);
    if (m_layout != VK_NULL_HANDLE) vkDestroyPipelineLayout(m_core->device, m_layout, nullptr);
    if (m_setLayout != VK_NULL_HANDLE) vkDestroyDescriptorSetLayout(m_core->device, m_setLayout, nullptr);
    if (m_module != VK_NULL_HANDLE) vkDestroyShaderModule(m_core->device, m_module, nullptr);
  }

  bool Valid() const { return m_layout != VK_NULL_HANDLE; }
  std::uint64_t threadExecutionWidth() const override { return m_width; }
  std::uint64_t maxTotalThreadsPerThreadgroup() const override { return m_maxThreads; }
  const ShaderCompiler::CompiledFunction& Compiled() const { return m_function->Compiled(); }
  VkPipelineLayout Layout() const { return m_layout; }

  // The pipeline of a threadgroup size (made on first use), or null for a size the device cannot run.
  VkPipeline Pipeline(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    const auto& limits = m_core->properties.limits;
    if (x == 0 || y == 0 || z == 0 || x > limits.maxComputeWorkGroupSize[0] || y > limits.maxComputeWorkGroupSize[1] ||
        z > limits.maxComputeWorkGroupSize[2] || std::uint64_t(x) * y * z > m_maxThreads)
      return VK_NULL_HANDLE;
    std::lock_guard lock(m_mutex);
    const std::array<std::uint32_t, 3> size{x, y, z};
    auto found = m_pipelines.find(size);
    if (found != m_pipelines.end()) return found->second;
    const VkSpecializationMapEntry entries[3] = {{0, 0, 4}, {1, 4, 4}, {2, 8, 4}};
    VkSpecializationInfo specialization{3, entries, sizeof(size), size.data()};
    auto stage = VulkanInfo<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    stage.module = m_module;
    stage.pName = "main";
    stage.pSpecializationInfo = &specialization;
    auto info = VulkanInfo<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
    info.stage = stage;
    info.layout = m_layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (vkCreateComputePipelines(m_core->device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) != VK_SUCCESS)
      return VK_NULL_HANDLE;
    m_pipelines.emplace(size, pipeline);
    return pipeline;
  }

  static VkDescriptorType DescriptorType(ShaderCompiler::BindingKind kind) {
    switch (kind) {
      case ShaderCompiler::BindingKind::UniformBuffer: return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
      case ShaderCompiler::BindingKind::StorageBuffer: return VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
      case ShaderCompiler::BindingKind::SampledTexture: return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
      case ShaderCompiler::BindingKind::StorageTexture: return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
      case ShaderCompiler::BindingKind::Sampler: return VK_DESCRIPTOR_TYPE_SAMPLER;
    }
    return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
  }

private:
  std::shared_ptr<VulkanCore> m_core;
  std::shared_ptr<VulkanFunction> m_function;
  VkShaderModule m_module = VK_NULL_HANDLE;
  VkDescriptorSetLayout m_setLayout = VK_NULL_HANDLE;
  VkPipelineLayout m_layout = VK_NULL_HANDLE;
  std::uint32_t m_width = 1;
  std::uint32_t m_maxThreads = 1;
  std::mutex m_mutex;
  std::map<std::array<std::uint32_t, 3>, VkPipeline> m_pipelines;
};

// ---- Render pipelines and depth-stencil states ----

VkFormat VulkanVertexFormat(VertexFormat format) {
  switch (format) {
    case VertexFormat::Char: return VK_FORMAT_R8_SINT;
    case VertexFormat::Char2: return VK_FORMAT_R8G8_SINT;
    case VertexFormat::Char3: return VK_FORMAT_R8G8B8_SINT;
    case VertexFormat::Char4: return VK_FORMAT_R8G8B8A8_SINT;
    case VertexFormat::CharNormalized: return VK_FORMAT_R8_SNORM;
    case VertexFormat::Char2Normalized: return VK_FORMAT_R8G8_SNORM;
    case VertexFormat::Char3Normalized: return VK_FORMAT_R8G8B8_SNORM;
    case VertexFormat::Char4Normalized: return VK_FORMAT_R8G8B8A8_SNORM;
    case VertexFormat::UChar: return VK_FORMAT_R8_UINT;
    case VertexFormat::UChar2: return VK_FORMAT_R8G8_UINT;
    case VertexFormat::UChar3: return VK_FORMAT_R8G8B8_UINT;
    case VertexFormat::UChar4: return VK_FORMAT_R8G8B8A8_UINT;
    case VertexFormat::UCharNormalized: return VK_FORMAT_R8_UNORM;
    case VertexFormat::UChar2Normalized: return VK_FORMAT_R8G8_UNORM;
    case VertexFormat::UChar3Normalized: return VK_FORMAT_R8G8B8_UNORM;
    case VertexFormat::UChar4Normalized: return VK_FORMAT_R8G8B8A8_UNORM;
    case VertexFormat::Short: return VK_FORMAT_R16_SINT;
    case VertexFormat::Short2: return VK_FORMAT_R16G16_SINT;
    case VertexFormat::Short3: return VK_FORMAT_R16G16B16_SINT;
    case VertexFormat::Short4: return VK_FORMAT_R16G16B16A16_SINT;
    case VertexFormat::ShortNormalized: return VK_FORMAT_R16_SNORM;
    case VertexFormat::Short2Normalized: return VK_FORMAT_R16G16_SNORM;
    case VertexFormat::Short3Normalized: return VK_FORMAT_R16G16B16_SNORM;
    case VertexFormat::Short4Normalized: return VK_FORMAT_R16G16B16A16_SNORM;
    case VertexFormat::UShort: return VK_FORMAT_R16_UINT;
    case VertexFormat::UShort2: return VK_FORMAT_R16G16_UINT;
    case VertexFormat::UShort3: return VK_FORMAT_R16G16B16_UINT;
    case VertexFormat::UShort4: return VK_FORMAT_R16G16B16A16_UINT;
    case VertexFormat::UShortNormalized: return VK_FORMAT_R16_UNORM;
    case VertexFormat::UShort2Normalized: return VK_FORMAT_R16G16_UNORM;
    case VertexFormat::UShort3Normalized: return VK_FORMAT_R16G16B16_UNORM;
    case VertexFormat::UShort4Normalized: return VK_FORMAT_R16G16B16A16_UNORM;
    case VertexFormat::Int: return VK_FORMAT_R32_SINT;
    case VertexFormat::Int2: return VK_FORMAT_R32G32_SINT;
    case VertexFormat::Int3: return VK_FORMAT_R32G32B32_SINT;
    case VertexFormat::Int4: return VK_FORMAT_R32G32B32A32_SINT;
    case VertexFormat::UInt: return VK_FORMAT_R32_UINT;
    case VertexFormat::UInt2: return VK_FORMAT_R32G32_UINT;
    case VertexFormat::UInt3: return VK_FORMAT_R32G32B32_UINT;
    case VertexFormat::UInt4: return VK_FORMAT_R32G32B32A32_UINT;
    case VertexFormat::Float: return VK_FORMAT_R32_SFLOAT;
    case VertexFormat::Float2: return VK_FORMAT_R32G32_SFLOAT;
    case VertexFormat::Float3: return VK_FORMAT_R32G32B32_SFLOAT;
    case VertexFormat::Float4: return VK_FORMAT_R32G32B32A32_SFLOAT;
    case VertexFormat::Invalid: break;
  }
  return VK_FORMAT_UNDEFINED;
}

VkBlendFactor VulkanBlendFactor(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::Zero: return VK_BLEND_FACTOR_ZERO;
    case BlendFactor::One: return VK_BLEND_FACTOR_ONE;
    case BlendFactor::SourceColor: return VK_BLEND_FACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSourceColor: return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SourceAlpha: return VK_BLEND_FACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestinationColor: return VK_BLEND_FACTOR_DST_COLOR;
    case BlendFactor::OneMinusDestinationColor: return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    case BlendFactor::DestinationAlpha: return VK_BLEND_FACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDestinationAlpha: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SourceAlphaSaturated: return VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
    case BlendFactor::BlendColor: return VK_BLEND_FACTOR_CONSTANT_COLOR;
    case BlendFactor::OneMinusBlendColor: return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
    case BlendFactor::BlendAlpha: return VK_BLEND_FACTOR_CONSTANT_ALPHA;
    case BlendFactor::OneMinusBlendAlpha: return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_ALPHA;
  }
  return VK_BLEND_FACTOR_ONE;
}

VkBlendOp VulkanBlendOperation(BlendOperation operation) {
  switch (operation) {
    case BlendOperation::Add: return VK_BLEND_OP_ADD;
    case BlendOperation::Subtract: return VK_BLEND_OP_SUBTRACT;
    case BlendOperation::ReverseSubtract: return VK_BLEND_OP_REVERSE_SUBTRACT;
    case BlendOperation::Min: return VK_BLEND_OP_MIN;
    case BlendOperation::Max: return VK_BLEND_OP_MAX;
  }
  return VK_BLEND_OP_ADD;
}

VkPrimitiveTopology VulkanTopology(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Point: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case PrimitiveType::Line: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case PrimitiveType::LineStrip: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case PrimitiveType::Triangle: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    case PrimitiveType::TriangleStrip: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
  }
  return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
}

// The two functions' modules, one push-descriptor set layout over both stages' bindings, and a pipeline per
// primitive topology, made when a draw first asks for it. Viewport, scissor and cull mode are dynamic.
class VulkanRenderPipelineState final : public RenderPipelineState {
public:
  VulkanRenderPipelineState(std::shared_ptr<VulkanCore> core, const RenderPipelineDescriptor& descriptor,
                            std::shared_ptr<VulkanFunction> vertex, std::shared_ptr<VulkanFunction> fragment)
      : m_core(std::move(core)), m_descriptor(descriptor), m_vertex(std::move(vertex)), m_fragment(std::move(fragment)) {
    m_descriptor.vertexFunction = m_vertex;
    m_descriptor.fragmentFunction = m_fragment;
    for (const auto* function : {m_vertex.get(), m_fragment.get()}) {
      const VkShaderModule module = VulkanShaderModule(m_core->device, function->Compiled());
      if (module == VK_NULL_HANDLE) return;
      m_modules.push_back(module);
    }
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (const auto* function : {m_vertex.get(), m_fragment.get()}) {
      const bool vertexStage = function == m_vertex.get();
      const VkShaderStageFlags stage = vertexStage ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
      for (const auto& binding : function->Compiled().bindings) {
        bindings.push_back(
            {binding.binding, VulkanComputePipelineState::DescriptorType(binding.kind), 1, stage, nullptr});
        m_bindings.push_back({vertexStage, binding});
      }
    }
    m_setLayout = VulkanPushDescriptorSetLayout(m_core->device, bindings);
    if (m_setLayout == VK_NULL_HANDLE) return;
    auto layoutInfo = VulkanInfo<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &m_setLayout;
    if (vkCreatePipelineLayout(m_core->device, &layoutInfo, nullptr, &m_layout) != VK_SUCCESS) m_layout = VK_NULL_HANDLE;
    // Only the attributes the vertex function reads: the others would be fetched for nothing.
    for (const auto& input : m_vertex->Compiled().vertexInputs) {
      if (input.attribute >= static_cast<std::uint32_t>(VertexDescriptor::kMaxAttributes)) continue;
      const auto& attribute = m_descriptor.vertexDescriptor.attributes[input.attribute];
      m_attributes.push_back({input.attribute, static_cast<std::uint32_t>(attribute.bufferIndex),
                              VulkanVertexFormat(attribute.format), static_cast<std::uint32_t>(attribute.offset)});
      const auto buffer = static_cast<std::uint32_t>(attribute.bufferIndex);
      if (std::none_of(m_vertexBindings.begin(), m_vertexBindings.end(),
                       [buffer](const auto& binding) { return binding.binding == buffer; }) &&
          buffer < static_cast<std::uint32_t>(VertexDescriptor::kMaxBufferLayouts))
        m_vertexBindings.push_back(
            {buffer, static_cast<std::uint32_t>(m_descriptor.vertexDescriptor.layouts[buffer].stride),
             VK_VERTEX_INPUT_RATE_VERTEX});
    }
  }
  ~VulkanRenderPipelineState() override {
    for (const auto& [topology, pipeline] : m_pipelines) vkDestroyPipeline(m_core->device, pipeline, nullptr);
    if (m_layout != VK_NULL_HANDLE) vkDestroyPipelineLayout(m_core->device, m_layout, nullptr);
    if (m_setLayout != VK_NULL_HANDLE) vkDestroyDescriptorSetLayout(m_core->device, m_setLayout, nullptr);
    for (VkShaderModule module : m_modules) vkDestroyShaderModule(m_core->device, module, nullptr);
  }

  // A binding of one of the two stages.
  struct StageBinding {
    bool vertex = true;
    ShaderCompiler::Binding binding;
  };

  bool Valid() const { return m_layout != VK_NULL_HANDLE && m_modules.size() == 2; }
  const RenderPipelineDescriptor& descriptor() const override { return m_descriptor; }
  VkPipelineLayout Layout() const { return m_layout; }
  const std::vector<StageBinding>& Bindings() const { return m_bindings; }
  const std::vector<VkVertexInputBindingDescription>& VertexBindings() const { return m_vertexBindings; }
  bool ReadsAttachment() const {
    return std::any_of(m_bindings.begin(), m_bindings.end(),
                       [](const StageBinding& stage) { return stage.binding.framebufferInput; });
  }

  // The pipeline for a topology; null when the driver refuses it.
  VkPipeline Pipeline(VkPrimitiveTopology topology) {
    std::lock_guard lock(m_mutex);
    auto found = m_pipelines.find(topology);
    if (found != m_pipelines.end()) return found->second;
    VkPipeline pipeline = Make(topology);
    if (pipeline != VK_NULL_HANDLE) m_pipelines.emplace(topology, pipeline);
    return pipeline;
  }

private:
  VkPipeline Make(VkPrimitiveTopology topology) const {
    if (!Valid()) return VK_NULL_HANDLE;
    VkPipelineShaderStageCreateInfo stages[2];
    for (int i = 0; i < 2; ++i) {
      stages[i] = VulkanInfo<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
      stages[i].stage = i == 0 ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
      stages[i].module = m_modules[static_cast<std::size_t>(i)];
      stages[i].pName = "main";
    }
    auto vertexInput =
        VulkanInfo<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vertexInput.vertexBindingDescriptionCount = static_cast<std::uint32_t>(m_vertexBindings.size());
    vertexInput.pVertexBindingDescriptions = m_vertexBindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<std::uint32_t>(m_attributes.size());
    vertexInput.pVertexAttributeDescriptions = m_attributes.data();
    auto assembly =
        VulkanInfo<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    assembly.topology = topology;
    auto viewport = VulkanInfo<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    auto raster =
        VulkanInfo<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = VK_CULL_MODE_NONE;
    // Vulkan reckons the winding with y pointing up, as the interface's callers see their positions (the
    // shader's negation of y and the attachment's downward y cancel out).
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.0f;
    auto provoking = VulkanInfo<VkPipelineRasterizationProvokingVertexStateCreateInfoEXT>(
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_PROVOKING_VERTEX_STATE_CREATE_INFO_EXT);
    provoking.provokingVertexMode = VK_PROVOKING_VERTEX_MODE_LAST_VERTEX_EXT;
    if (m_core->provokingVertexLast) raster.pNext = &provoking;
    auto multisample =
        VulkanInfo<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    const auto& color = m_descriptor.colorAttachment;
    const VkFormat colorFormat = VulkanFormat(color.pixelFormat);
    VkPipelineColorBlendAttachmentState blend{};
    blend.blendEnable = color.blendingEnabled && !VulkanIntegerFormat(color.pixelFormat) ? VK_TRUE : VK_FALSE;
    blend.srcColorBlendFactor = VulkanBlendFactor(color.sourceRGBBlendFactor);
    blend.dstColorBlendFactor = VulkanBlendFactor(color.destinationRGBBlendFactor);
    blend.colorBlendOp = VulkanBlendOperation(color.rgbBlendOperation);
    blend.srcAlphaBlendFactor = VulkanBlendFactor(color.sourceAlphaBlendFactor);
    blend.dstAlphaBlendFactor = VulkanBlendFactor(color.destinationAlphaBlendFactor);
    blend.alphaBlendOp = VulkanBlendOperation(color.alphaBlendOperation);
    if (color.writeMask & ColorWriteMaskRed) blend.colorWriteMask |= VK_COLOR_COMPONENT_R_BIT;
    if (color.writeMask & ColorWriteMaskGreen) blend.colorWriteMask |= VK_COLOR_COMPONENT_G_BIT;
    if (color.writeMask & ColorWriteMaskBlue) blend.colorWriteMask |= VK_COLOR_COMPONENT_B_BIT;
    if (color.writeMask & ColorWriteMaskAlpha) blend.colorWriteMask |= VK_COLOR_COMPONENT_A_BIT;
    auto blendState =
        VulkanInfo<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    blendState.attachmentCount = colorFormat == VK_FORMAT_UNDEFINED ? 0 : 1;
    blendState.pAttachments = &blend;
    const VkDynamicState dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                            VK_DYNAMIC_STATE_CULL_MODE};
    auto dynamic = VulkanInfo<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic.dynamicStateCount = 3;
    dynamic.pDynamicStates = dynamicStates;
    auto rendering = VulkanInfo<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = blendState.attachmentCount;
    rendering.pColorAttachmentFormats = &colorFormat;
    auto info = VulkanInfo<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    info.pNext = &rendering;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pColorBlendState = &blendState;
    info.pDynamicState = &dynamic;
    info.layout = m_layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (vkCreateGraphicsPipelines(m_core->device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) != VK_SUCCESS)
      return VK_NULL_HANDLE;
    return pipeline;
  }

  std::shared_ptr<VulkanCore> m_core;
  RenderPipelineDescriptor m_descriptor;
  std::shared_ptr<VulkanFunction> m_vertex;
  std::shared_ptr<VulkanFunction> m_fragment;
  std::vector<VkShaderModule> m_modules;
  VkDescriptorSetLayout m_setLayout = VK_NULL_HANDLE;
  VkPipelineLayout m_layout = VK_NULL_HANDLE;
  std::vector<StageBinding> m_bindings;
  std::vector<VkVertexInputBindingDescription> m_vertexBindings;
  std::vector<VkVertexInputAttributeDescription> m_attributes;
  std::mutex m_mutex;
  std::map<VkPrimitiveTopology, VkPipeline> m_pipelines;
};

// Depth testing needs a depth attachment, which no pass of this interface has: the state is a record.
class VulkanDepthStencilState final : public DepthStencilState {
public:
  explicit VulkanDepthStencilState(const DepthStencilDescriptor& descriptor) : m_descriptor(descriptor) {}
  const DepthStencilDescriptor& descriptor() const override { return m_descriptor; }

private:
  DepthStencilDescriptor m_descriptor;
};

class LayerDrawable final : public Drawable {
public:
  LayerDrawable(Layer* layer, std::shared_ptr<Texture> texture) : m_layer(layer), m_texture(std::move(texture)) {}
  std::shared_ptr<Texture> texture() const override { return m_texture; }
  void Present() const { m_layer->Present(m_texture); }

private:
  Layer* m_layer;
  std::shared_ptr<Texture> m_texture;
};

class VulkanCommandBuffer;

// The device's completion thread: waits for the fences of committed command buffers in commit order and
// completes them.
class VulkanCompleter {
public:
  explicit VulkanCompleter(VkDevice device) : m_device(device), m_thread([this] { Run(); }) {}
  // Completes everything committed, then stops.
  ~VulkanCompleter() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  void Add(std::shared_ptr<VulkanCommandBuffer> commandBuffer) {
    {
      std::lock_guard lock(m_mutex);
      m_pending.push_back(std::move(commandBuffer));
    }
    m_wake.notify_all();
  }

private:
  void Run();

  VkDevice m_device;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::shared_ptr<VulkanCommandBuffer>> m_pending;
  bool m_stop = false;
  std::thread m_thread;
};

class VulkanRenderCommandEncoder;
class VulkanComputeCommandEncoder;
class VulkanBlitCommandEncoder;

class VulkanCommandBuffer final : public CommandBuffer, public std::enable_shared_from_this<VulkanCommandBuffer> {
public:
  VulkanCommandBuffer(std::shared_ptr<VulkanCore> core, VulkanCompleter* completer)
      : m_core(std::move(core)), m_completer(completer) {
    auto poolInfo = VulkanInfo<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = m_core->queueFamily;
    vkCreateCommandPool(m_core->device, &poolInfo, nullptr, &m_pool);
    auto allocateInfo = VulkanInfo<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = m_pool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    vkAllocateCommandBuffers(m_core->device, &allocateInfo, &m_commands);
    auto begin = VulkanInfo<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(m_commands, &begin);
    auto fenceInfo = VulkanInfo<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    vkCreateFence(m_core->device, &fenceInfo, nullptr, &m_fence);
    ++m_core->commandBuffers;
  }
  ~VulkanCommandBuffer() override {
    for (VkImageView view : m_views) vkDestroyImageView(m_core->device, view, nullptr);
    vkDestroyFence(m_core->device, m_fence, nullptr);
    vkDestroyCommandPool(m_core->device, m_pool, nullptr);
    --m_core->commandBuffers;
  }

  void enqueue() override {
    std::lock_guard lock(m_mutex);
    if (m_status == CommandBufferStatus::NotEnqueued) m_status = CommandBufferStatus::Enqueued;
  }

  void commit() override {
    {
      std::lock_guard lock(m_mutex);
      if (m_status != CommandBufferStatus::NotEnqueued && m_status != CommandBufferStatus::Enqueued) return;
    }
    vkEndCommandBuffer(m_commands);
    std::vector<VkSemaphore> waitSemaphores;
    std::vector<std::uint64_t> waitValues;
    std::vector<VkPipelineStageFlags> waitStages;
    for (const auto& [event, value] : m_waits) {
      waitSemaphores.push_back(event->Handle());
      waitValues.push_back(value);
      waitStages.push_back(VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    }
    auto timeline = VulkanInfo<VkTimelineSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_TIMELINE_SEMAPHORE_SUBMIT_INFO);
    timeline.waitSemaphoreValueCount = static_cast<std::uint32_t>(waitValues.size());
    timeline.pWaitSemaphoreValues = waitValues.data();
    auto submit = VulkanInfo<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.pNext = &timeline;
    submit.waitSemaphoreCount = static_cast<std::uint32_t>(waitSemaphores.size());
    submit.pWaitSemaphores = waitSemaphores.data();
    submit.pWaitDstStageMask = waitStages.data();
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &m_commands;
    const bool submitted = m_core->Submit(submit, m_fence) == VK_SUCCESS;
    {
      std::lock_guard lock(m_mutex);
      m_status = submitted ? CommandBufferStatus::Scheduled : CommandBufferStatus::Error;
    }
    if (submitted)
      m_completer->Add(shared_from_this());
    else
      m_done.notify_all();
  }

  void waitUntilScheduled() override {}

  void waitUntilCompleted() override {
    std::unique_lock lock(m_mutex);
    if (m_status != CommandBufferStatus::Scheduled) return;
    m_done.wait(lock, [this] { return m_status == CommandBufferStatus::Completed; });
  }

  CommandBufferStatus status() const override {
    std::lock_guard lock(m_mutex);
    return m_status;
  }

  void addCompletedHandler(std::function<void()> handler) override {
    if (Open()) m_handlers.push_back(std::move(handler));
  }
  void presentDrawable(const std::shared_ptr<Drawable>& drawable) override {
    if (Open() && drawable) m_drawables.push_back(drawable);
  }
  void encodeWait(const std::shared_ptr<SharedEvent>& event, std::uint64_t value) override {
    auto vulkanEvent = std::dynamic_pointer_cast<VulkanSharedEvent>(event);
    if (Open() && vulkanEvent && vulkanEvent->Valid()) m_waits.emplace_back(std::move(vulkanEvent), value);
  }

  std::shared_ptr<BlitCommandEncoder> blitCommandEncoder() override;
  std::shared_ptr<RenderCommandEncoder> renderCommandEncoder(const RenderPassDescriptor& descriptor) override;
  std::shared_ptr<ComputeCommandEncoder> computeCommandEncoder() override;

  // On the completion thread: the GPU has finished.
  void Complete() {
    for (const auto& drawable : m_drawables)
      if (auto* layerDrawable = dynamic_cast<const LayerDrawable*>(drawable.get())) layerDrawable->Present();
    m_drawables.clear();
    for (auto& handler : m_handlers) handler();
    m_handlers.clear();
    {
      std::lock_guard lock(m_mutex);
      m_status = CommandBufferStatus::Completed;
    }
    m_done.notify_all();
  }

  VkFence Fence() const { return m_fence; }
  VkCommandBuffer Commands() const { return m_commands; }
  // Keeps an object the recorded commands use (pipelines) until the buffer is destroyed.
  void Keep(std::shared_ptr<const void> object) { m_kept.push_back(std::move(object)); }
  // Copies inline bytes into memory the buffer keeps, zero-filled up to size (at least the length): the
  // range for a uniform or storage buffer descriptor. Chunks of 64 KiB are shared by the calls.
  bool Upload(const std::vector<std::uint8_t>& bytes, std::uint64_t size, VkDescriptorBufferInfo& info) {
    const auto& limits = m_core->properties.limits;
    const VkDeviceSize alignment =
        std::max<VkDeviceSize>({1, limits.minUniformBufferOffsetAlignment, limits.minStorageBufferOffsetAlignment});
    size = std::max<std::uint64_t>({size, bytes.size(), 4});
    std::uint64_t offset = (m_uploadUsed + alignment - 1) / alignment * alignment;
    if (!m_upload || offset + size > m_upload->length()) {
      m_upload = std::make_shared<VulkanBuffer>(m_core, std::max<std::uint64_t>(size, 64 * 1024),
                                                VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT);
      if (!m_upload->Valid()) {
        m_upload.reset();
        return false;
      }
      Keep(m_upload);
      offset = 0;
    }
    auto* target = static_cast<std::uint8_t*>(m_upload->contents()) + offset;
    std::memset(target, 0, size);
    if (!bytes.empty()) std::memcpy(target, bytes.data(), bytes.size());
    m_uploadUsed = offset + size;
    info = {m_upload->Handle(), offset, size};
    return true;
  }
  // A view of the texture's first level (what a colour attachment or a written image takes), or of all its
  // levels (what a sampled texture takes, so that mipmapped sampling reaches the smaller levels).
  VkImageView View(const VulkanTexture& texture, bool allLevels = false) {
    auto info = VulkanInfo<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.image = texture.Image();
    info.viewType = VK_IMAGE_VIEW_TYPE_2D;
    info.format = texture.Format();
    const auto levels = allLevels ? static_cast<std::uint32_t>(std::max<std::uint64_t>(1, texture.mipmapLevelCount())) : 1u;
    info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, levels, 0, 1};
    VkImageView view = VK_NULL_HANDLE;
    if (vkCreateImageView(m_core->device, &info, nullptr, &view) != VK_SUCCESS) return VK_NULL_HANDLE;
    m_views.push_back(view);
    return view;
  }
  // An encoder may start: the buffer is not committed and no other encoder is open.
  bool EncoderMayStart() const { return Open() && !m_encoderOpen; }
  void EncoderOpen(bool open) { m_encoderOpen = open; }

private:
  bool Open() const {
    std::lock_guard lock(m_mutex);
    return m_status == CommandBufferStatus::NotEnqueued || m_status == CommandBufferStatus::Enqueued;
  }

  std::shared_ptr<VulkanCore> m_core;
  VulkanCompleter* m_completer;
  VkCommandPool m_pool = VK_NULL_HANDLE;
  VkCommandBuffer m_commands = VK_NULL_HANDLE;
  VkFence m_fence = VK_NULL_HANDLE;
  std::vector<VkImageView> m_views;
  std::vector<std::shared_ptr<const void>> m_kept;
  std::shared_ptr<VulkanBuffer> m_upload;  // the chunk inline bytes go to
  std::uint64_t m_uploadUsed = 0;
  std::vector<std::function<void()>> m_handlers;
  std::vector<std::shared_ptr<Drawable>> m_drawables;
  std::vector<std::pair<std::shared_ptr<VulkanSharedEvent>, std::uint64_t>> m_waits;
  bool m_encoderOpen = false;
  mutable std::mutex m_mutex;
  std::condition_variable m_done;
  CommandBufferStatus m_status = CommandBufferStatus::NotEnqueued;
};

void VulkanCompleter::Run() {
  for (;;) {
    std::shared_ptr<VulkanCommandBuffer> next;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
      if (m_pending.empty()) return;
      next = m_pending.front();
    }
    VkFence fence = next->Fence();
    vkWaitForFences(m_device, 1, &fence, VK_TRUE, UINT64_MAX);
    next->Complete();
    {
      std::lock_guard lock(m_mutex);
      m_pending.pop_front();
    }
  }
}

// Notes a set...Bytes call in the encoder's counts.
void RecordBytes(EncoderCalls& calls, const void* bytes, std::uint64_t length, std::uint64_t index) {
  ++calls.bytes;
  calls.lastBytesIndex = index;
  calls.lastBytesLength = length;
  const auto* first = static_cast<const std::uint8_t*>(bytes);
  if (first)
    calls.lastBytes.assign(first, first + length);
  else
    calls.lastBytes.clear();
}

// What one function's stage has bound in an encoder, by index: buffers (or inline bytes), textures and
// samplers.
struct VulkanStageResources {
  struct sBufferSlot {
    std::shared_ptr<VulkanBuffer> buffer;  // a bound buffer, or
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;  // inline bytes
  };

  void PutBuffer(const std::shared_ptr<Buffer>& buffer, std::uint64_t offset, std::uint64_t index) {
    if (index >= ShaderCompiler::kMaxBufferIndex) return;
    auto& slot = Slot(index);
    slot.buffer = std::dynamic_pointer_cast<VulkanBuffer>(buffer);
    slot.offset = offset;
    slot.bytes.clear();
  }
  void PutBytes(const void* bytes, std::uint64_t length, std::uint64_t index) {
    if (index >= ShaderCompiler::kMaxBufferIndex) return;
    auto& slot = Slot(index);
    slot.buffer.reset();
    slot.offset = 0;
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    if (first)
      slot.bytes.assign(first, first + length);
    else
      slot.bytes.assign(length, 0);
  }
  void PutTexture(const std::shared_ptr<Texture>& texture, std::uint64_t index) {
    textures.resize(std::max<std::size_t>(textures.size(), index + 1));
    textures[index] = texture;
  }
  void PutSampler(const std::shared_ptr<SamplerState>& sampler, std::uint64_t index) {
    samplers.resize(std::max<std::size_t>(samplers.size(), index + 1));
    samplers[index] = sampler;
  }

  std::vector<sBufferSlot> buffers;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<std::shared_ptr<SamplerState>> samplers;

private:
  sBufferSlot& Slot(std::uint64_t index) {
    buffers.resize(std::max<std::size_t>(buffers.size(), index + 1));
    return buffers[index];
  }
};

// The descriptors a draw or a dispatch pushes, filled binding by binding from what its stage has bound.
class VulkanDescriptorWrites {
public:
  // Adds the descriptor of the binding. A binding that reads the colour attachment takes attachmentCopy; the
  // texture target (the attachment being drawn into) is never bound. False, with what is missing ("buffer 2",
  // "writable texture 0" ...), when nothing usable is bound there.
  bool Add(VulkanCommandBuffer& commandBuffer, const VulkanStageResources& stage,
           const ShaderCompiler::Binding& binding, VulkanTexture* attachmentCopy, const VulkanTexture* target,
           std::string& missing) {
    auto write = VulkanInfo<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    write.dstBinding = binding.binding;
    write.descriptorCount = 1;
    write.descriptorType = VulkanComputePipelineState::DescriptorType(binding.kind);
    switch (binding.kind) {
      case ShaderCompiler::BindingKind::UniformBuffer:
      case ShaderCompiler::BindingKind::StorageBuffer: {
        VkDescriptorBufferInfo info{};
        if (!BufferFor(commandBuffer, stage, binding, info)) missing = "buffer " + std::to_string(binding.index);
        m_buffers.push_back(info);
        write.pBufferInfo = &m_buffers.back();
        break;
      }
      case ShaderCompiler::BindingKind::SampledTexture:
      case ShaderCompiler::BindingKind::StorageTexture: {
        auto* texture = binding.framebufferInput ? attachmentCopy
                        : binding.index < stage.textures.size()
                            ? dynamic_cast<VulkanTexture*>(stage.textures[binding.index].get())
                            : nullptr;
        const bool storage = binding.kind == ShaderCompiler::BindingKind::StorageTexture;
        VkDescriptorImageInfo info{};
        info.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        if (texture && texture->Valid() && (!storage || texture->Storable()) && texture != target)
          info.imageView = commandBuffer.View(*texture, !storage);
        if (info.imageView == VK_NULL_HANDLE)
          missing = (storage ? "writable texture " : "texture ") + std::to_string(binding.index);
        m_images.push_back(info);
        write.pImageInfo = &m_images.back();
        break;
      }
      case ShaderCompiler::BindingKind::Sampler: {
        auto* sampler = binding.index < stage.samplers.size()
                            ? dynamic_cast<VulkanSamplerState*>(stage.samplers[binding.index].get())
                            : nullptr;
        VkDescriptorImageInfo info{};
        if (sampler) info.sampler = sampler->Handle();
        if (info.sampler == VK_NULL_HANDLE) missing = "sampler " + std::to_string(binding.index);
        m_images.push_back(info);
        write.pImageInfo = &m_images.back();
        break;
      }
    }
    if (!missing.empty()) return false;
    m_writes.push_back(write);
    return true;
  }

  // Pushes the descriptors added into set 0 of the layout (nothing when none were).
  void Push(const VulkanCore& core, VkCommandBuffer commands, VkPipelineBindPoint bindPoint,
            VkPipelineLayout layout) const {
    if (m_writes.empty()) return;
    core.pushDescriptorSet(commands, bindPoint, layout, 0, static_cast<std::uint32_t>(m_writes.size()),
                           m_writes.data());
  }

private:
  // The buffer a binding reads: the bound one, or the inline bytes copied into memory the command buffer
  // keeps, never shorter than the struct the function reads (the rest zero).
  static bool BufferFor(VulkanCommandBuffer& commandBuffer, const VulkanStageResources& stage,
                        const ShaderCompiler::Binding& binding, VkDescriptorBufferInfo& info) {
    if (binding.index >= stage.buffers.size()) return false;
    const auto& slot = stage.buffers[binding.index];
    if (slot.buffer) {
      if (slot.offset >= slot.buffer->length()) return false;
      info = {slot.buffer->Handle(), slot.offset, VK_WHOLE_SIZE};
      return true;
    }
    if (slot.bytes.empty()) return false;
    return commandBuffer.Upload(slot.bytes, binding.size, info);
  }

  std::vector<VkWriteDescriptorSet> m_writes;
  // Deques, so that the infos the writes point to stay where they are as more are added.
  std::deque<VkDescriptorBufferInfo> m_buffers;
  std::deque<VkDescriptorImageInfo> m_images;
};

// Opens with a full barrier and closes with another, so that its work is ordered after and before the
// other encoders' work.
template <typename TBase>
class VulkanEncoder : public TBase {
public:
  explicit VulkanEncoder(std::shared_ptr<VulkanCommandBuffer> commandBuffer)
      : m_commandBuffer(std::move(commandBuffer)) {
    m_commandBuffer->EncoderOpen(true);
    VulkanFullBarrier(m_commandBuffer->Commands());
  }
  void endEncoding() override {
    if (m_ended) return;
    m_ended = true;
    Close();
    VulkanFullBarrier(m_commandBuffer->Commands());
    m_commandBuffer->EncoderOpen(false);
  }

protected:
  virtual void Close() {}
  VkCommandBuffer Commands() const { return m_commandBuffer->Commands(); }
  bool Ended() const { return m_ended; }

  std::shared_ptr<VulkanCommandBuffer> m_commandBuffer;
  bool m_ended = false;
};

class VulkanBlitCommandEncoder final : public VulkanEncoder<BlitCommandEncoder> {
public:
  using VulkanEncoder::VulkanEncoder;
  void generateMipmaps(const std::shared_ptr<Texture>& texture) override {
    auto* vulkanTexture = dynamic_cast<VulkanTexture*>(texture.get());
    if (Ended() || !vulkanTexture || !vulkanTexture->Valid()) return;
    vulkanTexture->RecordMipmaps(Commands());
  }
};

// The binding state of a pass is recorded here; each draw binds the pipeline of its topology, pushes the
// descriptors both functions read (inline bytes copied into a buffer of the command buffer's own), binds
// the vertex buffers and sets viewport, scissor and cull mode. A fragment function that reads the colour
// attachment gets a copy of it taken just before the draw: rendering is ended, the attachment copied,
// and rendering resumed on the kept contents.
class VulkanRenderCommandEncoder final : public VulkanEncoder<RenderCommandEncoder> {
public:
  VulkanRenderCommandEncoder(std::shared_ptr<VulkanCommandBuffer> commandBuffer, std::shared_ptr<VulkanCore> core,
                             const RenderPassDescriptor& descriptor)
      : VulkanEncoder(std::move(commandBuffer)), m_core(std::move(core)) {
    m_target = std::dynamic_pointer_cast<VulkanTexture>(descriptor.colorAttachment.texture);
    if (!m_target || !m_target->Valid() || !m_target->Renderable()) {
      m_target.reset();
      return;
    }
    m_view = m_commandBuffer->View(*m_target);
    if (m_view == VK_NULL_HANDLE) {
      m_target.reset();
      return;
    }
    VkClearValue clearValue{};
    const double* clear = descriptor.colorAttachment.clearColor;
    const PixelFormat format = m_target->pixelFormat();
    if (format == PixelFormat::RG16Sint || format == PixelFormat::R32Sint) {
      for (int i = 0; i < 4; ++i) clearValue.color.int32[i] = static_cast<std::int32_t>(clear[i]);
    } else if (format == PixelFormat::RGBA32Uint) {
      for (int i = 0; i < 4; ++i) clearValue.color.uint32[i] = static_cast<std::uint32_t>(clear[i]);
    } else {
      for (int i = 0; i < 4; ++i) clearValue.color.float32[i] = static_cast<float>(clear[i]);
    }
    Begin(descriptor.colorAttachment.clear, clearValue);
  }

  void setVertexBuffer(const std::shared_ptr<Buffer>& buffer, std::uint64_t offset, std::uint64_t index) override {
    ++m_calls.vertexBuffers;
    m_stages[0].PutBuffer(buffer, offset, index);
  }
  void setVertexBytes(const void* bytes, std::uint64_t length, std::uint64_t index) override {
    RecordBytes(m_calls, bytes, length, index);
    m_stages[0].PutBytes(bytes, length, index);
  }
  void setFragmentBytes(const void* bytes, std::uint64_t length, std::uint64_t index) override {
    RecordBytes(m_calls, bytes, length, index);
    m_stages[1].PutBytes(bytes, length, index);
  }
  void setVertexTexture(const std::shared_ptr<Texture>& texture, std::uint64_t index) override {
    ++m_calls.textures;
    m_stages[0].PutTexture(texture, index);
  }
  void setFragmentTexture(const std::shared_ptr<Texture>& texture, std::uint64_t index) override {
    ++m_calls.textures;
    m_stages[1].PutTexture(texture, index);
  }
  void setVertexSamplerState(const std::shared_ptr<SamplerState>& sampler, std::uint64_t index) override {
    ++m_calls.samplerStates;
    m_stages[0].PutSampler(sampler, index);
  }
  void setFragmentSamplerState(const std::shared_ptr<SamplerState>& sampler, std::uint64_t index) override {
    ++m_calls.samplerStates;
    m_stages[1].PutSampler(sampler, index);
  }
  void setRenderPipelineState(const std::shared_ptr<RenderPipelineState>& state) override {
    ++m_calls.renderPipelineStates;
    m_pipeline = std::dynamic_pointer_cast<VulkanRenderPipelineState>(state);
  }
  void setDepthStencilState(const std::shared_ptr<DepthStencilState>& state) override {
    ++m_calls.depthStencilStates;
    m_depthStencil = state;
  }
  void setViewport(const Viewport& viewport) override {
    ++m_calls.viewports;
    m_calls.lastViewport = {viewport.originX, viewport.originY, viewport.width,
                            viewport.height,  viewport.znear,   viewport.zfar};
    m_viewport = viewport;
  }
  void setScissorRect(const ScissorRect& rect) override {
    ++m_calls.scissorRects;
    m_calls.lastScissorRect = {rect.x, rect.y, rect.width, rect.height};
    m_scissor = rect;
  }
  void setCullMode(CullMode mode) override {
    ++m_calls.cullModes;
    m_cullMode = mode;
  }
  void drawPrimitives(PrimitiveType type, std::uint64_t vertexStart, std::uint64_t vertexCount,
                      std::uint64_t instanceCount) override {
    ++m_calls.draws;
    if (vertexCount == 0 || instanceCount == 0 || !Prepare(type)) return;
    vkCmdDraw(Commands(), static_cast<std::uint32_t>(vertexCount), static_cast<std::uint32_t>(instanceCount),
              static_cast<std::uint32_t>(vertexStart), 0);
  }
  void drawIndexedPrimitives(PrimitiveType type, std::uint64_t indexCount, IndexType indexType,
                             const std::shared_ptr<Buffer>& indexBuffer, std::uint64_t indexBufferOffset,
                             std::uint64_t instanceCount) override {
    ++m_calls.draws;
    auto* buffer = dynamic_cast<VulkanBuffer*>(indexBuffer.get());
    const std::uint64_t indexBytes = indexType == IndexType::UInt16 ? 2 : 4;
    if (!buffer || indexCount == 0 || instanceCount == 0 || indexBufferOffset % indexBytes != 0 ||
        indexBufferOffset > buffer->length() || indexCount > (buffer->length() - indexBufferOffset) / indexBytes) {
      if (buffer) CLog::Line("MTL::RenderCommandEncoder: the indices leave the index buffer; the draw is left out");
      return;
    }
    if (!Prepare(type)) return;
    vkCmdBindIndexBuffer(Commands(), buffer->Handle(), indexBufferOffset,
                         indexType == IndexType::UInt16 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
    vkCmdDrawIndexed(Commands(), static_cast<std::uint32_t>(indexCount), static_cast<std::uint32_t>(instanceCount), 0,
                     0, 0);
  }

private:
  void Begin(bool clear, const VkClearValue& clearValue) {
    auto color = VulkanInfo<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    color.imageView = m_view;
    color.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
    color.loadOp = clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    color.clearValue = clearValue;
    auto rendering = VulkanInfo<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    rendering.renderArea = {{0, 0}, {Width(), Height()}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &color;
    vkCmdBeginRendering(Commands(), &rendering);
    m_rendering = true;
  }
  std::uint32_t Width() const { return static_cast<std::uint32_t>(m_target->width()); }
  std::uint32_t Height() const { return static_cast<std::uint32_t>(m_target->height()); }

  // The copy of the attachment as it is now within region, for a fragment function that reads it. Only what
  // was drawn since the last copy and lies in the region is copied (nothing at all when that is empty).
  VulkanTexture* AttachmentCopy(const VkRect2D& region) {
    if (!m_attachmentCopy) {
      auto descriptor = TextureDescriptor::texture2DDescriptor(m_target->pixelFormat(), m_target->width(),
                                                               m_target->height(), false);
      descriptor.usage = TextureUsageShaderRead;
      descriptor.storageMode = StorageMode::Private;
      auto copy = std::make_shared<VulkanTexture>(m_core, descriptor);
      if (!copy->Valid()) return nullptr;
      m_attachmentCopy = copy;
      m_commandBuffer->Keep(copy);
      m_stale = {{0, 0}, {Width(), Height()}};  // a new copy holds none of the attachment
    }
    const VkRect2D copied = VulkanIntersection(m_stale, region);
    if (copied.extent.width == 0 || copied.extent.height == 0) return m_attachmentCopy.get();
    vkCmdEndRendering(Commands());
    VkImageCopy part{};
    part.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    part.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    part.srcOffset = part.dstOffset = {copied.offset.x, copied.offset.y, 0};
    part.extent = {copied.extent.width, copied.extent.height, 1};
    VulkanLayout(Commands(), m_target->Image(), 0, 1, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    VulkanLayout(Commands(), m_attachmentCopy->Image(), 0, 1, VK_IMAGE_LAYOUT_GENERAL,
                 VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    vkCmdCopyImage(Commands(), m_target->Image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, m_attachmentCopy->Image(),
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &part);
    VulkanLayout(Commands(), m_target->Image(), 0, 1, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL);
    VulkanLayout(Commands(), m_attachmentCopy->Image(), 0, 1, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                 VK_IMAGE_LAYOUT_GENERAL);
    Begin(false, {});
    // What is left stale is kept as one rectangle: nothing when the region held all of it, else all of it.
    if (copied.extent.width == m_stale.extent.width && copied.extent.height == m_stale.extent.height) m_stale = {};
    return m_attachmentCopy.get();
  }

  // The viewport of the next draw: the one set, or the whole attachment.
  VkViewport DrawViewport() const {
    if (!m_viewport || m_viewport->width <= 0 || m_viewport->height <= 0)
      return {0, 0, static_cast<float>(Width()), static_cast<float>(Height()), 0, 1};
    return {static_cast<float>(m_viewport->originX), static_cast<float>(m_viewport->originY),
            static_cast<float>(m_viewport->width),   static_cast<float>(m_viewport->height),
            static_cast<float>(std::clamp(m_viewport->znear, 0.0, 1.0)),
            static_cast<float>(std::clamp(m_viewport->zfar, 0.0, 1.0))};
  }
  // The scissor rectangle of the next draw, kept inside the attachment.
  VkRect2D DrawScissor() const {
    if (!m_scissor) return {{0, 0}, {Width(), Height()}};
    const std::uint64_t x = std::min<std::uint64_t>(m_scissor->x, Width());
    const std::uint64_t y = std::min<std::uint64_t>(m_scissor->y, Height());
    return {{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)},
            {static_cast<std::uint32_t>(std::min<std::uint64_t>(m_scissor->width, Width() - x)),
             static_cast<std::uint32_t>(std::min<std::uint64_t>(m_scissor->height, Height() - y))}};
  }
  // The part of the attachment a draw of the primitives can write: the scissor rectangle, for triangles also
  // cut by the viewport (triangles are clipped to it; a point or a line may reach past it by half its size).
  VkRect2D DrawnRegion(PrimitiveType type, const VkViewport& viewport, const VkRect2D& scissor) const {
    if (type != PrimitiveType::Triangle && type != PrimitiveType::TriangleStrip) return scissor;
    const auto clampX = [this](double x) { return static_cast<std::int32_t>(std::clamp(x, 0.0, double(Width()))); };
    const auto clampY = [this](double y) { return static_cast<std::int32_t>(std::clamp(y, 0.0, double(Height()))); };
    const std::int32_t x0 = clampX(std::floor(viewport.x)), x1 = clampX(std::ceil(double(viewport.x) + viewport.width));
    const std::int32_t y0 = clampY(std::floor(viewport.y)), y1 = clampY(std::ceil(double(viewport.y) + viewport.height));
    const VkRect2D inViewport{{x0, y0}, {static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)}};
    return VulkanIntersection(inViewport, scissor);
  }

  // Binds the pipeline, the descriptors, the vertex buffers and the dynamic state; false (with a log line)
  // when the draw cannot be made.
  bool Prepare(PrimitiveType type) {
    if (Ended() || !m_rendering) return false;
    if (!m_pipeline) {
      CLog::Line("MTL::RenderCommandEncoder: no render pipeline state; the draw is left out");
      return false;
    }
    const VkPipeline pipeline = m_pipeline->Pipeline(VulkanTopology(type));
    if (pipeline == VK_NULL_HANDLE) {
      CLog::Line("MTL::RenderCommandEncoder: the Vulkan driver refused the pipeline; the draw is left out");
      return false;
    }
    const VkViewport viewport = DrawViewport();
    const VkRect2D scissor = DrawScissor();
    const VkRect2D drawn = DrawnRegion(type, viewport, scissor);
    VulkanTexture* attachmentCopy = nullptr;
    if (m_pipeline->ReadsAttachment() && !(attachmentCopy = AttachmentCopy(drawn))) return false;
    VulkanDescriptorWrites descriptors;
    for (const auto& [vertexStage, binding] : m_pipeline->Bindings()) {
      std::string missing;
      if (!descriptors.Add(*m_commandBuffer, m_stages[vertexStage ? 0 : 1], binding, attachmentCopy, m_target.get(),
                           missing)) {
        CLog::Line("MTL::RenderCommandEncoder: " + std::string(vertexStage ? "the vertex" : "the fragment") +
                   " function has no " + missing + " bound; the draw is left out");
        return false;
      }
    }
    std::vector<VkBuffer> vertexBuffers;
    std::vector<VkDeviceSize> vertexOffsets;
    const auto& vertexSlots = m_stages[0].buffers;
    for (const auto& vertexBinding : m_pipeline->VertexBindings()) {
      const auto* slot = vertexBinding.binding < vertexSlots.size() ? &vertexSlots[vertexBinding.binding] : nullptr;
      if (!slot || !slot->buffer || slot->offset >= slot->buffer->length()) {
        CLog::Line("MTL::RenderCommandEncoder: no vertex buffer at index " + std::to_string(vertexBinding.binding) +
                   "; the draw is left out");
        return false;
      }
      vertexBuffers.push_back(slot->buffer->Handle());
      vertexOffsets.push_back(slot->offset);
    }
    const VkCommandBuffer commands = Commands();
    if (m_pipeline != m_keptPipeline) {
      m_commandBuffer->Keep(m_pipeline);
      m_keptPipeline = m_pipeline;
    }
    vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    descriptors.Push(*m_core, commands, VK_PIPELINE_BIND_POINT_GRAPHICS, m_pipeline->Layout());
    for (std::size_t i = 0; i < vertexBuffers.size(); ++i)
      vkCmdBindVertexBuffers(commands, m_pipeline->VertexBindings()[i].binding, 1, &vertexBuffers[i],
                             &vertexOffsets[i]);
    vkCmdSetViewport(commands, 0, 1, &viewport);
    vkCmdSetScissor(commands, 0, 1, &scissor);
    vkCmdSetCullMode(commands, m_cullMode == CullMode::Front  ? VK_CULL_MODE_FRONT_BIT
                               : m_cullMode == CullMode::Back ? VK_CULL_MODE_BACK_BIT
                                                              : VK_CULL_MODE_NONE);
    m_stale = VulkanBound(m_stale, drawn);  // the draw may change the attachment there
    return true;
  }

  void Close() override {
    if (m_rendering) vkCmdEndRendering(Commands());
    m_rendering = false;
  }

  std::shared_ptr<VulkanCore> m_core;
  std::shared_ptr<VulkanTexture> m_target;
  VkImageView m_view = VK_NULL_HANDLE;
  std::shared_ptr<VulkanTexture> m_attachmentCopy;
  VkRect2D m_stale{};  // where the attachment may differ from its copy (a rectangle holding all of it)
  bool m_rendering = false;
  std::shared_ptr<VulkanRenderPipelineState> m_pipeline;
  std::shared_ptr<VulkanRenderPipelineState> m_keptPipeline;  // the last one handed to the command buffer
  std::shared_ptr<DepthStencilState> m_depthStencil;
  std::optional<Viewport> m_viewport;
  std::optional<ScissorRect> m_scissor;
  CullMode m_cullMode = CullMode::None;
  VulkanStageResources m_stages[2];  // what the vertex and the fragment function read
};

// Bindings are recorded; each dispatch pushes the descriptors its kernel reads (inline bytes are copied
// into a buffer of the command buffer's own) and the grid size, then runs the threadgroups that cover the
// grid, the kernel leaving out the threads past its edge.
class VulkanComputeCommandEncoder final : public VulkanEncoder<ComputeCommandEncoder> {
public:
  VulkanComputeCommandEncoder(std::shared_ptr<VulkanCommandBuffer> commandBuffer, std::shared_ptr<VulkanCore> core)
      : VulkanEncoder(std::move(commandBuffer)), m_core(std::move(core)) {}
  void setComputePipelineState(const std::shared_ptr<ComputePipelineState>& state) override {
    m_pipeline = std::dynamic_pointer_cast<VulkanComputePipelineState>(state);
  }
  void setBytes(const void* bytes, std::uint64_t length, std::uint64_t index) override {
    RecordBytes(m_calls, bytes, length, index);
    m_resources.PutBytes(bytes, length, index);
  }
  void setBuffer(const std::shared_ptr<Buffer>& buffer, std::uint64_t offset, std::uint64_t index) override {
    m_resources.PutBuffer(buffer, offset, index);
  }
  void dispatchThreads(const Size& grid, const Size& group) override {
    if (Ended() || !m_pipeline || grid.width == 0 || grid.height == 0 || grid.depth == 0) return;
    const auto& compiled = m_pipeline->Compiled();
    const VkPipeline pipeline = m_pipeline->Pipeline(static_cast<std::uint32_t>(group.width),
                                                     static_cast<std::uint32_t>(group.height),
                                                     static_cast<std::uint32_t>(group.depth));
    if (pipeline == VK_NULL_HANDLE) {
      CLog::Line("MTL::ComputeCommandEncoder: no pipeline for the threadgroup size; the dispatch is left out");
      return;
    }
    VulkanDescriptorWrites descriptors;
    for (const auto& binding : compiled.bindings) {
      std::string missing;
      if (!descriptors.Add(*m_commandBuffer, m_resources, binding, nullptr, nullptr, missing)) {
        CLog::Line("MTL::ComputeCommandEncoder: " + compiled.name + " has no " + missing +
                   " bound; the dispatch is left out");
        return;
      }
    }
    const VkCommandBuffer commands = Commands();
    m_commandBuffer->Keep(m_pipeline);
    vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
    descriptors.Push(*m_core, commands, VK_PIPELINE_BIND_POINT_COMPUTE, m_pipeline->Layout());
    const std::uint32_t size[4] = {static_cast<std::uint32_t>(grid.width), static_cast<std::uint32_t>(grid.height),
                                   static_cast<std::uint32_t>(grid.depth), 0};
    vkCmdPushConstants(commands, m_pipeline->Layout(), VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(size), size);
    auto groups = [](std::uint64_t threads, std::uint64_t perGroup) {
      return static_cast<std::uint32_t>((threads + perGroup - 1) / perGroup);
    };
    vkCmdDispatch(commands, groups(grid.width, group.width), groups(grid.height, group.height),
                  groups(grid.depth, group.depth));
    VulkanFullBarrier(commands);
  }
  void setTexture(const std::shared_ptr<Texture>& texture, std::uint64_t index) override {
    ++m_calls.textures;
    m_resources.PutTexture(texture, index);
  }
  void setSamplerState(const std::shared_ptr<SamplerState>& sampler, std::uint64_t index) override {
    ++m_calls.samplerStates;
    m_resources.PutSampler(sampler, index);
  }

private:
  std::shared_ptr<VulkanCore> m_core;
  std::shared_ptr<VulkanComputePipelineState> m_pipeline;
  VulkanStageResources m_resources;
};

std::shared_ptr<BlitCommandEncoder> VulkanCommandBuffer::blitCommandEncoder() {
  if (!EncoderMayStart()) return nullptr;
  return std::make_shared<VulkanBlitCommandEncoder>(shared_from_this());
}
std::shared_ptr<RenderCommandEncoder> VulkanCommandBuffer::renderCommandEncoder(const RenderPassDescriptor& descriptor) {
  if (!EncoderMayStart()) return nullptr;
  return std::make_shared<VulkanRenderCommandEncoder>(shared_from_this(), m_core, descriptor);
}
std::shared_ptr<ComputeCommandEncoder> VulkanCommandBuffer::computeCommandEncoder() {
  if (!EncoderMayStart()) return nullptr;
  return std::make_shared<VulkanComputeCommandEncoder>(shared_from_this(), m_core);
}

class VulkanCommandQueue final : public CommandQueue {
public:
  VulkanCommandQueue(std::shared_ptr<VulkanCore> core, VulkanCompleter* completer)
      : m_core(std::move(core)), m_completer(completer) {}
  std::shared_ptr<CommandBuffer> commandBuffer() override {
    return std::make_shared<VulkanCommandBuffer>(m_core, m_completer);
  }

private:
  std::shared_ptr<VulkanCore> m_core;
  VulkanCompleter* m_completer;
};

// Textures over pixel buffers. Where the GPU can use processor memory, the texture's texels are the
// buffer's own bytes, shared both ways. Elsewhere (or for a buffer whose rows the GPU cannot take as they
// are) the texture holds a copy that it takes when made and again at every flush.
class VulkanTextureCache final : public TextureCache {
public:
  explicit VulkanTextureCache(std::shared_ptr<VulkanCore> core) : m_core(std::move(core)) {}

  std::shared_ptr<Texture> textureFromPixelBuffer(const CPixelBufferRef& pixelBuffer, PixelFormat format,
                                                  std::uint64_t width, std::uint64_t height) override {
    if (!pixelBuffer || width > std::uint64_t(pixelBuffer->Width()) || height > std::uint64_t(pixelBuffer->Height()) ||
        VulkanBytesPerPixel(format) != std::uint64_t(pixelBuffer->BytesPerPixel()))
      return nullptr;
    auto descriptor = TextureDescriptor::texture2DDescriptor(format, width, height, false);
    descriptor.usage = TextureUsageShaderRead | TextureUsageRenderTarget;
    descriptor.storageMode = StorageMode::Shared;
    auto shared = std::make_shared<VulkanTexture>(m_core, descriptor, pixelBuffer);
    if (shared->Valid()) return shared;
    auto texture = std::make_shared<VulkanTexture>(m_core, descriptor);
    if (!texture->Valid()) return nullptr;
    sEntry entry{pixelBuffer, texture};
    Load(entry, *texture);
    m_entries.push_back(std::move(entry));
    return texture;
  }

  PixelBufferLayout pixelBufferLayout(PixelFormat format, std::uint64_t width, std::uint64_t height) override {
    const std::uint64_t packed = width * VulkanBytesPerPixel(format);
    PixelBufferLayout layout{packed, packed * height};
    const VkFormat vulkanFormat = VulkanFormat(format);
    if (m_core->hostImportAlignment == 0 || vulkanFormat == VK_FORMAT_UNDEFINED || width == 0 || height == 0)
      return layout;
    // A probe image of the size tells the rows and bytes the driver wants of linear images.
    const std::optional<VkImageCreateInfo> info =
        VulkanLinearImageInfo(m_core->physicalDevice, vulkanFormat, width, height);
    if (!info) return layout;
    VkImage probe = VK_NULL_HANDLE;
    if (vkCreateImage(m_core->device, &*info, nullptr, &probe) != VK_SUCCESS) return layout;
    VkImageSubresource subresource{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0};
    VkSubresourceLayout imageLayout;
    vkGetImageSubresourceLayout(m_core->device, probe, &subresource, &imageLayout);
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(m_core->device, probe, &requirements);
    vkDestroyImage(m_core->device, probe, nullptr);
    if (imageLayout.offset == 0 && imageLayout.rowPitch >= packed)
      layout = {imageLayout.rowPitch, std::max<std::uint64_t>(requirements.size, imageLayout.rowPitch * height)};
    return layout;
  }

  void flush() override {
    std::erase_if(m_entries, [](const sEntry& entry) { return entry.texture.expired(); });
    for (auto& entry : m_entries)
      if (auto texture = entry.texture.lock()) Load(entry, *texture);
  }

private:
  struct sEntry {
    CPixelBufferRef pixelBuffer;
    std::weak_ptr<VulkanTexture> texture;
  };
  static void Load(const sEntry& entry, VulkanTexture& texture) {
    Region region{{0, 0, 0}, {texture.width(), texture.height(), 1}};
    texture.replaceRegion(region, 0, entry.pixelBuffer->BaseAddress(), entry.pixelBuffer->BytesPerRow());
  }

  std::shared_ptr<VulkanCore> m_core;
  std::vector<sEntry> m_entries;
};

class VulkanDevice final : public Device {
public:
  explicit VulkanDevice(std::shared_ptr<VulkanCore> core)
      : m_core(std::move(core)), m_completer(std::make_unique<VulkanCompleter>(m_core->device)) {
    m_name = m_core->properties.deviceName;
  }
  ~VulkanDevice() override { m_completer.reset(); }

  const std::string& name() const override { return m_name; }
  std::uint64_t maxTexture2DSize() const override { return m_core->properties.limits.maxImageDimension2D; }

  // Capability answers.
  Limits limits() const override {
    const VkPhysicalDeviceLimits& limits = m_core->properties.limits;
    return {limits.pointSizeRange[0], limits.pointSizeRange[1], limits.maxVertexOutputComponents,
            limits.maxFragmentInputComponents};
  }
  FormatSupport formatSupport(PixelFormat format) const override {
    const VkFormat vulkanFormat = VulkanFormat(format);
    if (vulkanFormat == VK_FORMAT_UNDEFINED) return {};
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(m_core->physicalDevice, vulkanFormat, &properties);
    const VkFormatFeatureFlags optimal = properties.optimalTilingFeatures;
    return {(optimal & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) != 0,
            (optimal & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) != 0,
            (optimal & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT) != 0,
            (optimal & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT) != 0,
            (optimal & VK_FORMAT_FEATURE_TRANSFER_SRC_BIT) != 0};
  }
  std::shared_ptr<CommandQueue> newCommandQueue() override {
    return std::make_shared<VulkanCommandQueue>(m_core, m_completer.get());
  }
  std::shared_ptr<Buffer> newBuffer(std::uint64_t length) override {
    if (length == 0) return nullptr;
    auto buffer = std::make_shared<VulkanBuffer>(
        m_core, length,
        VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT |
            VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    if (!buffer->Valid()) return nullptr;
    std::memset(buffer->contents(), 0, length);
    return buffer;
  }
  std::shared_ptr<Buffer> newBuffer(const void* bytes, std::uint64_t length) override {
    auto buffer = newBuffer(length);
    if (buffer && bytes) std::memcpy(buffer->contents(), bytes, length);
    return buffer;
  }
  std::shared_ptr<Texture> newTexture(const TextureDescriptor& descriptor) override {
    auto texture = std::make_shared<VulkanTexture>(m_core, descriptor);
    return texture->Valid() ? texture : nullptr;
  }
  std::shared_ptr<SamplerState> newSamplerState(const SamplerDescriptor& descriptor) override {
    auto sampler = std::make_shared<VulkanSamplerState>(m_core, descriptor);
    return sampler->Valid() ? sampler : nullptr;
  }
  std::shared_ptr<SharedEvent> newSharedEvent() override {
    auto event = std::make_shared<VulkanSharedEvent>(m_core);
    return event->Valid() ? event : nullptr;
  }
  std::shared_ptr<TextureCache> newTextureCache() override { return std::make_shared<VulkanTextureCache>(m_core); }
  std::shared_ptr<Library> newLibraryWithSource(const std::string& source, std::string* error) override {
    std::vector<ShaderCompiler::CompiledFunction> functions;
    std::string message;
    if (!ShaderCompiler::Compile(source, functions, message)) {
      if (error) *error = message;
      return nullptr;
    }
    // The driver (and the validation layer, which checks the SPIR-V) must take every function.
    for (const auto& function : functions) {
      auto moduleInfo = VulkanInfo<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
      moduleInfo.codeSize = function.spirv.size() * sizeof(std::uint32_t);
      moduleInfo.pCode = function.spirv.data();
      VkShaderModule module = VK_NULL_HANDLE;
      if (vkCreateShaderModule(m_core->device, &moduleInfo, nullptr, &module) != VK_SUCCESS) {
        if (error) *error = function.name + ": the Vulkan driver refused its SPIR-V";
        return nullptr;
      }
      vkDestroyShaderModule(m_core->device, module, nullptr);
    }
    if (error) error->clear();
    return std::make_shared<VulkanLibrary>(std::move(functions));
  }
  std::shared_ptr<Library> newDefaultLibrary() override { return nullptr; }
  std::shared_ptr<ComputePipelineState> newComputePipelineState(const std::shared_ptr<Function>& function,
                                                                ComputePipelineReflection* reflection,
                                                                std::string* error) override {
    auto vulkanFunction = std::dynamic_pointer_cast<VulkanFunction>(function);
    std::string problem;
    if (!vulkanFunction || vulkanFunction->functionType() != FunctionType::Kernel)
      problem = "the function is not a kernel";
    else if (!m_core->pushDescriptorSet || !m_core->shaderFeatures)
      problem = "the Vulkan device cannot run this interface's kernels";
    std::shared_ptr<VulkanComputePipelineState> state;
    if (problem.empty()) {
      state = std::make_shared<VulkanComputePipelineState>(m_core, vulkanFunction);
      // The pipeline of one thread proves the kernel can be made.
      if (!state->Valid() || state->Pipeline(1, 1, 1) == VK_NULL_HANDLE) {
        problem = "the Vulkan driver refused the kernel " + vulkanFunction->name();
        state.reset();
      }
    }
    if (error) *error = problem;
    if (reflection) *reflection = state ? ComputePipelineReflection{vulkanFunction->Compiled().arguments} : ComputePipelineReflection{};
    return state;
  }

  std::shared_ptr<RenderPipelineState> newRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                              std::string* error) override {
    auto vertex = std::dynamic_pointer_cast<VulkanFunction>(descriptor.vertexFunction);
    auto fragment = std::dynamic_pointer_cast<VulkanFunction>(descriptor.fragmentFunction);
    std::string problem;
    if (!vertex || vertex->functionType() != FunctionType::Vertex)
      problem = "there is no vertex function";
    else if (!fragment || fragment->functionType() != FunctionType::Fragment)
      problem = "there is no fragment function";
    else if (!m_core->pushDescriptorSet || !m_core->shaderFeatures)
      problem = "the Vulkan device cannot run this interface's shaders";
    for (const auto& input : vertex && problem.empty() ? vertex->Compiled().vertexInputs
                                                       : std::vector<ShaderCompiler::VertexInput>{}) {
      const bool described = input.attribute < static_cast<std::uint32_t>(VertexDescriptor::kMaxAttributes) &&
                              VulkanVertexFormat(descriptor.vertexDescriptor.attributes[input.attribute].format) !=
                                  VK_FORMAT_UNDEFINED;
      if (!described) {
        problem = vertex->name() + " reads attribute " + std::to_string(input.attribute) +
                  ", which the vertex descriptor does not describe";
        break;
      }
    }
    std::shared_ptr<VulkanRenderPipelineState> state;
    if (problem.empty()) {
      state = std::make_shared<VulkanRenderPipelineState>(m_core, descriptor, vertex, fragment);
      // The pipeline of triangles proves the functions and the state can be made.
      if (!state->Valid() || state->Pipeline(VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST) == VK_NULL_HANDLE) {
        problem = "the Vulkan driver refused the pipeline of " + vertex->name() + " and " + fragment->name();
        state.reset();
      }
    }
    if (error) *error = problem;
    return state;
  }
  std::shared_ptr<DepthStencilState> newDepthStencilState(const DepthStencilDescriptor& descriptor) override {
    return std::make_shared<VulkanDepthStencilState>(descriptor);
  }

  DeviceObjectCounts ObjectCounts() const override {
    return {m_core->buffers.load(), m_core->textures.load(), m_core->samplers.load(), m_core->commandBuffers.load()};
  }
  bool Validating() const override { return m_core->validating; }
  std::vector<std::string> ValidationMessages() const override {
    std::lock_guard lock(m_core->messageMutex);
    return m_core->messages;
  }

private:
  std::shared_ptr<VulkanCore> m_core;
  std::unique_ptr<VulkanCompleter> m_completer;
  std::string m_name;
};

}  // namespace

bool RenderPipelineDescriptor::operator==(const RenderPipelineDescriptor& other) const {
  return vertexFunction == other.vertexFunction && fragmentFunction == other.fragmentFunction &&
         vertexDescriptor == other.vertexDescriptor && colorAttachment == other.colorAttachment &&
         depthAttachmentPixelFormat == other.depthAttachmentPixelFormat;
}

std::size_t RenderPipelineDescriptor::hash() const {
  std::size_t value = std::hash<const void*>()(vertexFunction.get());
  auto mix = [&value](std::uint64_t part) { value = value * 1099511628211ull ^ static_cast<std::size_t>(part); };
  mix(std::hash<const void*>()(fragmentFunction.get()));
  for (const auto& attribute : vertexDescriptor.attributes) {
    if (attribute.format == VertexFormat::Invalid) continue;
    mix(static_cast<std::uint64_t>(attribute.format));
    mix(attribute.offset);
    mix(attribute.bufferIndex);
  }
  for (const auto& layout : vertexDescriptor.layouts) mix(layout.stride);
  mix(static_cast<std::uint64_t>(colorAttachment.pixelFormat));
  mix(colorAttachment.blendingEnabled);
  mix(static_cast<std::uint64_t>(colorAttachment.sourceRGBBlendFactor));
  mix(static_cast<std::uint64_t>(colorAttachment.destinationRGBBlendFactor));
  mix(static_cast<std::uint64_t>(colorAttachment.rgbBlendOperation));
  mix(static_cast<std::uint64_t>(colorAttachment.sourceAlphaBlendFactor));
  mix(static_cast<std::uint64_t>(colorAttachment.destinationAlphaBlendFactor));
  mix(static_cast<std::uint64_t>(colorAttachment.alphaBlendOperation));
  mix(colorAttachment.writeMask);
  mix(static_cast<std::uint64_t>(depthAttachmentPixelFormat));
  return value;
}

namespace {

bool VulkanLayerInstalled(const char* name) {
  std::uint32_t count = 0;
  vkEnumerateInstanceLayerProperties(&count, nullptr);
  std::vector<VkLayerProperties> layers(count);
  vkEnumerateInstanceLayerProperties(&count, layers.data());
  return std::any_of(layers.begin(), layers.end(),
                     [name](const VkLayerProperties& layer) { return std::strcmp(layer.layerName, name) == 0; });
}

}  // namespace

std::shared_ptr<Drawable> NewLayerDrawable(Layer* layer, std::shared_ptr<Texture> texture) {
  return std::make_shared<LayerDrawable>(layer, std::move(texture));
}

int Device::ValidationMessageCount() { return gVulkanValidationMessages.load(); }

std::vector<std::string> Device::ValidationMessagesSince(int count) {
  std::lock_guard lock(gVulkanValidationTextsMutex);
  const auto first = static_cast<std::size_t>(std::max(0, count));
  if (first >= gVulkanValidationTexts.size()) return {};
  return {gVulkanValidationTexts.begin() + static_cast<std::ptrdiff_t>(first), gVulkanValidationTexts.end()};
}

namespace {

// The instance, with the validation layer and its messenger when core.validating.
bool VulkanCreateInstance(VulkanCore* core) {
  auto application = VulkanInfo<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
  application.pApplicationName = "Dabwork";
  application.apiVersion = VK_API_VERSION_1_3;
  auto messengerInfo = VulkanInfo<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
  messengerInfo.messageSeverity =
      VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  messengerInfo.messageType =
      VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  messengerInfo.pfnUserCallback = VulkanValidationMessage;
  messengerInfo.pUserData = core;
  const char* layers[] = {kVulkanValidationLayer};
  const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME};
  auto instanceInfo = VulkanInfo<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
  instanceInfo.pApplicationInfo = &application;
  if (core->validating) {
    instanceInfo.enabledLayerCount = 1;
    instanceInfo.ppEnabledLayerNames = layers;
    instanceInfo.enabledExtensionCount = 1;
    instanceInfo.ppEnabledExtensionNames = extensions;
    instanceInfo.pNext = &messengerInfo;  // also checks instance creation and destruction
  }
  if (vkCreateInstance(&instanceInfo, nullptr, &core->instance) != VK_SUCCESS) {
    core->instance = VK_NULL_HANDLE;
    CLog::Line("MTL::Device: no Vulkan instance could be made");
    return false;
  }
  if (core->validating) {
    auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(core->instance, "vkCreateDebugUtilsMessengerEXT"));
    if (create) create(core->instance, &messengerInfo, nullptr, &core->messenger);
  }
  return true;
}

// The first device of Vulkan 1.3 with a queue for graphics and compute, a GPU before a processor.
bool VulkanChoosePhysicalDevice(VulkanCore* core) {
  std::uint32_t count = 0;
  vkEnumeratePhysicalDevices(core->instance, &count, nullptr);
  std::vector<VkPhysicalDevice> physicalDevices(count);
  vkEnumeratePhysicalDevices(core->instance, &count, physicalDevices.data());
  int bestRank = -1;
  for (VkPhysicalDevice candidate : physicalDevices) {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(candidate, &properties);
    if (properties.apiVersion < VK_API_VERSION_1_3) continue;
    std::uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
    for (std::uint32_t family = 0; family < familyCount; ++family) {
      const VkQueueFlags wanted = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
      if ((families[family].queueFlags & wanted) != wanted) continue;
      const int rank = properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU ? 0 : 1;
      if (rank > bestRank) {
        bestRank = rank;
        core->physicalDevice = candidate;
        core->queueFamily = family;
        core->properties = properties;
      }
      break;
    }
  }
  if (core->physicalDevice == VK_NULL_HANDLE) {
    CLog::Line("MTL::Device: no Vulkan 1.3 device with a graphics and compute queue");
    return false;
  }
  vkGetPhysicalDeviceMemoryProperties(core->physicalDevice, &core->memoryProperties);
  return true;
}

// The logical device and its queue, with the features and extensions the device uses where they exist.
bool VulkanCreateLogicalDevice(VulkanCore* core) {
  float priority = 1.0f;
  auto queueInfo = VulkanInfo<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
  queueInfo.queueFamilyIndex = core->queueFamily;
  queueInfo.queueCount = 1;
  queueInfo.pQueuePriorities = &priority;
  auto features13 = VulkanInfo<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
  features13.dynamicRendering = VK_TRUE;
  features13.synchronization2 = VK_TRUE;
  // What the compiled shaders need: block members at the offsets the shading language gives them, and
  // storage images written without a declared format.
  // Kernels take their threadgroup size from specialisation constants (LocalSizeId, maintenance4).
  auto supported13 = VulkanInfo<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
  auto supported12 = VulkanInfo<VkPhysicalDeviceVulkan12Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES);
  supported12.pNext = &supported13;
  auto supported = VulkanInfo<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
  supported.pNext = &supported12;
  vkGetPhysicalDeviceFeatures2(core->physicalDevice, &supported);
  core->shaderFeatures = supported12.scalarBlockLayout && supported.features.shaderStorageImageWriteWithoutFormat &&
                         supported13.maintenance4;
  features13.maintenance4 = supported13.maintenance4;
  VkPhysicalDeviceFeatures features{};
  features.shaderStorageImageWriteWithoutFormat = supported.features.shaderStorageImageWriteWithoutFormat;
  auto features12 = VulkanInfo<VkPhysicalDeviceVulkan12Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES);
  features12.timelineSemaphore = VK_TRUE;
  features12.scalarBlockLayout = supported12.scalarBlockLayout;
  features12.pNext = &features13;
  auto deviceInfo = VulkanInfo<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
  deviceInfo.pNext = &features12;
  deviceInfo.pEnabledFeatures = &features;
  std::uint32_t extensionCount = 0;
  vkEnumerateDeviceExtensionProperties(core->physicalDevice, nullptr, &extensionCount, nullptr);
  std::vector<VkExtensionProperties> deviceExtensions(extensionCount);
  vkEnumerateDeviceExtensionProperties(core->physicalDevice, nullptr, &extensionCount, deviceExtensions.data());
  const bool hostMemory = std::any_of(deviceExtensions.begin(), deviceExtensions.end(), [](const auto& extension) {
    return std::strcmp(extension.extensionName, VK_EXT_EXTERNAL_MEMORY_HOST_EXTENSION_NAME) == 0;
  });
  const bool pushDescriptor = std::any_of(deviceExtensions.begin(), deviceExtensions.end(), [](const auto& extension) {
    return std::strcmp(extension.extensionName, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME) == 0;
  });
  const bool provokingVertex = std::any_of(deviceExtensions.begin(), deviceExtensions.end(), [](const auto& extension) {
    return std::strcmp(extension.extensionName, VK_EXT_PROVOKING_VERTEX_EXTENSION_NAME) == 0;
  });
  auto provokingSupported =
      VulkanInfo<VkPhysicalDeviceProvokingVertexFeaturesEXT>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROVOKING_VERTEX_FEATURES_EXT);
  if (provokingVertex) {
    auto query = VulkanInfo<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    query.pNext = &provokingSupported;
    vkGetPhysicalDeviceFeatures2(core->physicalDevice, &query);
  }
  auto provokingFeatures =
      VulkanInfo<VkPhysicalDeviceProvokingVertexFeaturesEXT>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROVOKING_VERTEX_FEATURES_EXT);
  std::vector<const char*> enabledExtensions;
  if (provokingVertex && provokingSupported.provokingVertexLast) {
    provokingFeatures.provokingVertexLast = VK_TRUE;
    provokingFeatures.pNext = &features12;
    deviceInfo.pNext = &provokingFeatures;
    enabledExtensions.push_back(VK_EXT_PROVOKING_VERTEX_EXTENSION_NAME);
    core->provokingVertexLast = true;
  }
  if (hostMemory) enabledExtensions.push_back(VK_EXT_EXTERNAL_MEMORY_HOST_EXTENSION_NAME);
  if (pushDescriptor) enabledExtensions.push_back(VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME);
  deviceInfo.enabledExtensionCount = static_cast<std::uint32_t>(enabledExtensions.size());
  deviceInfo.ppEnabledExtensionNames = enabledExtensions.data();
  deviceInfo.queueCreateInfoCount = 1;
  deviceInfo.pQueueCreateInfos = &queueInfo;
  if (vkCreateDevice(core->physicalDevice, &deviceInfo, nullptr, &core->device) != VK_SUCCESS) {
    core->device = VK_NULL_HANDLE;
    CLog::Line("MTL::Device: the Vulkan device could not be made");
    return false;
  }
  vkGetDeviceQueue(core->device, core->queueFamily, 0, &core->queue);
  if (pushDescriptor)
    core->pushDescriptorSet =
        reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(core->device, "vkCmdPushDescriptorSetKHR"));
  auto subgroup = VulkanInfo<VkPhysicalDeviceSubgroupProperties>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_PROPERTIES);
  auto subgroupProperties = VulkanInfo<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
  subgroupProperties.pNext = &subgroup;
  vkGetPhysicalDeviceProperties2(core->physicalDevice, &subgroupProperties);
  core->subgroupSize = std::max<std::uint32_t>(1, subgroup.subgroupSize);
  if (hostMemory) {
    auto hostProperties = VulkanInfo<VkPhysicalDeviceExternalMemoryHostPropertiesEXT>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTERNAL_MEMORY_HOST_PROPERTIES_EXT);
    auto properties2 = VulkanInfo<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
    properties2.pNext = &hostProperties;
    vkGetPhysicalDeviceProperties2(core->physicalDevice, &properties2);
    core->hostPointerProperties = reinterpret_cast<PFN_vkGetMemoryHostPointerPropertiesEXT>(
        vkGetDeviceProcAddr(core->device, "vkGetMemoryHostPointerPropertiesEXT"));
    if (core->hostPointerProperties && hostProperties.minImportedHostPointerAlignment <= CPixelBuffer::kPageBytes &&
        CPixelBuffer::kPageBytes % hostProperties.minImportedHostPointerAlignment == 0)
      core->hostImportAlignment = hostProperties.minImportedHostPointerAlignment;
  }
  return true;
}

}  // namespace

std::shared_ptr<Device> Device::CreateSystemDefaultDevice(const Options& options) {
  auto core = std::make_shared<VulkanCore>();
  core->validating = options.validation && VulkanLayerInstalled(kVulkanValidationLayer);
  if (!VulkanCreateInstance(core.get()) || !VulkanChoosePhysicalDevice(core.get()) ||
      !VulkanCreateLogicalDevice(core.get()))
    return nullptr;
  return std::make_shared<VulkanDevice>(std::move(core));
}

}  // namespace QV::Graphics::MTL
