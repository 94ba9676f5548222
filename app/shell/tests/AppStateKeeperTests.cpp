#include <gtest/gtest.h>

#include <QCborArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/AppStateKeeper.h"
#include "app/shell/PigmoraAppState.h"
#include "app/shell/StateController.h"
#include "app/shell/tests/FakeEditSession.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

using QV::Foundation::CLogCapture;

namespace {

// The application controller with its screens: answers from fields and records what it is asked.
class FakeAppHost : public AppStateHost {
public:
  struct Presentation {
    tk::ImagePtr image;
    tk::Size size;
    bool fromSnap = false;
    std::optional<QVariantMap> metadata;
    std::string name;
  };

  TopScreen top = TopScreen::Editing;
  bool snap = false;
  std::optional<QVariantMap> metadata;
  tk::Size size;
  EditType type = EditType::Brush;
  std::vector<EditType> editTypesSet;
  std::vector<Presentation> presentations;
  std::optional<tk::Color> signature;
  std::vector<tk::Color> signatureColorsSet;
  std::string name;
  std::string project;
  bool unchanged = false;
  // The projects asked to open again, and the answer to give (or none yet: answered later through reopenDone).
  std::vector<std::string> reopened;
  std::optional<bool> reopenAnswer;
  std::function<void(bool)> reopenDone;
  std::vector<bool> restoredShown;

  TopScreen topScreen() const override { return top; }
  bool imageFromSnap() const override { return snap; }
  std::optional<QVariantMap> imageMetadata() const override { return metadata; }
  tk::Size fullSizedImageSize() const override { return size; }
  EditType editType() const override { return type; }
  void setEditType(EditType value) override {
    type = value;
    editTypesSet.push_back(value);
  }
  std::optional<tk::Color> signatureColor() const override { return signature; }
  void setSignatureColor(const tk::Color& color) override {
    signature = color;
    signatureColorsSet.push_back(color);
  }
  std::string imageName() const override { return name; }
  std::string projectPath() const override { return project; }
  bool workIsUnchanged() const override { return unchanged; }
  void reopenProject(const std::string& path, std::function<void(bool)> done) override {
    reopened.push_back(path);
    if (reopenAnswer) {
      done(*reopenAnswer);
    } else {
      reopenDone = std::move(done);
    }
  }
  void restoredWorkShown(bool workUnchanged) override { restoredShown.push_back(workUnchanged); }
  void presentEditingScreen(const tk::ImagePtr& image, tk::Size imageSize, bool fromSnap,
                            const std::optional<QVariantMap>& data, const std::string& imageName) override {
    presentations.push_back({image, imageSize, fromSnap, data, imageName});
  }
};

tk::ImagePtr picture(int width = 6, int height = 4) {
  QImage pixels(width, height, QImage::Format_ARGB32);
  pixels.fill(QColor(200, 40, 10));
  return tk::Image::make(pixels);
}

State stateWithBrightness(float brightness) {
  State state;
  state.brushEditSelection = 2;
  state.adjustmentBrightness = brightness;
  state.detailLevel = 3;
  return state;
}

// The next start of the program: a fresh session, controller and keeper over the folder of the last run.
struct NextStart {
  explicit NextStart(const QString& folder) : keeper(controller, folder) {
    controller.setHost(&session);
    keeper.setHost(&host);
  }
  FakeEditSession session;
  FakeAppHost host;
  StateController controller;
  AppStateKeeper keeper;
};

class AppStateKeeperTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    controller.setHost(&session);
    keeper.setHost(&host);
  }

  void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }

  float brightness() const { return float(session.adjustmentValue(StateAdjustment::Brightness)); }

  QTemporaryDir folder;
  FakeEditSession session;
  FakeAppHost host;
  StateController controller;
  AppStateKeeper keeper{controller, folder.path()};
};

// --- Recording ---

struct TopScreenCase {
  AppStateHost::TopScreen top;
  bool hasRecord;
  int viewType;
};

TEST_F(AppStateKeeperTest, TheRecordFollowsTheScreenOnTop) {
  const TopScreenCase cases[] = {
      {AppStateHost::TopScreen::Editing, true, PigmoraAppState::kViewEditing},
      {AppStateHost::TopScreen::Share, true, PigmoraAppState::kViewShare},
      {AppStateHost::TopScreen::Other, false, 0},
  };
  session.values[StateAdjustment::Brightness] = 0.25;
  controller.pushState();
  host.snap = true;
  host.metadata = QVariantMap{{"Orientation", 6}};
  host.size = tk::Size(4000, 3000);
  host.type = EditType::Canvas;
  for (const TopScreenCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.top));
    host.top = c.top;
    const PigmoraAppState record = keeper.currentState();
    ASSERT_EQ(record.state.has_value(), c.hasRecord);
    if (!c.hasRecord) {
      EXPECT_EQ(record.toCbor(), PigmoraAppState().toCbor());  // empty: no state, zero size, types 0
      continue;
    }
    EXPECT_FLOAT_EQ(record.state->adjustmentBrightness, 0.25f);
    EXPECT_TRUE(record.imageFromSnap);
    EXPECT_EQ(record.imageMetadata, host.metadata);
    EXPECT_EQ(record.imageSize, tk::Size(4000, 3000));
    EXPECT_EQ(record.editType, EditType::Canvas);
    EXPECT_EQ(record.viewType, c.viewType);
  }
}

TEST_F(AppStateKeeperTest, TheRecordTakesTheStateOnScreenEvenBeforeItsStepIsRecorded) {
  session.values[StateAdjustment::CanvasStrength] = 0.5;
  controller.pushState();
  // A slider moved; its step is recorded only once the render queue has taken the value.
  session.values[StateAdjustment::CanvasStrength] = 0.82;
  EXPECT_FLOAT_EQ(keeper.currentState().state->adjustmentCanvasStrength, 0.82f);
  // With nothing recorded there is still nothing to come back to.
  controller.clear();
  EXPECT_FALSE(keeper.currentState().state.has_value());
}

TEST_F(AppStateKeeperTest, TheRecordTakesTheNewestStateOfTheUndoStack) {
  session.values[StateAdjustment::Brightness] = 0.25;
  controller.pushState();
  session.values[StateAdjustment::Brightness] = 0.75;
  controller.pushState();
  EXPECT_FLOAT_EQ(keeper.currentState().state->adjustmentBrightness, 0.75f);

  controller.clear();
  EXPECT_FALSE(keeper.currentState().state.has_value());  // nothing recorded yet: nothing to restore
}

TEST_F(AppStateKeeperTest, WithoutAControllerTheRecordIsEmptyAndNothingIsRestored) {
  keeper.setHost(nullptr);
  CLogCapture log;
  EXPECT_FALSE(keeper.currentState().state.has_value());
  keeper.restoreFromImageAndState(picture(), stateWithBrightness(0.3f));
  EXPECT_FALSE(keeper.restorePending());
  EXPECT_EQ(log.Count("no application controller"), 2);
}

// --- The two halves of a restore ---

TEST_F(AppStateKeeperTest, RestoringFromAPictureAndAStatePresentsThenAppliesOnce) {
  const tk::ImagePtr image = picture(8, 5);
  keeper.restoreFromImageAndState(image, stateWithBrightness(0.3f));
  ASSERT_EQ(host.presentations.size(), 1u);
  EXPECT_EQ(host.presentations[0].image, image);
  EXPECT_EQ(host.presentations[0].size, tk::Size(8, 5));
  EXPECT_FALSE(host.presentations[0].fromSnap);
  EXPECT_FALSE(host.presentations[0].metadata.has_value());
  EXPECT_TRUE(keeper.restorePending());
  EXPECT_TRUE(session.draws.empty());  // nothing is applied before the editing screen has its picture

  keeper.continueRestoreAndDrawView();
  EXPECT_FALSE(keeper.restorePending());
  EXPECT_FLOAT_EQ(brightness(), 0.3f);
  EXPECT_EQ(session.renderQueueRuns, 0) << "the restore waited for the render queue";
  EXPECT_EQ(host.editTypesSet, std::vector<EditType>{EditType::Brush});
  ASSERT_FALSE(session.draws.empty());
  EXPECT_EQ(session.draws.back(), std::make_pair(false, false));  // redrawn without the cached texture
  EXPECT_EQ(session.colorAnalyses, 1);

  // A second call finds nothing pending.
  const size_t draws = session.draws.size();
  session.values[StateAdjustment::Brightness] = 0.9;
  keeper.continueRestoreAndDrawView();
  EXPECT_EQ(session.draws.size(), draws);
  EXPECT_EQ(session.colorAnalyses, 1);
  EXPECT_EQ(host.editTypesSet.size(), 1u);
  EXPECT_FLOAT_EQ(brightness(), 0.9f);
}

TEST_F(AppStateKeeperTest, ARecordWithoutStatePresentsThePictureAndLeavesNothingPending) {
  host.top = AppStateHost::TopScreen::Other;
  keeper.restore(keeper.currentState(), picture());
  EXPECT_EQ(host.presentations.size(), 1u);
  EXPECT_FALSE(keeper.restorePending());
  keeper.continueRestoreAndDrawView();
  EXPECT_TRUE(session.draws.empty());
  EXPECT_TRUE(host.editTypesSet.empty());
}

TEST_F(AppStateKeeperTest, ALaterRestoreReplacesThePendingOne) {
  PigmoraAppState first;
  first.state = stateWithBrightness(0.2f);
  first.editType = EditType::Color;
  PigmoraAppState second = first;
  second.state = stateWithBrightness(0.6f);
  second.editType = EditType::Adjust;

  keeper.restore(first, picture());
  keeper.restore(second, picture());
  keeper.continueRestoreAndDrawView();
  EXPECT_FLOAT_EQ(brightness(), 0.6f);
  EXPECT_EQ(host.editTypesSet, std::vector<EditType>{EditType::Adjust});
}

TEST_F(AppStateKeeperTest, ALaterRestoreWithoutStateEndsThePendingOne) {
  // The pending state belongs to the first picture; it must not be laid over the second.
  PigmoraAppState first;
  first.state = stateWithBrightness(0.2f);
  keeper.restore(first, picture());
  keeper.restore(PigmoraAppState(), picture());
  EXPECT_FALSE(keeper.restorePending());
  keeper.continueRestoreAndDrawView();
  EXPECT_TRUE(host.editTypesSet.empty());
  EXPECT_FLOAT_EQ(brightness(), 0.5f);
}

TEST_F(AppStateKeeperTest, ARestoreWithoutPictureIsRefused) {
  CLogCapture log;
  PigmoraAppState record;
  record.state = stateWithBrightness(0.2f);
  keeper.restore(record, nullptr);
  keeper.restoreFromImageAndState(nullptr, stateWithBrightness(0.2f));
  EXPECT_TRUE(host.presentations.empty());
  EXPECT_FALSE(keeper.restorePending());
  EXPECT_EQ(log.Count("no picture"), 2);
}

// The record keeps the picture's name, the project the work is open from and whether it had anything to
// save; the restore presents the picture under its name and, once the state is back, says whether the
// work had anything to save and starts the history at it.
TEST_F(AppStateKeeperTest, TheNameAndTheSavedMarkComeBackAndTheHistoryStartsAtTheRestoredWork) {
  host.name = "Harbour";
  host.unchanged = true;
  session.values[StateAdjustment::Brightness] = 0.3;
  controller.pushState();
  const PigmoraAppState record = keeper.currentState();
  EXPECT_EQ(record.imageName, "Harbour");
  EXPECT_TRUE(record.projectPath.empty());
  EXPECT_TRUE(record.unchanged);

  // Something else on screen meanwhile, recorded when the picture came.
  session.values[StateAdjustment::Brightness] = 0.8;
  controller.pushState();
  keeper.restore(record, picture());
  ASSERT_EQ(host.presentations.size(), 1u);
  EXPECT_EQ(host.presentations[0].name, "Harbour");
  EXPECT_TRUE(host.restoredShown.empty());
  keeper.continueRestoreAndDrawView();
  EXPECT_FLOAT_EQ(brightness(), 0.3f);
  EXPECT_EQ(host.restoredShown, std::vector<bool>{true});
  ASSERT_EQ(controller.states().size(), 1u) << "the history starts at the restored work";
  EXPECT_FLOAT_EQ(controller.states().front().adjustmentBrightness, 0.3f);

  // Work that had changes says so.
  PigmoraAppState changed = record;
  changed.unchanged = false;
  keeper.restore(changed, picture());
  keeper.continueRestoreAndDrawView();
  EXPECT_EQ(host.restoredShown, (std::vector<bool>{true, false}));
}

// Work open from a project comes back as that project: the file opens again, and only when the work had
// changes is the kept state laid over it; a file that does not open (or has gone) leaves the kept picture
// under its name (the project's when the picture has none).
TEST_F(AppStateKeeperTest, WorkFromAProjectOpensTheProjectAgainOrFallsBackToTheKeptPicture) {
  const QString project = folder.filePath("Lighthouse.dabwork");
  writeFile(project, "a project");
  PigmoraAppState record;
  record.state = stateWithBrightness(0.3f);
  record.editType = EditType::Color;
  record.projectPath = project.toStdString();
  record.signatureColor = tk::Color::rgb(1.0, 0.0, 0.0, 1.0);

  struct Case {
    const char* name;
    bool unchanged;
    std::optional<bool> opens;  // none: the file has gone
    float brightness;           // afterwards
    std::size_t presentations;
  };
  const Case cases[] = {
      {"unchanged project", true, true, 0.5f, 0},
      {"project with changes", false, true, 0.3f, 0},
      {"project that does not open", true, false, 0.3f, 1},
      {"project that has gone", true, std::nullopt, 0.3f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAppHost fresh;
    keeper.setHost(&fresh);
    session.values[StateAdjustment::Brightness] = 0.5;
    fresh.reopenAnswer = c.opens;
    if (!c.opens) {
      ASSERT_TRUE(QFile::remove(project));
    }
    PigmoraAppState kept = record;
    kept.unchanged = c.unchanged;
    keeper.restore(kept, picture());
    EXPECT_EQ(fresh.reopened.size(), c.opens ? 1u : 0u);
    EXPECT_EQ(fresh.presentations.size(), c.presentations);
    if (c.presentations > 0) {
      EXPECT_EQ(fresh.presentations[0].name, "Lighthouse");
      keeper.continueRestoreAndDrawView();
    }
    EXPECT_FALSE(keeper.restorePending());
    EXPECT_FLOAT_EQ(brightness(), c.brightness);
    EXPECT_EQ(fresh.editTypesSet, std::vector<EditType>{EditType::Color});
    EXPECT_EQ(fresh.signatureColorsSet.size(), c.brightness == 0.3f ? 1u : 0u);
    EXPECT_EQ(fresh.restoredShown, std::vector<bool>{c.unchanged});
    if (!c.opens) writeFile(project, "a project");
  }

  // A later restore while the project is opening takes its place: the late answer is not taken.
  FakeAppHost waiting;
  keeper.setHost(&waiting);
  keeper.restore(record, picture());
  ASSERT_TRUE(waiting.reopenDone);
  EXPECT_TRUE(keeper.restorePending());
  keeper.continueRestoreAndDrawView();  // the picture of something else arriving meanwhile
  EXPECT_TRUE(waiting.restoredShown.empty());
  PigmoraAppState other;
  other.state = stateWithBrightness(0.7f);
  keeper.restore(other, picture());
  waiting.reopenDone(true);
  keeper.continueRestoreAndDrawView();
  EXPECT_FLOAT_EQ(brightness(), 0.7f);
  EXPECT_EQ(waiting.restoredShown, std::vector<bool>{false});
  keeper.setHost(&host);
}

// --- The cached picture ---

TEST_F(AppStateKeeperTest, ThePictureIsKeptReadBackAndRemoved) {
  EXPECT_TRUE(keeper.cachedImagePath().endsWith("/Dabwork.png"));
  EXPECT_FALSE(keeper.currentStateIsRestorable());
  EXPECT_EQ(keeper.cachedImage(), nullptr);

  ASSERT_TRUE(keeper.cacheImage(picture(7, 3)));
  EXPECT_TRUE(keeper.currentStateIsRestorable());
  const tk::ImagePtr back = keeper.cachedImage();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixels().size(), QSize(7, 3));
  EXPECT_EQ(back->pixels().pixelColor(2, 1), QColor(200, 40, 10));

  keeper.uncacheImage();
  EXPECT_FALSE(keeper.currentStateIsRestorable());
  CLogCapture log;
  keeper.uncacheImage();  // a missing file is no error
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AppStateKeeperTest, AnEmptyPictureIsNotKept) {
  CLogCapture log;
  EXPECT_FALSE(keeper.cacheImage(nullptr));
  EXPECT_FALSE(keeper.cacheImage(tk::Image::make(QImage())));
  EXPECT_FALSE(keeper.currentStateIsRestorable());
  EXPECT_EQ(log.Count("no picture to keep"), 2);
}

TEST_F(AppStateKeeperTest, RestoringFromTheCachedPictureNeedsAReadablePicture) {
  PigmoraAppState record;
  record.state = stateWithBrightness(0.4f);
  keeper.restoreFromCachedImage(record);  // no file: nothing
  EXPECT_TRUE(host.presentations.empty());

  writeFile(keeper.cachedImagePath(), "not a picture");
  CLogCapture log;
  keeper.restoreFromCachedImage(record);  // damaged: nothing, one line
  EXPECT_TRUE(host.presentations.empty());
  EXPECT_EQ(log.Count("cannot read the kept picture"), 1);

  ASSERT_TRUE(keeper.cacheImage(picture(5, 5)));
  keeper.restoreFromCachedImage(record);
  ASSERT_EQ(host.presentations.size(), 1u);
  EXPECT_EQ(host.presentations[0].image->pixels().size(), QSize(5, 5));
  EXPECT_TRUE(keeper.restorePending());
}

// --- The stored record ---

TEST_F(AppStateKeeperTest, TheRecordRoundTripsThroughItsFile) {
  PigmoraAppState record;
  record.state = stateWithBrightness(0.125f);
  record.imageFromSnap = true;
  record.imageMetadata = QVariantMap{{"Make", "Lumen"}, {"Orientation", 3}};
  record.imageSize = tk::Size(4032.5, 3024);
  record.editType = EditType::Signature;
  record.viewType = PigmoraAppState::kViewShare;
  record.signatureColor = tk::Color::rgb(0.25, 0.5, 0.75, 1.0);
  record.imageName = "Harbour at dusk";
  record.projectPath = "/home/someone/Projects/Lighthouse.dabwork";
  record.unchanged = true;
  ASSERT_TRUE(keeper.saveRecord(record));
  const PigmoraAppState back = keeper.loadRecord();
  EXPECT_EQ(back.toCbor(), record.toCbor());
  ASSERT_TRUE(back.state.has_value());
  EXPECT_FLOAT_EQ(back.state->adjustmentBrightness, 0.125f);
  EXPECT_EQ(back.imageMetadata->value("Make").toString(), "Lumen");
  EXPECT_EQ(back.signatureColor, record.signatureColor);
  EXPECT_EQ(back.imageName, "Harbour at dusk");
  EXPECT_EQ(back.projectPath, "/home/someone/Projects/Lighthouse.dabwork");
  EXPECT_TRUE(back.unchanged);

  // A record without state or metadata keeps them absent.
  ASSERT_TRUE(keeper.saveRecord(PigmoraAppState()));
  const PigmoraAppState empty = keeper.loadRecord();
  EXPECT_FALSE(empty.state.has_value());
  EXPECT_FALSE(empty.imageMetadata.has_value());
  EXPECT_FALSE(empty.signatureColor.has_value());
  EXPECT_FALSE(empty.toCbor().value("PigmoraAppState").toMap().contains(QStringLiteral("imageName")));
  EXPECT_FALSE(empty.toCbor().value("PigmoraAppState").toMap().contains(QStringLiteral("projectPath")));
}

// A record written before the name, the project and the saved mark were kept still reads: no name, no
// project, and work that may hold something to save.
TEST_F(AppStateKeeperTest, ARecordWithoutNameProjectOrSavedMarkStillReads) {
  PigmoraAppState record;
  record.state = stateWithBrightness(0.4f);
  record.imageSize = tk::Size(6, 4);
  QCborMap fields = record.toCbor().value("PigmoraAppState").toMap();
  fields.remove(QStringLiteral("unchanged"));
  QCborMap root;
  root.insert(QStringLiteral("PigmoraAppState"), fields);
  writeFile(keeper.recordPath(), QCborValue(root).toCbor());
  CLogCapture log;
  const PigmoraAppState back = keeper.loadRecord();
  EXPECT_EQ(log.Count("starting afresh"), 0);
  ASSERT_TRUE(back.state.has_value());
  EXPECT_FLOAT_EQ(back.state->adjustmentBrightness, 0.4f);
  EXPECT_TRUE(back.imageName.empty());
  EXPECT_TRUE(back.projectPath.empty());
  EXPECT_FALSE(back.unchanged);
}

QByteArray recordWith(const QString& key, const QCborValue& value) {
  QCborMap fields = PigmoraAppState().toCbor().value("PigmoraAppState").toMap();
  fields.insert(key, value);
  QCborMap root;
  root.insert(QStringLiteral("PigmoraAppState"), fields);
  return QCborValue(root).toCbor();
}

struct DamagedCase {
  const char* name;
  QByteArray data;
  const char* logged;
};

TEST_F(AppStateKeeperTest, ADamagedRecordReadsAsTheEmptyRecordWithALogLine) {
  const QByteArray good = [] {
    PigmoraAppState record;
    record.state = stateWithBrightness(0.5f);
    return record.toCborData();
  }();
  QCborMap stateWithUnknownKey = stateWithBrightness(0.5f).toCbor();
  QCborMap stateFields = stateWithUnknownKey.value("State").toMap();
  stateFields.insert(QStringLiteral("adjustmentGlow"), 1.0);
  stateWithUnknownKey.insert(QStringLiteral("State"), stateFields);
  QCborMap twoRoots = PigmoraAppState().toCbor();
  twoRoots.insert(QStringLiteral("Other"), 1);

  const DamagedCase cases[] = {
      {"empty file", QByteArray(), "not readable"},
      {"truncated", good.left(good.size() / 2), "not readable"},
      {"trailing bytes", good + QByteArray("\x00", 1), "not readable"},
      {"not a map", QCborValue(42).toCbor(), "not one map"},
      {"a second root key", QCborValue(twoRoots).toCbor(), "not one map"},
      {"unknown key", recordWith("viewController", 1), "unknown key viewController"},
      {"edit type too large", recordWith("editType", 5), "editType is out of range"},
      {"negative view type", recordWith("viewType", -1), "viewType is out of range"},
      {"view type as text", recordWith("viewType", "0"), "viewType is not an integer"},
      {"camera flag as number", recordWith("imageFromSnap", 1), "imageFromSnap is not a boolean"},
      {"one side", recordWith("imageSize", QCborArray{3.0}), "imageSize is not two numbers"},
      {"infinite side", recordWith("imageSize", QCborArray{std::numeric_limits<double>::infinity(), 2.0}),
       "imageSize is out of range"},
      {"negative side", recordWith("imageSize", QCborArray{-1.0, 2.0}), "imageSize is out of range"},
      {"metadata as list", recordWith("imageMetadata", QCborArray{1}), "imageMetadata is not a map"},
      {"metadata with a number key", recordWith("imageMetadata", QCborMap{{1, 2}}), "key that is not text"},
      {"state of another schema", recordWith("state", stateWithUnknownKey), "kept record"},
      {"three colour components", recordWith("signatureColor", QCborArray{0.0, 0.0, 0.0}),
       "signatureColor is not four numbers"},
      {"colour component above one", recordWith("signatureColor", QCborArray{0.0, 2.0, 0.0, 1.0}),
       "signatureColor is out of range"},
      {"colour as text", recordWith("signatureColor", "black"), "signatureColor is not four numbers"},
      {"name as number", recordWith("imageName", 7), "imageName is not text"},
      {"empty name", recordWith("imageName", ""), "imageName is out of range"},
      {"overlong project path", recordWith("projectPath", QString(PigmoraAppState::kMaximumTextLength + 1, 'a')),
       "projectPath is out of range"},
      {"project path with a NUL", recordWith("projectPath", QString::fromUtf8("/a\0b", 4)), "projectPath is out of range"},
      {"saved mark as number", recordWith("unchanged", 1), "unchanged is not a boolean"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(keeper.recordPath(), c.data);
    CLogCapture log;
    const PigmoraAppState record = keeper.loadRecord();
    EXPECT_EQ(record.toCbor(), PigmoraAppState().toCbor());
    EXPECT_GE(log.Count(c.logged), 1);
    EXPECT_EQ(log.Count("starting afresh"), 1);
  }
}

TEST_F(AppStateKeeperTest, AnOversizedRecordIsNotRead) {
  writeFile(keeper.recordPath(), QByteArray(AppStateKeeper::kMaximumRecordBytes + 1, 'x'));
  CLogCapture log;
  EXPECT_FALSE(keeper.loadRecord().state.has_value());
  EXPECT_EQ(log.Count("too large"), 1);
}

// --- Life cycle ---

TEST_F(AppStateKeeperTest, WhatIsKeptAtTheEndIsRestoredAtTheNextStart) {
  session.values[StateAdjustment::Brightness] = 0.35;
  controller.pushState();
  host.size = tk::Size(6, 4);
  host.type = EditType::Color;
  ASSERT_TRUE(keeper.applicationWillTerminate(picture()));

  // The next start: a fresh session and keeper over the same folder.
  NextStart next(folder.path());
  ASSERT_TRUE(next.keeper.restoreAtStart());
  ASSERT_EQ(next.host.presentations.size(), 1u);
  EXPECT_EQ(next.host.presentations[0].size, tk::Size(6, 4));
  // The files are used once: a restore that fails does not come back at the following start.
  EXPECT_FALSE(next.keeper.currentStateIsRestorable());
  EXPECT_FALSE(QFile::exists(next.keeper.recordPath()));

  next.keeper.continueRestoreAndDrawView();
  EXPECT_FLOAT_EQ(float(next.session.adjustmentValue(StateAdjustment::Brightness)), 0.35f);
  EXPECT_EQ(next.host.editTypesSet, std::vector<EditType>{EditType::Color});
}

// Every field of the state away from its default, and the signature in a colour of its own: what the next
// start brings back is what was on screen.
TEST_F(AppStateKeeperTest, TheWholeStateAndTheSignatureColourComeBackAfterARestart) {
  session.selected[0] = 3;
  session.selected[1] = 2;
  session.selected[2] = 4;
  double value = 0.11;
  for (const StateAdjustment adjustment :
       {StateAdjustment::StyleStrength, StateAdjustment::ColorStrength, StateAdjustment::CanvasStrength,
        StateAdjustment::Brightness, StateAdjustment::Contrast, StateAdjustment::Saturation, StateAdjustment::Vibrance,
        StateAdjustment::Density, StateAdjustment::Exposure, StateAdjustment::Shadows, StateAdjustment::Highlights,
        StateAdjustment::Temperature, StateAdjustment::Hue, StateAdjustment::Sharpness, StateAdjustment::Vignette,
        StateAdjustment::Edge, StateAdjustment::Scale, StateAdjustment::Thickness, StateAdjustment::Grain,
        StateAdjustment::Turbulence, StateAdjustment::Original, StateAdjustment::Faces, StateAdjustment::Shininess}) {
    session.values[adjustment] = value;
    value += 0.03;
  }
  session.level = 3;
  controller.pushState();
  // The last change is not yet a recorded step.
  session.values[StateAdjustment::CanvasStrength] = 0.82;
  const State onScreen = State::currentState(&session);
  host.size = tk::Size(6, 4);
  host.type = EditType::Canvas;
  host.signature = tk::Color::rgb(0.0, 0.0, 0.0, 1.0);
  ASSERT_TRUE(keeper.applicationWillTerminate(picture()));

  NextStart next(folder.path());
  ASSERT_TRUE(next.keeper.restoreAtStart());
  next.keeper.continueRestoreAndDrawView();
  const State restored = State::currentState(&next.session);
  EXPECT_EQ(restored.toCbor(), onScreen.toCbor());
  EXPECT_FLOAT_EQ(restored.adjustmentCanvasStrength, 0.82f);
  EXPECT_EQ(next.host.editTypesSet, std::vector<EditType>{EditType::Canvas});
  ASSERT_EQ(next.host.signatureColorsSet.size(), 1u);
  EXPECT_EQ(next.host.signatureColorsSet.front(), tk::Color::rgb(0.0, 0.0, 0.0, 1.0));
}

struct EndCase {
  const char* name;
  AppStateHost::TopScreen top;
  bool recorded;
  bool withPicture;
};

TEST_F(AppStateKeeperTest, NothingIsKeptWithoutSomethingToComeBackTo) {
  const EndCase cases[] = {
      {"home screen on top", AppStateHost::TopScreen::Other, true, true},
      {"nothing recorded", AppStateHost::TopScreen::Editing, false, true},
      {"no picture", AppStateHost::TopScreen::Editing, true, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Left over from an earlier run: must not survive.
    ASSERT_TRUE(keeper.cacheImage(picture()));
    PigmoraAppState old;
    old.state = stateWithBrightness(0.1f);
    ASSERT_TRUE(keeper.saveRecord(old));

    controller.clear();
    if (c.recorded) controller.pushState();
    host.top = c.top;
    EXPECT_FALSE(keeper.applicationWillTerminate(c.withPicture ? picture() : nullptr));
    EXPECT_FALSE(keeper.currentStateIsRestorable());
    EXPECT_FALSE(QFile::exists(keeper.recordPath()));
    EXPECT_FALSE(keeper.restoreAtStart());
    EXPECT_TRUE(host.presentations.empty());
  }
}

struct StartCase {
  const char* name;
  bool picture;
  QByteArray record;  // empty: no record file
};

TEST_F(AppStateKeeperTest, AStartWithHalfAPairOrADamagedOneRestoresNothing) {
  PigmoraAppState stateless;
  PigmoraAppState full;
  full.state = stateWithBrightness(0.2f);
  const StartCase cases[] = {
      {"picture only", true, QByteArray()},
      {"record only", false, full.toCborData()},
      {"damaged record", true, QByteArray("\xa1\x63", 2)},
      {"record without state", true, stateless.toCborData()},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.picture) {
      ASSERT_TRUE(keeper.cacheImage(picture()));
    }
    if (!c.record.isEmpty()) writeFile(keeper.recordPath(), c.record);
    EXPECT_FALSE(keeper.restoreAtStart());
    EXPECT_TRUE(host.presentations.empty());
    EXPECT_FALSE(keeper.restorePending());
    EXPECT_FALSE(keeper.currentStateIsRestorable());  // and nothing is left for the next start
    EXPECT_FALSE(QFile::exists(keeper.recordPath()));
  }
}

TEST_F(AppStateKeeperTest, HalfAPairIsNeverLeftBehind) {
  // The record cannot be written (its name is taken by a folder): the picture goes too.
  ASSERT_TRUE(QDir(folder.path()).mkdir("Dabwork.state"));
  controller.pushState();
  CLogCapture log;
  EXPECT_FALSE(keeper.saveRecord(PigmoraAppState()));
  EXPECT_FALSE(keeper.applicationWillTerminate(picture()));
  EXPECT_FALSE(keeper.currentStateIsRestorable());
  EXPECT_GE(log.Count("cannot write"), 2);
}

TEST_F(AppStateKeeperTest, AFolderThatCannotBeMadeKeepsNothing) {
  // The folder's place is taken by a file.
  const QString blocked = folder.filePath("blocked");
  writeFile(blocked, "x");
  AppStateKeeper elsewhere(controller, blocked);
  elsewhere.setHost(&host);
  controller.pushState();
  CLogCapture log;
  EXPECT_FALSE(elsewhere.cacheImage(picture()));
  EXPECT_FALSE(elsewhere.applicationWillTerminate(picture()));
  EXPECT_FALSE(elsewhere.restoreAtStart());
  EXPECT_GE(log.Count("cannot write"), 1);
}

TEST_F(AppStateKeeperTest, ADamagedPairAtStartIsReportedOnce) {
  ASSERT_TRUE(keeper.cacheImage(picture()));
  writeFile(keeper.recordPath(), "\xa1");
  CLogCapture log;
  EXPECT_FALSE(keeper.restoreAtStart());
  EXPECT_EQ(log.Count("AppStateKeeper:"), 1);
  EXPECT_EQ(log.Count("damaged"), 1);
}

TEST_F(AppStateKeeperTest, AFreshStartRestoresNothingQuietly) {
  CLogCapture log;
  EXPECT_FALSE(keeper.restoreAtStart());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(host.presentations.empty());
}

}  // namespace
