// The project commands on a stand-in editing screen and a recorded editing session: saving, reopening,
// the save question, revert, close, new pictures, what a failed save or a damaged project leaves behind,
// the previews, and the questions about changes that must not read pixels.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

#include "app/media/ImageDecoder.h"
#include "app/media/VideoAsset.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/shell/DialogFolders.h"
#include "app/shell/DocumentProjectCoder.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/ProjectController.h"
#include "app/shell/RecentDocuments.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/ZipContainer.h"
#include "app/shell/tests/DocumentTestSupport.h"
#include "app/shell/tests/FakeEditSession.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/shell/tests/ShellTest.h"
#include "app/utilities/GlobalQueue.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

// The stand-in screen with a painting of its own: a flat colour unlike any photo of the tests.
class PaintingScreen : public StandInEditingScreen {
public:
  static constexpr QRgb kPaintingColour = qRgb(230, 20, 30);
  bool paints = true;
  // The signature editor's colour, and the signatures the settings put on the painting (in order).
  std::optional<tk::Color> colour = tk::Color::whiteColor();
  std::vector<QByteArray> signaturesShown;

  std::optional<tk::Color> signatureColor() const override { return colour; }
  void setSignatureColor(const tk::Color& c) override { colour = c; }
  void showStoredSignature() override {
    const PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
    signaturesShown.push_back(settings.signatureShouldShow() ? settings.signaturePoints() : QByteArray());
  }

  tk::ImagePtr paintingPreview(double side) override {
    const tk::ImagePtr photo = sourcePicture();
    if (!paints || !photo) return nullptr;
    QSize size(int(photo->size().width), int(photo->size().height));
    if (size.width() > side || size.height() > side) size.scale(int(side), int(side), Qt::KeepAspectRatio);
    return dabwork::testing::FlatPicture(size.width(), size.height(), kPaintingColour);
  }
};

class FakeProjectHost : public ProjectHost {
public:
  PaintingScreen screen;
  std::string title;
  bool loadPhotoShowing = true;
  int picturesShown = 0;
  int picturesAskedFor = 0;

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
  void askForPicture() override { ++picturesAskedFor; }
  void setDocumentTitle(const std::string& name) override { title = name; }
};

// The entry's bytes of a project file, or nothing.
std::optional<std::string> entryOf(const QString& path, const char* name) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  ZipReader zip;
  if (!zip.openBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()))) return std::nullopt;
  const ZipReader::Entry* entry = zip.find(name);
  if (!entry) return std::nullopt;
  return zip.read(*entry, 1u << 30);
}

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
    return dabwork::testing::WaitForAnswer(result).value_or(false);
  }

  bool open(const QString& path) { return dabwork::testing::OpenProjectAndWait(*m_projects, path.toStdString()); }

  // Taps the alert's action and waits for any file work it started.
  bool tap(const std::string& title) {
    const bool tapped = m_alerts->tap(title);
    tk::MainQueue::drain();
    dabwork::testing::WaitUntilIdle(*m_projects);
    return tapped;
  }

  // A new picture, as one opened or pasted comes; waits until it shows.
  void takePicture(const tk::ImagePtr& picture, const std::string& name) {
    m_projects->takePicture(picture, name);
    tk::MainQueue::drain();
  }

  void edit(double brightness = 0.9) { m_session.values[StateAdjustment::Brightness] = brightness; }

  FakeEditSession m_session;
  StateController m_states;
  FakeProjectHost m_host;
  std::unique_ptr<ProjectController> m_projects;
};

// At start, what saves killed part way left in the places where projects are kept (the project dialog's
// folder and the folders of the recent projects, as the settings have them) goes; a live process's
// files, other hidden files and other folders stay.
TEST_F(ProjectControllerTest, AtStartTheStagingsOfKilledSavesGoFromTheProjectFolders) {
  QDir root(m_folder.path());
  ASSERT_TRUE(root.mkpath("projects") && root.mkpath("recent") && root.mkpath("elsewhere"));
  const QString settingsPath = PigmoraAppSettings::sharedInstance().filePath();
  DialogFolders(settingsPath).remember(DialogFolders::Kind::Project, root.filePath("projects/Harbour.dabwork").toStdString());
  RecentDocuments(settingsPath).noteNewRecentDocument(root.filePath("recent/Owl.dabwork"));
  const pid_t ended = dabwork::testing::endedProcessId();
  ASSERT_GT(ended, 0);
  dabwork::testing::LiveChildProcess live;
  const QString dead = QString::number(ended);
  const QStringList gone = {"projects/.Harbour.dabwork.saving-" + dead, "recent/.Owl.dabwork.saving-" + dead};
  const QStringList kept = {"projects/.Harbour.dabwork.saving-" + QString::number(live.pid()), "projects/.hidden",
                            "elsewhere/.Vase.dabwork.saving-" + dead};
  for (const QString& name : gone + kept) {
    QFile file(root.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a project");
  }
  ProjectController::removeAbandonedSavesAtStart(settingsPath);
  GlobalQueue::waitUntilIdle();
  for (const QString& name : gone) EXPECT_FALSE(QFile::exists(root.filePath(name))) << name.toStdString();
  for (const QString& name : kept) EXPECT_TRUE(QFile::exists(root.filePath(name))) << name.toStdString();
}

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
  // One file, holding the project's archive.
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_TRUE(Document::isProject(path.toStdString()));
  EXPECT_TRUE(entryOf(path, "Contents.dat").has_value());

  // A fresh session (as after a restart) opens it.
  m_session.values.clear();
  m_session.selected[0] = 0;
  m_host.screen.clearPicture();
  m_projects = std::make_unique<ProjectController>(m_host, m_states);
  std::optional<bool> opened;
  m_projects->openProjectAtPath(path.toStdString(), true, [&](bool ok) { opened = ok; });
  ASSERT_EQ(dabwork::testing::WaitForAnswer(opened), std::optional<bool>(true));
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
  tk::MainQueue::spinUntil([&] { return closed; }, std::chrono::seconds(60));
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
  EXPECT_EQ(dabwork::testing::WaitForAnswer(saved), std::optional<bool>(true));
  EXPECT_TRUE(QFileInfo(m_folder.filePath("Plain.dabwork")).isFile());
  EXPECT_TRUE(Document::isProject(m_folder.filePath("Plain.dabwork").toStdString()));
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
  EXPECT_EQ(dabwork::testing::WaitForAnswer(result), std::optional<bool>(false));
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), ProjectController::kSaveFailedTitle);
  EXPECT_NE(m_alerts->current()->message().find("\u201CKept\u201D could not be saved"), std::string::npos);
  // The open project still holds what was saved, so the edit still counts as a change.
  EXPECT_TRUE(m_projects->currentDocument()->project->isEqualToProject(saved, &m_projects->schema()));
  EXPECT_TRUE(m_projects->currentProjectHasChanges());
  // The file on disk is the old one.
  Document old(m_folder.filePath("moved/Kept.dabwork").toStdString());
  ASSERT_TRUE(old.load(m_projects->schema()));
  EXPECT_TRUE(old.project->isEqualToProjectApartFromPicture(saved, &m_projects->schema()));
  EXPECT_TRUE(old.project->image.SamePixels(tinyPicture()->toCImage()));
  ASSERT_TRUE(tap("OK"));

  // A failed Save As keeps the open project open.
  EXPECT_FALSE(saveAs(m_folder.filePath("nowhere/New.dabwork")));
  EXPECT_EQ(m_projects->currentDocument()->path(), m_folder.filePath("inner/Kept.dabwork").toStdString());
  EXPECT_EQ(m_alerts->current()->title(), ProjectController::kSaveFailedTitle);
}

TEST_F(ProjectControllerTest, SaveAsNeitherReplacesAFileThatIsNoProjectNorTouchesOtherPackages) {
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
  // Nothing of the save is left beside the project.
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
    EXPECT_EQ(dabwork::testing::WaitForAnswer(opened), std::optional<bool>(false));
    ASSERT_NE(m_alerts->current(), nullptr);
    EXPECT_EQ(m_alerts->current()->title(), ProjectController::kOpenFailedTitle);
    EXPECT_NE(m_alerts->current()->message().find("could not be opened"), std::string::npos);
    EXPECT_EQ(m_projects->currentDocument()->path(), m_folder.filePath("Good.dabwork").toStdString());
    EXPECT_TRUE(m_host.screen.hasImage());
    EXPECT_EQ(m_host.screen.imageName(), "Before");
    ASSERT_TRUE(tap("OK"));
  }
  // Still usable: a good project opens.
  EXPECT_TRUE(open(m_folder.filePath("Good.dabwork")));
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
  ASSERT_TRUE(open(m_folder.filePath("First.dabwork")));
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
  EXPECT_EQ(dabwork::testing::WaitForAnswer(opened), std::optional<bool>(true));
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

  ASSERT_TRUE(open(m_folder.filePath("Signed.dabwork")));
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

TEST_F(ProjectControllerTest, ANewPictureStartsAnUntitledDocumentAndTheProjectKeepsItsPicture) {
  showPicture("Harbour");
  edit(0.8);
  const QString path = m_folder.filePath("Harbour.dabwork");
  ASSERT_TRUE(saveAs(path));
  const std::optional<std::string> savedContents = entryOf(path, "Contents.dat");
  ASSERT_TRUE(savedContents.has_value());

  // Without changes nothing is asked: the project goes and the picture is a new untitled document.
  const tk::ImagePtr meadow = dabwork::testing::FlatPicture(5, 5, qRgb(10, 200, 10));
  takePicture(meadow, "Meadow");
  EXPECT_TRUE(m_alerts->presented().empty());
  EXPECT_EQ(m_projects->currentDocument(), nullptr);
  EXPECT_EQ(m_host.screen.sourcePicture(), meadow);
  EXPECT_EQ(m_host.title, "Meadow");
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), 0.5) << "a new document's state";
  EXPECT_TRUE(m_states.empty());
  // Save asks for a place: the project is not overwritten with the other picture.
  m_projects->saveCurrentProject();
  tk::MainQueue::drain();
  ASSERT_EQ(m_dialogs->waiting(), 1u);
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "Meadow.dabwork");
  m_dialogs->answer({});
  tk::MainQueue::drain();
  EXPECT_EQ(entryOf(path, "Contents.dat"), savedContents);

  // With changes the question comes first; Cancel keeps the project, its picture and the changes.
  ASSERT_TRUE(open(path));
  edit(0.3);
  const tk::ImagePtr projectPicture = m_host.screen.sourcePicture();
  const tk::ImagePtr field = dabwork::testing::FlatPicture(6, 4, qRgb(200, 200, 10));
  takePicture(field, "Field");
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(actionTitles(m_alerts->current()), (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
  ASSERT_TRUE(tap("Cancel"));
  ASSERT_NE(m_projects->currentDocument(), nullptr);
  EXPECT_EQ(m_host.screen.sourcePicture(), projectPicture);
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), 0.3);
  EXPECT_TRUE(m_projects->currentProjectHasChanges());

  // Don't Save: the new picture is a new untitled document; the file is as it was saved.
  takePicture(field, "Field");
  ASSERT_TRUE(tap("Don't Save"));
  EXPECT_EQ(m_projects->currentDocument(), nullptr);
  EXPECT_EQ(m_host.screen.sourcePicture(), field);
  EXPECT_EQ(m_host.title, "Field");
  EXPECT_EQ(entryOf(path, "Contents.dat"), savedContents);

  // Save: the project keeps the changes, then the new picture comes as a new document.
  ASSERT_TRUE(open(path));
  edit(0.35);
  takePicture(meadow, "Meadow");
  ASSERT_TRUE(tap("Save"));
  EXPECT_EQ(m_projects->currentDocument(), nullptr);
  EXPECT_EQ(m_host.screen.sourcePicture(), meadow);
  Document reread(path.toStdString());
  ASSERT_TRUE(reread.load(m_projects->schema()));
  EXPECT_DOUBLE_EQ(reread.project->state.at("adjustmentBrightness"), static_cast<double>(0.35f));
  EXPECT_TRUE(reread.project->image.SamePixels(tinyPicture()->toCImage())) << "the project's own picture";
}

TEST_F(ProjectControllerTest, AnUntouchedPictureIsNoUnsavedWork) {
  takePicture(tinyPicture(), "Dunes");
  EXPECT_FALSE(m_projects->hasUnsavedWork());
  // Closing (and quitting) asks nothing.
  bool closed = false;
  m_projects->closeProject(true, [&] { closed = true; });
  tk::MainQueue::drain();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(m_alerts->presented().empty());

  // One edit is unsaved work; taken back, the picture is as it came.
  edit(0.7);
  EXPECT_TRUE(m_projects->hasUnsavedWork());
  edit(0.5);
  EXPECT_FALSE(m_projects->hasUnsavedWork());
  dabwork::testing::ShowASignature();
  EXPECT_TRUE(m_projects->hasUnsavedWork()) << "the signature is part of the work";

  // A picture put on screen by other means (the work kept from the last run) counts as work.
  m_projects->closeProject(false);
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Don't Save"));
  showPicture();
  EXPECT_TRUE(m_projects->hasUnsavedWork());
}

TEST_F(ProjectControllerTest, TheQuestionsAboutChangesReadNoPixels) {
  // 3000 x 2000 pixels that end the process that reads them, once made unreadable.
  dabwork::testing::GuardedPicture large(3000, 2000, qRgb(90, 140, 30));
  ASSERT_NE(large.image(), nullptr);
  takePicture(large.image(), "Large");
  auto askMany = [&](bool changes, bool unsaved) {
    for (int i = 0; i < 50; ++i) {
      if (m_projects->currentProjectHasChanges() != changes || m_projects->hasUnsavedWork() != unsaved) return false;
      if (m_projects->currentProjectName().empty()) return false;
    }
    return true;
  };
  // The control: reading the pixels ends the child.
  EXPECT_NE(dabwork::testing::RunInChild([&] { return large.makeUnreadable() && !large.image()->toCImage().Empty(); }), 0);

  // An untitled picture, untouched and then edited.
  EXPECT_EQ(dabwork::testing::RunInChild([&] { return large.makeUnreadable() && askMany(false, false); }), 0);
  edit(0.6);
  EXPECT_EQ(dabwork::testing::RunInChild([&] { return large.makeUnreadable() && askMany(false, true); }), 0);

  // A saved project, unchanged and then changed.
  ASSERT_TRUE(saveAs(m_folder.filePath("Large.dabwork")));
  EXPECT_EQ(dabwork::testing::RunInChild([&] { return large.makeUnreadable() && askMany(false, false); }), 0);
  edit(0.9);
  EXPECT_EQ(dabwork::testing::RunInChild([&] { return large.makeUnreadable() && askMany(true, false); }), 0);
}

TEST_F(ProjectControllerTest, ThePreviewsAreThePaintingNotThePhoto) {
  m_host.screen.clearAndSetFullSizeImage(dabwork::testing::FlatPicture(40, 30, qRgb(20, 60, 220)), "Sea", {}, {});
  tk::MainQueue::drain();
  const QString path = m_folder.filePath("Sea.dabwork");
  ASSERT_TRUE(saveAs(path));
  for (const char* name : {"QuickLook/Preview.jpg", "QuickLook/Thumbnail.jpg"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> jpeg = entryOf(path, name);
    ASSERT_TRUE(jpeg.has_value());
    const DecodedImage preview = ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(jpeg->data()), jpeg->size());
    ASSERT_TRUE(preview.ok()) << preview.error;
    EXPECT_EQ(preview.format, ImageFileFormat::JPEG);
    ASSERT_EQ(preview.image.Width(), 40u);
    ASSERT_EQ(preview.image.Height(), 30u);
    const std::uint8_t* middle = preview.image.Pixel(20, 15);
    EXPECT_GT(middle[0], 190) << "red, as the painting";
    EXPECT_LT(middle[2], 80) << "not blue, as the photo";
  }

  // A screen without a painting: the project is saved without previews rather than with the photo.
  m_host.screen.paints = false;
  edit(0.2);
  std::optional<bool> saved;
  m_projects->saveCurrentProject([&](bool ok) { saved = ok; });
  ASSERT_EQ(dabwork::testing::WaitForAnswer(saved), std::optional<bool>(true));
  EXPECT_TRUE(entryOf(path, "Contents.dat").has_value());
  EXPECT_FALSE(entryOf(path, "QuickLook/Preview.jpg").has_value());
}

TEST_F(ProjectControllerTest, OpenProjectOnAFolderThatIsNoProjectSaysWhy) {
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("Holiday"));
  m_projects->openProject();
  tk::MainQueue::drain();
  ASSERT_EQ(m_dialogs->openRequests().size(), 1u);
  EXPECT_EQ(m_dialogs->openRequests().back().types, std::vector<std::string>{"dabwork"});
  m_dialogs->answer({m_folder.filePath("Holiday").toStdString()});
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), ProjectController::kNotAProjectTitle);
  EXPECT_NE(m_alerts->current()->message().find("\u201CHoliday\u201D is a folder, not a Dabwork project"),
            std::string::npos)
      << m_alerts->current()->message();
  EXPECT_EQ(m_projects->currentDocument(), nullptr);
}

TEST_F(ProjectControllerTest, AProjectSavedAsAFolderByAnEarlierVersionOpensAndIsSavedAsOneFile) {
  showPicture("Old");
  edit(0.8);
  const DocumentProject project = m_projects->projectWithCurrentState();
  const QString path = m_folder.filePath("Old.dabwork");
  ASSERT_TRUE(QDir(m_folder.path()).mkpath("Old.dabwork/QuickLook"));
  QFile contents(path + "/Contents.dat");
  ASSERT_TRUE(contents.open(QIODevice::WriteOnly));
  contents.write(DocumentProjectCoder::encode(project));
  contents.close();
  m_host.screen.clearPicture();
  edit(0.5);

  ASSERT_TRUE(open(path));
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), static_cast<double>(0.8f));
  EXPECT_EQ(m_host.title, "Old");
  EXPECT_FALSE(m_projects->currentProjectHasChanges());

  edit(0.2);
  std::optional<bool> saved;
  m_projects->saveCurrentProject([&](bool ok) { saved = ok; });
  ASSERT_EQ(dabwork::testing::WaitForAnswer(saved), std::optional<bool>(true));
  EXPECT_TRUE(QFileInfo(path).isFile()) << "the folder became one file";
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter("Old"),
            QStringList{"Old.dabwork"})
      << "nothing of the old folder is left beside it";
  m_host.screen.clearPicture();
  ASSERT_TRUE(open(path));
  EXPECT_DOUBLE_EQ(m_session.adjustmentValue(StateAdjustment::Brightness), static_cast<double>(0.2f));
}

TEST_F(ProjectControllerTest, FilesAreWrittenOffTheMainThreadAndCommandsWaitForThem) {
  showPicture();
  std::optional<bool> saved;
  m_projects->saveProjectToPath(m_folder.filePath("Busy.dabwork").toStdString(), [&](bool ok) { saved = ok; });
  // The call returned before the file was written.
  EXPECT_TRUE(m_projects->busy());
  EXPECT_FALSE(saved.has_value());
  bool closed = false;
  m_projects->closeProject(false, [&] { closed = true; });
  EXPECT_FALSE(closed) << "the close waits for the save";
  ASSERT_EQ(dabwork::testing::WaitForAnswer(saved), std::optional<bool>(true));
  tk::MainQueue::spinUntil([&] { return closed; }, std::chrono::seconds(60));
  EXPECT_TRUE(closed);
  EXPECT_TRUE(m_alerts->presented().empty()) << "saved, so nothing to ask";
  EXPECT_FALSE(m_host.screen.hasImage());
}

TEST_F(ProjectControllerTest, NewProjectWithNothingOpenAsksForAPhoto) {
  m_projects->newProject();
  EXPECT_EQ(m_host.picturesAskedFor, 1);
  showPicture();
  m_projects->newProject();
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Don't Save"));
  EXPECT_EQ(m_host.picturesAskedFor, 1);
  EXPECT_FALSE(m_host.screen.hasImage());
}



// The bytes of a file, or nothing.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project file holding the archive given (and nothing else).
bool writeProjectFile(const QString& path, const QByteArray& archive) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  ZipWriter zip([&](const void* data, std::size_t size) {
    return file.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
  });
  return zip.add("Contents.dat", archive.constData(), std::size_t(archive.size())) && zip.finish();
}


TEST_F(ProjectControllerTest, AMovieProjectKeepsTheWholeMovieAndOpensWithItsMovieAgain) {
  const QString source = m_folder.filePath("Clip.mov");
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(source.toStdString(), 32, 24, 5));
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(source.toStdString());
  ASSERT_NE(asset, nullptr);
  const tk::ImagePtr poster = asset->imageForVideoAsset();
  ASSERT_NE(poster, nullptr);
  m_host.screen.clearAndSetFullSizeImage(poster, "Clip", {}, {});
  tk::MainQueue::drain();

  const QString path = m_folder.filePath("Clip.dabwork");
  ASSERT_TRUE(saveAs(path));
  // The archive holds the movie file byte for byte.
  const std::optional<std::string> contents = entryOf(path, "Contents.dat");
  ASSERT_TRUE(contents.has_value());
  const std::optional<DocumentProject> stored =
      DocumentProjectCoder::decode(QByteArray::fromStdString(*contents), m_projects->schema());
  ASSERT_TRUE(stored.has_value());
  ASSERT_TRUE(stored->video.has_value());
  EXPECT_EQ(*stored->video, fileBytes(source));
  // The document keeps no copy: the movie lives with the picture on screen.
  EXPECT_FALSE(m_projects->currentDocument()->project->video.has_value());

  // After a restart, with the source movie gone, the project brings its movie back.
  m_host.screen.clearPicture();
  m_projects = std::make_unique<ProjectController>(m_host, m_states);
  ASSERT_TRUE(QFile::remove(source));
  ASSERT_TRUE(open(path));
  const tk::ImagePtr shown = m_host.screen.sourcePicture();
  ASSERT_NE(shown, nullptr);
  const std::shared_ptr<VideoAsset> movie = VideoAsset::associatedVideoAsset(*shown);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->normalizedVideoDimensions(), tk::Size(32, 24));
  const QString copy = QString::fromStdString(movie->path());
  EXPECT_TRUE(copy.startsWith(QString::fromStdString(QV::Foundation::QVFileUtility::temporaryDirectory()) + "/Dabwork"))
      << copy.toStdString();
  EXPECT_EQ(fileBytes(copy), *stored->video);
  EXPECT_FALSE(m_projects->currentProjectHasChanges());

  // Saved again, the movie is still kept whole; revert keeps the same movie.
  edit(0.3);
  std::optional<bool> saved;
  m_projects->saveCurrentProject([&](bool ok) { saved = ok; });
  ASSERT_EQ(dabwork::testing::WaitForAnswer(saved), std::optional<bool>(true));
  const std::optional<std::string> again = entryOf(path, "Contents.dat");
  ASSERT_TRUE(again.has_value());
  const std::optional<DocumentProject> restored =
      DocumentProjectCoder::decode(QByteArray::fromStdString(*again), m_projects->schema());
  ASSERT_TRUE(restored.has_value() && restored->video.has_value());
  EXPECT_EQ(*restored->video, *stored->video);
  edit(0.7);
  m_projects->revertCurrentProject();
  tk::MainQueue::drain();
  ASSERT_TRUE(tap("Revert"));
  ASSERT_NE(m_host.screen.sourcePicture(), nullptr);
  EXPECT_EQ(VideoAsset::associatedVideoAsset(*m_host.screen.sourcePicture()), movie);

  // A new picture lets the project go, and the movie's file with it.
  takePicture(tinyPicture(), "Still");
  EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(ProjectControllerTest, ADamagedMovieInAProjectSaysSoAndLeavesEverythingAsItWas) {
  showPicture("Before");
  const QString good = m_folder.filePath("Good.dabwork");
  ASSERT_TRUE(saveAs(good));
  DocumentProject broken = m_projects->projectWithCurrentState();
  broken.video = QByteArray("this is no movie at all");
  const QString path = m_folder.filePath("Broken movie.dabwork");
  ASSERT_TRUE(writeProjectFile(path, DocumentProjectCoder::encode(broken)));
  const QByteArray before = fileBytes(path);
  const QDir temporary(QString::fromStdString(QV::Foundation::QVFileUtility::temporaryDirectory()));
  const QStringList movies = temporary.entryList({"DabworkProject*"}, QDir::Files);

  std::optional<bool> opened;
  m_projects->openProjectAtPath(path.toStdString(), true, [&](bool ok) { opened = ok; });
  EXPECT_EQ(dabwork::testing::WaitForAnswer(opened), std::optional<bool>(false));
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), ProjectController::kOpenFailedTitle);
  EXPECT_NE(m_alerts->current()->message().find("movie is damaged"), std::string::npos) << m_alerts->current()->message();
  ASSERT_TRUE(tap("OK"));
  // The open project, the screen and the file are as they were; no movie file is left behind.
  EXPECT_EQ(m_projects->currentDocument()->path(), good.toStdString());
  EXPECT_EQ(m_host.screen.imageName(), "Before");
  EXPECT_FALSE(m_projects->currentProjectHasChanges());
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(temporary.entryList({"DabworkProject*"}, QDir::Files), movies);
}

TEST_F(ProjectControllerTest, TheSignatureColourIsPartOfTheProjectAndAProjectWithoutOneKeepsTheScreens) {
  showPicture();
  dabwork::testing::ShowASignature();
  m_host.screen.colour = tk::Color::rgb(0.25, 0.5, 0.75, 1.0);
  const QString path = m_folder.filePath("Blue.dabwork");
  ASSERT_TRUE(saveAs(path));
  EXPECT_FALSE(m_projects->currentProjectHasChanges());
  m_host.screen.colour = tk::Color::rgb(1.0, 0.0, 0.0, 1.0);
  EXPECT_TRUE(m_projects->currentProjectHasChanges());

  ASSERT_TRUE(open(path));
  ASSERT_TRUE(m_host.screen.colour.has_value());
  EXPECT_EQ(*m_host.screen.colour, tk::Color::rgb(0.25, 0.5, 0.75, 1.0));
  EXPECT_FALSE(m_projects->currentProjectHasChanges());
  // The project's signature was put on the painting.
  ASSERT_FALSE(m_host.screen.signaturesShown.empty());
  EXPECT_EQ(m_host.screen.signaturesShown.back(), QByteArray("strokes"));

  // A project of an earlier version stores no colour: it opens with the colour on screen.
  DocumentProject older = m_projects->projectWithCurrentState();
  older.signatureColor.reset();
  const QString olderPath = m_folder.filePath("Older.dabwork");
  ASSERT_TRUE(writeProjectFile(olderPath, DocumentProjectCoder::encode(older)));
  m_host.screen.colour = tk::Color::rgb(0.0, 1.0, 0.0, 1.0);
  ASSERT_TRUE(open(olderPath));
  EXPECT_EQ(*m_host.screen.colour, tk::Color::rgb(0.0, 1.0, 0.0, 1.0));
  EXPECT_FALSE(m_projects->currentProjectHasChanges());
}

TEST_F(ProjectControllerTest, TheUsersOwnSignatureIsPutBackWhenTheProjectGoes) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  // A project signed with another signature, in its own colour.
  showPicture();
  settings.setSignaturePoints(QByteArray("project strokes"));
  settings.setSignatureShouldShow(true);
  settings.setSignatureScale(2.5);
  m_host.screen.colour = tk::Color::rgb(0.9, 0.1, 0.1, 1.0);
  const QString path = m_folder.filePath("Signed.dabwork");
  ASSERT_TRUE(saveAs(path));

  const struct {
    const char* how;
    std::function<void()> leave;
  } cases[] = {
      {"closing the project", [&] { m_projects->closeProject(false); }},
      {"quitting", [&] { m_projects->closeProject(true); }},
      {"taking a new picture", [&] { takePicture(tinyPicture(), "New"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    m_projects->closeProject(false);
    tk::MainQueue::drain();
    if (m_alerts->current()) {
      ASSERT_TRUE(tap("Don't Save"));
    }
    // The user's own signature, as the settings hold it between projects.
    settings.setSignaturePoints(QByteArray("user strokes"));
    settings.setSignatureShouldShow(true);
    settings.setSignatureScale(0.75);
    settings.setSignatureIsNormalized(true);
    m_host.screen.colour = tk::Color::rgb(0.1, 0.2, 0.9, 1.0);
    showPicture();

    ASSERT_TRUE(open(path));
    EXPECT_EQ(settings.signaturePoints(), QByteArray("project strokes"));
    EXPECT_DOUBLE_EQ(settings.signatureScale(), 2.5);
    EXPECT_EQ(*m_host.screen.colour, tk::Color::rgb(0.9, 0.1, 0.1, 1.0));

    c.leave();
    tk::MainQueue::drain();
    dabwork::testing::WaitUntilIdle(*m_projects);
    EXPECT_EQ(settings.signaturePoints(), QByteArray("user strokes"));
    EXPECT_DOUBLE_EQ(settings.signatureScale(), 0.75);
    EXPECT_TRUE(settings.signatureShouldShow());
    EXPECT_TRUE(settings.signatureIsNormalized());
    EXPECT_EQ(*m_host.screen.colour, tk::Color::rgb(0.1, 0.2, 0.9, 1.0));
    ASSERT_FALSE(m_host.screen.signaturesShown.empty());
    EXPECT_EQ(m_host.screen.signaturesShown.back(), QByteArray("user strokes"));
    // Saved: the next start finds the user's own signature.
    PigmoraAppSettings::sharedInstance().loadSettings();
    EXPECT_EQ(settings.signaturePoints(), QByteArray("user strokes"));
  }
}

}  // namespace
