#include "graphics/CAllocatedTexturesStatistics.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <vector>

#include "graphics/ITexture.h"

namespace QV::Graphics {

namespace {

// Numbers in the report are written without the process locale.
template <typename T>
std::string Integer(T value, int width = 0) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  std::string text(digits, result.ptr);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string Megabytes(std::uint32_t bytes) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(bytes) / 1048576.0,
                                    std::chars_format::fixed, 6);
  return std::string(digits, result.ptr);
}

std::string Address(const void* pointer) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, reinterpret_cast<std::uintptr_t>(pointer), 16);
  return "0x" + std::string(digits, result.ptr);
}

struct sRecord {
  const ITexture2D* texture;
  int width;
  int height;
  int bytesPerPixel;
  std::uint32_t bytes;
};

}  // namespace

void CAllocatedTexturesStatistics::Add(const ITexture2D* texture) {
  if (m_textures.insert(texture).second) ++m_registrations;
}

void CAllocatedTexturesStatistics::Remove(const ITexture2D* texture) { m_textures.erase(texture); }

void CAllocatedTexturesStatistics::Statistics(const std::string& label, bool details) const {
  Statistics(label, details, std::cout);
}

void CAllocatedTexturesStatistics::Statistics(const std::string& label, bool details, std::ostream& out) const {
  std::vector<sRecord> records;
  std::uint32_t total = 0;
  for (const ITexture2D* texture : m_textures) {
    if (texture == nullptr) continue;
    const auto& size = texture->Dimensions();
    const int bytesPerPixel = texture->BytesPerPixel();
    // Sizes are counted in 32 bits, as the report has always shown them.
    const std::uint32_t bytes = static_cast<std::uint32_t>(bytesPerPixel) * static_cast<std::uint32_t>(size.x) *
                                static_cast<std::uint32_t>(size.y);
    records.push_back({texture, size.x, size.y, bytesPerPixel, bytes});
    total += bytes;
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const sRecord& a, const sRecord& b) { return a.bytes > b.bytes; });

  out << "***** AllocatedTexturesStatistics " << label << " ****)\n    num allocated textures("
      << Integer(records.size()) << ") total bytes(" << Integer(total) << ") total mb(" << Megabytes(total) << ")\n";
  if (!details) return;
  int position = 0;
  for (const sRecord& record : records) {
    out << "        " << Integer(position++, 3) << ": texture2D(" << Address(record.texture) << ") dimensions("
        << Integer(record.width, 4) << ' ' << Integer(record.height, 4) << ") bytesPerPixel("
        << Integer(record.bytesPerPixel) << ") bytes(" << Integer(record.bytes, 10) << ") mb("
        << Megabytes(record.bytes) << ")\n";
  }
  out.flush();
}

}  // namespace QV::Graphics
