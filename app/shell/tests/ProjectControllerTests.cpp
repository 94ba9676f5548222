// The project commands on a stand-in editing screen and a recorded editing session: saving, reopening,
// the save question, revert, close, and what a failed save or a damaged package leaves behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/ProjectController.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/tests/FakeEditSession.h"
#include "app/shell/tests/ShellTest.h"
#include "platform/toolkit/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

class FakeProjectHost : public ProjectHost {
public:
  StandInEditingScreen screen;
  std::string title;
  bool loadPhotoShowing = true;
  int picturesShown = 0;

  EditingScreen& editingScreen() override { return screen; }
  void showProjectPicture(const tk::ImagePtr& image, const std::string& name, const QByteArray& imageData,
                          const QVariantMap& metadata, std::function<void()> done) override {
    screen.setProjectPicture(image, name, imageData, metadata, std::move(done));
    loadPhotoShowing = false;
    ++picturesShown;
  }
  void showNoPicture() override {
    screen.clearPicture();
    loadPhotoShowing = true;
  }
  void setDocumentTitle(const std::string& name) override { title = name; }
};

std::vector<std::string> actionTitles(const tk::AlertControllerPtr& alert) {
  std::vector<std::string> titles;
  if (alert)
    for (const tk::AlertActionPtr& action : alert->actions()) titles.push_back(action->title());
  return titles;
}

class ProjectControllerTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    recordFileDialogs();
    m_states.setHost(&m_session);
    m_states.defaultState();
    m_projects = std::make_unique<ProjectController>(m_host, m_states);
  }

  void TearDown() override {
    m_projects.reset();
    ShellTest::TearDown();
  }

  // A picture 3 x 2 whose every pixel differs.
  static tk::ImagePtr tinyPicture() {
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgba(40 + 70 * x, 90 * y + 20, 7 * x + 13 * y, 255));
    return tk::Image::make(image);
  }

  void showPicture(const std::string& name = "Harbour") {
    QVariantMap metadata{{"{TIFF}", QVariantMap{{"Make", "Camera"}}}};
    m_host.screen.clearAndSetFullSizeImage(tinyPicture(), name, metadata, {});
    tk::MainQueue::drain();
  }

  // Save As, answering the place dialog with path.
  bool saveAs(const QString& path) {
    std::optional<bool> result;
    m_projects->saveProjectAs([&](bool ok) { result = ok; });
    tk::MainQueue::drain();
    EXPECT_EQ(m_dialogs->waiting(), 1u);
    m_dialogs->answer({path.toStdString()});
    tk::MainQueue::drain();
    return result.value_or(false);
  }

  bool tap(const std::string& title) {
    const bool tapped = m_alerts->tap(title);
    tk::MainQueue::drain();
    return tapped;
  }

  void edit(double brightness = 0.9) { m_session.values[StateAdjustment::Brightness] = brightness; }

  FakeEditSession m_session;
  StateController m_states;
  FakeProjectHost m_host;
  std::unique_ptr<ProjectController> m_projects;
};

TEST_F(ProjectControllerTest, AfterSaveAndReopenThereAreNoChangesAndTheSamePictureShows) {
  showPicture();
  EXPECT_TRUE(m_projects->hasUnsavedWork());
  EXPECT_EQ(m_projects->currentProjectName(), "Harbour");
  edit(0.8);
  m_session.selected[0] = 3;

  const QString path = m_folder.filePath("Harbour.dabwork");
  ASSERT_TRUE(saveAs(path));
  ASSERT_NE(m_projects->currentDocument(), nullptr);
  EXPECT_EQ(m_projects->currentDocument()->path(), path.toStdString());
  EXPECT_FALSE(m_projects->currentProjectHasChanges());
  EXPECT_FALSE(m_projects->hasUnsavedWork());
  EXPECT_EQ(m_host.title, "Harbour");
  EXPECT_TRUE(QFile::exists(path + "/Contents.dat"));

  // A fresh session (as after a restart) opens it.
  m_session.values.clear();
  m_session.selected[0] = 0;
  m_host.screen.clearPicture();
  m_projects = std::make_unique<ProjectController>(m_host, m_states);
  std::optional<bool> opened;
  m_projects->openProjectAtPath(path.toStdString(), true, [&](bool ok) { opened = ok; });
  tk::MainQueue::drain();
  ASSERT_EQ(opened, std::optional<bool>(true));
  EXPECT_TRUE(m_alerts->presented().empty());
  EXPECT_FALSE(m_projects->currentProjectHasChanges());
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), static_cast<double>(0.8f));
  EXPECT_EQ(m_session.selected[0], 3u);
  EXPECT_EQ(m_host.screen.imageName(), "Harbour");
  EXPECT_EQ(m_host.screen.imageMetadata().value("{TIFF}").toMap().value("Make").toString(), "Camera");

  // Pixel for pixel.
  const QImage shown = m_host.screen.sourcePicture()->uprightPixels().convertToFormat(QImage::Format_ARGB32);
  const QImage original = tinyPicture()->uprightPixels();
  ASSERT_EQ(shown.size(), original.size());
  for (int y = 0; y < original.height(); ++y)
    for (int x = 0; x < original.width(); ++x) EXPECT_EQ(shown.pixel(x, y), original.pixel(x, y)) << x << "," << y;
  // The undo history starts at the project's state.
  EXPECT_TRUE(m_states.empty());
}

TEST_F(ProjectControllerTest, OneEditMakesTheCloseQuestionOfferSaveDontSaveAndCancel) {
  showPicture();
  ASSERT_TRUE(saveAs(m_folder.filePath("Vase.dabwork")));
  edit();
  EXPECT_TRUE(m_projects->currentProjectHasChanges());

  bool closed = false;
  m_projects->closeProject(false, [&] { closed = true; });
  tk::MainQueue::drain();
  const tk::AlertControllerPtr alert = m_alerts->current();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(actionTitles(alert), (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
  EXPECT_EQ(alert->title(), "Do you want to save the changes made to the project \u201CVase\u201D?");
  EXPECT_EQ(alert->message(), ProjectController::kChangesMessage);
  ASSERT_NE(alert->preferredAction(), nullptr);
  EXPECT_EQ(alert->preferredAction()->title(), "Save");

  // Cancel leaves everything as it was.
  ASSERT_TRUE(tap("Cancel"));
  EXPECT_FALSE(closed);
  EXPECT_NE(m_projects->currentDocument(), nullptr);
  EXPECT_TRUE(m_host.screen.hasImage());

  // Don't Save closes; the window stays, back at the load-photo view.
  m_projects->closeProject(false, [&] { closed = true; });
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Don't Save"));
  EXPECT_TRUE(closed);
  EXPECT_EQ(m_projects->currentDocument(), nullptr);
  EXPECT_FALSE(m_host.screen.hasImage());
  EXPECT_TRUE(m_host.loadPhotoShowing);
  EXPECT_EQ(m_host.title, "");
}

TEST_F(ProjectControllerTest, SaveInTheCloseQuestionSavesFirstAndThenCloses) {
  showPicture();
  const QString path = m_folder.filePath("Vase.dabwork");
  ASSERT_TRUE(saveAs(path));
  edit(0.25);
  bool closed = false;
  m_projects->closeProject(false, [&] { closed = true; });
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Save"));
  EXPECT_TRUE(closed);

  Document reread(path.toStdString());
  ASSERT_TRUE(reread.load(m_projects->schema()));
  EXPECT_DOUBLE_EQ(reread.project->state.at("adjustmentBrightness"), static_cast<double>(0.25f));
}

TEST_F(ProjectControllerTest, UnsavedWorkIsOfferedSaveWithAPlaceAndNothingIsAskedWithoutWork) {
  // Nothing loaded: no question.
  bool closed = false;
  m_projects->closeProject(false, [&] { closed = true; });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(m_alerts->presented().empty());

  showPicture("Dunes");
  closed = false;
  m_projects->closeProject(false, [&] { closed = true; });
  tk::MainQueue::drain();
  EXPECT_EQ(actionTitles(m_alerts->current()),
            (std::vector<std::string>{ProjectController::kSaveAsTitle, "Don't Save", "Cancel"}));
  ASSERT_TRUE(tap(ProjectController::kSaveAsTitle));
  ASSERT_EQ(m_dialogs->saveRequests().size(), 1u);
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "Dunes.dabwork");
  // The place dialog cancelled: nothing closes, nothing is reported.
  m_dialogs->answer({});
  tk::MainQueue::drain();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(m_host.screen.hasImage());
}

TEST_F(ProjectControllerTest, SaveWithoutAProjectAsksForAPlaceAndAddsTheExtension) {
  showPicture();
  std::optional<bool> saved;
  m_projects->saveCurrentProject([&](bool ok) { saved = ok; });
  tk::MainQueue::drain();
  ASSERT_EQ(m_dialogs->waiting(), 1u);
  EXPECT_EQ(m_dialogs->saveRequests().back().types, (std::vector<std::string>{"dabwork"}));
  m_dialogs->answer({m_folder.filePath("Plain").toStdString()});
  tk::MainQueue::drain();
  EXPECT_EQ(saved, std::optional<bool>(true));
  EXPECT_TRUE(QFileInfo(m_folder.filePath("Plain.dabwork/Contents.dat")).isFile());
}

TEST_F(ProjectControllerTest, AFailedSaveSaysSoAndLeavesTheOldPackageAndTheOpenProject) {
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("inner"));
  showPicture();
  ASSERT_TRUE(saveAs(m_folder.filePath("inner/Kept.dabwork")));
  const DocumentProject saved = *m_projects->currentDocument()->project;
  // The folder goes away under the open project, so the next save has nowhere to write.
  ASSERT_TRUE(QDir(m_folder.path()).rename("inner", "moved"));
  edit(0.1);

  std::optional<bool> result;
  m_projects->saveCurrentProject([&](bool ok) { result = ok; });
  tk::MainQueue::drain();
  EXPECT_EQ(result, std::optional<bool>(false));
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), ProjectController::kSaveFailedTitle);
  EXPECT_NE(m_alerts->current()->message().find("\u201CKept\u201D could not be saved"), std::string::npos);
  // The open project still holds what was saved, so the edit still counts as a change.
  EXPECT_TRUE(m_projects->currentDocument()->project->isEqualToProject(saved, &m_projects->schema()));
  EXPECT_TRUE(m_projects->currentProjectHasChanges());
  // The package on disk is the old one.
  Document old(m_folder.filePath("moved/Kept.dabwork").toStdString());
  ASSERT_TRUE(old.load(m_projects->schema()));
  EXPECT_TRUE(old.project->isEqualToProject(saved, &m_projects->schema()));
  ASSERT_TRUE(tap("OK"));

  // A failed Save As keeps the open project open.
  EXPECT_FALSE(saveAs(m_folder.filePath("nowhere/New.dabwork")));
  EXPECT_EQ(m_projects->currentDocument()->path(), m_folder.filePath("inner/Kept.dabwork").toStdString());
  EXPECT_EQ(m_alerts->current()->title(), ProjectController::kSaveFailedTitle);
}

TEST_F(ProjectControllerTest, SaveAsNeitherReplacesAPlainFileNorTouchesOtherPackages) {
  showPicture();
  QFile plain(m_folder.filePath("Notes.dabwork"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("not a project");
  plain.close();
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("Other.dabwork"));

  EXPECT_FALSE(saveAs(m_folder.filePath("Notes.dabwork")));
  EXPECT_EQ(m_alerts->current()->title(), ProjectController::kSaveFailedTitle);
  EXPECT_TRUE(QFileInfo(m_folder.filePath("Notes.dabwork")).isFile());
  ASSERT_TRUE(tap("OK"));

  ASSERT_TRUE(saveAs(m_folder.filePath("Mine.dabwork")));
  EXPECT_TRUE(QFileInfo(m_folder.filePath("Other.dabwork")).isDir());
  EXPECT_TRUE(QFileInfo(m_folder.filePath("Notes.dabwork")).isFile());
  // Nothing of the save is left beside the package.
  QStringList names = QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  names.sort();
  EXPECT_EQ(names, (QStringList{"Mine.dabwork", "Notes.dabwork", "Other.dabwork"}));
}

TEST_F(ProjectControllerTest, ADamagedOrMissingProjectGivesAnErrorAndLeavesTheWindowAsItWas) {
  showPicture("Before");
  ASSERT_TRUE(saveAs(m_folder.filePath("Good.dabwork")));
  ASSERT_TRUE(QDir(m_folder.path()).mkpath("Broken.dabwork"));
  QFile contents(m_folder.filePath("Broken.dabwork/Contents.dat"));
  ASSERT_TRUE(contents.open(QIODevice::WriteOnly));
  contents.write(QByteArray::fromHex("a16f") + "DocumentProject" + QByteArray::fromHex("ff") + " garbage");
  contents.close();

  for (const QString& name : {QString("Broken.dabwork"), QString("Absent.dabwork")}) {
    SCOPED_TRACE(name.toStdString());
    std::optional<bool> opened;
    m_projects->openProjectAtPath(m_folder.filePath(name).toStdString(), true, [&](bool ok) { opened = ok; });
    tk::MainQueue::drain();
    EXPECT_EQ(opened, std::optional<bool>(false));
    ASSERT_NE(m_alerts->current(), nullptr);
    EXPECT_EQ(m_alerts->current()->title(), ProjectController::kOpenFailedTitle);
    EXPECT_NE(m_alerts->current()->message().find("could not be opened"), std::string::npos);
    EXPECT_EQ(m_projects->currentDocument()->path(), m_folder.filePath("Good.dabwork").toStdString());
    EXPECT_TRUE(m_host.screen.hasImage());
    EXPECT_EQ(m_host.screen.imageName(), "Before");
    ASSERT_TRUE(tap("OK"));
  }
  // Still usable: a good project opens.
  EXPECT_TRUE(m_projects->loadProjectAtPath(m_folder.filePath("Good.dabwork").toStdString()));
}

TEST_F(ProjectControllerTest, RevertPutsTheSavedWorkBackAfterTheQuestion) {
  showPicture();
  edit(0.3);
  ASSERT_TRUE(saveAs(m_folder.filePath("Sea.dabwork")));
  edit(0.95);

  m_projects->revertCurrentProject();
  tk::MainQueue::drain();
  EXPECT_EQ(actionTitles(m_alerts->current()), (std::vector<std::string>{"Revert", "Cancel"}));
  EXPECT_EQ(m_alerts->current()->title(),
            "Do you want to revert to the most recently saved version of \u201CSea\u201D?");
  ASSERT_TRUE(tap("Cancel"));
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), 0.95);

  m_projects->revertCurrentProject();
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Revert"));
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), static_cast<double>(0.3f));
  EXPECT_FALSE(m_projects->currentProjectHasChanges());
}

TEST_F(ProjectControllerTest, OpeningAnotherProjectAsksFirstAndCancelKeepsTheOpenOne) {
  showPicture("First");
  ASSERT_TRUE(saveAs(m_folder.filePath("First.dabwork")));
  edit(0.6);
  ASSERT_TRUE(saveAs(m_folder.filePath("Second.dabwork")));
  ASSERT_TRUE(m_projects->loadProjectAtPath(m_folder.filePath("First.dabwork").toStdString()));
  tk::MainQueue::drain();
  edit(0.7);

  std::optional<bool> opened;
  m_projects->openProjectAtPath(m_folder.filePath("Second.dabwork").toStdString(), true,
                                [&](bool ok) { opened = ok; });
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Cancel"));
  EXPECT_FALSE(opened.has_value());
  EXPECT_EQ(m_host.title, "First");

  m_projects->openProjectAtPath(m_folder.filePath("Second.dabwork").toStdString(), true,
                                [&](bool ok) { opened = ok; });
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Don't Save"));
  EXPECT_EQ(opened, std::optional<bool>(true));
  EXPECT_EQ(m_host.title, "Second");
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), static_cast<double>(0.6f));
}

TEST_F(ProjectControllerTest, ClosingTheApplicationAfterDontSaveKeepsThePictureAndState) {
  showPicture();
  ASSERT_TRUE(saveAs(m_folder.filePath("Quit.dabwork")));
  edit(0.45);
  bool closed = false;
  m_projects->closeProject(true, [&] { closed = true; });
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Don't Save"));
  EXPECT_TRUE(closed);
  EXPECT_TRUE(m_host.screen.hasImage());
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), 0.45);
}

TEST_F(ProjectControllerTest, TheSignatureTravelsThroughTheSettingsAndAnEmptyOneOpensHidden) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  showPicture();
  settings.setSignatureShouldShow(true);
  settings.setSignaturePoints(QByteArray("strokes"));
  settings.setSignatureScale(1.5);
  ASSERT_TRUE(saveAs(m_folder.filePath("Signed.dabwork")));
  settings.setSignaturePoints(QByteArray());
  settings.setSignatureScale(0.5);
  EXPECT_TRUE(m_projects->currentProjectHasChanges());

  ASSERT_TRUE(m_projects->loadProjectAtPath(m_folder.filePath("Signed.dabwork").toStdString()));
  tk::MainQueue::drain();
  EXPECT_EQ(settings.signaturePoints(), QByteArray("strokes"));
  EXPECT_DOUBLE_EQ(settings.signatureScale(), 1.5);
  EXPECT_TRUE(settings.signatureShouldShow());

  DocumentProject empty = m_projects->projectWithCurrentState();
  empty.signaturePoints.reset();
  empty.signatureShouldShow = true;
  m_projects->applyProject(empty);
  tk::MainQueue::drain();
  EXPECT_FALSE(settings.signatureShouldShow());
}

}  // namespace
