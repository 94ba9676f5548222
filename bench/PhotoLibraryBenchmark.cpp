// Measures the photo library on a generated library, one line per figure:
//
//   photo_library_pictures         the number of pictures generated (small JPEGs in folders of 500);
//   photo_library_first_index_s    opening the library the first time: every file found and its header read;
//   photo_library_reopen_s         opening it again with nothing changed (sizes and times compared only);
//   photo_library_albums_ms        the album list with every album's count, on the main thread;
//   photo_library_fetch_ms         fetching the whole library's assets (the largest album), on the main thread;
//   photo_library_thumbnails_ms    the first screen of thumbnails (60, normal size) from a warm cache, from
//                                  the first request to the last completion on the main queue;
//   photo_library_thumbnails_made_ms   the same 60 made from the pictures (a cold cache), for comparison.
//
//   DabworkPhotoLibraryBenchmark [--pictures N] [--keep]
//
// Everything (pictures, index, thumbnail cache) goes into a new temporary folder, removed at the end unless
// --keep is given.

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchmarkClock.h"
#include "bench/BenchmarkCommandLine.h"
#include "foundation/CMainQueue.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/ThumbnailCache.h"

namespace {

using namespace benchmark_clock;
using benchmark_command_line::WaitFor;
using QV::Foundation::CMainQueue;

constexpr const char* kUsage = "[--pictures N] [--keep]";
constexpr int kFolderSize = 500;
constexpr int kScreen = 60;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Runs Qt's events and the main queue until done() or the limit; whether done() came.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds(0)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    CMainQueue::Shared().RunUntil(done, std::min(left, std::chrono::milliseconds(5)));
  }
  return true;
}

// Small JPEGs, a few different ones written over and over (their encoding is not what is measured).
std::vector<std::string> Generate(const std::string& root, int count) {
  std::vector<QByteArray> variants;
  for (int v = 0; v < 16; ++v) {
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * 3 + v * 16) & 255, (y * 2 + v * 8) & 255, (x ^ y) & 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 85);
    variants.push_back(bytes);
  }
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const std::string folder = root + "/Pictures/Folder " + std::to_string(i / kFolderSize);
    if (i % kFolderSize == 0) std::filesystem::create_directories(folder);
    paths.push_back(folder + "/IMG_" + std::to_string(10000 + i) + ".jpg");
    std::ofstream file(paths.back(), std::ios::binary);
    const QByteArray& bytes = variants[static_cast<std::size_t>(i) % variants.size()];
    file.write(bytes.constData(), bytes.size());
  }
  return paths;
}

double TimeOpen(const photos::PhotoLibraryConfiguration& configuration, std::size_t& assets, bool showProgress) {
  photos::PhotoLibrary library(configuration);
  std::optional<photos::PhotoIndexingResult> result;
  std::size_t lastShown = 0;
  std::size_t indexed = 0;
  const Clock::time_point start = Clock::now();
  library.open(
      [&](std::size_t done, std::size_t total) {
        indexed = done;
        if (showProgress && (done >= lastShown + total / 10 || done == total)) {
          std::fprintf(stderr, "  indexed %zu of %zu\n", done, total);
          lastShown = done;
        }
      },
      [&](const photos::PhotoIndexingResult& done) { result = done; });
  WaitFor("the photo library to be indexed", [&] { return result.has_value(); }, PumpUntil,
          [&indexed] { return std::uint64_t(indexed); });
  const double seconds = Seconds(start);
  if (!result->ok) std::fprintf(stderr, "indexing failed: %s\n", result->error.c_str());
  assets = result->assetCount;
  return seconds;
}

// The main thread's reads of an open library: the album list and the largest fetch, in milliseconds.
void TimeReads(const photos::PhotoLibraryConfiguration& configuration, double& albumsMs, double& fetchMs) {
  photos::PhotoLibrary library(configuration);
  std::optional<photos::PhotoIndexingResult> result;
  std::size_t indexed = 0;
  library.open([&indexed](std::size_t done, std::size_t) { indexed = done; },
               [&](const photos::PhotoIndexingResult& done) { result = done; });
  WaitFor("the photo library to be opened", [&] { return result.has_value(); }, PumpUntil,
          [&indexed] { return std::uint64_t(indexed); });
  Clock::time_point start = Clock::now();
  const std::vector<photos::PhotoAlbum> albums = library.albums();
  albumsMs = Seconds(start) * 1000.0;
  start = Clock::now();
  const photos::PhotoFetchResult all = library.fetchAssets(albums.front());
  fetchMs = Seconds(start) * 1000.0;
  if (all.count() != albums.front().count) std::fprintf(stderr, "unexpected: the fetch and the count differ\n");
}

double TimeThumbnails(const std::string& cacheRoot, const std::vector<std::string>& pictures, int& made) {
  photos::ThumbnailCache cache(cacheRoot);
  int completed = 0;
  made = 0;
  const Clock::time_point start = Clock::now();
  for (const std::string& picture : pictures)
    cache.request(picture, photos::ThumbnailSize::Normal, [&](const photos::ThumbnailResult& result) {
      ++completed;
      if (result.ok && !result.fromCache) ++made;
    });
  WaitFor("the thumbnails", [&] { return completed == static_cast<int>(pictures.size()); }, PumpUntil,
          [&completed] { return std::uint64_t(completed); });
  return Seconds(start) * 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (benchmark_command_line::AsksForHelp(argc, argv)) {
    benchmark_command_line::PrintUsage(stdout, argv[0], kUsage);
    return 0;
  }
  int count = 10000;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--pictures" && i + 1 < argc)
      count = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--keep")
      keep = true;
    else
      return benchmark_command_line::UsageError(argv[0], kUsage);
  }
  QCoreApplication application(argc, argv);
  QTemporaryDir folder;
  folder.setAutoRemove(!keep);
  const std::string root = folder.path().toStdString();
  if (keep) std::fprintf(stderr, "files in %s\n", root.c_str());
  const std::vector<std::string> pictures = Generate(root, count);

  photos::PhotoLibraryConfiguration configuration;
  configuration.folders = {root + "/Pictures"};
  configuration.databasePath = root + "/data/dabwork/library.sqlite";
  std::size_t assets = 0;
  const double first = TimeOpen(configuration, assets, true);
  std::size_t again = 0;
  const double reopen = TimeOpen(configuration, again, false);

  double albumsMs = 0.0;
  double fetchMs = 0.0;
  TimeReads(configuration, albumsMs, fetchMs);

  const std::vector<std::string> screen(pictures.begin(), pictures.begin() + std::min<std::size_t>(kScreen, pictures.size()));
  int made = 0;
  const double cold = TimeThumbnails(root + "/cache/thumbnails", screen, made);
  int remade = 0;
  const double warm = TimeThumbnails(root + "/cache/thumbnails", screen, remade);

  std::printf("photo_library_pictures %zu\n", assets);
  std::printf("photo_library_first_index_s %.3f\n", first);
  std::printf("photo_library_reopen_s %.3f\n", reopen);
  std::printf("photo_library_albums_ms %.1f\n", albumsMs);
  std::printf("photo_library_fetch_ms %.1f\n", fetchMs);
  std::printf("photo_library_thumbnails_ms %.1f\n", warm);
  std::printf("photo_library_thumbnails_made_ms %.1f\n", cold);
  if (again != assets || made != static_cast<int>(screen.size()) || remade != 0) {
    std::fprintf(stderr, "unexpected: %zu assets on reopening, %d thumbnails made cold, %d remade warm\n", again, made,
                 remade);
    return 1;
  }
  return 0;
}
