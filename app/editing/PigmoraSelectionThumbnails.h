#pragma once

// The thumbnails of the style, colour and canvas items: their names, the folder of the user's cache
// where they are kept, reading them back, and making them by painting a small picture through the
// painting pipeline, item by item, off the main thread.
//
// Names and the cache folder are those of the thumbnail cache (app/adjustments/ThumbnailCache.h), which
// the items' factories read too.
//
// Making thumbnails (PigmoraSelectionThumbnailRenderer): each item is one job on the thumbnails' own
// painting thread (not the render queue: a job under way holds up neither a render of the painting nor a
// read of its values), started only when the one before has finished and only while the painting on
// screen waits for nothing (no render of the painting view pending, no slider of it being dragged, no
// picture being taken in with the render queue held, nothing else waiting for the render queue): the
// painting always goes first, and what it asks for while a job runs does not queue behind the job. The
// job paints on a device and painting controller of its own (the device current on that thread before it
// is made current again at its end), writes the PNG there, and hands the picture to the main queue. The
// main thread never waits for a job.

#include <QImage>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/utilities/EditType.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/values/Image.h"

class PigmoraSelectionThumbnails {
public:
  PigmoraSelectionThumbnails() = delete;

  static std::string thumbnailNameForString(const std::string& name, bool small);
  // With the small form on the smallest screens.
  static std::string thumbnailNameForString(const std::string& name);
  // The name the cache keeps an item's thumbnail under: the item's name, a canvas's apart from the styles
  // and colours (AdjustmentCanvasFactory::thumbnailKeyForCanvas).
  static std::string thumbnailKeyForItem(EditType editType, const std::string& name);

  // Any thread: "<the user's cache folder>/thumbnails".
  static QString cacheDirectory();
  // Any thread: the file of a thumbnail name.
  static QString cachePath(const std::string& thumbnailName);
  // Main thread (the file's name and the image's scale depend on the screen): the cached thumbnail of the
  // item's name, read anew on every call, or missingThumbnail().
  static tk::ImagePtr thumbnailForString(const std::string& name);
  // Any thread: the thumbnail in the file (cachePath), of the given scale, or missingThumbnail(). What
  // runs off the main thread reads the screen first, on the main thread, and hands this its results.
  static tk::ImagePtr thumbnailFromFile(const QString& path, double scale);
  // A 1 x 1 image of pure red.
  static tk::ImagePtr missingThumbnail();
};

// Paints one thumbnail. Called on the thumbnails' painting thread only.
class SelectionThumbnailPainter {
public:
  using Values = std::map<std::string, float>;
  struct Look {
    // Every adjustment the item sets (unit values).
    Values values;
    // The dry-brush texture (null: none) and its blend mode.
    tk::ImagePtr dryBrushTexture;
    unsigned dryBrushBlendMode = 0;
    // The canvas: its texture (null: none; it is the density too), ground colour and multipliers.
    struct Canvas {
      tk::ImagePtr texture;
      double red = 1.0, green = 1.0, blue = 1.0;
      double heightMultiplier = 1.0, strengthMultiplier = 1.0, shininess = 0.0;
    } canvas;
    // The colour preset (AdjustmentColorFactory) painted with; empty: Normal. The photo's own colours of
    // a colour are those of the picture painted.
    std::string colorName;
  };

  virtual ~SelectionThumbnailPainter() = default;
  // The picture painted with the look at side x side pixels; a null image when nothing could be painted.
  virtual QImage paint(const QImage& picture, const Look& look, int side) = 0;
};

// The painting pipeline as a thumbnail painter: a device over a render layer of its own and a painting
// controller, made on the first job and deleted (on the thumbnails' painting thread) when the painter goes.
class PipelineThumbnailPainter final : public SelectionThumbnailPainter {
public:
  PipelineThumbnailPainter();
  ~PipelineThumbnailPainter() override;
  QImage paint(const QImage& picture, const Look& look, int side) override;

private:
  struct Pipeline;
  std::unique_ptr<Pipeline> m_pipeline;
};

class PigmoraSelectionThumbnailRenderer : public std::enable_shared_from_this<PigmoraSelectionThumbnailRenderer> {
public:
  // Main queue: the item's name and its thumbnail (null when it could not be made).
  using Completion = std::function<void(const std::string& name, const tk::ImagePtr& thumbnail)>;
  // Main thread: the look of an item of an edit type.
  using LookProvider = std::function<SelectionThumbnailPainter::Look(EditType editType, const std::string& name)>;

  // The label of the thread the thumbnails are painted on.
  static constexpr const char* kPaintingQueueLabel = "com.quorvane.thumbnails";
  // Thumbnails are this many points on a side, painted at the screen's scale.
  static constexpr int kThumbnailSide = 64;
  // Strokes, flow and canvas grain are sized in pixels of the picture painted. Painted at 64 pixels, a
  // stroke crosses a fifth of the picture and the flow of its smooth parts falls back to one direction,
  // so that every style shows as streaks; thumbnails are therefore painted at least this many pixels on a
  // side (the width of the application's default thumbnail, in points) and reduced to their side.
  static constexpr int kSmallestPaintingSide = 176;
  static int paintingSide(int side) { return side < kSmallestPaintingSide ? kSmallestPaintingSide : side; }

  // A null painter is the painting pipeline; a null look provider gives styles their preset values and
  // texture, and every other item the base style's values.
  static std::shared_ptr<PigmoraSelectionThumbnailRenderer> make(std::shared_ptr<SelectionThumbnailPainter> painter = nullptr,
                                                                LookProvider looks = nullptr);
  PigmoraSelectionThumbnailRenderer(std::shared_ptr<SelectionThumbnailPainter> painter, LookProvider looks);
  ~PigmoraSelectionThumbnailRenderer();

  // The look of a style code from the style factory; a canvas: the base style's on that canvas; every other
  // item: the base style's.
  static SelectionThumbnailPainter::Look defaultLook(EditType editType, const std::string& name);
  // The picture reduced to cover side x side pixels, centred (RGBA bytes). Null for a null picture.
  static QImage reducedPicture(const tk::ImagePtr& picture, int side);

  // Main thread. Queues one job per name (headings are skipped): paint the picture (at paintingSide(side),
  // reduced to side afterwards) with the look the provider gives when the job starts, write the cache file,
  // then the completion on the main queue. A null picture or a side below 1 is refused with a log line.
  void generate(EditType editType, const std::vector<std::string>& names, const tk::ImagePtr& picture, int side,
                Completion completion);
  // Main thread: jobs waiting, the one under way included.
  std::size_t pendingCount() const { return m_jobs.size() + (m_running ? 1 : 0); }
  // Main thread: whether the next job waits for the painting on screen.
  bool waitingForPainting() const { return m_waiting; }
  // How often a waiting renderer looks at the painting again (seconds of the toolkit's clock).
  static constexpr double kPaintingCheckInterval = 0.05;
  // Main thread: whether the painting on screen goes before the next job: a render of the painting view is
  // pending, a slider of the painting is being dragged (each of its changes is a render that must not find
  // a thumbnail in its way), or render threading is paused (a picture is being taken in).
  static bool paintingGoesFirst();
  // Main thread: whether other work waits for the render queue, which a job then gives way to as well, but
  // only this many looks in a row (a queue that is never free must not hold the thumbnails back for ever).
  static bool renderQueueBusy();
  static constexpr int kMostLooksGivenToABusyQueue = 20;
  // Main thread: drops the jobs that have not started.
  void cancel() { m_jobs.clear(); }
  // Returns once the job being painted, if any, is done (its completion is then on the main queue); for
  // code that lets the window settle, as tests do.
  static void waitForJobUnderWay();

private:
  struct Job {
    std::string name;
    // Under which the cache keeps the thumbnail.
    std::string key;
    EditType editType = EditType::Brush;
    // Asked of the look provider when the job starts.
    SelectionThumbnailPainter::Look look;
    // The picture reduced to the painting's side.
    std::shared_ptr<const QImage> picture;
    // The thumbnail's side.
    int side = 0;
    Completion completion;
  };
  void startNext();

  std::shared_ptr<SelectionThumbnailPainter> m_painter;
  LookProvider m_looks;
  std::deque<Job> m_jobs;
  bool m_running = false;
  bool m_waiting = false;
  // The looks in a row at which the next job gave way to a busy render queue alone.
  int m_looksGivenToBusyQueue = 0;
  // The last picture reduced (not held), its side and its reduction.
  std::weak_ptr<const tk::Image> m_reducedSource;
  int m_reducedSide = 0;
  std::shared_ptr<const QImage> m_reduced;
  // Heard while waiting: the painting view showed a painting.
  tk::NotificationCenter::Token m_paintingObserver = 0;
};
