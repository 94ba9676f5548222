#include "platform/photos/ThumbnailCache.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/photos/PhotoAsset.h"
#include "platform/photos/PhotoRequestTimer.h"

namespace photos {

namespace {

using QV::Foundation::CLog;
using Request = PhotoPendingRequest<ThumbnailResult>;

ThumbnailResult Failure(std::string error) {
  ThumbnailResult result;
  result.error = std::move(error);
  return result;
}

const char* SizeFolder(ThumbnailSize size) { return size == ThumbnailSize::Large ? "large" : "normal"; }

// Makes a folder of the cache with mode 0700 (the thumbnail standard's mode) when it is missing.
bool MakePrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A failure is logged once per picture, however often it is asked for.
void LogOnce(const std::string& path, const std::string& why) {
  static std::mutex mutex;
  static std::set<std::string> logged;
  std::lock_guard lock(mutex);
  if (logged.insert(path).second)
    CLog::Format("Thumbnails: no thumbnail of %s (%s)", path.c_str(), why.c_str());
}

// The text chunks (tEXt) of a PNG file that come before its pixels. Qt's reader splits keys at the first
// colon, so "Thumb::URI" cannot be asked of it. Reads at most a few dozen small chunks.
std::map<std::string, std::string> PngText(const std::string& path) {
  std::map<std::string, std::string> text;
  std::ifstream file(path, std::ios::binary);
  char signature[8];
  if (!file.read(signature, 8) || std::memcmp(signature, "\x89PNG\r\n\x1A\n", 8) != 0) return text;
  for (int chunk = 0; chunk < 64; ++chunk) {
    unsigned char header[8];
    if (!file.read(reinterpret_cast<char*>(header), 8)) break;
    const std::uint32_t length = static_cast<std::uint32_t>(header[0]) << 24 | static_cast<std::uint32_t>(header[1]) << 16 |
                                 static_cast<std::uint32_t>(header[2]) << 8 | header[3];
    const std::string type(reinterpret_cast<const char*>(header + 4), 4);
    if (type == "IDAT" || type == "IEND" || length > (1u << 20)) break;
    if (type == "tEXt" && length <= 65536) {
      std::string data(length, '\0');
      if (!file.read(data.data(), length)) break;
      const std::size_t zero = data.find('\0');
      if (zero != std::string::npos) text[data.substr(0, zero)] = data.substr(zero + 1);
      file.seekg(4, std::ios::cur);
    } else {
      file.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
    }
  }
  return text;
}

// Reads the cached thumbnail when it belongs to this picture at this time.
bool ReadCached(const std::string& thumbnail, const QString& uri, const QString& mtime, QImage& image) {
  const std::map<std::string, std::string> text = PngText(thumbnail);
  const auto storedUri = text.find("Thumb::URI");
  const auto storedTime = text.find("Thumb::MTime");
  if (storedUri == text.end() || storedTime == text.end() || storedUri->second != uri.toStdString() ||
      storedTime->second != mtime.toStdString())
    return false;
  QImageReader reader(QString::fromStdString(thumbnail), "png");
  image = reader.read();
  return !image.isNull();
}

// The CRC of a PNG chunk (type and data), as the PNG format defines it.
std::uint32_t PngCrc(const std::string& bytes) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void AppendBigEndian(QByteArray& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

// A tEXt chunk. Qt would write long values compressed (zTXt), which readers of the thumbnail cache need not
// understand, so the chunks are made here.
QByteArray PngTextChunk(const std::string& key, const std::string& value) {
  const std::string body = "tEXt" + key + std::string(1, '\0') + value;
  QByteArray chunk;
  AppendBigEndian(chunk, static_cast<std::uint32_t>(body.size() - 4));
  chunk.append(body.data(), static_cast<qsizetype>(body.size()));
  AppendBigEndian(chunk, PngCrc(body));
  return chunk;
}

bool WriteThumbnail(const std::string& root, ThumbnailSize size, const std::string& target, const QImage& image,
                    const std::vector<std::pair<std::string, std::string>>& text, std::string& error) {
  // The folders above the cache (the user's cache folder) are the user's own; only ours are private.
  std::error_code code;
  std::filesystem::create_directories(std::filesystem::path(root).parent_path(), code);
  if (!MakePrivateFolder(root) || !MakePrivateFolder(root + "/" + SizeFolder(size))) {
    error = "the thumbnail folder cannot be made";
    return false;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    error = writer.errorString().toStdString();
    return false;
  }
  // The text goes right after the header chunk (the signature, then IHDR: 8 + 25 bytes), before the pixels.
  constexpr qsizetype kAfterHeader = 33;
  if (bytes.size() < kAfterHeader) {
    error = "the PNG writer wrote no header";
    return false;
  }
  QByteArray chunks;
  for (const auto& [key, value] : text) chunks.append(PngTextChunk(key, value));
  bytes.insert(kAfterHeader, chunks);
  QV::Foundation::QVAtomicFile file(target);
  // Thumbnails can show what a private picture holds: readable by the user only, from the first byte on.
  if (!file.isOpen() || ::chmod(file.partialPath().c_str(), 0600) != 0 ||
      !file.write(bytes.constData(), static_cast<std::size_t>(bytes.size())) || !file.commit()) {
    error = file.error().empty() ? "the thumbnail cannot be written" : file.error();
    return false;
  }
  return true;
}

std::mutex g_movieFrameMutex;
ThumbnailCache::MovieFrameReader g_movieFrameReader;

ThumbnailCache::MovieFrameReader MovieFrames() {
  std::lock_guard lock(g_movieFrameMutex);
  return g_movieFrameReader;
}

// The picture scaled into the square box of the size (never larger than it is), read from its file, or
// for a movie its first frame; null with the reason in error when it cannot be read.
QImage ReadScaled(const std::string& picture, ThumbnailSize size, std::string& error) {
  const int box = static_cast<int>(size);
  if (photoFileType(picture) == PhotoFileType::Movie) {
    const ThumbnailCache::MovieFrameReader frames = MovieFrames();
    if (!frames) {
      error = "movies have no thumbnail here";
      return {};
    }
    const QImage frame = frames(picture, error);
    if (frame.isNull() || (frame.width() <= box && frame.height() <= box)) return frame;
    return frame.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QImageReader reader(QString::fromStdString(picture));
  reader.setAutoTransform(true);
  QSize full = reader.size();
  if (!full.isValid() || full.isEmpty()) {
    error = "the picture cannot be read: " + reader.errorString().toStdString();
    return {};
  }
  // The reader scales before the turn of the picture's orientation: the box is square, so the turn does not
  // change what fits.
  if (full.width() > box || full.height() > box) reader.setScaledSize(full.scaled(box, box, Qt::KeepAspectRatio));
  QImage image = reader.read();
  if (image.isNull()) error = "the picture cannot be decoded: " + reader.errorString().toStdString();
  return image;
}

ThumbnailResult Make(const std::string& root, const std::string& picture, ThumbnailSize size) {
  struct stat info {};
  if (::stat(picture.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Failure("the picture is missing");
  const QString uri = QString::fromStdString(ThumbnailCache::fileUri(picture));
  const QString mtime = QString::number(static_cast<qlonglong>(info.st_mtim.tv_sec));
  ThumbnailResult result;
  result.thumbnailPath = root + "/" + SizeFolder(size) + "/" + ThumbnailCache::thumbnailName(uri.toStdString());
  if (ReadCached(result.thumbnailPath, uri, mtime, result.image)) {
    result.ok = true;
    result.fromCache = true;
    return result;
  }
  std::string why;
  QImage image = ReadScaled(picture, size, why);
  if (image.isNull()) {
    if (why.empty()) why = "its first frame cannot be read";
    LogOnce(picture, why);
    return Failure(why);
  }
  const std::vector<std::pair<std::string, std::string>> text = {
      {"Thumb::URI", uri.toStdString()},
      {"Thumb::MTime", mtime.toStdString()},
      {"Thumb::Size", std::to_string(static_cast<long long>(info.st_size))},
      {"Software", "Dabwork"}};
  std::string error;
  if (!WriteThumbnail(root, size, result.thumbnailPath, image, text, error)) {
    // The picture is still shown; only the cache missed out.
    LogOnce(result.thumbnailPath, error);
    result.thumbnailPath.clear();
  }
  result.ok = true;
  result.image = std::move(image);
  return result;
}

}  // namespace

struct ThumbnailCache::Workers {
  struct Job {
    std::string picture;
    ThumbnailSize size;
    std::shared_ptr<Request> request;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  bool stopping = false;
  std::vector<std::thread> threads;

  void run(const std::string& root) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !jobs.empty(); });
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      if (job.request->finished()) continue;  // timed out while queued
      job.request->finish(Make(root, job.picture, job.size));
    }
  }
};

ThumbnailCache::ThumbnailCache(std::string cacheRoot, int workerThreads)
    : m_root(std::move(cacheRoot)), m_workers(std::make_unique<Workers>()) {
  for (int i = 0; i < std::max(1, workerThreads); ++i)
    m_workers->threads.emplace_back([this] { m_workers->run(m_root); });
}

ThumbnailCache::~ThumbnailCache() {
  cancelAll();
  {
    std::lock_guard lock(m_workers->mutex);
    m_workers->stopping = true;
  }
  m_workers->wake.notify_all();
  for (std::thread& thread : m_workers->threads) thread.join();
}

std::string ThumbnailCache::standardRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString() + "/thumbnails";
}

std::string ThumbnailCache::fileUri(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString();
}

std::string ThumbnailCache::thumbnailName(const std::string& uri) {
  return QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5).toHex().toStdString() +
         ".png";
}

std::string ThumbnailCache::thumbnailPath(const std::string& picturePath, ThumbnailSize size) const {
  return m_root + "/" + SizeFolder(size) + "/" + thumbnailName(fileUri(picturePath));
}

void ThumbnailCache::request(const std::string& picturePath, ThumbnailSize size, Completion completion) {
  auto request = Request::start(std::move(completion), m_timeout, Failure("the thumbnail took too long"));
  {
    std::lock_guard lock(m_workers->mutex);
    m_workers->jobs.push_back(Workers::Job{picturePath, size, std::move(request)});
  }
  m_workers->wake.notify_one();
}

void ThumbnailCache::setMovieFrameReader(MovieFrameReader reader) {
  std::lock_guard lock(g_movieFrameMutex);
  g_movieFrameReader = std::move(reader);
}

bool ThumbnailCache::readsMovieFrames() { return static_cast<bool>(MovieFrames()); }

void ThumbnailCache::cancelAll() {
  std::deque<Workers::Job> dropped;
  {
    std::lock_guard lock(m_workers->mutex);
    dropped.swap(m_workers->jobs);
  }
  for (Workers::Job& job : dropped) job.request->finish(Failure("cancelled"));
}

}  // namespace photos
