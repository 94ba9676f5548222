// Measures the window itself: starts the program's window as the program starts it (its delegate, window,
// File commands and application controller), on Qt's offscreen platform with EGL on Mesa's software
// rasteriser, opens a photo as File > Open Photo does, clicks other styles in the style list, drags an
// adjustment slider with the mouse, and exports; each is timed to the painting on screen: the painting
// view says when the window shows a painting (kGraphicsViewDidShowPaintingNotification) and whether it
// is the final one, the answer to the last render asked for. One line per figure:
//
//   open_first_ms, open_final_ms    from the photo chosen to the first painting on screen, and to the final
//                                   one (the program's first painting: programs read from the cache);
//   style_first_ms, style_final_ms  from a click on another style (median of R clicks, each a style of
//                                   another family; every click's figures follow in brackets);
//   slider_first_ms                 from the first change of a slider's value in a drag (Saturation, dragged
//                                   across half its track in kSliderSteps moves, one every kSliderStepMs) to
//                                   the first painting shown after it (median of R drags); the time from the
//                                   first move of the mouse to that first change (the slider's own threshold
//                                   before it follows a drag) follows as slider_grab_ms;
//   slider_final_ms                 from the release of the slider to the final painting;
//   export_ms                       from Export as JPEG to the file written, at the photo's size;
//   export_again_ms                 the same export once more, nothing changed in between (the full-size
//                                   painting of the first is used again: only the file is written);
//   reopen_first_ms, reopen_final_ms   the same photo opened again (programs and textures warm);
//   open_stall_ms, style_stall_ms, slider_stall_ms, reopen_stall_ms   the longest time the main thread
//                                   went without turning its event loop (the window not answering) while
//                                   the figure was taken (median, and each one in brackets);
//   drag_ms                         the painting dragged with the mouse (kDragSteps moves, one every
//                                   kDragStepMs, out and back): how long the hand's moves took in all, each
//                                   waiting for the window to take the one before (median of R drags);
//   drag_gap_ms                     the painting dragged with the mouse (kDragSteps moves, one every
//                                   kDragStepMs, out and back): the longest time between two frames the
//                                   editing column drew while the hand moved (median of R drags; each drag's
//                                   longest in brackets); drag_frame_ms the median time between frames over
//                                   all drags, drag_frames how many were drawn per drag, drag_stall_ms the
//                                   longest stall of the main thread while the hand moved, drag_release_ms
//                                   how long the release of the button kept the main thread, drag_paint_ms the
//                                   median time the column took to draw a frame during the drags (the
//                                   slowest in brackets); drag_other_columns_ms the time the window's other
//                                   columns (side bars, style list) spent drawing during each drag, and how
//                                   many frames they drew;
//   layer_render_ms                 the time the editing column takes to draw itself once with nothing
//                                   changed (the toolkit's layer renderer and the copy to the screen; median
//                                   of kRenderRepeats forced repaints, the slowest in brackets);
//   paintings                       with each figure: how many paintings the window showed for it;
//   load                            with each figure: the one-minute load average when it began.
//
//   DabworkWindowBenchmark PHOTO... [--megapixels M] [--runs R] [--screen WIDTHxHEIGHT] [--only LIST] [--photos N]
//
// A photo that cannot be read is refused before the window starts, one that cannot be opened as a picture
// once the window says so; a painting or an export that does not come is given up after a while
// (BenchmarkCommandLine.h), each with a line on standard error and an exit code other than 0.
//
// With --only, only the listed measurements are made (a comma-separated list of style, slider, drag, export,
// reopen and memory; the photo is always opened first).
//
// memory (not made unless listed) opens N photos in turn (--photos, default 50), as File > Open Photo does,
// each after the final painting of the one before, and follows the process's memory (VmRSS and VmHWM of
// /proc/self/status): one line per photo (memory_photo: resident, peak, what the C library has handed out
// and the free blocks it keeps in its heaps, and the graphics device's live and pooled textures), then memory_after_three_mb (resident after the first three), memory_final_mb (resident
// after the last), memory_peak_mb (the highest resident size of the run) and memory_within_20_percent (yes
// when the final is at most 20 % above the figure after three). The photos opened are copies of every PHOTO
// named at several sizes (longest side 2000 to 4000 pixels), written at start into the run's temporary
// folder, each opened under a name of its own, so that whatever is kept by picture or by file sees a new
// one every time.
// With --megapixels the photo is first enlarged to about M million pixels and written as a JPEG in a
// temporary folder, which is the file opened (a camera's photo: the read and the working-size reduction
// count). The screen is WIDTH x HEIGHT (default 1600x1000); the window takes the size the program gives
// it there at its first start. The settings, documents and caches are fresh ones in a temporary folder
// (so the first start, the default styles and no favourites), except the compiled programs, which are the
// user's as the program and the graphics driver keep them. Side-bar thumbnails are painted as in the program; they are not waited
// for. Nothing is kept at the end.

#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/SliderView.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageEncoder.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/MacAdjustmentCollectionViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowFileCommands.h"
#include "bench/BenchmarkClock.h"
#include "bench/BenchmarkCommandLine.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CProgramCache.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "graphics/platform/ReleasedTextureMemory.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/WindowHost.h"

namespace {

using namespace benchmark_clock;
using benchmark_command_line::WaitFor;

constexpr const char* kUsage =
    "PHOTO... [--megapixels M] [--runs R >= 1] [--screen WIDTHxHEIGHT] [--only LIST] [--photos N >= 4]";
constexpr int kSliderSteps = 24;
constexpr int kSliderStepMs = 20;
constexpr int kDragSteps = 60;
constexpr int kDragStepMs = 16;
constexpr int kRenderRepeats = 20;

double LoadAverage() {
  double load = -1.0;
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = -1.0;
    std::fclose(file);
  }
  return load;
}

// The longest gap between two turns of the main thread's event loop since the last restart, seen by a timer
// that asks to fire every few milliseconds.
class StallWatch;
StallWatch* gStalls = nullptr;
double LongestStall();

// The paintings the window shows, as the painting view reports them.
class PaintingLog {
public:
  struct sShown {
    Clock::time_point at;
    bool final = false;
    // The longest stall of the main thread until then (StallWatch).
    double stall = 0.0;
  };

  explicit PaintingLog(MainWindow& window) : m_window(window) {
    m_token = tk::NotificationCenter::defaultCenter().addObserver(
        CameraGraphicsView::kGraphicsViewDidShowPaintingNotification, nullptr, [this](const tk::Notification& note) {
          bool final = false;
          if (const auto found = note.userInfo.find(CameraGraphicsView::kPaintingFinalKey); found != note.userInfo.end())
            if (const bool* flag = std::any_cast<bool>(&found->second)) final = *flag;
          // The window draws the painting now, so that the time is that of the pixels on screen.
          if (tk::WindowHost* host = m_window.editingHost()) host->repaint();
          m_view = static_cast<const CameraGraphicsView*>(note.object);
          m_shown.push_back({Clock::now(), final, LongestStall()});
        });
  }
  ~PaintingLog() { tk::NotificationCenter::defaultCenter().removeObserver(m_token); }

  std::size_t count() const { return m_shown.size(); }
  // The painting view that showed the last painting; null before the first.
  const CameraGraphicsView* view() const { return m_view; }
  const sShown& at(std::size_t index) const { return m_shown[index]; }

  // Waits for the final painting shown after the first `from` ones and answers its index (the program
  // ends, naming what it waited for, when none comes: WaitFor). A painting that follows a final one (a
  // render asked for later by what the final one set off) is waited for as well: the render queue and the
  // main queue are run through until no painting follows.
  std::size_t waitForFinal(std::size_t from, const std::string& what) {
    std::size_t final = std::string::npos;
    for (;;) {
      WaitFor(final == std::string::npos ? "the final painting of " + what
                                         : "a final painting after the one that followed the final painting of " + what,
              [&] {
                for (std::size_t i = m_shown.size(); i > from; --i)
                  if (m_shown[i - 1].final && (final == std::string::npos || i - 1 > final)) return true;
                return false;
              },
              tk::MainQueue::spinUntil);
      for (std::size_t i = m_shown.size(); i > from; --i)
        if (m_shown[i - 1].final) {
          final = i - 1;
          break;
        }
      // Whatever the final painting set off: a turn of the render queue, then of the main queue, twice.
      const std::size_t before = m_shown.size();
      for (int turn = 0; turn < 2; ++turn) {
        QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([] {});
        tk::MainQueue::spinUntil([] { return true; });
        QApplication::processEvents();
        tk::MainQueue::drain();
      }
      if (m_shown.size() == before) return final;
    }
  }

  // The first painting shown after the first `from` ones, waited for (WaitFor).
  std::size_t waitForAny(std::size_t from, const std::string& what) {
    WaitFor("the first painting of " + what, [&] { return m_shown.size() > from; }, tk::MainQueue::spinUntil);
    return from;
  }

  // The longest stall of the main thread until the first final painting after the first `from` ones (the
  // waits of this program after it are not the window's).
  double stallUntilFinal(std::size_t from) const {
    for (std::size_t i = from; i < m_shown.size(); ++i)
      if (m_shown[i].final) return m_shown[i].stall;
    return LongestStall();
  }

private:
  MainWindow& m_window;
  const CameraGraphicsView* m_view = nullptr;
  tk::NotificationCenter::Token m_token = 0;
  std::vector<sShown> m_shown;
};

// The longest gap between two turns of the main thread's event loop since the last restart, seen by a timer
// that asks to fire every few milliseconds.
class StallWatch {
public:
  StallWatch() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      m_longest = std::max(m_longest, Milliseconds(m_last, now));
      m_last = now;
    });
    m_timer.start();
  }
  void restart() {
    m_last = Clock::now();
    m_longest = 0.0;
  }
  // The longest gap so far, the gap still open included.
  double longest() const { return std::max(m_longest, Milliseconds(m_last, Clock::now())); }

private:
  static constexpr int kTickMs = 5;
  QTimer m_timer;
  Clock::time_point m_last = Clock::now();
  double m_longest = 0.0;
};

double LongestStall() { return gStalls != nullptr ? gStalls->longest() : 0.0; }

struct sFigure {
  std::vector<double> first;
  std::vector<double> final;
  std::vector<std::size_t> paintings;
  std::vector<double> loads;
  std::vector<double> stalls;
};

std::string List(const std::vector<double>& values) {
  std::string text;
  char item[32];
  for (double value : values) {
    std::snprintf(item, sizeof item, "%s%.0f", text.empty() ? "" : " ", value);
    text += item;
  }
  return text;
}

std::string ListCounts(const std::vector<std::size_t>& values) {
  std::string text;
  for (std::size_t value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
  return text;
}

void Print(const char* name, const sFigure& figure) {
  if (!figure.first.empty())
    std::printf("%s_first_ms %.1f [%s]\n", name, Median(figure.first, -1.0), List(figure.first).c_str());
  std::printf("%s_final_ms %.1f [%s] paintings [%s] load [%s]\n", name, Median(figure.final, -1.0),
              List(figure.final).c_str(), ListCounts(figure.paintings).c_str(), [&] {
                std::string loads;
                char item[32];
                for (double load : figure.loads) {
                  std::snprintf(item, sizeof item, "%s%.1f", loads.empty() ? "" : " ", load);
                  loads += item;
                }
                return loads;
              }().c_str());
  if (!figure.stalls.empty())
    std::printf("%s_stall_ms %.1f [%s]\n", name, Median(figure.stalls, -1.0), List(figure.stalls).c_str());
  std::fflush(stdout);
}

// A mouse press and release (or a drag in real time) on the host at its own coordinates.
void MouseDrag(QWidget* host, const tk::Point& from, const tk::Point& to, int steps, int stepMs,
               const std::function<void()>& afterFirstMove = {}, const std::function<void()>& beforeRelease = {}) {
  const QPointF start(from.x, from.y);
  QMouseEvent press(QEvent::MouseButtonPress, start, host->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(host, &press);
  QPointF at = start;
  for (int step = 1; step <= steps; ++step) {
    const auto due = Clock::now() + std::chrono::milliseconds(stepMs);
    at = QPointF(from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
    QMouseEvent move(QEvent::MouseMove, at, host->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &move);
    if (step == 1 && afterFirstMove) afterFirstMove();
    // The window goes on working between the moves, as between a hand's.
    tk::MainQueue::spinUntil([&] { return Clock::now() >= due; });
  }
  if (beforeRelease) beforeRelease();
  QMouseEvent release(QEvent::MouseButtonRelease, at, host->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(host, &release);
}

tk::Point CentreInWindow(const tk::View& view) {
  const tk::Rect frame = view.convertRect(view.bounds(), nullptr);
  return tk::Point(frame.midX(), frame.midY());
}

// The position of the first style of the family after the one of position (past the next heading),
// wrapping round to the first family.
std::size_t StyleOfNextFamily(const MacSelectionCollectionViewController& list, std::size_t position) {
  const auto& objects = list.objects();
  for (int pass = 0; pass < 2; ++pass) {
    bool pastHeading = false;
    for (std::size_t i = pass == 0 ? position + 1 : 0; i < objects.size(); ++i) {
      if (objects[i]->separator()) pastHeading = true;
      else if (pastHeading && i != position && i > list.favoritesIndex() + list.favoritesCount()) return i;
    }
  }
  return position;
}

// Writes the photo enlarged to about megapixels million pixels into folder; the path, or empty.
std::string EnlargedPhoto(const std::string& photo, double megapixels, const QString& folder) {
  const DecodedImage decoded = ImageDecoder::decodeFile(photo);
  if (!decoded.ok()) {
    std::fprintf(stderr, "cannot read the photo %s: %s\n", photo.c_str(), decoded.error.c_str());
    return {};
  }
  const QImage image = tk::Image::fromCImage(decoded.image)->uprightPixels();
  const double scale = std::sqrt(megapixels * 1.0e6 / (double(image.width()) * image.height()));
  const QImage large = image.scaled(int(std::lround(image.width() * scale)), int(std::lround(image.height() * scale)),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGBA8888);
  const QV::Foundation::CImage pixels = tk::Image::make(large)->toCImage();
  std::string error;
  const std::vector<std::uint8_t> jpeg = ImageEncoder::encode(pixels, ImageFileFormat::JPEG, {}, &error);
  const std::string path = (folder + "/photo.jpg").toStdString();
  if (jpeg.empty() || !ImageEncoder::writeBytesAtomically(path, jpeg, &error)) {
    std::fprintf(stderr, "cannot write the enlarged photo: %s\n", error.c_str());
    return {};
  }
  std::printf("photo %s (%dx%d)\n", path.c_str(), large.width(), large.height());
  return path;
}

// What the command line asks for.
struct sOptions {
  std::string photo;
  // Every photo named, the first one (photo) included.
  std::vector<std::string> photos;
  // How many photos the memory measurement opens.
  int openCount = 50;
  double megapixels = 0.0;
  int runs = 3;
  int screenWidth = 1600, screenHeight = 1000;
  std::string only = "style,slider,drag,export,reopen";

  // Whether the measurement of that name is asked for.
  bool wanted(const char* name) const {
    return ("," + only + ",").find("," + std::string(name) + ",") != std::string::npos;
  }
};

// The options of the command line; false (with the usage printed) when they are not usable.
bool ParseOptions(int argc, char** argv, sOptions& options) {
  const auto refuse = [argv] {
    benchmark_command_line::UsageError(argv[0], kUsage);
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--megapixels" && i + 1 < argc) options.megapixels = std::atof(argv[++i]);
    else if (arg == "--runs" && i + 1 < argc) options.runs = std::atoi(argv[++i]);
    else if (arg == "--screen" && i + 1 < argc)
      std::sscanf(argv[++i], "%dx%d", &options.screenWidth, &options.screenHeight);
    else if (arg == "--only" && i + 1 < argc) options.only = argv[++i];
    else if (arg == "--photos" && i + 1 < argc) options.openCount = std::atoi(argv[++i]);
    else if (arg.rfind("-", 0) != 0) options.photos.push_back(arg);
    else return refuse();
  }
  if (!options.photos.empty()) options.photo = options.photos.front();
  if (options.photo.empty() || options.runs < 1 || options.openCount < 4 || options.megapixels < 0.0 || options.screenWidth < 640 ||
      options.screenHeight < 480)
    return refuse();
  return true;
}

// The settings, documents and caches of this run in the fresh folder root (the XDG folders pointed at
// it), and the offscreen platform with a screen of the asked size.
void PrepareFolders(const QString& root, const sOptions& options) {
  for (const char* folder : {"config", "data", "cache", "Documents", "runtime"}) QDir(root).mkpath(folder);
  QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_CONFIG_HOME", qPrintable(root + "/config"), 1);
  setenv("XDG_DATA_HOME", qPrintable(root + "/data"), 1);
  setenv("XDG_CACHE_HOME", qPrintable(root + "/cache"), 1);
  setenv("XDG_RUNTIME_DIR", qPrintable(root + "/runtime"), 1);
  {
    QFile dirs(root + "/config/user-dirs.dirs");
    if (dirs.open(QIODevice::WriteOnly))
      dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1/Documents\"\n").arg(root).toUtf8());
  }
  // The offscreen platform with a screen of the asked size.
  const QString screens = root + "/screens.json";
  {
    QFile file(screens);
    if (file.open(QIODevice::WriteOnly))
      file.write(QStringLiteral("{\"screens\":[{\"name\":\"bench\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                     .arg(options.screenWidth)
                     .arg(options.screenHeight)
                     .toUtf8());
  }
  setenv("QT_QPA_PLATFORM", qPrintable("offscreen:configfile=" + screens), 1);
}

// The photo opened as File > Open Photo opens it, timed to its first and final paintings; false (after a
// line saying why) when it could not be opened or was never painted.
bool OpenAndWait(PigmoraAppDelegate& delegate, PaintingLog& log, const std::string& opened, sFigure& figure) {
  const std::size_t from = log.count();
  // How the opening ended: the picture handed to the window, or the window's error shown.
  std::optional<bool> openedOk;
  delegate.setOpenFinishedHandler([&openedOk](const QString&, bool ok) { openedOk = ok; });
  figure.loads.push_back(LoadAverage());
  const auto start = Clock::now();
  gStalls->restart();
  delegate.openFile(QString::fromStdString(opened));
  WaitFor("the window to open the photo " + opened, [&] { return openedOk.has_value(); }, tk::MainQueue::spinUntil);
  delegate.setOpenFinishedHandler({});
  if (!*openedOk) {
    std::fprintf(stderr, "the window could not open the photo %s\n", opened.c_str());
    return false;
  }
  const std::size_t first = log.waitForAny(from, "the photo");
  const std::size_t final = log.waitForFinal(from, "the photo");
  figure.stalls.push_back(log.stallUntilFinal(from));
  figure.first.push_back(Milliseconds(start, log.at(first).at));
  figure.final.push_back(Milliseconds(start, log.at(final).at));
  figure.paintings.push_back(log.count() - from);
  return true;
}

bool TimeOpen(PigmoraAppDelegate& delegate, PaintingLog& log, const std::string& opened, const char* name) {
  sFigure figure;
  if (!OpenAndWait(delegate, log, opened, figure)) return false;
  Print(name, figure);
  return true;
}

// The resident size and its peak so far, in MiB, from /proc/self/status; and what the C library has handed
// out and not had back (heap blocks in use and its own mappings), which tells live blocks from free ones
// kept in its heaps.
struct sMemory {
  double resident = -1.0;
  double peak = -1.0;
  double allocated = -1.0;
  // Free blocks the C library keeps in its heaps.
  double heapFree = -1.0;
};

sMemory ProcessMemory() {
  sMemory memory;
  if (FILE* file = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
      if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) memory.resident = kib / 1024.0;
      else if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) memory.peak = kib / 1024.0;
    }
    std::fclose(file);
  }
  const struct mallinfo2 heap = mallinfo2();
  memory.allocated = double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
  memory.heapFree = double(heap.fordblks) / (1024.0 * 1024.0);
  return memory;
}

// The textures the painting view's device holds now (pooled ones included), and the MiB its pool keeps;
// zeros when the device is not the OpenGL one.
struct sTextures {
  std::size_t live = 0;
  double pooled = 0.0;
};

sTextures DeviceTextures(const CameraGraphicsView* view) {
  sTextures textures;
  if (view == nullptr) return textures;
  QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
    if (auto* device = dynamic_cast<QV::Graphics::CDevice*>(view->device())) {
      textures.live = device->TextureFactory().Statistics().Count();
      textures.pooled = double(device->TextureFactory().PooledBytes()) / (1024.0 * 1024.0);
    }
  });
  return textures;
}

// Copies of every photo at several sizes (longest side), written into folder; empty after a line on
// standard error when one cannot be read or written.
std::vector<std::string> ScaledPhotos(const std::vector<std::string>& photos, const QString& folder) {
  static constexpr int kLongestSides[] = {2000, 3000, 4000};
  std::vector<QImage> originals;
  for (const std::string& photo : photos) {
    const DecodedImage decoded = ImageDecoder::decodeFile(photo);
    if (!decoded.ok()) {
      std::fprintf(stderr, "cannot read the photo %s: %s\n", photo.c_str(), decoded.error.c_str());
      return {};
    }
    originals.push_back(tk::Image::fromCImage(decoded.image)->uprightPixels());
  }
  std::vector<std::string> paths;
  // Size by size, so that photos that follow each other differ in picture and in size.
  for (int side : kLongestSides)
    for (std::size_t i = 0; i < originals.size(); ++i) {
      const QImage& image = originals[i];
      const QImage scaled = (image.width() >= image.height()
                                 ? image.scaledToWidth(side, Qt::SmoothTransformation)
                                 : image.scaledToHeight(side, Qt::SmoothTransformation))
                                .convertToFormat(QImage::Format_RGBA8888);
      std::string error;
      const std::vector<std::uint8_t> jpeg =
          ImageEncoder::encode(tk::Image::make(scaled)->toCImage(), ImageFileFormat::JPEG, {}, &error);
      const std::string path = QStringLiteral("%1/scaled-%2-%3.jpg").arg(folder).arg(side).arg(i).toStdString();
      if (jpeg.empty() || !ImageEncoder::writeBytesAtomically(path, jpeg, &error)) {
        std::fprintf(stderr, "cannot write the scaled photo %s: %s\n", path.c_str(), error.c_str());
        return {};
      }
      paths.push_back(path);
    }
  return paths;
}

// Opens count photos in turn (copies of the scaled photos, each under a name of its own), waiting for each
// one's final painting, and follows the process's memory; false when one could not be opened or painted.
bool MeasureMemory(PigmoraAppDelegate& delegate, PaintingLog& log, const std::vector<std::string>& photos, int count,
                   const QString& root) {
  const QString folder = root + "/memory";
  QDir().mkpath(folder);
  const std::vector<std::string> scaled = ScaledPhotos(photos, folder);
  if (scaled.empty()) return false;
  const sMemory start = ProcessMemory();
  std::printf("memory_start_mb %.1f (%zu pictures)\n", start.resident, scaled.size());
  std::fflush(stdout);
  double afterThree = -1.0;
  QString previous;
  for (int i = 0; i < count; ++i) {
    const QString copy = QStringLiteral("%1/open-%2.jpg").arg(folder).arg(i);
    if (!QFile::copy(QString::fromStdString(scaled[std::size_t(i) % scaled.size()]), copy)) {
      std::fprintf(stderr, "cannot copy a scaled photo to %s\n", qPrintable(copy));
      return false;
    }
    sFigure figure;
    if (!OpenAndWait(delegate, log, copy.toStdString(), figure)) return false;
    // The copy before is no longer shown: only the window may still hold it.
    if (!previous.isEmpty()) QFile::remove(previous);
    previous = copy;
    const sMemory now = ProcessMemory();
    const sTextures textures = DeviceTextures(log.view());
    if (i == 2) afterThree = now.resident;
    std::printf("memory_photo %d resident_mb %.1f peak_mb %.1f allocated_mb %.1f heap_free_mb %.1f textures %zu "
                "pooled_mb %.1f open_final_ms %.0f\n",
                i + 1, now.resident, now.peak, now.allocated, now.heapFree, textures.live, textures.pooled, figure.final.front());
    std::fflush(stdout);
  }
  const sMemory end = ProcessMemory();
  std::printf("memory_after_three_mb %.1f\n", afterThree);
  std::printf("memory_final_mb %.1f (%+.1f %%)\n", end.resident, 100.0 * (end.resident - afterThree) / afterThree);
  std::printf("memory_peak_mb %.1f\n", end.peak);
  std::printf("memory_within_20_percent %s\n", end.resident <= afterThree * 1.2 ? "yes" : "no");
  std::fflush(stdout);
  QDir(folder).removeRecursively();
  return true;
}

// Styles: a click on the first style of another family, R times; false when one was never painted.
bool TimeStyleClicks(MainWindow& window, PaintingLog& log, int runs) {
  sFigure figure;
  for (int run = 0; run < runs; ++run) {
    auto* list = dynamic_cast<MacSelectionCollectionViewController*>(window.selectionColumn().currentSideBar().get());
    if (list == nullptr) {
      std::fprintf(stderr, "the style list is not in the window\n");
      return false;
    }
    const std::size_t selected = list->selectedObjectIndex();
    const std::size_t next = StyleOfNextFamily(*list, selected == std::string::npos ? 0 : selected);
    list->scrollToItem(int(next) + 1, false);
    tk::MainQueue::drain();
    tk::View* row = list->rowView(next);
    tk::WindowHost* host = window.selectionHost();
    const std::size_t from = log.count();
    figure.loads.push_back(LoadAverage());
    const auto start = Clock::now();
    gStalls->restart();
    if (row != nullptr && host != nullptr) {
      const tk::Point centre = CentreInWindow(*row);
      MouseDrag(host, centre, centre, 0, 0);
    }
    if (list->selectedObjectIndex() != next) list->selectObjectAtIndex(next);
    const std::size_t first = log.waitForAny(from, "the style clicked");
    const std::size_t final = log.waitForFinal(from, "the style clicked");
    figure.stalls.push_back(log.stallUntilFinal(from));
    figure.first.push_back(Milliseconds(start, log.at(first).at));
    figure.final.push_back(Milliseconds(start, log.at(final).at));
    figure.paintings.push_back(log.count() - from);
  }
  Print("style", figure);
  return true;
}

// The Saturation slider dragged across half its track, one way and then back, R times; false when a drag
// was never painted.
bool TimeSliderDrags(MainWindow& window, PaintingLog& log, int runs) {
  sFigure figure;
  auto* adjustments = dynamic_cast<MacAdjustmentCollectionViewController*>(
      window.rightSideBar(ShellScreens::RightSideBar::Adjustments).get());
  tk::WindowHost* host = window.rightHost(ShellScreens::RightSideBar::Adjustments);
  MacAdjustmentCollectionViewCell* row = adjustments ? adjustments->adjustmentCell("Saturation") : nullptr;
  if (row == nullptr || host == nullptr) {
    std::fprintf(stderr, "the Saturation slider is not in the window\n");
    return false;
  }
  // The first change of the slider's value in each drag.
  std::optional<Clock::time_point> firstChange;
  const tk::NotificationCenter::Token changes = tk::NotificationCenter::defaultCenter().addObserver(
      MacAdjustmentCollectionViewController::kValueChangedNotification, nullptr, [&](const tk::Notification&) {
        if (!firstChange) firstChange = Clock::now();
      });
  std::vector<double> grabs;
  for (int run = 0; run < runs; ++run) {
    firstChange.reset();
    SliderView& slider = *row->sliderView();
    const tk::Rect track = slider.convertRect(slider.bounds(), nullptr);
    const tk::Point knob = CentreInWindow(*slider.knobView());
    const double towards = knob.x < track.midX() ? 0.5 : -0.5;
    const tk::Point to(std::clamp(knob.x + towards * track.size.width, track.minX() + 2.0, track.maxX() - 2.0), knob.y);
    const std::size_t from = log.count();
    figure.loads.push_back(LoadAverage());
    Clock::time_point firstMove;
    gStalls->restart();
    MouseDrag(host, knob, to, kSliderSteps, kSliderStepMs, [&] { firstMove = Clock::now(); });
    const auto released = Clock::now();
    const std::size_t first = log.waitForAny(from, "the slider's change");
    const std::size_t final = log.waitForFinal(from, "the slider's change");
    figure.stalls.push_back(log.stallUntilFinal(from));
    if (!firstChange) {
      std::fprintf(stderr, "the slider never changed its value\n");
      return false;
    }
    grabs.push_back(Milliseconds(firstMove, *firstChange));
    figure.first.push_back(Milliseconds(*firstChange, log.at(first).at));
    figure.final.push_back(std::max(0.0, Milliseconds(released, log.at(final).at)));
    figure.paintings.push_back(log.count() - from);
  }
  tk::NotificationCenter::defaultCenter().removeObserver(changes);
  Print("slider", figure);
  std::printf("slider_grab_ms %.1f [%s]\n", Median(grabs, -1.0), List(grabs).c_str());
  return true;
}

// The times at which a widget painted itself, and how long each painting took.
class PaintTimes : public QObject {
public:
  explicit PaintTimes(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
  ~PaintTimes() override { m_widget->removeEventFilter(this); }
  std::vector<Clock::time_point> times;
  std::vector<double> durations;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_widget || event->type() != QEvent::Paint || m_inside) return false;
    // The paint event is delivered from here, timed.
    m_inside = true;
    const auto start = Clock::now();
    QCoreApplication::sendEvent(watched, event);
    times.push_back(start);
    durations.push_back(Milliseconds(start, Clock::now()));
    m_inside = false;
    return true;
  }

private:
  QWidget* m_widget;
  bool m_inside = false;
};

// The painting dragged with the mouse from the middle of the editing column, out and back, R times, timing
// the frames the column draws meanwhile; then the column's own drawing with nothing changed. False when the
// editing column is not there.
bool TimeDrags(MainWindow& window, int runs) {
  tk::WindowHost* host = window.editingHost();
  if (host == nullptr) {
    std::fprintf(stderr, "the editing column is not in the window\n");
    return false;
  }
  std::vector<double> longest, gaps, frames, stallsDuring, loads, paints, othersTime, othersCount, releases, durations;
  for (int run = 0; run < runs; ++run) {
    loads.push_back(LoadAverage());
    const tk::Point centre(host->width() / 2.0, host->height() / 2.0);
    const double reach = std::min(host->width(), host->height()) / 6.0;
    const tk::Point far(centre.x + reach * (run % 2 == 0 ? 1 : -1), centre.y + reach / 2.0);
    PaintTimes painted(host);
    // Every column of the window draws on its own: what the others draw meanwhile is timed too.
    std::vector<std::unique_ptr<PaintTimes>> others;
    for (tk::WindowHost* other : window.findChildren<tk::WindowHost*>())
      if (other != host) others.push_back(std::make_unique<PaintTimes>(other));
    std::optional<Clock::time_point> firstMove;
    Clock::time_point lastMove;
    double stallMoving = 0.0;
    gStalls->restart();
    // Out and back in one press of the button.
    QWidget* target = host;
    MouseDrag(host, centre, far, kDragSteps / 2, kDragStepMs, [&] { firstMove = Clock::now(); }, [&] {
      for (int step = 1; step <= kDragSteps / 2; ++step) {
        const auto due = Clock::now() + std::chrono::milliseconds(kDragStepMs);
        const QPointF at(far.x + (centre.x - far.x) * step / (kDragSteps / 2),
                         far.y + (centre.y - far.y) * step / (kDragSteps / 2));
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        tk::MainQueue::spinUntil([&] { return Clock::now() >= due; });
      }
      lastMove = Clock::now();
      stallMoving = LongestStall();
    });
    const auto released = lastMove;
    durations.push_back(Milliseconds(*firstMove, lastMove));
    releases.push_back(Milliseconds(lastMove, Clock::now()));
    stallsDuring.push_back(stallMoving);
    // Frame gaps while the hand moved: from its first move, through the frames, to its release.
    std::vector<Clock::time_point> marks{*firstMove};
    for (std::size_t i = 0; i < painted.times.size(); ++i)
      if (painted.times[i] > *firstMove && painted.times[i] < released) {
        marks.push_back(painted.times[i]);
        paints.push_back(painted.durations[i]);
      }
    marks.push_back(released);
    double most = 0.0;
    for (std::size_t i = 1; i < marks.size(); ++i) {
      const double gap = Milliseconds(marks[i - 1], marks[i]);
      gaps.push_back(gap);
      most = std::max(most, gap);
    }
    longest.push_back(most);
    double elsewhere = 0.0;
    std::size_t elsewhereCount = 0;
    for (const auto& other : others)
      for (std::size_t i = 0; i < other->times.size(); ++i)
        if (other->times[i] > *firstMove && other->times[i] < released) {
          elsewhere += other->durations[i];
          ++elsewhereCount;
        }
    othersTime.push_back(elsewhere);
    othersCount.push_back(double(elsewhereCount));
    frames.push_back(double(marks.size() - 2));
    tk::MainQueue::spinUntil([] { return false; }, std::chrono::milliseconds(300));
  }
  std::string loadText;
  for (double load : loads) loadText += (loadText.empty() ? "" : " ") + std::to_string(load).substr(0, 4);
  std::printf("drag_gap_ms %.1f [%s] load [%s]\n", Median(longest, -1.0), List(longest).c_str(), loadText.c_str());
  std::printf("drag_ms %.1f [%s] (the moves alone take %d)\n", Median(durations, -1.0), List(durations).c_str(),
              (kDragSteps - 1) * kDragStepMs);
  std::printf("drag_frame_ms %.1f\n", Median(gaps, -1.0));
  std::printf("drag_frames %.0f [%s]\n", Median(frames, -1.0), List(frames).c_str());
  std::printf("drag_paint_ms %.1f [max %.0f]\n", Median(paints, -1.0),
              paints.empty() ? 0.0 : *std::max_element(paints.begin(), paints.end()));
  std::printf("drag_other_columns_ms %.1f [%s] paints [%s]\n", Median(othersTime, -1.0), List(othersTime).c_str(),
              List(othersCount).c_str());
  std::printf("drag_stall_ms %.1f [%s]\n", Median(stallsDuring, -1.0), List(stallsDuring).c_str());
  std::printf("drag_release_ms %.1f [%s]\n", Median(releases, -1.0), List(releases).c_str());
  std::vector<double> renders;
  for (int i = 0; i < kRenderRepeats; ++i) {
    const auto start = Clock::now();
    host->repaint();
    renders.push_back(Milliseconds(start, Clock::now()));
  }
  std::printf("layer_render_ms %.1f [max %.0f] load [%.1f]\n", Median(renders, -1.0),
              *std::max_element(renders.begin(), renders.end()), LoadAverage());
  std::fflush(stdout);
  return true;
}

// Export as JPEG at the photo's size into the file name in the folder root, printed as figure; false when
// it failed.
bool TimeExport(WindowFileCommands& fileCommands, const QString& root, const char* name, const char* figure) {
  const std::string out = (root + "/" + name).toStdString();
  const double load = LoadAverage();
  bool finished = false, ok = false;
  std::string why;
  const auto start = Clock::now();
  fileCommands.exporter().exportToPath(PictureExporter::Format::JPEG, out, [&](bool written, const std::string& error) {
    finished = true;
    ok = written;
    why = error;
  });
  WaitFor("the export as JPEG to " + out, [&] { return finished; }, tk::MainQueue::spinUntil);
  const double ms = Milliseconds(start, Clock::now());
  if (!ok) {
    std::fprintf(stderr, "the export failed: %s\n", why.c_str());
    return false;
  }
  std::printf("%s %.1f (%lld bytes) load [%.1f]\n", figure, ms, (long long)QFileInfo(QString::fromStdString(out)).size(),
              load);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (benchmark_command_line::AsksForHelp(argc, argv)) {
    benchmark_command_line::PrintUsage(stdout, argv[0], kUsage);
    return 0;
  }
  sOptions options;
  if (!ParseOptions(argc, argv, options)) return benchmark_command_line::kUsageExit;
  for (const std::string& photo : options.photos)
    if (!benchmark_command_line::CheckReadableFile(photo, "photo")) return 1;

  // The compiled programs are the user's, where the program keeps them; everything else the program keeps
  // goes to a folder of this run.
  QApplication::setApplicationName("Dabwork");
  QApplication::setOrganizationName("Dabwork");
  const QString programs = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/programs");
  // So is the graphics driver's cache of compiled shaders. The driver makes only the last folder of a path
  // it is given: the folders above it are made here, as the driver makes them on its own default path, so
  // that a start with a new home keeps its compiled shaders as the program's first start does.
  if (std::getenv("MESA_SHADER_CACHE_DIR") == nullptr) {
    const QString shaders = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/mesa_shader_cache";
    QDir().mkpath(shaders);
    setenv("MESA_SHADER_CACHE_DIR", qPrintable(shaders), 1);
  }
  QTemporaryDir home;
  if (!home.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const QString root = home.path();
  PrepareFolders(root, options);

  QV::Graphics::KeepReleasedTextureMemory();  // as the program does at start-up
  QApplication application(argc, argv);
  tk::Application::shared().attachToQt();
  QV::Graphics::CProgramCache::Folder(programs.toStdString());
  DeskBridge::setExecutableFolderForTesting(QStringLiteral(DABWORK_BENCH_PROGRAM_DIR));

  const std::string opened =
      options.megapixels > 0.0 ? EnlargedPhoto(options.photo, options.megapixels, root) : options.photo;
  if (opened.empty()) return 1;

  // The program's start, as its main makes it.
  PigmoraAppDelegate delegate(std::make_shared<EditingShellScreens>());
  delegate.didFinishLaunching();
  delegate.connectScene();
  MainWindow& window = *delegate.window();
  WindowFileCommands fileCommands(window, StateController::sharedInstance());
  delegate.setProjectOpener([&fileCommands](const QString& path) { return fileCommands.openProjectFile(path); });
  PigmoraMacAppController controller;
  controller.initializeWithWindow(window);
  controller.setProjectController(&fileCommands.projects());
  fileCommands.handOnTo(controller);
  tk::MainQueue::spinUntil([] { return false; }, std::chrono::milliseconds(500));
  std::printf("window %dx%d, editing column %dx%d\n", window.width(), window.height(),
              window.editingHost() ? window.editingHost()->width() : 0,
              window.editingHost() ? window.editingHost()->height() : 0);

  PaintingLog log(window);
  StallWatch stalls;
  gStalls = &stalls;
  if (!TimeOpen(delegate, log, opened, "open")) return 1;
  if (options.wanted("style") && !TimeStyleClicks(window, log, options.runs)) return 1;
  if (options.wanted("slider") && !TimeSliderDrags(window, log, options.runs)) return 1;
  if (options.wanted("drag") && !TimeDrags(window, options.runs)) return 1;
  if (options.wanted("export") && (!TimeExport(fileCommands, root, "export.jpg", "export_ms") ||
                                    !TimeExport(fileCommands, root, "export-again.jpg", "export_again_ms")))
    return 1;
  if (options.wanted("reopen") && !TimeOpen(delegate, log, opened, "reopen")) return 1;
  if (options.wanted("memory") && !MeasureMemory(delegate, log, options.photos, options.openCount, root)) return 1;
  std::fflush(stdout);
  // Nothing is kept: the window goes without the quit's keeping of the work.
  std::_Exit(0);
}
