#include "graphics/gl/CProgramCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "foundation/CLog.h"
#include "foundation/CSerialWorker.h"
#include "foundation/QVFileUtility.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}

std::string& FolderSetting() {
  static std::string folder;
  return folder;
}

}  // namespace

void CProgramCache::Folder(const std::string& folder) {
  const std::lock_guard lock(FolderLock());
  FolderSetting() = folder;
}

std::string CProgramCache::Folder() {
  const std::lock_guard lock(FolderLock());
  return FolderSetting();
}

CProgramCache::CProgramCache(std::string folder, std::string driver)
    : m_folder(std::move(folder)),
      m_driver(std::move(driver)),
      // One writer with room for any number of files: the caller never waits for it. A worker that goes
      // cancels what it has not written, so it is drained first.
      m_writer(new QV::Foundation::CSerialWorker("program cache", 1), [](QV::Foundation::CSerialWorker* writer) {
        writer->Drain();
        delete writer;
      }) {}

sProgramKey CProgramCache::Key(const std::string& vertexText, const std::string& fragmentText) const {
  return sProgramKey::Of(vertexText, fragmentText, m_driver);
}

std::string CProgramCache::Path(const sProgramKey& key) const { return PathIn(m_folder, key); }

std::string CProgramCache::PathIn(const std::string& folder, const sProgramKey& key) {
  return folder + "/" + key.Hex() + ".program";
}

bool CProgramCache::Load(const sProgramKey& key, sProgramBinary& binary) const {
  const std::string path = Path(key);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Read at most one byte past the largest file there can be: anything longer is refused unread.
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t kLimit = CProgramBinaryFile::kHeaderSize + CProgramBinaryFile::kMaximumBinaryBytes + 1;
  char chunk[65536];
  while (in && bytes.size() < kLimit) {
    in.read(chunk, static_cast<std::streamsize>(sizeof chunk));
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  }
  std::string why;
  if (!CProgramBinaryFile::Decode(bytes.data(), bytes.size(), key, binary, why)) {
    CLog::Format("Program cache: ignoring the kept program %s, %s; it is compiled again", path.c_str(),
                 why.c_str());
    Remove(key);
    return false;
  }
  return true;
}

bool CProgramCache::Store(const sProgramKey& key, std::uint32_t format, const std::vector<std::uint8_t>& bytes) const {
  return StoreIn(m_folder, key, format, bytes);
}

bool CProgramCache::StoreIn(const std::string& folder, const sProgramKey& key, std::uint32_t format,
                            const std::vector<std::uint8_t>& bytes) {
  const std::vector<std::uint8_t> file = CProgramBinaryFile::Encode(key, format, bytes.data(), bytes.size());
  if (file.empty()) {
    CLog::Format("Program cache: a binary of %zu bytes is not kept", bytes.size());
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Written whole beside its place and renamed into it: a reader, or a writer in parallel, never sees half
  // a file, and a write that fails leaves the file kept before.
  const std::string path = PathIn(folder, key);
  std::string why;
  if (!QVFileUtility::writeFileAtomically(path, file.data(), file.size(), &why)) {
    CLog::Format("Program cache: %s cannot be written: %s", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

void CProgramCache::StoreLater(const sProgramKey& key, std::uint32_t format, std::vector<std::uint8_t> bytes) const {
  // The job holds what it writes, not this cache: a copy that handed a file over may go before it is written.
  m_writer->Push(
      [folder = m_folder, key, format, bytes = std::move(bytes)](std::string&) {
        // A file that cannot be written is logged; the next ones are written all the same.
        StoreIn(folder, key, format, bytes);
        return true;
      },
      false);
}

void CProgramCache::Drain() const { m_writer->Drain(); }

void CProgramCache::Remove(const sProgramKey& key) const {
  std::error_code error;
  std::filesystem::remove(Path(key), error);
}

}  // namespace QV::Graphics
