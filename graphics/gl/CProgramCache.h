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
// A cache is used on the render thread of its device (its files written later on a thread of its own, see
// StoreLater); the folder setting may be read from any thread.

#include <memory>
#include <string>
#include <vector>

#include "graphics/gl/CProgramBinaryFile.h"

namespace QV::Foundation {
class CSerialWorker;
}

namespace QV::Graphics {

class CProgramCache {
public:
  // The folder new devices keep programs in; empty (the default) keeps none.
  static void Folder(const std::string& folder);
  static std::string Folder();

  // driver: the identity of the driver that compiles (vendor, renderer and version strings).
  // Copies share one writer of files (StoreLater): the last copy to go waits for the files still being
  // written.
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
  // Keeps a binary for the key as Store does, but writes its file on a thread of the cache's own: the
  // render thread goes on drawing while the file is written and made durable. A failed write is logged
  // there and the program is compiled again at the next start. Load does not see the file before it is
  // written.
  void StoreLater(const sProgramKey& key, std::uint32_t format, std::vector<std::uint8_t> bytes) const;
  // Waits until every file handed to StoreLater is written.
  void Drain() const;
  // Removes the key's file, if any.
  void Remove(const sProgramKey& key) const;

private:
  static std::string PathIn(const std::string& folder, const sProgramKey& key);
  static bool StoreIn(const std::string& folder, const sProgramKey& key, std::uint32_t format,
                      const std::vector<std::uint8_t>& bytes);

  std::string m_folder;
  std::string m_driver;
  // Its thread starts with the first file.
  std::shared_ptr<QV::Foundation::CSerialWorker> m_writer;
};

}  // namespace QV::Graphics
