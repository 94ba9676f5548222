#pragma once

// Linked programs kept on disk between runs, so that a program made again from the same texts by the same
// driver is loaded from the driver's binary instead of compiled and linked.
//
// One file per program in the cache folder, named by its key (see CProgramBinaryFile): the application
// names the folder once at start-up (Folder), and every OpenGL device made after that keeps its programs
// there when its driver offers program binaries. Files are written whole under another name and then
// renamed, so a reader never sees half a file; a file that cannot be used (corrupt, truncated, of another
// layout or key) is reported in one log line, removed and the program compiled again.
//
// A cache is used on the render thread of its device; the folder setting may be read from any thread.

#include <string>
#include <vector>

#include "graphics/gl/CProgramBinaryFile.h"

namespace QV::Graphics {

class CProgramCache {
public:
  // The folder new devices keep programs in; empty (the default) keeps none.
  static void Folder(const std::string& folder);
  static std::string Folder();

  // driver: the identity of the driver that compiles (vendor, renderer and version strings).
  CProgramCache(std::string folder, std::string driver);

  const std::string& FolderPath() const { return m_folder; }
  sProgramKey Key(const std::string& vertexText, const std::string& fragmentText) const;
  // The file of a key.
  std::string Path(const sProgramKey& key) const;
  // The binary kept for the key. False when there is none (silently) or its file cannot be used (one log
  // line; the file is removed).
  bool Load(const sProgramKey& key, sProgramBinary& binary) const;
  // Keeps a binary for the key, replacing any file there; false, with one log line, when it cannot.
  bool Store(const sProgramKey& key, std::uint32_t format, const std::vector<std::uint8_t>& bytes) const;
  // Removes the key's file, if any.
  void Remove(const sProgramKey& key) const;

private:
  std::string m_folder;
  std::string m_driver;
};

}  // namespace QV::Graphics
