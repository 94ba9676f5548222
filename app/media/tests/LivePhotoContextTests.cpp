// Live Photo working files and context: each context's own folder, a missing file answering with an error,
// the associated-value helpers, the adjustment property list, the events on the main thread; and saving an
// edit of a pair made here (our JPEG writer and movie writer): both files written with one new identifier
// that ffprobe and exiftool read back, and a failing movie frame leaving no file behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/ImageWriter.h"
#include "app/media/LivePhotoContext.h"
#include "app/media/LivePhotoReader.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/media/VideoAssetReader.h"
#include "app/media/tests/Exiftool.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "foundation/QVFileUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace live_photo_context_testing {
namespace {

using namespace std::chrono_literals;
using namespace dabwork::testing;

constexpr const char* kOldIdentifier = "0A1B2C3D-OLD";

bool exists(const std::string& path) {
  std::error_code code;
  return !path.empty() && std::filesystem::exists(path, code);
}

std::string contentOf(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The movie-level content identifier as ffprobe reads it.
std::string probedIdentifier(const std::string& movie) {
  return dabwork::testing::ProbeFormatTag(movie, VideoAssetMetadata::kContentIdentifierKey);
}

class LivePhotoContextTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }
  void TearDown() override {
    LivePhotoCropContext::setCropRoutine(nullptr);
    tk::MainQueue::drain();
    ToolkitTest::TearDown();
  }

  std::string path(const std::string& name) const { return m_folder.filePath(QString::fromStdString(name)).toStdString(); }

  // A pair as a camera leaves it: a 64 × 48 still and a 64 × 32 movie of `frames` frames, both carrying
  // kOldIdentifier.
  LivePhotoPtr makePair(const std::string& stem, int frames = 4) {
    const std::string still = path(stem + ".jpg"), movie = path(stem + ".mov");
    QImage pixels(64, 48, QImage::Format_RGBA8888);
    pixels.fill(QColor(200, 40, 40));
    ImageMetadata metadata;
    metadata.setLivePhotoIdentifier(kOldIdentifier);
    EXPECT_TRUE(ImageWriter::writeJpegRepresentation(*tk::Image::make(pixels), 0.9, metadata.dictionary(), still));
    const std::string plain = path(stem + "-plain.mov");
    EXPECT_TRUE(WriteQuadrantMovie(plain, 64, 32, frames));
    EXPECT_TRUE(VideoAssetMetadata::writeAsset(plain, movie, VideoAssetMetadata::Items{
                                                                 {VideoAssetMetadata::kContentIdentifierKey, kOldIdentifier}}));
    return LivePhoto::make(still, movie, kOldIdentifier);
  }

  LivePhotoContextPtr contextFor(const LivePhotoPtr& livePhoto) {
    LivePhotoContextPtr made;
    std::string error = "not called";
    LivePhotoContext::livePhotoContextWithLivePhoto(livePhoto, nullptr,
                                                    [&](const LivePhotoContextPtr& context, const std::string& e) {
                                                      made = context;
                                                      error = e;
                                                    });
    EXPECT_EQ(error, "");
    return made;
  }

  QTemporaryDir m_folder;
};

// --- Working files ---

TEST_F(LivePhotoContextTest, EachContextHasItsOwnWorkingFolder) {
  // One fixed set of working files for the whole program let a second context overwrite the first one's.
  const LivePhotoPtr first = makePair("first"), second = makePair("second");
  QFile::remove(QString::fromStdString(second->photoPath()));
  QFile::copy(QString::fromStdString(path("first.mov")), QString::fromStdString(second->photoPath()));
  LivePhotoContextPtr a = contextFor(first);
  const LivePhotoContextPtr b = contextFor(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->workingFolder(), b->workingFolder());
  EXPECT_NE(a->photoUrl, b->photoUrl);
  EXPECT_EQ(contentOf(a->photoUrl), contentOf(first->photoPath()));
  EXPECT_EQ(contentOf(b->photoUrl), contentOf(second->photoPath()));
  EXPECT_NE(contentOf(a->photoUrl), contentOf(b->photoUrl));
  EXPECT_EQ(contentOf(a->videoUrl), contentOf(first->videoPath()));
  // Inside the private temporary folder, under the context's working names.
  const std::string root = QV::Foundation::QVFileUtility::temporaryDirectory();
  EXPECT_EQ(a->workingFolder().rfind(root + "/DabworkLivePhoto-", 0), 0u) << a->workingFolder();
  EXPECT_EQ(a->photoUrl, a->workingFolder() + "/DabworkLivePhoto.jpg");
  EXPECT_EQ(a->videoUrl, a->workingFolder() + "/DabworkLivePhoto.mov");
  EXPECT_EQ(a->livePhotoContextAdjustmentURL(), a->workingFolder() + "/DabworkLivePhotoInfo.plist");
  EXPECT_EQ(a->livePhotoContextEditingPhotoUrl(), a->workingFolder() + "/DabworkLivePhotoEditing.jpg");
  EXPECT_EQ(a->livePhotoContextEditingVideoUrl(), a->workingFolder() + "/DabworkLivePhotoEditing.mov");
  EXPECT_EQ(a->livePhoto, first);
  // The folder goes with its context.
  const std::string folder = a->workingFolder();
  LivePhotoContextPtr edited = LivePhotoContext::livePhotoContextWithEditingBlock(nullptr, nullptr, nullptr,
                                                                                       nullptr, a);
  EXPECT_EQ(edited->workingFolder(), folder);
  EXPECT_EQ(edited->photoUrl, a->photoUrl);
  a.reset();
  EXPECT_TRUE(exists(folder)) << "the context made from it still uses it";
  edited.reset();
  EXPECT_FALSE(exists(folder));
}

TEST_F(LivePhotoContextTest, AMissingResourceCompletesWithAnError) {
  // A Live Photo without its movie used to leave the completion uncalled.
  const LivePhotoPtr pair = makePair("pair");
  const LivePhotoPtr noMovie = LivePhoto::make(pair->photoPath(), path("gone.mov"));
  int calls = 0;
  std::string error;
  LivePhotoContext::writeLivePhoto(*noMovie, path("out.jpg"), path("out.mov"), nullptr, [&](const std::string& e) {
    ++calls;
    error = e;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_NE(error.find("no movie"), std::string::npos) << error;
  EXPECT_FALSE(exists(path("out.jpg")));
  const LivePhotoPtr noStill = LivePhoto::make(path("gone.jpg"), pair->videoPath());
  calls = 0;
  LivePhotoContextPtr made;
  LivePhotoContext::livePhotoContextWithLivePhoto(noStill, nullptr,
                                                  [&](const LivePhotoContextPtr& context, const std::string& e) {
                                                    ++calls;
                                                    made = context;
                                                    error = e;
                                                  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(made, nullptr);
  EXPECT_NE(error.find("no still"), std::string::npos) << error;
}

TEST_F(LivePhotoContextTest, WritingReportsProgressFromZeroToOne) {
  const LivePhotoPtr pair = makePair("pair");
  std::vector<double> progress;
  std::string error = "not called";
  LivePhotoContext::writeLivePhoto(*pair, path("out.jpg"), path("out.mov"),
                                   [&](double value) { progress.push_back(value); },
                                   [&](const std::string& e) { error = e; });
  EXPECT_EQ(error, "");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_EQ(progress.back(), 1.0);
  EXPECT_EQ(contentOf(path("out.mov")), contentOf(pair->videoPath()));
}

TEST_F(LivePhotoContextTest, AnInputWithoutALivePhotoCompletesAtOnceWithNothing) {
  int calls = 0;
  LivePhotoContext::livePhotoContextWithLivePhotoInput(std::make_shared<LivePhotoEditingInput>(), nullptr,
                                                       [&](const LivePhotoContextPtr& context, const std::string& e) {
                                                         ++calls;
                                                         EXPECT_EQ(context, nullptr);
                                                         EXPECT_EQ(e, "");
                                                       });
  EXPECT_EQ(calls, 1);
  auto input = std::make_shared<LivePhotoEditingInput>();
  input->livePhoto = makePair("pair");
  LivePhotoContextPtr made;
  LivePhotoContext::livePhotoContextWithLivePhotoInput(
      input, nullptr, [&](const LivePhotoContextPtr& context, const std::string&) { made = context; });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->editingInput, input);
}

TEST_F(LivePhotoContextTest, AnEditingContextCopiesTheContextAndHoldsTheCallbacks) {
  const LivePhotoContextPtr context = contextFor(makePair("pair"));
  ASSERT_NE(context, nullptr);
  context->editingCropContext = LivePhotoCropContext::cropContextWithRelativeCropRect({0, 0, 1, 1}, 0.0, 0.0);
  EXPECT_FALSE(context->hasEditing());
  int starts = 0;
  const LivePhotoContextPtr edited = LivePhotoContext::livePhotoContextWithEditingBlock(
      [](const LivePhotoFrame& frame, std::string*, CMTime, CMTime) { return frame.image; }, nullptr,
      [&] { ++starts; }, nullptr, context);
  EXPECT_TRUE(edited->hasEditing());
  EXPECT_TRUE(edited->hasEditingCropContext());
  EXPECT_EQ(edited->livePhoto, context->livePhoto);
  EXPECT_EQ(edited->videoUrl, context->videoUrl);
  EXPECT_EQ(edited->editingCropContext, context->editingCropContext);
  edited->raiseEditingStartBlock();
  EXPECT_EQ(starts, 1);
}

TEST_F(LivePhotoContextTest, TheAssociatedValueHelpers) {
  const LivePhotoPtr livePhoto = makePair("pair");
  const tk::ImagePtr bare = tk::Image::make(QImage(4, 4, QImage::Format_RGBA8888));
  bare->setAssociatedValue(livePhoto);
  EXPECT_TRUE(LivePhoto::hasAssociatedLivePhoto(*bare));
  EXPECT_FALSE(LivePhotoContext::hasAssociatedLivePhotoContext(*bare));
  EXPECT_EQ(LivePhoto::associatedLivePhoto(*bare), livePhoto);

  const tk::ImagePtr empty = tk::Image::make(QImage(4, 4, QImage::Format_RGBA8888));
  empty->setAssociatedValue(std::make_shared<LivePhotoContext>());
  EXPECT_TRUE(LivePhotoContext::hasAssociatedLivePhotoContext(*empty));
  EXPECT_FALSE(LivePhoto::hasAssociatedLivePhoto(*empty));
  EXPECT_FALSE(LivePhotoContext::hasAssociatedLivePhotoEditingContext(*empty));

  // A picture made for a Live Photo gets a context in its place.
  const tk::ImagePtr picture = LivePhotoContext::imageForLivePhotoImage(bare);
  EXPECT_EQ(picture, bare);
  ASSERT_TRUE(LivePhotoContext::hasAssociatedLivePhotoContext(*picture));
  EXPECT_TRUE(LivePhoto::hasAssociatedLivePhoto(*picture));
  EXPECT_EQ(LivePhoto::associatedLivePhoto(*picture), livePhoto);
  LivePhotoContext::associatedLivePhotoContext(*picture)->editingBlock =
      [](const LivePhotoFrame& frame, std::string*, CMTime, CMTime) { return frame.image; };
  EXPECT_TRUE(LivePhotoContext::hasAssociatedLivePhotoEditingContext(*picture));
}

TEST_F(LivePhotoContextTest, TheAdjustmentPropertyListHasFiveEntries) {
  const LivePhotoContextPtr context = contextFor(makePair("pair"));
  ASSERT_NE(context, nullptr);
  const LivePhotoAdjustmentData adjustment{"com.quorvane.dabwork", "1.0 <&>", {0, 1, 2, 250, 255}};
  const std::string file = context->writeLivePhotoEditingAdjustmentData(adjustment);
  ASSERT_EQ(file, context->livePhotoContextAdjustmentURL());
  QFile plist(QString::fromStdString(file));
  ASSERT_TRUE(plist.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&plist);
  std::map<std::string, std::pair<std::string, std::string>> entries;  // key → (type, text)
  std::string key;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const std::string name = xml.name().toString().toStdString();
    if (name == "plist" || name == "dict") continue;
    const std::string text = xml.readElementText().toStdString();
    if (name == "key")
      key = text;
    else
      entries[key] = {name, text};
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries["adjustmentBaseVersion"], (std::pair<std::string, std::string>{"integer", "0"}));
  EXPECT_EQ(entries["adjustmentEditorBundleID"], (std::pair<std::string, std::string>{"string", ""}));
  EXPECT_EQ(entries["adjustmentFormatIdentifier"].second, "com.quorvane.dabwork");
  EXPECT_EQ(entries["adjustmentFormatVersion"].second, "1.0 <&>");
  EXPECT_EQ(entries["adjustmentData"].first, "data");
  const QByteArray data = QByteArray::fromBase64(QByteArray::fromStdString(entries["adjustmentData"].second));
  EXPECT_EQ(data, QByteArray("\x00\x01\x02\xfa\xff", 5));
  // Nothing is left beside it: it was written whole and renamed into place.
  EXPECT_EQ(QDir(QString::fromStdString(context->workingFolder())).entryList(QDir::Files | QDir::Hidden).filter(".part").size(), 0);
}

TEST_F(LivePhotoContextTest, EventsRunOnTheMainThreadWhileTheCallerWaits) {
  const LivePhotoContextPtr context = std::make_shared<LivePhotoContext>();
  std::atomic<bool> onMain{false};
  std::atomic<int> completions{0};
  context->editingCompletionBlock = [&](bool success, const std::string&) {
    onMain = tk::MainQueue::isMainThread();
    EXPECT_TRUE(success);
    ++completions;
  };
  std::atomic<bool> returned{false};
  std::atomic<int> seenAtReturn{-1};
  std::thread worker([&] {
    context->raiseEditingCompletionBlock(true);
    // The block had run by the time the call came back.
    seenAtReturn = completions.load();
    returned = true;
  });
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return returned.load(); }, 10s));
  worker.join();
  EXPECT_EQ(seenAtReturn.load(), 1);
  EXPECT_TRUE(onMain.load());
}

// --- Saving an edit ---

// Paints a frame by inverting it, and remembers what it was asked.
struct InvertingPainter {
  std::vector<int> types;
  std::vector<double> scales;
  std::vector<double> durations;
  std::vector<double> photoTimes;
  int failOnMovieFrame = -1;  // 1-based
  int movieFrames = 0;

  LivePhotoContext::EditingBlock block() {
    return [this](const LivePhotoFrame& frame, std::string* error, CMTime duration, CMTime photoTime) -> tk::ImagePtr {
      types.push_back(frame.type);
      scales.push_back(frame.renderScale);
      durations.push_back(duration.Seconds());
      photoTimes.push_back(photoTime.Seconds());
      if (frame.type == LivePhotoFrame::kVideoFrame && ++movieFrames == failOnMovieFrame) {
        *error = "the painting failed";
        return nullptr;
      }
      QImage pixels = frame.image->uprightPixels().convertToFormat(QImage::Format_RGBA8888);
      pixels.invertPixels();
      return tk::Image::make(pixels);
    };
  }
};

class LivePhotoSavingTest : public LivePhotoContextTest {
protected:
  LivePhotoContextPtr editingContext(InvertingPainter& painter, int* starts, std::vector<bool>* outcomes) {
    const LivePhotoContextPtr context = contextFor(makePair("camera"));
    if (context == nullptr) return nullptr;
    return LivePhotoContext::livePhotoContextWithEditingBlock(
        painter.block(), nullptr, [starts] { ++*starts; },
        [outcomes](bool success, const std::string&) { outcomes->push_back(success); }, context);
  }

  std::pair<std::string, std::string> save(const LivePhotoContextPtr& context, const tk::ImagePtr& painted = nullptr) {
    std::pair<std::string, std::string> result{"not", "called"};
    int calls = 0;
    context->saveLivePhotoEditingWithMetadataAsync(QVariantMap(), painted,
                                                   [&](const std::string& photo, const std::string& video) {
                                                     result = {photo, video};
                                                     ++calls;
                                                   });
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return calls > 0; }, 60s));
    tk::MainQueue::drain();
    EXPECT_EQ(calls, 1);
    return result;
  }
};

TEST_F(LivePhotoSavingTest, APaintedPairSharesOneNewIdentifier) {
  InvertingPainter painter;
  int starts = 0;
  std::vector<bool> outcomes;
  const LivePhotoContextPtr context = editingContext(painter, &starts, &outcomes);
  ASSERT_NE(context, nullptr);
  const auto [photo, video] = save(context);
  ASSERT_EQ(photo, context->livePhotoContextEditingPhotoUrl());
  ASSERT_EQ(video, context->livePhotoContextEditingVideoUrl());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(outcomes, std::vector<bool>{true});

  // The still first (type 0, scale 1), then the movie's frames (type 1, 64 / 64); both times zero without
  // an editing input.
  ASSERT_GE(painter.types.size(), 2u);
  EXPECT_EQ(painter.types.front(), 0);
  EXPECT_DOUBLE_EQ(painter.scales.front(), 1.0);
  EXPECT_EQ(painter.movieFrames, 4);
  for (std::size_t i = 1; i < painter.types.size(); ++i) {
    EXPECT_EQ(painter.types[i], 1);
    EXPECT_DOUBLE_EQ(painter.scales[i], 1.0);
  }
  for (double t : painter.durations) EXPECT_EQ(t, 0.0);
  for (double t : painter.photoTimes) EXPECT_EQ(t, 0.0);

  // The painted still: the red still inverted.
  const std::optional<QVariantMap> stillMetadata = ImageMetadataIO::readMetadataFromFile(photo);
  ASSERT_TRUE(stillMetadata.has_value());
  const std::optional<QString> identifier = ImageMetadata(*stillMetadata).livePhotoIdentifier();
  ASSERT_TRUE(identifier.has_value());
  EXPECT_NE(identifier->toStdString(), kOldIdentifier);
  EXPECT_EQ(identifier->size(), 36) << identifier->toStdString();
  const QImage still(QString::fromStdString(photo));
  EXPECT_TRUE(tk::testing::colorNear(still.pixelColor(32, 24), QColor(55, 215, 215), 12));

  // The movie: the quadrants inverted, four frames, the same identifier.
  const auto items = VideoAssetMetadata::readItems(video);
  ASSERT_TRUE(items.has_value());
  EXPECT_EQ(VideoAssetMetadata::livePhotoIdentifier(*items), identifier->toStdString());
  EXPECT_EQ(Probe(context->videoUrl, "v:0", "width,height,nb_read_frames"), "64,32,4");
  EXPECT_EQ(Probe(video, "v:0", "width,height,nb_read_frames"), "64,32,4");
  auto reader = VideoAssetReader::open(video, false);
  ASSERT_NE(reader, nullptr);
  VideoAssetReader::Frame frame;
  ASSERT_TRUE(reader->copyNextVideoFrame(frame));
  const std::uint8_t* topLeft = frame.pixels.data() + std::size_t(4) * frame.bytesPerRow + 4 * 4;  // BGRA
  EXPECT_LT(topLeft[2], 60);   // red inverted
  EXPECT_GT(topLeft[1], 190);  // green
  EXPECT_GT(topLeft[0], 190);  // blue

  // What other programs read: ffprobe the movie's content identifier, exiftool the still's.
  EXPECT_EQ(probedIdentifier(video), identifier->toStdString());
  if (media_testing::exiftool().isEmpty()) GTEST_SKIP() << "exiftool is not installed";
  const QJsonObject tags = media_testing::exiftoolTags(QString::fromStdString(photo));
  EXPECT_EQ(tags.value("XMP:LivePhotoIdentifier").toString(), *identifier);

  // The pair reopens as one Live Photo with the new identifier.
  const LivePhotoPtr reopened = LivePhotoContext::livePhotoWithPhotoUrl(photo, video);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->identifier(), identifier->toStdString());
  EXPECT_EQ(reopened->livePhotoResourceVideoURL(), video);
  EXPECT_TRUE(reopened->wasLoadedFromResourceURLs());
}

TEST_F(LivePhotoSavingTest, AFailingMovieFrameLeavesNoFiles) {
  InvertingPainter painter;
  painter.failOnMovieFrame = 2;
  int starts = 0;
  std::vector<bool> outcomes;
  const LivePhotoContextPtr context = editingContext(painter, &starts, &outcomes);
  ASSERT_NE(context, nullptr);
  const auto [photo, video] = save(context);
  EXPECT_EQ(photo, "");
  EXPECT_EQ(video, "");
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  // The movie's painting stopped at the failing frame.
  EXPECT_EQ(painter.movieFrames, 2);
  EXPECT_FALSE(exists(context->livePhotoContextEditingPhotoUrl()));
  EXPECT_FALSE(exists(context->livePhotoContextEditingVideoUrl()));
  // Nothing else was left in the working folder than the two working copies.
  QStringList left = QDir(QString::fromStdString(context->workingFolder())).entryList(QDir::Files | QDir::Hidden);
  left.sort();
  EXPECT_EQ(left, (QStringList{"DabworkLivePhoto.jpg", "DabworkLivePhoto.mov"}));
  EXPECT_FALSE(context->saving());
}

TEST_F(LivePhotoSavingTest, AGivenPaintedStillIsNotPaintedAgain) {
  InvertingPainter painter;
  int starts = 0;
  std::vector<bool> outcomes;
  const LivePhotoContextPtr context = editingContext(painter, &starts, &outcomes);
  ASSERT_NE(context, nullptr);
  QImage pixels(64, 48, QImage::Format_RGBA8888);
  pixels.fill(QColor(10, 200, 10));
  const LivePhotoPtr saved = context->saveLivePhotoEditingToLivePhoto(QVariantMap(), tk::Image::make(pixels));
  ASSERT_NE(saved, nullptr);
  for (int type : painter.types) EXPECT_EQ(type, 1);
  EXPECT_EQ(painter.movieFrames, 4);
  EXPECT_FALSE(saved->identifier().empty());
  EXPECT_EQ(saved->photoPath(), context->livePhotoContextEditingPhotoUrl());
  const QImage still(QString::fromStdString(saved->photoPath()));
  EXPECT_TRUE(tk::testing::colorNear(still.pixelColor(32, 24), QColor(10, 200, 10), 12));
}

TEST_F(LivePhotoSavingTest, WithoutAnEditingCallbackNothingIsSaved) {
  const LivePhotoContextPtr context = contextFor(makePair("camera"));
  ASSERT_NE(context, nullptr);
  std::vector<bool> outcomes;
  context->editingCompletionBlock = [&](bool success, const std::string&) { outcomes.push_back(success); };
  int calls = 0;
  context->saveLivePhotoEditingWithMetadata(QVariantMap(), [&](const std::string& photo, const std::string& video) {
    EXPECT_EQ(photo, "");
    EXPECT_EQ(video, "");
    ++calls;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_FALSE(exists(context->livePhotoContextEditingPhotoUrl()));
}

TEST_F(LivePhotoSavingTest, TheExportCallbackMakesTheMovie) {
  InvertingPainter painter;
  int starts = 0;
  std::vector<bool> outcomes;
  const LivePhotoContextPtr base = editingContext(painter, &starts, &outcomes);
  ASSERT_NE(base, nullptr);
  std::string handedIdentifier;
  std::shared_ptr<VideoAsset> handed;
  // Handing back nothing fails the save, and the still goes with it.
  base->editingExportBlock = [&](const std::shared_ptr<VideoAsset>& asset, const VideoAssetMetadata::Items& items,
                                 LivePhotoContext::ExportHandBack handBack) {
    handed = asset;
    handedIdentifier = VideoAssetMetadata::livePhotoIdentifier(items).value_or("");
    handBack(nullptr);
  };
  auto [photo, video] = save(base);
  EXPECT_EQ(photo, "");
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->path(), base->videoUrl);
  EXPECT_EQ(handedIdentifier.size(), 36u);
  EXPECT_FALSE(exists(base->livePhotoContextEditingPhotoUrl()));
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  // With a crop, the callback gets the movie cropped (not painted) to the crop's size.
  LivePhotoCropContext::setCropRoutine([](const tk::ImagePtr& image, const tk::Rect& r, double, double) {
    const QImage pixels = image->uprightPixels();
    return tk::Image::make(pixels.copy(int(r.origin.x * pixels.width()), int(r.origin.y * pixels.height()),
                                       int(r.size.width * pixels.width()), int(r.size.height * pixels.height())));
  });
  base->editingCropContext = LivePhotoCropContext::cropContextWithRelativeCropRect({0, 0, 0.5, 0.5}, 0.0, 0.0);
  base->editingExportBlock = [&](const std::shared_ptr<VideoAsset>& asset, const VideoAssetMetadata::Items&,
                                 LivePhotoContext::ExportHandBack handBack) {
    handed = asset;
    handBack(asset);
  };
  painter.movieFrames = 0;
  std::tie(photo, video) = save(base);
  EXPECT_EQ(photo, base->livePhotoContextEditingPhotoUrl());
  EXPECT_EQ(video, base->livePhotoContextEditingVideoUrl());
  EXPECT_EQ(painter.movieFrames, 0);
  EXPECT_EQ(Probe(video, "v:0", "width,height"), "32,16");
  EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
}

// Runs call on this thread and fails the whole program (rather than hang it) when it has not returned
// within the limit: for the waiting forms, which have no limit of their own.
template <class Call>
void ReturnsWithin(std::chrono::seconds limit, const char* what, Call call) {
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!returned.wait_for(lock, limit, [&] { return done; })) {
      std::fprintf(stderr, "%s did not return within %lld s\n", what, static_cast<long long>(limit.count()));
      std::abort();
    }
  });
  call();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  returned.notify_all();
  watchdog.join();
}

// Every way a save is refused before its movie: the caller's completion once with nothing, the completion
// callback once with NO, no edited still left, and the waiting forms return. (Each refusal after the
// start used to call an emptied completion, so the waiting forms waited for ever.)
TEST_F(LivePhotoSavingTest, EveryRefusalCompletesOnceWithNothing) {
  struct Case {
    const char* name;
    // Breaks the context (or its painter) the way of the case.
    std::function<void(LivePhotoContext&, InvertingPainter&)> breakIt;
    bool started;
  };
  const auto failStill = [](InvertingPainter& painter, bool withError) {
    return [&painter, withError](const LivePhotoFrame& frame, std::string* error, CMTime, CMTime) -> tk::ImagePtr {
      painter.types.push_back(frame.type);
      if (frame.type == LivePhotoFrame::kPhotoFrame) {
        if (withError) *error = "the still failed";
        return withError ? frame.image : nullptr;
      }
      return frame.image;
    };
  };
  const std::vector<Case> cases = {
      {"no Live Photo", [](LivePhotoContext& c, InvertingPainter&) { c.livePhoto = nullptr; }, false},
      {"no editing callback", [](LivePhotoContext& c, InvertingPainter&) { c.editingBlock = nullptr; }, false},
      {"an unreadable movie",
       [this](LivePhotoContext& c, InvertingPainter&) {
         QFile garbage(QString::fromStdString(path("garbage.mov")));
         ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
         garbage.write("not a movie at all");
         garbage.close();
         c.videoUrl = path("garbage.mov");
       },
       true},
      {"a missing movie", [this](LivePhotoContext& c, InvertingPainter&) { c.videoUrl = path("gone.mov"); }, true},
      {"an unreadable still",
       [this](LivePhotoContext& c, InvertingPainter&) {
         QFile garbage(QString::fromStdString(path("garbage.jpg")));
         ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
         garbage.write("not a picture at all");
         garbage.close();
         c.photoUrl = path("garbage.jpg");
       },
       true},
      {"an error on the still",
       [&](LivePhotoContext& c, InvertingPainter& painter) { c.editingBlock = failStill(painter, true); }, true},
      {"no painted still",
       [&](LivePhotoContext& c, InvertingPainter& painter) { c.editingBlock = failStill(painter, false); }, true},
      {"a still that cannot be written",
       [](LivePhotoContext& c, InvertingPainter&) {
         // A folder (not empty, so it is not removed) where the edited still goes.
         std::filesystem::create_directories(c.livePhotoContextEditingPhotoUrl() + "/in-the-way");
       },
       true},
  };
  for (const Case& test : cases) {
    for (const bool waiting : {false, true}) {
      SCOPED_TRACE(std::string(test.name) + (waiting ? ", waiting form" : ", asynchronous form"));
      InvertingPainter painter;
      int starts = 0;
      std::vector<bool> outcomes;
      const LivePhotoContextPtr context = editingContext(painter, &starts, &outcomes);
      ASSERT_NE(context, nullptr);
      test.breakIt(*context, painter);
      std::vector<std::pair<std::string, std::string>> answers;
      const auto record = [&](const std::string& photo, const std::string& video) { answers.emplace_back(photo, video); };
      if (waiting) {
        ReturnsWithin(30s, "saveLivePhotoEditingWithMetadata",
                      [&] { context->saveLivePhotoEditingWithMetadata(QVariantMap(), record); });
      } else {
        context->saveLivePhotoEditingWithMetadataAsync(QVariantMap(), record);
        EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return !answers.empty(); }, 30s));
      }
      tk::MainQueue::drain();
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers.front(), (std::pair<std::string, std::string>{"", ""}));
      EXPECT_EQ(outcomes, std::vector<bool>{false});
      EXPECT_EQ(starts, test.started ? 1 : 0);
      EXPECT_EQ(painter.movieFrames, 0);
      std::error_code code;
      EXPECT_FALSE(std::filesystem::is_regular_file(context->livePhotoContextEditingPhotoUrl(), code));
      EXPECT_FALSE(exists(context->livePhotoContextEditingVideoUrl()));
      EXPECT_FALSE(context->saving());
      // The Live Photo form answers nothing, and returns.
      outcomes.clear();
      LivePhotoPtr saved = LivePhoto::make("x", "y");
      ReturnsWithin(30s, "saveLivePhotoEditingToLivePhoto",
                    [&] { saved = context->saveLivePhotoEditingToLivePhoto(QVariantMap()); });
      EXPECT_EQ(saved, nullptr);
      EXPECT_EQ(outcomes, std::vector<bool>{false});
    }
  }
}

// --- Saving an edit into the photo library ---

class LivePhotoOutputTest : public LivePhotoSavingTest {
protected:
  void SetUp() override {
    LivePhotoSavingTest::SetUp();
    pictures = path("Pictures");
    std::filesystem::create_directories(pictures);
    // The library's Live Photo: a camera pair copied in as IMG.jpg and IMG.mov.
    const LivePhotoPtr camera = makePair("camera");
    std::filesystem::copy_file(camera->photoPath(), pictures + "/IMG.jpg");
    std::filesystem::copy_file(camera->videoPath(), pictures + "/IMG.mov");
    photos::PhotoLibraryConfiguration configuration;
    configuration.folders = {pictures};
    configuration.databasePath = path("data/library.sqlite");
    configuration.watchFolders = false;
    configuration.metadataReader = [](const std::string& file, photos::PhotoAssetKind kind) {
      photos::PhotoMetadataFacts facts;
      facts.contentIdentifier = (kind == photos::PhotoAssetKind::Movie ? LivePhotoReader::movieIdentifier(file)
                                                                        : LivePhotoReader::stillIdentifier(file))
                                    .value_or("");
      return std::optional<photos::PhotoMetadataFacts>(facts);
    };
    library = std::make_shared<photos::PhotoLibrary>(configuration);
    std::optional<photos::PhotoIndexingResult> indexed;
    library->open({}, [&](const photos::PhotoIndexingResult& result) { indexed = result; });
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return indexed.has_value(); }, 30s));
    ASSERT_TRUE(indexed->ok) << indexed->error;
    const std::optional<photos::PhotoAsset> asset = library->index().assetAtPath(pictures + "/IMG.jpg");
    ASSERT_TRUE(asset.has_value());
    output = LivePhotoEditingOutput{library, asset->localIdentifier, {"com.quorvane.dabwork", "1.0", "", {1, 2, 3}}};
  }
  void TearDown() override {
    photos::PhotoLibrary::setWriteFaultForTesting({});
    library.reset();
    LivePhotoSavingTest::TearDown();
  }

  // An editing context of the library's Live Photo, its still at half a second into the movie.
  LivePhotoContextPtr outputContext(InvertingPainter& painter, int* starts, std::vector<bool>* outcomes) {
    auto input = std::make_shared<LivePhotoEditingInput>();
    input->livePhoto = LivePhoto::make(pictures + "/IMG.jpg", pictures + "/IMG.mov", kOldIdentifier);
    input->photoTime = CMTime::Make(300, 600);
    LivePhotoContextPtr made;
    LivePhotoContext::livePhotoContextWithLivePhotoInput(
        input, nullptr, [&](const LivePhotoContextPtr& context, const std::string&) { made = context; });
    if (made == nullptr) return nullptr;
    return LivePhotoContext::livePhotoContextWithEditingBlock(
        painter.block(), nullptr, [starts] { ++*starts; },
        [outcomes](bool success, const std::string&) { outcomes->push_back(success); }, made);
  }

  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string pictures;
  std::shared_ptr<photos::PhotoLibrary> library;
  LivePhotoEditingOutput output;
};

TEST_F(LivePhotoOutputTest, ThePaintedPairIsSavedBesideTheOriginal) {
  InvertingPainter painter;
  int starts = 0;
  std::vector<bool> outcomes;
  const LivePhotoContextPtr context = outputContext(painter, &starts, &outcomes);
  ASSERT_NE(context, nullptr);
  const std::string originalStill = contentOf(pictures + "/IMG.jpg"), originalMovie = contentOf(pictures + "/IMG.mov");
  bool saved = false;
  ReturnsWithin(60s, "saveLivePhotoEditingToOutput", [&] { saved = context->saveLivePhotoEditingToOutput(output); });
  EXPECT_TRUE(saved);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(context->saving());

  // The still first, then every movie frame, with the input's times.
  ASSERT_FALSE(painter.types.empty());
  EXPECT_EQ(painter.types.front(), 0);
  EXPECT_EQ(painter.movieFrames, 4);
  for (double t : painter.photoTimes) EXPECT_DOUBLE_EQ(t, 0.5);
  for (double t : painter.durations) EXPECT_GT(t, 0.0);

  // The original as it was; the edit beside it, a pair of its own with the adjustment data.
  EXPECT_EQ(folder(), (std::vector<std::string>{"IMG (edited).jpg", "IMG (edited).jpg.adjustments",
                                                "IMG (edited).mov", "IMG.jpg", "IMG.mov"}));
  EXPECT_EQ(contentOf(pictures + "/IMG.jpg"), originalStill);
  EXPECT_EQ(contentOf(pictures + "/IMG.mov"), originalMovie);
  const std::string still = pictures + "/IMG (edited).jpg", movie = pictures + "/IMG (edited).mov";
  const std::optional<std::string> identifier = LivePhotoReader::stillIdentifier(still);
  ASSERT_TRUE(identifier.has_value());
  EXPECT_NE(*identifier, kOldIdentifier);
  EXPECT_EQ(LivePhotoReader::movieIdentifier(movie), identifier);
  EXPECT_TRUE(tk::testing::colorNear(QImage(QString::fromStdString(still)).pixelColor(32, 24), QColor(55, 215, 215), 12));
  EXPECT_EQ(Probe(movie, "v:0", "width,height,nb_read_frames"), "64,32,4");
  const std::optional<photos::PhotoAsset> edited = library->index().assetAtPath(still);
  ASSERT_TRUE(edited.has_value());
  const std::optional<photos::PhotoAdjustmentData> adjustment = library->adjustmentData(*edited);
  ASSERT_TRUE(adjustment.has_value());
  EXPECT_EQ(adjustment->originalFileName, "IMG.jpg");
  EXPECT_EQ(adjustment->formatIdentifier, "com.quorvane.dabwork");
  EXPECT_EQ(adjustment->data, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(LivePhotoOutputTest, WithoutAnEditingInputTheCompletionGetsNoAtOnce) {
  const LivePhotoContextPtr context = contextFor(makePair("camera2"));
  ASSERT_NE(context, nullptr);
  context->editingBlock = [](const LivePhotoFrame& frame, std::string*, CMTime, CMTime) { return frame.image; };
  std::vector<std::pair<bool, std::string>> answers;
  context->saveLivePhotoEditingToOutput(output, QVariantMap(), [&](bool success, const std::string& error) {
    answers.emplace_back(success, error);
  });
  EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{false, ""}}));
  EXPECT_EQ(folder(), (std::vector<std::string>{"IMG.jpg", "IMG.mov"}));
}

// A failure part way (a file of the edit that cannot be written, a movie frame that cannot be painted)
// leaves nothing of the edit in the library's folder or the working folder and is told once, with why.
TEST_F(LivePhotoOutputTest, AFailurePartWayLeavesNothingAndIsToldOnce) {
  struct Case {
    const char* name;
    const char* faultyFile;  // the end of the name whose write fails; none when null
    int failOnMovieFrame;
  };
  const std::vector<Case> cases = {
      {"a movie that cannot be written", ".mov", -1},
      {"a sidecar that cannot be written", ".adjustments", -1},
      {"a movie frame that cannot be painted", nullptr, 2},
  };
  for (const Case& test : cases) {
    for (const bool waiting : {false, true}) {
      SCOPED_TRACE(std::string(test.name) + (waiting ? ", waiting form" : ", asynchronous form"));
      InvertingPainter painter;
      painter.failOnMovieFrame = test.failOnMovieFrame;
      int starts = 0;
      std::vector<bool> outcomes;
      const LivePhotoContextPtr context = outputContext(painter, &starts, &outcomes);
      ASSERT_NE(context, nullptr);
      const std::string faulty = test.faultyFile != nullptr ? test.faultyFile : "";
      photos::PhotoLibrary::setWriteFaultForTesting(
          [faulty](const std::string& file) { return !faulty.empty() && file.ends_with(faulty) ? ENOSPC : 0; });
      std::vector<std::pair<bool, std::string>> answers;
      if (waiting) {
        bool saved = true;
        ReturnsWithin(60s, "saveLivePhotoEditingToOutput",
                      [&] { saved = context->saveLivePhotoEditingToOutput(output); });
        EXPECT_FALSE(saved);
        EXPECT_EQ(outcomes, std::vector<bool>{false});
      } else {
        context->saveLivePhotoEditingToOutput(output, QVariantMap(), [&](bool success, const std::string& error) {
          answers.emplace_back(success, error);
        });
        EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return !answers.empty(); }, 30s));
        tk::MainQueue::drain();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers.front().first);
        EXPECT_FALSE(answers.front().second.empty());
        // Only the waiting form tells the completion callback.
        EXPECT_TRUE(outcomes.empty());
      }
      photos::PhotoLibrary::setWriteFaultForTesting({});
      EXPECT_EQ(starts, 1);
      EXPECT_FALSE(context->saving());
      EXPECT_EQ(folder(), (std::vector<std::string>{"IMG.jpg", "IMG.mov"}));
      EXPECT_FALSE(exists(context->livePhotoContextEditingPhotoUrl()));
      EXPECT_FALSE(exists(context->livePhotoContextEditingVideoUrl()));
    }
  }
}

}  // namespace
}  // namespace live_photo_context_testing
