#pragma once

// A diagnostic registry of live textures that can print how much memory they take, and that counts every
// registration it has seen (how often a texture was made). It never owns the textures; whoever
// registers one removes it before destroying it.

#include <iosfwd>
#include <set>
#include <string>

namespace QV::Graphics {

class ITexture2D;

class CAllocatedTexturesStatistics {
public:
  // Registering a texture twice keeps one entry and counts once.
  void Add(const ITexture2D* texture);
  void Remove(const ITexture2D* texture);
  std::size_t Count() const { return m_textures.size(); }
  // How many textures were registered since the registry was made, removed ones included.
  std::size_t Registrations() const { return m_registrations; }
  // The textures registered now.
  const std::set<const ITexture2D*>& Textures() const { return m_textures; }

  // Prints a summary (count, bytes, megabytes) headed by the label and, with details, one line per texture,
  // largest first. Writes to standard output unless told otherwise.
  void Statistics(const std::string& label, bool details) const;
  void Statistics(const std::string& label, bool details, std::ostream& out) const;

private:
  std::set<const ITexture2D*> m_textures;
  std::size_t m_registrations = 0;
};

}  // namespace QV::Graphics
