// Paints a photo through the painting view with the default settings (or a style) and reports how long a preview
// render (long side 1280) and a render at the full working size take: the median of several runs, one
// line per figure, and how long the first render of the process took (the preview size, programs and
// textures made on the way). The painted full-size result is written as a PNG for looking at.
//
//   DabworkPaintBenchmark PHOTO [--size N] [--runs R] [--out FILE.png] [--full PIXELS] [--full-out FILE.png]
//                         [--paint-style CODE]
//
// With --paint-style, the style of that code (as the style menu lists it, e.g. O1) is applied before rendering;
// a code without a preset is refused.
//
// With --full, the photo is also scaled to about PIXELS pixels (e.g. 12000000) and painted once at that
// size the way an export paints it: the enlarged photo as a memory-mapped image through the view's
// full-resolution draw, with the filter scale of the full width to the working width (in tiles where the
// device needs them); its time is printed as full_resolution_render_ms. With --full-out that painting is
// written as a PNG too.
//
// N is the working size the photo is fitted into (default 2560, the default detail level), R the number
// of timed runs of each render (default 5). Runs headless (Qt's offscreen platform, EGL on Mesa).

#include <QApplication>
#include <QImage>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/ImageDecoder.h"
#include "app/renderer/BundleImageResourceLoader.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/utilities/MemoryMappedData.h"
#include "graphics/CProgramCache.h"
#include "platform/toolkit/Image.h"

namespace {

double MedianMilliseconds(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// Times R renders of size; the last image is kept.
double Time(CameraGraphicsView& view, const tk::Size& size, int runs, tk::ImagePtr& last) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    last = view.drawCurrentImageToImageOfSize(size, false);
    const auto end = std::chrono::steady_clock::now();
    if (!last) return -1.0;
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return MedianMilliseconds(times);
}

tk::Size Fit(const QSize& size, int side) {
  const double scale = double(side) / double(std::max(size.width(), size.height()));
  return tk::Size(std::max(1.0, std::floor(size.width() * scale + 0.5)),
                  std::max(1.0, std::floor(size.height() * scale + 0.5)));
}

}  // namespace

int main(int argc, char** argv) {
  std::string photo;
  std::string out = "painted.png";
  std::string fullOut;
  int side = 2560;
  int runs = 5;
  long long fullPixels = 0;
  std::string style;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) side = std::atoi(argv[++i]);
    else if (arg == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (arg == "--out" && i + 1 < argc) out = argv[++i];
    else if (arg == "--full" && i + 1 < argc) fullPixels = std::atoll(argv[++i]);
    else if (arg == "--full-out" && i + 1 < argc) fullOut = argv[++i];
    else if (arg == "--paint-style" && i + 1 < argc) style = argv[++i];
    else if (photo.empty()) photo = arg;
  }
  if (photo.empty() || side < 16 || runs < 1 || fullPixels < 0) {
    std::fprintf(stderr, "usage: %s PHOTO [--size N >= 16] [--runs R >= 1] [--out FILE.png] [--full PIXELS] [--full-out FILE.png] [--paint-style CODE]\n",
                 argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  BundleImageResourceLoader::Install(DABWORK_BENCH_RESOURCE_DIR);
  // Compiled programs kept between runs, as the application keeps them.
  QV::Graphics::CProgramCache::Folder(
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString() + "/programs");

  // Read through the application's picture readers (no allocation limit below the pixel cap), turned
  // upright as the file's orientation says.
  QImage image;
  {
    const DecodedImage decoded = ImageDecoder::decodeFile(photo);
    if (!decoded.ok()) {
      std::fprintf(stderr, "cannot read the photo %s: %s\n", photo.c_str(), decoded.error.c_str());
      return 1;
    }
    image = tk::Image::fromCImage(decoded.image)->uprightPixels();
  }
  if (image.isNull()) {
    std::fprintf(stderr, "no memory for the photo %s\n", photo.c_str());
    return 1;
  }
  const QImage original = image;
  const tk::Size working = Fit(image.size(), side);
  image = image.scaled(int(working.width), int(working.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_RGBA8888);

  auto view = CameraGraphicsView::make(tk::Rect(0, 0, working.width, working.height));
  if (view->graphicsController() == nullptr) {
    std::fprintf(stderr, "no graphics device\n");
    return 1;
  }
  view->setImageWithImage(tk::Image::make(image));
  if (!style.empty()) {
    if (!AdjustmentStyleFactory::hasPreset(style)) {
      std::fprintf(stderr, "no style has the code %s\n", style.c_str());
      return 2;
    }
    AdjustmentStyleFactory::setStyle(style);
  }

  tk::ImagePtr result;
  const tk::Size preview = Fit(QSize(int(working.width), int(working.height)), 1280);
  // One untimed render of each size first: programs and textures are made on first use. The first one is
  // the first render of the process, reported as first_render_ms.
  const auto firstStart = std::chrono::steady_clock::now();
  view->drawCurrentImageToImageOfSize(preview, false);
  const double firstMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstStart).count();
  const double previewMs = Time(*view, preview, runs, result);
  view->drawCurrentImageToImageOfSize(working, false);
  const double fullMs = Time(*view, working, runs, result);
  if (previewMs < 0.0 || fullMs < 0.0 || !result) {
    std::fprintf(stderr, "the painting could not be rendered\n");
    return 1;
  }
  std::printf("first_render_ms %.1f (%dx%d)\n", firstMs, int(preview.width), int(preview.height));
  std::printf("preview_render_ms %.1f (%dx%d)\n", previewMs, int(preview.width), int(preview.height));
  std::printf("full_render_ms %.1f (%dx%d)\n", fullMs, int(working.width), int(working.height));
  if (!result->pixels().save(QString::fromStdString(out), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("output %s\n", out.c_str());
  if (fullPixels > 0) {
    const double scale = std::sqrt(double(fullPixels) / (double(original.width()) * double(original.height())));
    const int fullWidth = std::max(1, int(std::lround(original.width() * scale)));
    const int fullHeight = std::max(1, int(std::lround(original.height() * scale)));
    const QImage large = original.scaled(fullWidth, fullHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGBA8888);
    const auto mapped = MemoryMappedImage::memoryMappedImageWithImage(*tk::Image::make(large));
    if (!mapped) {
      std::fprintf(stderr, "the full-resolution photo could not be mapped\n");
      return 1;
    }
    // The filter scale export asks for: the full width over the working width, never below 1.
    const double filterScale = std::max(1.0, double(fullWidth) / working.width);
    const auto start = std::chrono::steady_clock::now();
    const tk::ImagePtr full = view->drawMemoryMappedImageToImage(mapped, filterScale);
    const auto end = std::chrono::steady_clock::now();
    if (!full || full->isEmpty()) {
      std::fprintf(stderr, "the full-resolution image could not be rendered\n");
      return 1;
    }
    std::printf("full_resolution_render_ms %.1f (%dx%d, filter scale %.2f)\n",
                std::chrono::duration<double, std::milli>(end - start).count(), fullWidth, fullHeight, filterScale);
    if (!fullOut.empty()) {
      if (!full->pixels().save(QString::fromStdString(fullOut), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", fullOut.c_str());
        return 1;
      }
      std::printf("full_resolution_output %s\n", fullOut.c_str());
    }
  }
  return 0;
}
