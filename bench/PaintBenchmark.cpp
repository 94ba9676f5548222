// Paints a photo through the painting view with the default settings (or a style) and reports how fast it
// goes, one line per figure (medians of R runs after an untimed one):
//
//   read_ms              the photo read through the application's picture readers (once);
//   preview_render_ms    a render at the preview size (long side 1280) as the view renders on screen: its
//                        viewport that size, every pass run, the caches for cached redraws filled;
//   slider_change_ms     the re-render after one adjustment changes, the way a slider move asks for it:
//                        "Global Saturation" set to another value, then the render kind that starts from
//                        the cached painting, at the preview size;
//   full_render_ms       a render at the full working size into an image (the viewport that size too);
//   png_write_ms, jpeg_write_ms  the working-size painting encoded by the application's writers;
//   first_render_ms      the first render of the process (the preview size; programs and textures made on
//                        the way, compiled programs read from the cache in the user's cache folder);
//   first_preview_ms     a new photo (the photo turned a quarter, so every size-bound texture is made
//                        again; programs are warm) handed to the view and rendered at its preview size;
//   full_resolution_render_ms    with --full, below;
//   maxrss_mb            the process's peak resident memory at the end.
//
//   DabworkPaintBenchmark PHOTO [--size N] [--runs R] [--out FILE.png] [--full PIXELS] [--full-out FILE.png]
//                         [--full-only] [--once] [--paint-style CODE] [--color NAME] [--canvas NAME] [--passes]
//                         [--compare FILE.png] [--color-sheet FILE.png] [--device 0|1]
//
// With --device 1, the painting view paints on the explicit-GPU device (Vulkan; Mesa's lavapipe where there
// is no GPU) instead of the OpenGL device (0, the default); the line "device" names the one used. --passes
// times passes with OpenGL's timer queries and is refused there.
//
// With --compare, the working-size painting is compared with a painting written earlier by --out (the same
// photo, style and size): "compare_within_2 SHARE% (largest difference D)" gives the share of pixels whose
// channels all lie within 2/255 of it. Work that only makes the renderer faster keeps that at 99.9 % or more.
//
// With --paint-style, the style of that code (as the style menu lists it, e.g. O1) is applied before rendering;
// a code without a preset is refused. With --color, the colour preset of that name (as the colour list shows
// it, e.g. Sepia) is applied after the style, its photo colours taken from the photo's colour analysis; a
// name that is no colour is refused.
//
// With --color-sheet, the photo is painted (in the style, at the working size) once with every colour of the
// colour list, and the paintings are laid out with their names in a contact sheet written as a PNG; nothing
// else is measured.
//
// With --canvas, the canvas of that name (as the Canvas list shows it, e.g. "Fine Linen"; "Auto" for the
// style's own) is laid after the style; a name the list does not have is refused.
//
// With --passes, one more full-size render is made with every pass of the pass log timed, and a table is
// printed, one line per pass name, most expensive first: "pass WALL_MS GPU_MS COUNT NAME". A pass runs
// from its pass-log record to the next one, so work without a record of its own (a stage drawing through
// its own controller) counts to the pass before it, and the last pass runs to the end of the render (the
// read-back included). GPU_MS comes from OpenGL timer queries (GL_TIME_ELAPSED) around each pass; WALL_MS
// is the time between the pass's start and its end with the device drained (glFinish) at both, which on a
// software rasteriser also counts the driver's binning and state work. The sum of the passes and the
// render's whole time close the table; the difference is what comes before the first pass (the set-up of
// the render's size). This render is not one of the timed runs. With --full too, a second table times the
// passes of one more full-resolution render (its tiles' read-backs count to their last pass).
//
// With --once, the photo is painted once at the full working size and written as a PNG to --out, nothing
// else: the whole process is what a one-shot painting of a photo costs, for timing from outside. It prints
// where that time went: once_device_ms (the view and its device made), once_setup_ms (the photo handed to the
// view and the style laid on: programs, input texture), once_paint_ms (the painting, its working textures
// made and read back) and once_write_ms (the PNG encoded and written); read_ms comes first. The application
// is made and the photo read while the graphics display is opened on another thread (once_device_ms is what
// is left of the device after them) and the styles' presets are read (once_setup_ms is then what is left of the set-up); the
// process then takes the view, the device and the application down as the program does.
//
// With --new-photo-only, only the first render and a new photo's first preview are made (with --passes, the
// table of one more new photo's passes follows).
//
// With --full-only, only the first preview render and the full-resolution render are made, as when a photo is
// opened and exported at once: maxrss_mb is then the export's peak.
//
// With --full, the photo is also scaled to about PIXELS pixels (e.g. 12000000) and painted once at that
// size the way an export paints it: the enlarged photo as a memory-mapped image through the view's
// full-resolution draw, with the filter scale of the full width to the working width (in tiles where the
// device needs them); its time is printed as full_resolution_render_ms. With --full-out that painting is
// written as a PNG too. The renderer is asked first whether it would take that size; a size it refuses
// (more pixels than the picture cap, more memory than the machine has available) is reported as
// full_resolution_refused_ms with the reason, and nothing is made.
//
// N is the working size the photo is fitted into (default 2560, the default detail level), R the number
// of timed runs of each render (default 5). Runs headless (Qt's offscreen platform, EGL on Mesa).

#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/ColorAnalyzer.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageEncoder.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/MemoryMappedData.h"
#include "bench/BenchmarkApplication.h"
#include "bench/BenchmarkClock.h"
#include "bench/BenchmarkCommandLine.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "graphics/platform/CommonRenderer.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/values/Image.h"

namespace {

using namespace benchmark_clock;

// Times R renders of size; the last image is kept.
double Time(CameraGraphicsView& view, const tk::Size& size, int runs, tk::ImagePtr& last) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    last = view.drawCurrentImageToImageOfSize(size, false);
    const auto end = Clock::now();
    if (!last) return -1.0;
    times.push_back(Milliseconds(start, end));
  }
  return Median(times);
}

tk::Size Fit(const QSize& size, int side) {
  const double scale = double(side) / double(std::max(size.width(), size.height()));
  return tk::Size(std::max(1.0, std::floor(size.width() * scale + 0.5)),
                  std::max(1.0, std::floor(size.height() * scale + 0.5)));
}

void OnRenderQueue(const std::function<void()>& block) {
  QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(block);
}

// A render of the given kind into an image of size, as the view renders on screen (kind 0 fills the
// caches a kind 1 render starts from). False when nothing was rendered.
bool RenderKind(CameraGraphicsView& view, int kind, const tk::Size& size) {
  bool rendered = false;
  OnRenderQueue([&] {
    PigmoraGraphicsController* controller = view.graphicsController();
    controller->SetOutputMode(kind);
    rendered = !controller->RenderToImage(int(size.width), int(size.height)).Empty();
    controller->SetOutputMode(PigmoraGraphicsController::kOutputFull);
  });
  return rendered;
}

// Times every pass of the pass log while it is attached. Render queue only (the device current there),
// Release included.
class PassTimer {
public:
  struct sTotal {
    double wallMs = 0.0;
    double gpuMs = 0.0;
    int count = 0;
  };

  // Gives the queries back (render queue).
  void Release() {
    if (!m_queries.empty()) glDeleteQueries(GLsizei(m_queries.size()), m_queries.data());
    m_queries.clear();
    m_next = 0;
  }

  // A pass begins: the one running ends.
  void Begin(const std::string& name) {
    End();
    glFinish();
    if (m_next == m_queries.size()) {
      GLuint query = 0;
      glGenQueries(1, &query);
      m_queries.push_back(query);
    }
    m_open = {name, m_queries[m_next++], Clock::now()};
    m_running = true;
    glBeginQuery(GL_TIME_ELAPSED, m_open.query);
  }

  // The running pass ends.
  void End() {
    if (!m_running) return;
    glEndQuery(GL_TIME_ELAPSED);
    glFinish();
    m_passes.push_back({m_open.name, m_open.query, Milliseconds(m_open.start, Clock::now())});
    m_running = false;
  }

  // The totals by pass name (render queue, after End).
  std::map<std::string, sTotal> Totals() const {
    std::map<std::string, sTotal> totals;
    for (const sPass& pass : m_passes) {
      GLuint64 nanoseconds = 0;
      glGetQueryObjectui64v(pass.query, GL_QUERY_RESULT, &nanoseconds);
      sTotal& total = totals[pass.name];
      total.wallMs += pass.wallMs;
      total.gpuMs += double(nanoseconds) / 1.0e6;
      ++total.count;
    }
    return totals;
  }

private:
  struct sOpen {
    std::string name;
    GLuint query = 0;
    Clock::time_point start;
  };
  struct sPass {
    std::string name;
    GLuint query = 0;
    double wallMs = 0.0;
  };
  std::vector<GLuint> m_queries;
  std::size_t m_next = 0;
  sOpen m_open;
  bool m_running = false;
  std::vector<sPass> m_passes;
};

// One full-size render with its passes timed; prints the table. False when nothing was rendered.
// Times every pass of what draw renders (draw runs on the main thread and waits for the render queue) and
// prints the table headed by title.
bool PrintPassTable(CameraGraphicsView& view, const std::string& title, const std::function<bool()>& draw) {
  PassTimer timer;
  OnRenderQueue([&] {
    view.graphicsController()->SetPassObserver(
        [&timer](const PigmoraGraphicsController::sPassRecord& record) { timer.Begin(record.what); });
    glFinish();
  });
  const auto start = Clock::now();
  const bool rendered = draw();
  std::map<std::string, PassTimer::sTotal> totals;
  OnRenderQueue([&] {
    timer.End();
    view.graphicsController()->SetPassObserver({});
    totals = timer.Totals();
    timer.Release();
  });
  const double renderMs = Milliseconds(start, Clock::now());
  if (!rendered) return false;
  std::vector<std::pair<std::string, PassTimer::sTotal>> rows(totals.begin(), totals.end());
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.wallMs > b.second.wallMs; });
  PassTimer::sTotal sum;
  std::printf("passes of %s: wall_ms gpu_ms count name\n", title.c_str());
  for (const auto& [name, total] : rows) {
    std::printf("pass %9.1f %9.1f %5d %s\n", total.wallMs, total.gpuMs, total.count, name.c_str());
    sum.wallMs += total.wallMs;
    sum.gpuMs += total.gpuMs;
    sum.count += total.count;
  }
  std::printf("passes_total %9.1f %9.1f %5d (the render took %.1f ms with the passes timed)\n", sum.wallMs, sum.gpuMs,
              sum.count, renderMs);
  return true;
}

// One full render at size into an image, its passes timed.
bool PrintPassTable(CameraGraphicsView& view, const tk::Size& size) {
  char title[64];
  std::snprintf(title, sizeof title, "one full render (%dx%d)", int(size.width), int(size.height));
  return PrintPassTable(view, title, [&] {
    bool rendered = false;
    OnRenderQueue([&] {
      PigmoraGraphicsController* controller = view.graphicsController();
      controller->SetOutputMode(PigmoraGraphicsController::kOutputImage);
      rendered = !controller->RenderToImage(int(size.width), int(size.height)).Empty();
      controller->SetOutputMode(PigmoraGraphicsController::kOutputFull);
    });
    return rendered;
  });
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

// The photo painted with every colour of the list, at the working size, in a grid of named cells.
int WriteColorSheet(CameraGraphicsView& view, const tk::Size& working, const std::string& photo,
                    const std::string& style, const std::string& path) {
  std::vector<std::string> colors;
  for (const std::string& name : AdjustmentColorFactory::colorTypes())
    if (!name.empty() && name.front() != '~') colors.push_back(name);
  const int columns = 6;
  const int rows = int(colors.size() + columns - 1) / columns;
  const int cellWidth = int(working.width), cellHeight = int(working.height), label = 22;
  QImage sheet(columns * cellWidth, rows * (cellHeight + label) + label, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.setPen(Qt::black);
  painter.drawText(QRect(4, 0, sheet.width() - 8, label), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(photo.substr(photo.rfind('/') + 1) + ", style " +
                                          (style.empty() ? std::string("None") : style)));
  view.setCameraViewport(tk::Rect(0, 0, working.width, working.height), 1.0f);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    AdjustmentColorFactory::setColor(colors[i]);
    const tk::ImagePtr painting = view.drawCurrentImageToImageOfSize(working, false);
    if (!painting) {
      std::fprintf(stderr, "the colour %s could not be painted\n", colors[i].c_str());
      return 1;
    }
    const int x = int(i % columns) * cellWidth, y = label + int(i / columns) * (cellHeight + label);
    painter.drawImage(QPoint(x, y), painting->uprightPixels());
    painter.drawText(QRect(x + 4, y + cellHeight, cellWidth - 8, label), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(colors[i]));
  }
  painter.end();
  std::string error;
  const std::vector<std::uint8_t> png =
      ImageEncoder::encode(tk::Image::make(sheet.convertToFormat(QImage::Format_RGBA8888))->toCImage(),
                           ImageFileFormat::PNG, {}, &error);
  if (png.empty() || !ImageEncoder::writeBytesAtomically(path, png, &error)) {
    std::fprintf(stderr, "the contact sheet could not be written: %s\n", error.c_str());
    return 1;
  }
  std::printf("color_sheet %zu colours\noutput %s\n", colors.size(), path.c_str());
  return 0;
}

namespace {

constexpr const char* kUsage =
    "PHOTO [--size N >= 16] [--runs R >= 1] [--out FILE.png] [--full PIXELS] [--full-out FILE.png] [--full-only] "
    "[--once] [--new-photo-only] [--paint-style CODE] [--color NAME] [--canvas NAME] [--passes] [--compare FILE.png] "
    "[--color-sheet FILE.png] [--device 0|1]";

// What the command line asks for.
struct sOptions {
  std::string photo;
  std::string out = "painted.png";
  std::string fullOut;
  int side = 2560;
  int runs = 5;
  long long fullPixels = 0;
  std::string style;
  std::string canvas;
  std::string color;
  std::string colorSheet;
  bool passes = false;
  bool fullOnly = false;
  bool once = false;
  bool newPhotoOnly = false;
  std::string compare;
  int device = 0;  // IDevice::EDeviceType
};

// The options of the command line; false (with the usage printed) when they are not usable.
bool ParseOptions(int argc, char** argv, sOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) options.side = std::atoi(argv[++i]);
    else if (arg == "--runs" && i + 1 < argc) options.runs = std::atoi(argv[++i]);
    else if (arg == "--out" && i + 1 < argc) options.out = argv[++i];
    else if (arg == "--full" && i + 1 < argc) options.fullPixels = std::atoll(argv[++i]);
    else if (arg == "--full-out" && i + 1 < argc) options.fullOut = argv[++i];
    else if (arg == "--paint-style" && i + 1 < argc) options.style = argv[++i];
    else if (arg == "--canvas" && i + 1 < argc) options.canvas = argv[++i];
    else if (arg == "--color" && i + 1 < argc) options.color = argv[++i];
    else if (arg == "--color-sheet" && i + 1 < argc) options.colorSheet = argv[++i];
    else if (arg == "--passes") options.passes = true;
    else if (arg == "--full-only") options.fullOnly = true;
    else if (arg == "--once") options.once = true;
    else if (arg == "--new-photo-only") options.newPhotoOnly = true;
    else if (arg == "--compare" && i + 1 < argc) options.compare = argv[++i];
    else if (arg == "--device" && i + 1 < argc) {
      const std::string device = argv[++i];
      options.device = device == "0" ? 0 : device == "1" ? 1 : -1;
    } else if (options.photo.empty() && arg.rfind("-", 0) != 0) options.photo = arg;
    else {
      benchmark_command_line::UsageError(argv[0], kUsage);
      return false;
    }
  }
  if (options.device == 1 && options.passes) {
    std::fprintf(stderr, "--passes times passes with OpenGL timer queries: it cannot be used with --device 1\n");
    return false;
  }
  if (options.photo.empty() || options.side < 16 || options.runs < 1 || options.fullPixels < 0 || options.device < 0) {
    benchmark_command_line::UsageError(argv[0], kUsage);
    return false;
  }
  return true;
}

// The photo read through the application's picture readers (no allocation limit below the pixel cap),
// turned upright as the file's orientation says; the exit code on failure, else 0.
int ReadPhoto(const std::string& photo, QImage& image) {
  {
    const auto start = Clock::now();
    DecodedImage decoded = ImageDecoder::decodeFile(photo);
    if (!decoded.ok()) {
      std::fprintf(stderr, "cannot read the photo %s: %s\n", photo.c_str(), decoded.error.c_str());
      return 1;
    }
    // The decoded pixels become the picture's own, without a copy, as the application opens a photo.
    image = tk::Image::fromCImage(std::move(decoded.image))->uprightPixels();
    std::printf("read_ms %.1f (%dx%d)\n", Milliseconds(start, Clock::now()), image.width(), image.height());
  }
  if (image.isNull()) {
    std::fprintf(stderr, "no memory for the photo %s\n", photo.c_str());
    return 1;
  }
  return 0;
}

// The style, canvas and colour asked for, laid on the painting; the exit code when one is unknown, else 0.
int ApplyLook(const sOptions& options, const QImage& original) {
  const std::string& style = options.style;
  if (!style.empty()) {
    if (!AdjustmentStyleFactory::hasPreset(style)) {
      std::fprintf(stderr, "no style has the code %s\n", style.c_str());
      return 2;
    }
    AdjustmentStyleFactory::setStyle(style);
  }
  if (!options.canvas.empty()) {
    const std::vector<std::string>& canvases = AdjustmentCanvasFactory::canvasTypes();
    if (std::find(canvases.begin(), canvases.end(), options.canvas) == canvases.end()) {
      std::fprintf(stderr, "no canvas is named %s\n", options.canvas.c_str());
      return 2;
    }
    AdjustmentCanvasFactory::setCanvas(AdjustmentCanvasFactory::isAutoCanvas(options.canvas)
                                           ? AdjustmentCanvasFactory::canvasForStyle(style.empty() ? "None" : style)
                                           : options.canvas);
  }
  if (!options.color.empty() || !options.colorSheet.empty()) {
    if (!options.color.empty() && !AdjustmentColorFactory::hasColor(options.color)) {
      std::fprintf(stderr, "no colour is named %s\n", options.color.c_str());
      return 2;
    }
    // The photo's colours as the editing screen analyses them: the unedited photo, filling 512 x 512.
    AppAppearance::setOriginalImageColorAnalysis(ColorAnalyzer::analyze(
        original.scaled(512, 512, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
    if (!options.color.empty()) AdjustmentColorFactory::setColor(options.color);
  }
  return 0;
}

// The view's viewport is the size it renders at on screen: renders of that size keep their textures.
void SetViewport(CameraGraphicsView& view, const tk::Size& size) {
  view.setCameraViewport(tk::Rect(0, 0, size.width, size.height), 1.0f);
}

// --once: the photo painted once at the working size and written to out.
int PaintOnce(CameraGraphicsView& view, const tk::Size& working, const std::string& out) {
  SetViewport(view, working);
  const auto start = Clock::now();
  const tk::ImagePtr painting = view.drawCurrentImageToImageOfSize(working, false);
  const auto painted = Clock::now();
  const double paintMs = Milliseconds(start, painted);
  std::string error;
  const std::vector<std::uint8_t> png =
      painting ? ImageEncoder::encode(painting->toCImage(), ImageFileFormat::PNG, {}, &error) : std::vector<std::uint8_t>{};
  if (png.empty() || !ImageEncoder::writeBytesAtomically(out, png, &error)) {
    std::fprintf(stderr, "the painting could not be made or written: %s\n", error.c_str());
    return 1;
  }
  std::printf("once_paint_ms %.1f (%dx%d)\nonce_write_ms %.1f (%zu bytes)\noutput %s\n", paintMs, int(working.width),
              int(working.height), Milliseconds(painted, Clock::now()), png.size(), out.c_str());
  return 0;
}

// The first render of the process and the timed preview renders after it (none with --full-only).
int TimePreviewRenders(CameraGraphicsView& view, const tk::Size& preview, const sOptions& options) {
  SetViewport(view, preview);
  // One untimed render first: programs and textures are made on first use. It is the first render of the
  // process, reported as first_render_ms.
  std::vector<double> times;
  double firstMs = 0.0;
  for (int i = 0; i <= (options.fullOnly ? 0 : options.runs); ++i) {
    const auto start = Clock::now();
    if (!RenderKind(view, PigmoraGraphicsController::kOutputFull, preview)) {
      std::fprintf(stderr, "the painting could not be rendered\n");
      return 1;
    }
    if (i > 0) times.push_back(Milliseconds(start, Clock::now()));
    else firstMs = Milliseconds(start, Clock::now());
  }
  std::printf("first_render_ms %.1f (%dx%d)\n", firstMs, int(preview.width), int(preview.height));
  if (!times.empty())
    std::printf("preview_render_ms %.1f (%dx%d)\n", Median(times), int(preview.width), int(preview.height));
  return 0;
}

// A slider move: one adjustment changes, and the painting cached by the last on-screen render is finished
// again.
int TimeSliderChange(CameraGraphicsView& view, const tk::Size& preview, int runs) {
  const char* adjustment = "Global Saturation";
  const float initial = view.getAdjustment(adjustment);
  const float other = initial <= 0.9f ? initial + 0.1f : initial - 0.1f;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    view.setAdjustment(adjustment, i % 2 == 0 ? other : initial, true);
    if (!RenderKind(view, PigmoraGraphicsController::kOutputCachedPainting, preview)) {
      std::fprintf(stderr, "the cached painting could not be rendered\n");
      return 1;
    }
    times.push_back(Milliseconds(start, Clock::now()));
  }
  view.setAdjustment(adjustment, initial, true);
  std::printf("slider_change_ms %.1f (%dx%d, %s)\n", Median(times), int(preview.width),
              int(preview.height), adjustment);
  return 0;
}

// The timed renders at the working size (and with --passes the table of their passes); the last painting
// in result.
int TimeFullRender(CameraGraphicsView& view, const tk::Size& working, const sOptions& options, tk::ImagePtr& result) {
  SetViewport(view, working);
  view.drawCurrentImageToImageOfSize(working, false);
  const double fullMs = Time(view, working, options.runs, result);
  if (fullMs < 0.0 || !result) {
    std::fprintf(stderr, "the painting could not be rendered\n");
    return 1;
  }
  std::printf("full_render_ms %.1f (%dx%d)\n", fullMs, int(working.width), int(working.height));
  if (options.passes && !PrintPassTable(view, working)) {
    std::fprintf(stderr, "the painting could not be rendered with its passes timed\n");
    return 1;
  }
  return 0;
}

// --compare: the share of pixels within 2/255 of the painting written earlier.
int CompareWithEarlier(const QV::Foundation::CImage& pixels, const std::string& compare) {
  const DecodedImage before = ImageDecoder::decodeFile(compare);
  if (!before.ok() || before.image.Width() != pixels.Width() || before.image.Height() != pixels.Height() ||
      before.image.Format() != pixels.Format()) {
    std::fprintf(stderr, "cannot compare with %s: %s\n", compare.c_str(),
                 before.ok() ? "another size or format" : before.error.c_str());
    return 1;
  }
  std::size_t within = 0;
  int largest = 0;
  for (std::uint32_t y = 0; y < pixels.Height(); ++y)
    for (std::uint32_t x = 0; x < pixels.Width(); ++x) {
      int difference = 0;
      for (int c = 0; c < 4; ++c)
        difference = std::max(difference, std::abs(int(pixels.Pixel(x, y)[c]) - int(before.image.Pixel(x, y)[c])));
      largest = std::max(largest, difference);
      if (difference <= 2) ++within;
    }
  std::printf("compare_within_2 %.3f%% (largest difference %d)\n",
              100.0 * double(within) / (double(pixels.Width()) * double(pixels.Height())), largest);
  return 0;
}

// The painting through the application's writers (the PNG is the one written to --out), then compared
// with an earlier one when asked.
int TimeWriters(const tk::ImagePtr& result, const sOptions& options) {
  const QV::Foundation::CImage pixels = result->toCImage();
  std::string error;
  auto start = Clock::now();
  // Without a profile, so that --compare reads back exactly the bytes written.
  ImageEncoder::Options untagged;
  untagged.embedColorProfile = false;
  const std::vector<std::uint8_t> png = ImageEncoder::encode(pixels, ImageFileFormat::PNG, untagged, &error);
  const double pngMs = Milliseconds(start, Clock::now());
  start = Clock::now();
  const std::vector<std::uint8_t> jpeg = ImageEncoder::encode(pixels, ImageFileFormat::JPEG, {}, &error);
  const double jpegMs = Milliseconds(start, Clock::now());
  if (png.empty() || jpeg.empty()) {
    std::fprintf(stderr, "the painting could not be encoded: %s\n", error.c_str());
    return 1;
  }
  std::printf("png_write_ms %.1f (%zu bytes)\n", pngMs, png.size());
  std::printf("jpeg_write_ms %.1f (%zu bytes, quality 90)\n", jpegMs, jpeg.size());
  if (!ImageEncoder::writeBytesAtomically(options.out, png, &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", options.out.c_str(), error.c_str());
    return 1;
  }
  std::printf("output %s\n", options.out.c_str());
  return options.compare.empty() ? 0 : CompareWithEarlier(pixels, options.compare);
}

// A new photo: the same one turned a quarter, so the size-bound textures are all made again.
// With passes, one more new photo (the photo turned the other way, two pixels narrower and lower, so that its
// sizes are new again) is handed over and rendered with every pass timed; what comes before the first pass
// (the hand-over, textures and programs made for the new sizes) is the difference to the render's time.
int TimeNewPhoto(CameraGraphicsView& view, const QImage& image, bool passes) {
  const QImage turned = image.transformed(QTransform().rotate(90.0));
  const tk::Size turnedPreview = Fit(turned.size(), 1280);
  SetViewport(view, turnedPreview);
  const auto start = Clock::now();
  view.setImageWithImage(tk::Image::make(turned));
  const auto set = Clock::now();
  if (!RenderKind(view, PigmoraGraphicsController::kOutputFull, turnedPreview)) {
    std::fprintf(stderr, "the new photo could not be rendered\n");
    return 1;
  }
  std::printf("first_preview_ms %.1f (%dx%d, of which %.1f ms handing the %dx%d photo to the view)\n",
              Milliseconds(start, Clock::now()), int(turnedPreview.width), int(turnedPreview.height),
              Milliseconds(start, set), turned.width(), turned.height());
  if (!passes) return 0;
  const QImage other = image.copy(0, 0, image.width() - 2, image.height() - 2).transformed(QTransform().rotate(-90.0));
  const tk::Size otherPreview = Fit(other.size(), 1280);
  SetViewport(view, otherPreview);
  const bool rendered = PrintPassTable(view, "a new photo's first preview (the hand-over included)", [&] {
    view.setImageWithImage(tk::Image::make(other));
    return RenderKind(view, PigmoraGraphicsController::kOutputFull, otherPreview);
  });
  if (!rendered) {
    std::fprintf(stderr, "the new photo could not be rendered with its passes timed\n");
    return 1;
  }
  return 0;
}

// --full: the photo enlarged to about the pixels asked for and painted the way an export paints it (after
// asking the renderer whether it takes that size).
int TimeFullResolution(CameraGraphicsView& view, const QImage& original, const tk::Size& working,
                       const sOptions& options) {
  const double scale =
      std::sqrt(double(options.fullPixels) / (double(original.width()) * double(original.height())));
  auto pixels = [](double value) { return int(std::clamp(std::llround(value), 1LL, 2147483647LL)); };
  const int fullWidth = pixels(original.width() * scale);
  const int fullHeight = pixels(original.height() * scale);
  // The renderer is asked first, as an export asks it, so that a size it refuses costs no enlarged photo.
  auto start = Clock::now();
  std::string refusal;
  OnRenderQueue([&] {
    refusal = view.graphicsController()->HighResolutionRefusal(fullWidth, fullHeight, fullWidth, fullHeight, 0, 0,
                                                              fullWidth, fullHeight);
  });
  if (!refusal.empty()) {
    std::printf("full_resolution_refused_ms %.1f (%dx%d: %s)\n", Milliseconds(start, Clock::now()), fullWidth,
                fullHeight, refusal.c_str());
    return 0;
  }
  // Only the memory-mapped copy stays, as an export holds only that: the enlarged photo goes once copied.
  const auto mapped = [&]() -> std::shared_ptr<MemoryMappedImage> {
    const QImage large = original.scaled(fullWidth, fullHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGBA8888);
    return large.isNull() ? nullptr : MemoryMappedImage::memoryMappedImageWithImage(*tk::Image::make(large));
  }();
  if (!mapped) {
    std::fprintf(stderr, "the full-resolution photo could not be made\n");
    return 1;
  }
  // The filter scale export asks for: the full width over the working width, never below 1.
  const double filterScale = std::max(1.0, double(fullWidth) / working.width);
  start = Clock::now();
  const tk::ImagePtr full = view.drawMemoryMappedImageToImage(mapped, filterScale);
  const auto end = Clock::now();
  if (options.passes) {
    char title[96];
    std::snprintf(title, sizeof title, "one full-resolution render (%dx%d)", fullWidth, fullHeight);
    if (!PrintPassTable(view, title, [&] { return view.drawMemoryMappedImageToImage(mapped, filterScale) != nullptr; })) {
      std::fprintf(stderr, "the full-resolution image could not be rendered with its passes timed\n");
      return 1;
    }
  }
  if (!full || full->isEmpty()) {
    std::fprintf(stderr, "the full-resolution image could not be rendered\n");
    return 1;
  }
  std::printf("full_resolution_render_ms %.1f (%dx%d, filter scale %.2f)\n", Milliseconds(start, end), fullWidth,
              fullHeight, filterScale);
  if (!options.fullOut.empty()) {
    if (!full->pixels().save(QString::fromStdString(options.fullOut), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", options.fullOut.c_str());
      return 1;
    }
    std::printf("full_resolution_output %s\n", options.fullOut.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (benchmark_command_line::AsksForHelp(argc, argv)) {
    benchmark_command_line::PrintUsage(stdout, argv[0], kUsage);
    return 0;
  }
  sOptions options;
  if (!ParseOptions(argc, argv, options)) return benchmark_command_line::kUsageExit;
  if (!benchmark_command_line::CheckReadableFile(options.photo, "photo")) return 1;
  benchmark_application::PrepareProcess();
  // While the application is made and the photo read, the display is opened (its driver loaded) and the
  // styles' presets are read on threads of their own: the device made below and the style laid on take them
  // as they are ready, waiting for them if need be. The display needs nothing of the application.
  std::jthread display;
  if (options.device == 0) display = std::jthread([] { QV::Graphics::CEGLHeadlessContext::PrepareDisplay(); });
  QApplication application(argc, argv);
  benchmark_application::InstallResources();

  std::jthread presets;
  if (!options.style.empty()) presets = std::jthread([&options] { AdjustmentStyleFactory::hasPreset(options.style); });
  QImage image;
  if (const int code = ReadPhoto(options.photo, image)) return code;
  const QImage original = image;
  const tk::Size working = Fit(image.size(), options.side);
  image = image.scaled(int(working.width), int(working.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_RGBA8888);

  if (options.device == 1) {
    QV::Graphics::RegisterMetalDevice();
    QV::Graphics::CommonRenderer::renderDeviceType(QV::Graphics::IDevice::EDeviceType::Metal);
  }
  auto start = Clock::now();
  auto view = CameraGraphicsView::make(tk::Rect(0, 0, working.width, working.height));
  if (view->graphicsController() == nullptr) {
    std::fprintf(stderr, "no graphics device\n");
    return 1;
  }
  if (options.once) std::printf("once_device_ms %.1f\n", Milliseconds(start, Clock::now()));
  OnRenderQueue([&] {
    const QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
    std::printf("device %d (%s)\n", options.device, device ? device->Renderer().c_str() : "none");
  });
  start = Clock::now();
  view->setImageWithImage(tk::Image::make(image));
  if (const int code = ApplyLook(options, original)) return code;
  if (!options.colorSheet.empty()) return WriteColorSheet(*view, working, options.photo, options.style, options.colorSheet);
  if (options.once) {
    std::printf("once_setup_ms %.1f\n", Milliseconds(start, Clock::now()));
    return PaintOnce(*view, working, options.out);
  }

  const tk::Size preview = Fit(QSize(int(working.width), int(working.height)), 1280);
  if (const int code = TimePreviewRenders(*view, preview, options)) return code;
  if (options.newPhotoOnly) return TimeNewPhoto(*view, image, options.passes);
  if (!options.fullOnly) {
    tk::ImagePtr result;
    if (const int code = TimeSliderChange(*view, preview, options.runs)) return code;
    if (const int code = TimeFullRender(*view, working, options, result)) return code;
    if (const int code = TimeWriters(result, options)) return code;
    if (const int code = TimeNewPhoto(*view, image, options.passes)) return code;
  }
  if (options.fullPixels > 0) {
    if (const int code = TimeFullResolution(*view, original, working, options)) return code;
  }
  std::printf("maxrss_mb %.0f\n", PeakResidentMegabytes());
  return 0;
}
