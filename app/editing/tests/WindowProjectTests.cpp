// The File menu's project and export commands with the real editing screen, painted on the GPU, in the
// desktop window on the offscreen platform: the exported file holds the painting, a saved project comes
// back pixel for pixel, closing leaves the window usable, pasting paints, broken files leave the
// picture alone, and a movie opened as a picture shows its play button and exports as its painted movie.

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/controls/VideoButtonView.h"
#include "app/editing/CropViewController.h"
#include "app/editing/EditingSelectionStrip.h"
#include "app/editing/SelectionToolbar.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditSignatureModeController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/editing/SelectionToolbar.h"
#include "app/editing/tests/EditingTest.h"
#include "app/editing/tests/RenderBeginGate.h"
#include "app/editing/tests/WindowCommandsTest.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetReader.h"
#include "app/media/tests/Exiftool.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/AppStateKeeper.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PictureFileOpener.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/ProjectController.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowFileCommands.h"
#include "app/shell/ZipContainer.h"
#include "app/signature/SignatureStrokes.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ErrorUtility.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/views/Label.h"

namespace editing_testing {
namespace WindowProjectTests {


// The mean difference (0...255 per channel) between neighbouring pixels inside the four quarters of a
// picture: how much texture its flat quarters carry.
double texture(const QImage& image) {
  const QImage p = image.convertToFormat(QImage::Format_RGB32);
  double sum = 0.0;
  int count = 0;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x + 1 < p.width(); ++x) {
      // Not across the middle, where the quarters meet.
      if (std::abs(2 * x + 1 - p.width()) <= 4 || std::abs(2 * y - p.height()) <= 4) continue;
      const QRgb s = p.pixel(x, y), t = p.pixel(x + 1, y);
      sum += std::abs(qRed(s) - qRed(t)) + std::abs(qGreen(s) - qGreen(t)) + std::abs(qBlue(s) - qBlue(t));
      ++count;
    }
  }
  return count == 0 ? 0.0 : sum / (3.0 * count);
}

class WindowProjectTest : public WindowCommandsTest {
protected:
  WindowProjectTest() : WindowCommandsTest(900, 800) {}

  void BeforeWindow() override { tk::Pasteboard::general().clear(); }

  void AfterWindow() override { tk::Pasteboard::general().clear(); }

  GraphicsContentViewController& Content() { return *m_adapter->screen().graphicsContentViewController(); }

  static QVariantMap SourceMetadata() {
    return {{"{TIFF}", QVariantMap{{"Make", "Harbour Optics"}, {"Model", "HX-2"}}},
            {"{Exif}", QVariantMap{{"FNumber", 2.8}, {"ISOSpeedRatings", QVariantList{200}}}}};
  }

  // A picture through the window as a file import brings it, with metadata.
  void ShowPicture(int width = 48, int height = 32) { ShowProjectPicture(width, height, SourceMetadata()); }
  // Saves the work as a project at path through Save Project As; true once it is the open document.
  bool SaveProjectAs(const QString& path) {
    Trigger(Command::SaveProjectAs);
    AnswerDialog(path);
    const bool saved = RunUntil([&] { return m_commands->projects().currentDocument() != nullptr; });
    Settle();
    return saved;
  }
  // Closes the open project; true once the screen has no picture left.
  bool CloseProject() {
    Trigger(Command::CloseProject);
    Settle();
    return !m_adapter->hasImage();
  }

  // The preview inside a project file.
  static QImage ProjectPreview(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    ZipReader zip;
    if (!zip.openBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()))) return {};
    const ZipReader::Entry* entry = zip.find("QuickLook/Preview.jpg");
    const std::optional<std::string> jpeg = entry ? zip.read(*entry, 1u << 26) : std::nullopt;
    return jpeg ? QImage::fromData(QByteArray::fromStdString(*jpeg), "JPG") : QImage();
  }
};

TEST_F(WindowProjectTest, ExportWritesTheFullSizePaintingWithTheSourcesExifAndAnSrgbProfile) {
  ShowPicture();
  const QImage painting = FullSizePainting();
  ASSERT_EQ(painting.size(), QSize(48, 32));

  Trigger(Command::ExportJPEG);
  ASSERT_EQ(m_dialogs->saveRequests().size(), 1u);
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "Harbour.jpg");
  const QString path = m_folder.filePath("Harbour.jpg");
  AnswerDialog(path);
  ASSERT_TRUE(RunUntil([&] { return !m_commands->exporter().isExporting() && QFile::exists(path); }))
      << "no file was written";
  Settle();
  EXPECT_FALSE(m_commands->exporter().isExporting());
  EXPECT_EQ(m_alerts->current(), nullptr) << "the progress alert went and no error came";

  // The file's pixels are the painting (within the JPEG's loss), not the photo.
  const QImage written(path);
  ASSERT_EQ(written.size(), QSize(48, 32));
  EXPECT_LT(MeanDifference(written, painting), 6.0);
  EXPECT_LT(MeanDifference(written, painting), MeanDifference(written, QuadrantImage(48, 32)->pixels()));

  if (media_testing::exiftool().isEmpty()) GTEST_SKIP() << "exiftool is not installed";
  const QJsonObject tags = media_testing::exiftoolTags(path);
  ASSERT_FALSE(tags.isEmpty());
  EXPECT_EQ(tags.value("EXIF:Make").toString(), "Harbour Optics");
  EXPECT_EQ(tags.value("EXIF:Model").toString(), "HX-2");
  EXPECT_DOUBLE_EQ(tags.value("EXIF:FNumber").toDouble(), 2.8);
  EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1);
  EXPECT_TRUE(tags.value("ICC_Profile:ProfileDescription").toString().contains("sRGB"))
      << tags.value("ICC_Profile:ProfileDescription").toString().toStdString();
}

// Whether a label with the text shows anywhere in the view's tree.
bool showsText(const tk::View& view, const std::string& text) {
  if (const auto* label = dynamic_cast<const tk::Label*>(&view); label != nullptr && !label->isHidden() && label->text() == text)
    return true;
  for (const tk::ViewPtr& child : view.subviews())
    if (showsText(*child, text)) return true;
  return false;
}

// An export (as Share and Print make) shows one progress indicator: its own box with Cancel, while the
// screen paints at full size behind a cover that only dims it, without "Processing..." of its own.
TEST_F(WindowProjectTest, AnExportShowsItsProgressBoxAloneWhileThePaintingIsMade) {
  ShowPicture();
  bool finished = false;
  m_commands->exporter().exportToPath(PictureExporter::Format::PNG, m_folder.filePath("One.png").toStdString(),
                                      [&](bool, const std::string&) { finished = true; });
  bool box = false, caption = false;
  ASSERT_TRUE(RunUntil([&] {
    box = box || (m_alerts->current() != nullptr && m_alerts->current()->title() == PictureExporter::kExportingTitle);
    if (tk::Window* key = tk::Application::shared().keyWindow())
      caption = caption || showsText(*key, GraphicsContentViewController::kProcessingCaption);
    return finished;
  }));
  Settle();
  EXPECT_TRUE(box);
  EXPECT_FALSE(caption) << "a second indicator over the painting";
}

TEST_F(WindowProjectTest, CancellingWhileThePaintingIsMadeLeavesNoFileAndTheNextExportWorks) {
  ShowPicture();
  const QString path = m_folder.filePath("Harbour.png");
  bool finished = false, ok = true;
  std::string error = "unset";
  m_commands->exporter().exportToPath(PictureExporter::Format::PNG, path.toStdString(),
                                      [&](bool success, const std::string& why) {
                                        finished = true;
                                        ok = success;
                                        error = why;
                                      });
  // The screen is still covering itself to paint at full size when the user cancels.
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), PictureExporter::kExportingTitle);
  ASSERT_TRUE(m_alerts->tap(PictureExporter::kCancelTitle));
  ASSERT_TRUE(RunUntil([&] { return finished; }));
  Settle();
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "") << "a cancel is no error";
  EXPECT_FALSE(m_commands->exporter().isExporting());
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).filter("Harbour"),
            QStringList());
  EXPECT_EQ(m_alerts->current(), nullptr);

  // A new export at once (the screen's cover of the first is still going) goes through.
  finished = false;
  m_commands->exporter().exportToPath(PictureExporter::Format::PNG, path.toStdString(),
                                      [&](bool success, const std::string&) {
                                        finished = true;
                                        ok = success;
                                      });
  ASSERT_TRUE(RunUntil([&] { return finished; }));
  EXPECT_TRUE(ok);
  EXPECT_EQ(QImage(path).size(), QSize(48, 32));
}

TEST_F(WindowProjectTest, ACropChosenInTheCropScreenIsPaintedExportedAndSurvivesSavingAndReopening) {
  ShowPicture();
  const QImage uncropped = FullSizePainting();
  ASSERT_EQ(uncropped.size(), QSize(48, 32));

  // The crop screen over the painting; the red top-left quarter chosen and applied.
  m_adapter->presentCropScreen();
  ASSERT_TRUE(m_adapter->cropScreenShowing());
  CropViewController& crop = *m_adapter->cropScreen();
  ASSERT_NE(crop.cropView(), nullptr);
  tk::MainQueue::drain();
  crop.cropView()->setImageCropRect({0, 0, 24, 16});
  Settle();
  ASSERT_TRUE(crop.isCropped());
  m_adapter->endCropScreen(true);
  ASSERT_TRUE(RunUntil([&] { return !m_adapter->cropScreenShowing(); }));
  Settle();

  // The picture on screen is the quarter scaled back to the picture's size: red all over.
  tk::ImagePtr shown = m_adapter->sourcePicture();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->size(), tk::Size(48, 32));
  const QImage shownPixels = shown->pixels().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(QColor(shownPixels.pixel(40, 28)).red(), 255);
  EXPECT_LT(QColor(shownPixels.pixel(40, 28)).green(), 40);
  // The export paints the cropped picture.
  const QImage cropped = FullSizePainting();
  ASSERT_EQ(cropped.size(), QSize(48, 32));
  EXPECT_GT(MeanDifference(cropped, uncropped), 10.0);

  // Saved with its crop (the uncropped picture kept) and opened again: the same cropped painting, and the
  // crop screen starts from the stored crop.
  const QString path = m_folder.filePath("Cropped.dabwork");
  ASSERT_TRUE(SaveProjectAs(path));
  Document saved(path.toStdString());
  ASSERT_TRUE(saved.load(m_commands->projects().schema()));
  EXPECT_TRUE(saved.project->cropImageWasCropped);
  EXPECT_EQ(saved.project->image.Width(), 48u) << "the uncropped picture";
  EXPECT_NEAR(saved.project->cropRelativeCropRect.width(), 0.5, 1e-4);
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());

  EXPECT_TRUE(CloseProject());
  Trigger(Command::OpenProject);
  AnswerDialog(path);
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr && m_adapter->hasImage(); }));
  Settle();
  const QImage reopened = FullSizePainting();
  ASSERT_EQ(reopened.size(), cropped.size());
  EXPECT_LT(MeanDifference(reopened, cropped), 2.0);
  EXPECT_TRUE(m_adapter->cropScreen()->hasCropInfo());
  EXPECT_NEAR(m_adapter->cropScreen()->relativeCropRect().size.width, 0.5, 1e-4);
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());
}

TEST_F(WindowProjectTest, ASavedProjectClosedAndOpenedAgainPaintsTheSamePictureAndHasNoChanges) {
  ShowPicture();
  const QImage before = FullSizePainting();
  ASSERT_EQ(before.size(), QSize(48, 32));

  const QString path = m_folder.filePath("Harbour.dabwork");
  ASSERT_TRUE(SaveProjectAs(path));
  EXPECT_TRUE(QFileInfo(path).isFile()) << "a project is one file";
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());

  // Its preview is the painting, not the photo.
  // A picture this small paints as brush texture over its four flat quarters: the preview carries that
  // texture as the painting does, where the photo has none. (Drawn at the preview's size from the
  // painting on screen, it is not the full-size painting pixel for pixel.)
  const QImage preview = ProjectPreview(path);
  ASSERT_EQ(preview.size(), QSize(48, 32));
  const double photoTexture = texture(QuadrantImage(48, 32)->pixels());
  const double paintingTexture = texture(before);
  ASSERT_GT(paintingTexture, photoTexture + 4.0);
  EXPECT_GT(texture(preview), photoTexture + 0.5 * (paintingTexture - photoTexture))
      << "preview " << texture(preview) << ", painting " << paintingTexture << ", photo " << photoTexture;

  // Closing asks nothing (nothing changed) and leaves the window empty.
  Trigger(Command::CloseProject);
  Settle();
  EXPECT_EQ(m_alerts->current(), nullptr) << "no save question";
  EXPECT_EQ(m_commands->projects().currentDocument(), nullptr);
  EXPECT_FALSE(m_adapter->hasImage());

  // File > Open Project asks for a package and paints the same picture again.
  Trigger(Command::OpenProject);
  ASSERT_FALSE(m_dialogs->openRequests().empty());
  EXPECT_TRUE(m_dialogs->openRequests().back().choosesPackages);
  EXPECT_EQ(m_dialogs->openRequests().back().types, std::vector<std::string>{"dabwork"});
  AnswerDialog(path);
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr && m_adapter->hasImage(); }));
  Settle();
  EXPECT_EQ(m_adapter->imageName(), "Harbour");
  EXPECT_EQ(m_window->windowTitle().toStdString(), "Harbour \u2014 Dabwork");
  const QImage after = FullSizePainting();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after, before) << "mean difference " << MeanDifference(after, before);
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());

  // And closing again asks nothing.
  Trigger(Command::CloseProject);
  Settle();
  EXPECT_EQ(m_alerts->current(), nullptr);
  EXPECT_FALSE(m_adapter->hasImage());
}

// Chooses the item of the edit type as a click in the side bar does: one undo step.
void Choose(EditingScreenAdapter& adapter, EditType editType, const std::string& name) {
  adapter.setEditType(editType);
  SelectionToolbar& toolbar = adapter.selectionStrip().toolbar();
  const PigmoraSelectionViewPtr item = toolbar.selectionViewWithName(name, editType);
  ASSERT_NE(item, nullptr) << name;
  toolbar.selectSelectionView(item);
}

TEST_F(WindowProjectTest, ACanvasChosenInTheSideBarIsPaintedUndoneRedoneAndSurvivesSavingAndReopening) {
  ShowPicture(96, 64);
  EXPECT_EQ(m_adapter->screen().editSelection(EditType::Canvas), std::optional<std::string>("Auto"));
  const QImage bare = FullSizePainting();
  Choose(*m_adapter, EditType::Canvas, "Burlap");
  Settle();
  ASSERT_EQ(m_adapter->screen().editSelection(EditType::Canvas), std::optional<std::string>("Burlap"));
  const QImage onBurlap = FullSizePainting();
  ASSERT_EQ(onBurlap.size(), bare.size());
  EXPECT_GT(MeanDifference(onBurlap, bare), 2.0) << "the canvas shows";
  EXPECT_GT(texture(onBurlap), texture(bare) + 1.0) << "its weave is in the painting";

  // One undo step: undo takes the canvas away, redo lays it again.
  QAction* undo = m_window->undoAction();
  QAction* redo = m_window->redoAction();
  ASSERT_TRUE(undo != nullptr && redo != nullptr);
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  Settle();
  EXPECT_EQ(m_adapter->screen().editSelection(EditType::Canvas), std::optional<std::string>("Auto"));
  EXPECT_LT(MeanDifference(FullSizePainting(), bare), 0.5);
  ASSERT_TRUE(redo->isEnabled());
  redo->trigger();
  Settle();
  EXPECT_EQ(m_adapter->screen().editSelection(EditType::Canvas), std::optional<std::string>("Burlap"));
  EXPECT_LT(MeanDifference(FullSizePainting(), onBurlap), 0.5);

  const QString path = m_folder.filePath("Burlap.dabwork");
  ASSERT_TRUE(SaveProjectAs(path));
  ASSERT_TRUE(CloseProject());

  // Another canvas in between: the project brings its own back.
  Choose(*m_adapter, EditType::Canvas, "Laid Paper");
  Settle();
  Trigger(Command::OpenProject);
  AnswerDialog(path);
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr && m_adapter->hasImage(); }));
  Settle();
  EXPECT_EQ(m_adapter->screen().editSelection(EditType::Canvas), std::optional<std::string>("Burlap"));
  const QImage reopened = FullSizePainting();
  ASSERT_EQ(reopened.size(), onBurlap.size());
  EXPECT_LT(MeanDifference(reopened, onBurlap), 0.5);
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());
}

// "Auto" lays the canvas of the style: the same painting as that canvas chosen by hand, and another canvas
// when the style changes.
TEST_F(WindowProjectTest, TheAutomaticCanvasFollowsTheStyle) {
  ShowPicture(96, 64);
  Choose(*m_adapter, EditType::Brush, "WJ");
  Settle();
  ASSERT_EQ(m_adapter->screen().editSelection(EditType::Canvas), std::optional<std::string>("Auto"));
  EXPECT_EQ(m_adapter->screen().autoCanvasName(), "Cold-Pressed Paper");
  const QImage automatic = FullSizePainting();
  Choose(*m_adapter, EditType::Canvas, "Cold-Pressed Paper");
  Settle();
  EXPECT_LT(MeanDifference(FullSizePainting(), automatic), 0.01) << "Auto is the style's canvas";
  Choose(*m_adapter, EditType::Canvas, "Burlap");
  Settle();
  EXPECT_GT(MeanDifference(FullSizePainting(), automatic), 0.3) << "another canvas paints another picture";

  // Back on "Auto", a pencil style brings laid paper.
  Choose(*m_adapter, EditType::Canvas, "Auto");
  Settle();
  EXPECT_LT(MeanDifference(FullSizePainting(), automatic), 0.01);
  Choose(*m_adapter, EditType::Brush, "L1");
  Settle();
  EXPECT_EQ(m_adapter->screen().autoCanvasName(), "Laid Paper");
  const QImage pencil = FullSizePainting();
  Choose(*m_adapter, EditType::Canvas, "Laid Paper");
  Settle();
  EXPECT_LT(MeanDifference(FullSizePainting(), pencil), 0.01);
}

TEST_F(WindowProjectTest, AColourIsOneUndoStepAndAProjectSavedWithItReopensWithIt) {
  ShowPicture();
  const QImage normal = FullSizePainting();
  // The colour chosen in the list, as a click chooses it.
  SelectionToolbar& toolbar = m_adapter->selectionStrip().toolbar();
  const PigmoraSelectionViewPtr cyanotype = toolbar.selectionViewWithName("Cyanotype", EditType::Color);
  ASSERT_NE(cyanotype, nullptr);
  m_adapter->screen().setEditType(EditType::Color);
  toolbar.selectSelectionView(cyanotype);
  Settle();
  ASSERT_EQ(m_adapter->screen().editSelection(EditType::Color), std::optional<std::string>("Cyanotype"));
  const QImage colored = FullSizePainting();
  ASSERT_EQ(colored.size(), normal.size());
  ASSERT_GT(MeanDifference(colored, normal), 10.0) << "the colour paints";
  // The choice is one undo step: undo paints Normal again, redo the colour.
  StateController& states = StateController::sharedInstance();
  states.popState();
  Settle();
  EXPECT_EQ(AdjustmentColorFactory::currentColor(), "Normal");
  EXPECT_EQ(FullSizePainting(), normal);
  states.restorePoppedState();
  Settle();
  EXPECT_EQ(AdjustmentColorFactory::currentColor(), "Cyanotype");
  EXPECT_EQ(FullSizePainting(), colored);

  const QString path = m_folder.filePath("Blue.dabwork");
  ASSERT_TRUE(SaveProjectAs(path));
  ASSERT_TRUE(CloseProject());
  // Another picture in another colour meanwhile.
  ShowPicture();
  const PigmoraSelectionViewPtr rose = toolbar.selectionViewWithName("Rose", EditType::Color);
  ASSERT_NE(rose, nullptr);
  toolbar.selectSelectionView(rose);
  Settle();
  ASSERT_EQ(AdjustmentColorFactory::currentColor(), "Rose");

  // The other picture's changes are not kept.
  Trigger(Command::OpenProject);
  AnswerDialog(path);
  ASSERT_TRUE(RunUntil([&] { return m_alerts->current() != nullptr; }));
  ASSERT_TRUE(m_alerts->tap(ProjectController::kDontSaveTitle));
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr && m_adapter->hasImage(); }));
  Settle();
  EXPECT_EQ(m_adapter->screen().editSelection(EditType::Color), std::optional<std::string>("Cyanotype"));
  EXPECT_EQ(AdjustmentColorFactory::currentColor(), "Cyanotype");
  const QImage reopened = FullSizePainting();
  ASSERT_EQ(reopened.size(), colored.size());
  EXPECT_EQ(reopened, colored) << "mean difference " << MeanDifference(reopened, colored);
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());
}

TEST_F(WindowProjectTest, AfterClosingTheWindowTakesAPastedPictureAndPaintsIt) {
  ShowPicture();
  m_commands->projects().closeProject(false);
  ASSERT_NE(m_alerts->current(), nullptr) << "unsaved work asks first";
  ASSERT_TRUE(m_alerts->tap(ProjectController::kDontSaveTitle));
  ASSERT_TRUE(RunUntil([&] { return !m_adapter->hasImage(); }));
  Settle();

  QImage green(40, 30, QImage::Format_RGB32);
  green.fill(qRgb(30, 200, 40));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  green.save(&buffer, "PNG");
  tk::Pasteboard::general().setData(png, "public.png");
  Trigger(Command::Paste);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); })) << "the pasted picture never arrived";
  Settle();
  EXPECT_EQ(m_adapter->imageName(), ProjectController::kDefaultDocumentName);
  const QImage painted = FullSizePainting();
  ASSERT_EQ(painted.size(), QSize(40, 30));
  // Painted, but green all over.
  const QColor middle = painted.pixelColor(20, 15);
  EXPECT_GT(middle.green(), middle.red() + 40);
  EXPECT_GT(middle.green(), middle.blue() + 40);
  EXPECT_EQ(m_alerts->current(), nullptr);
}

// Opening a photo asks for its first painting and goes on: the opening's own bookkeeping (the work that
// counts as untouched) does not wait on the main thread for that painting, and it is the work on screen.
TEST_F(WindowProjectTest, OpeningAPhotoEndsWithoutWaitingOnTheMainThreadForItsFirstPainting) {
  ShowPicture();
  CameraGraphicsView& painting = *m_adapter->screen().graphicsView();
  // The render hooks are taken over by the coalescing of render blocks on its first use: that is done now,
  // while nothing renders, so that the hook below stays in place.
  painting.applyRenderBlock([] {});
  Settle();
  RenderBeginGate gate(painting);
  const auto entered = [&] { return gate.entered(); };

  bool taken = false;
  m_commands->projects().takePicture(QuadrantImage(64, 48), "Meadow", [&](bool ok) { taken = ok; });
  // The cover's animation runs on the toolkit's clock; the main thread turns meanwhile, never waiting for
  // the render queue (which the held render would keep from answering).
  for (int turn = 0; turn < 400 && !(taken && entered()); ++turn) {
    advance(0.1);
    tk::MainQueue::spinUntil([&] { return taken && entered(); }, std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(entered()) << "the first painting never began";
  EXPECT_TRUE(taken) << "the opening did not end while its first painting rendered";
  EXPECT_FALSE(gate.open()) << "the opening waited on the main thread for its first painting";
  Settle();
  gate.restoreHook();

  // The untouched photo asks nothing; a change to the painting's values does.
  EXPECT_EQ(m_adapter->imageName(), "Meadow");
  EXPECT_FALSE(m_commands->projects().hasUnsavedWork());
  const double brightness = m_adapter->screen().adjustmentValue(StateAdjustment::Brightness);
  m_adapter->screen().setAdjustmentValue(StateAdjustment::Brightness, brightness > 0.5 ? 0.2 : 0.8);
  EXPECT_TRUE(m_commands->projects().hasUnsavedWork());
}

// Opening a saved project puts its state back on the main thread's side at once: the main thread does not
// wait for the render queue, where the picture's first painting is under way.
TEST_F(WindowProjectTest, OpeningASavedProjectEndsWithoutWaitingOnTheMainThreadForItsFirstPainting) {
  ShowPicture();
  // A state of its own, so that opening the project has something to put back.
  const double brightness = m_adapter->screen().adjustmentValue(StateAdjustment::Brightness);
  const double chosen = brightness > 0.5 ? 0.2 : 0.8;
  m_adapter->screen().setAdjustmentValue(StateAdjustment::Brightness, chosen);
  Settle();
  const QString path = m_folder.filePath("Quay.dabwork");
  ASSERT_TRUE(SaveProjectAs(path));
  ASSERT_TRUE(CloseProject());

  CameraGraphicsView& painting = *m_adapter->screen().graphicsView();
  // The render hooks are taken over by the coalescing of render blocks on its first use: that is done now,
  // while nothing renders, so that the hook below stays in place.
  painting.applyRenderBlock([] {});
  Settle();
  RenderBeginGate gate(painting);
  bool opened = false;
  m_commands->projects().openProjectAtPath(path.toStdString(), false, [&](bool ok) { opened = ok; });
  const auto done = [&] {
    return opened && gate.entered() && !m_commands->projects().loadingDocumentImage();
  };
  for (int turn = 0; turn < 400 && !done(); ++turn) {
    advance(0.1);
    tk::MainQueue::spinUntil(done, std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(gate.entered()) << "the first painting never began";
  EXPECT_TRUE(opened) << "the project did not open while its first painting rendered";
  EXPECT_FALSE(m_commands->projects().loadingDocumentImage());
  EXPECT_FALSE(gate.open()) << "the opening waited on the main thread for its first painting";
  Settle();
  gate.restoreHook();

  // The project's own state is back, and it counts as unchanged.
  EXPECT_NEAR(m_adapter->screen().adjustmentValue(StateAdjustment::Brightness), chosen, 1e-6);
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());
}

TEST_F(WindowProjectTest, ABrokenProjectOrClipboardPictureSaysSoAndTheScreenKeepsItsPicture) {
  ShowPicture();
  const QImage before = FullSizePainting();
  QDir(m_folder.path()).mkpath("Broken.dabwork");
  QFile junk(m_folder.filePath("Broken.dabwork/project.plist"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a project at all");
  junk.close();
  const struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"a project that is no project",
       [&] { m_commands->projects().openProjectAtPath(m_folder.filePath("Broken.dabwork").toStdString(), false); }},
      {"a project that is not there",
       [&] { m_commands->projects().openProjectAtPath(m_folder.filePath("Gone.dabwork").toStdString(), false); }},
      {"a clipboard picture that is no picture",
       [&] {
         tk::Pasteboard::general().setData(QByteArray("\x89PNG broken"), "public.png");
         Trigger(Command::Paste);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t alerts = m_alerts->presented().size();
    c.act();
    ASSERT_TRUE(RunUntil([&] { return m_alerts->presented().size() > alerts; })) << "no error shown";
    ASSERT_NE(m_alerts->current(), nullptr);
    ASSERT_FALSE(m_alerts->current()->actions().empty());
    ASSERT_TRUE(m_alerts->tap(m_alerts->current()->actions().front()->title()));
    Settle();
    EXPECT_TRUE(m_adapter->hasImage());
    EXPECT_EQ(m_adapter->imageName(), "Harbour");
    EXPECT_EQ(m_commands->projects().currentDocument(), nullptr);
    EXPECT_EQ(FullSizePainting(), before);
  }
}

TEST_F(WindowProjectTest, AMovieOpenedAsAPictureShowsItsPlayButtonAndExportsAsItsPaintedMovie) {
  const std::string source = m_folder.filePath("Clip.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=15", "-f", "lavfi", "-i",
                                           "sine=frequency=440:sample_rate=44100", "-frames:v", "9", "-t", "0.6",
                                           "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", source}));

  // The opener hands the movie over as its poster, which carries it.
  const OpenedPicture opened = PictureFileOpener::readPicture(QString::fromStdString(source));
  ASSERT_TRUE(opened.ok());
  ASSERT_TRUE(VideoAsset::hasAssociatedVideoAsset(*opened.image));
  EXPECT_EQ(opened.image->size(), tk::Size(64, 48));
  EXPECT_EQ(opened.name, "Clip");

  m_window->setPicture(opened.image, opened.name);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); }));
  Settle();
  ASSERT_TRUE(Content().hasAssociatedVideoAsset());
  ASSERT_NE(m_adapter->sourcePicture(), nullptr);
  EXPECT_TRUE(VideoAsset::hasAssociatedVideoAsset(*m_adapter->sourcePicture()));
  CameraGraphicsView* view = Content().graphicsView();
  ASSERT_TRUE(view->hasVideoAsset());
  ASSERT_NE(view->videoButtonView(), nullptr);
  EXPECT_EQ(view->videoButtonView()->superview(), view->graphicsContainerView());

  // The export command offers a movie file.
  Trigger(Command::ExportJPEG);
  ASSERT_TRUE(RunUntil([&] { return m_dialogs->waiting() > 0; }));
  ASSERT_FALSE(m_dialogs->saveRequests().empty());
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "Clip.mov");
  EXPECT_EQ(m_dialogs->saveRequests().back().types, std::vector<std::string>{"mov"});
  ASSERT_TRUE(m_dialogs->answer({}));

  // Exported, the painting is the painted movie, whatever picture format was asked for.
  const QString path = m_folder.filePath("Clip painted.mov");
  bool finished = false, ok = false;
  std::string error;
  m_commands->exporter().exportToPath(PictureExporter::Format::JPEG, path.toStdString(),
                                      [&](bool success, const std::string& why) {
                                        finished = true;
                                        ok = success;
                                        error = why;
                                      });
  ASSERT_TRUE(RunUntil([&] { return finished; }));
  Settle();
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(dabwork::testing::Probe(path.toStdString(), "v:0", "codec_name,width,height,nb_read_frames"),
            "h264,64,48,9");
  EXPECT_EQ(dabwork::testing::Probe(path.toStdString(), "a:0", "codec_name"), "aac");
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).filter(".part"),
            QStringList());

  // Its frames are painted, not the source's.
  auto sourceReader = VideoAssetReader::open(source, false);
  auto paintedReader = VideoAssetReader::open(path.toStdString(), false);
  ASSERT_NE(sourceReader, nullptr);
  ASSERT_NE(paintedReader, nullptr);
  VideoAssetReader::Frame a, b;
  ASSERT_TRUE(sourceReader->copyNextVideoFrame(a));
  ASSERT_TRUE(paintedReader->copyNextVideoFrame(b));
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  const QImage sourceFrame(a.pixels.data(), a.width, a.height, qsizetype(a.bytesPerRow), QImage::Format_ARGB32);
  const QImage paintedFrame(b.pixels.data(), b.width, b.height, qsizetype(b.bytesPerRow), QImage::Format_ARGB32);
  EXPECT_GT(MeanDifference(sourceFrame, paintedFrame), 8.0);
}

TEST_F(WindowProjectTest, ASignedMovieProjectComesBackWholeAndTheUsersColourReturnsAfterIt) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  PigmoraEditSignatureModeController& mode = m_adapter->signatureMode();
  const std::string source = m_folder.filePath("Quarters.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(source, 64, 48, 6));
  const OpenedPicture opened = PictureFileOpener::readPicture(QString::fromStdString(source));
  ASSERT_TRUE(opened.ok());
  m_window->setPicture(opened.image, opened.name);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); }));
  Settle();
  ASSERT_TRUE(m_adapter->holdsMovie());

  // Signed in red: two strokes across the painting's lower half.
  SegmentList strokes(2);
  for (int i = 0; i <= 20; ++i) {
    strokes[0].points.push_back({{0.1f + 0.04f * float(i), 0.1f + 0.005f * float(i)}, 0.03f});
    strokes[1].points.push_back({{0.2f + 0.03f * float(i), 0.2f}, 0.03f});
  }
  mode.editor().createSignatureGraphicsView();
  mode.editor().setSignaturePoints(strokes);
  settings.setSignatureShouldShow(true);
  mode.signatureViewDidSign();
  const tk::Color red = tk::Color::rgb(1.0, 0.0, 0.0, 1.0);
  m_adapter->setSignatureColor(red);
  Settle();
  const tk::ImagePtr signedPainting = m_adapter->paintingPreview(1280);
  ASSERT_NE(signedPainting, nullptr);
  const QImage before = signedPainting->uprightPixels();

  const QString path = m_folder.filePath("Quarters.dabwork");
  Trigger(Command::SaveProjectAs);
  AnswerDialog(path);
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr && !m_commands->projects().busy(); }));
  Settle();
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());
  // The package's preview is the painting (brush texture over the movie's flat quarters), not the photo.
  const QImage preview = ProjectPreview(path);
  ASSERT_EQ(preview.size(), QSize(64, 48));
  EXPECT_GT(texture(preview), texture(opened.image->pixels()) + 2.0);
  // Kept for a look in the program when asked for.
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) QFile::copy(path, QString(folder) + "/Quarters.dabwork");

  // Closed; meanwhile the user signs with a signature of their own in white.
  ASSERT_TRUE(CloseProject());
  const QByteArray own = SignatureStrokeCoder::Encode(SegmentList{strokes[1]});
  mode.editor().setSignaturePoints(SegmentList{strokes[1]});
  mode.signatureViewDidSign();
  m_adapter->setSignatureColor(tk::Color::whiteColor());
  ASSERT_TRUE(SignatureStrokeCoder::StoredSignaturesEqual(settings.signaturePoints(), own));

  // Opened again, with the source movie gone: it plays, and carries its signature in red.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(source)));
  Trigger(Command::OpenProject);
  AnswerDialog(path);
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr && m_adapter->hasImage() &&
                                    !m_commands->projects().busy(); }));
  Settle();
  ASSERT_TRUE(m_adapter->holdsMovie());
  ASSERT_TRUE(m_adapter->signatureColor().has_value());
  EXPECT_EQ(*m_adapter->signatureColor(), red);
  EXPECT_TRUE(mode.editor().containsSignature());
  EXPECT_TRUE(SignatureStrokeCoder::StoredSignaturesEqual(settings.signaturePoints(), SignatureStrokeCoder::Encode(strokes)));
  const tk::ImagePtr reopened = m_adapter->paintingPreview(1280);
  ASSERT_NE(reopened, nullptr);
  EXPECT_LT(MeanDifference(reopened->uprightPixels(), before), 1.0);
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());
  m_adapter->playMovie();
  EXPECT_TRUE(m_adapter->playsMovie());
  m_adapter->stopMovie();
  Settle();

  // Closed, the user's own signature and colour are back.
  Trigger(Command::CloseProject);
  Settle();
  EXPECT_EQ(*m_adapter->signatureColor(), tk::Color::whiteColor());
  EXPECT_TRUE(SignatureStrokeCoder::StoredSignaturesEqual(settings.signaturePoints(), own))
      << settings.signaturePoints().size() << " bytes against " << own.size();
}

// The work kept at quit comes back at the next start under its name and as saved as it was: a saved
// project is that project again (opened from its file; asked about at quit only when it had changes, which
// come back too), and a picture outside a project keeps its name and is asked about only when it had
// changes. A project whose file has gone comes back as its kept picture.
TEST_F(WindowProjectTest, WorkKeptAtQuitComesBackUnderItsNameAndAsSavedAsItWas) {
  struct Case {
    const char* name;
    bool saveProject;
    bool changeAfter;
    bool removeProject;
    const char* title;
    bool asked;
  };
  const Case cases[] = {
      {"saved project", true, false, false, "Lighthouse", false},
      {"project changed after saving", true, true, false, "Lighthouse", true},
      {"project whose file has gone", true, false, true, "Harbour", false},
      {"untouched picture", false, false, false, "Harbour", false},
      {"changed picture", false, true, false, "Harbour", true},
  };
  AppStateKeeper keeper(StateController::sharedInstance(), m_folder.filePath("kept"));
  auto brightness = [this] { return m_adapter->screen().adjustmentValue(StateAdjustment::Brightness); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = m_folder.filePath("Lighthouse.dabwork");
    double changed = 0.0;
    {
      PigmoraMacAppController controller;
      controller.initializeWithWindow(*m_window);
      controller.setProjectController(&m_commands->projects());
      controller.setStateKeeper(&keeper);
      // A new picture as an opened file brings it: untouched work until something changes.
      bool shown = false;
      m_commands->projects().takePicture(QuadrantImage(48, 32), "Harbour", [&](bool ok) { shown = ok; });
      ASSERT_TRUE(RunUntil([&] { return shown; }));
      Settle();
      if (c.saveProject) {
        ASSERT_TRUE(SaveProjectAs(path));
      }
      if (c.changeAfter) {
        StateController& states = StateController::sharedInstance();
        states.pushStateWithStateBlock(
            [&] { m_adapter->screen().setAdjustmentValue(StateAdjustment::Brightness, brightness() > 0.5 ? 0.2 : 0.8); });
        Settle();
      }
      changed = brightness();
      ASSERT_TRUE(controller.applicationWillTerminate());
    }

    // The next start: a window of its own over what was kept.
    m_commands.reset();
    m_window.reset();
    Settle();
    if (c.removeProject) {
      ASSERT_TRUE(QFile::remove(path));
    }
    m_window = MakeEditingWindow(900, 800, m_adapter);
    m_commands = std::make_unique<WindowFileCommands>(*m_window, StateController::sharedInstance());
    PigmoraMacAppController controller;
    controller.initializeWithWindow(*m_window);
    controller.setProjectController(&m_commands->projects());
    controller.setStateKeeper(&keeper);
    ASSERT_TRUE(controller.restoreStateAtStart());
    ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage() && !keeper.restorePending(); }));
    Settle();
    EXPECT_EQ(m_window->windowTitle(), QString::fromUtf8("%1 \u2014 Dabwork").arg(c.title));
    const std::shared_ptr<Document>& document = m_commands->projects().currentDocument();
    if (c.saveProject && !c.removeProject) {
      ASSERT_NE(document, nullptr);
      EXPECT_EQ(QFileInfo(QString::fromStdString(document->path())).fileName(), "Lighthouse.dabwork");
    } else {
      EXPECT_EQ(document, nullptr);
    }
    EXPECT_DOUBLE_EQ(brightness(), changed);
    EXPECT_TRUE(StateController::sharedInstance().empty()) << "the history starts at the restored work";

    // Quitting asks only about work that had something to save.
    const std::size_t before = m_alerts->presented().size();
    controller.applicationCloseRequested();
    Settle();
    EXPECT_EQ(m_alerts->presented().size() > before, c.asked);
    if (m_alerts->current()) {
      ASSERT_TRUE(m_alerts->tap(ProjectController::kDontSaveTitle));
      Settle();
    }
    // Back to an empty window for the next case.
    if (m_adapter->hasImage()) {
      m_commands->projects().closeProject();
      Settle();
      if (m_alerts->current()) {
        ASSERT_TRUE(m_alerts->tap(ProjectController::kDontSaveTitle));
      }
      Settle();
    }
    QFile::remove(path);
  }
}

}  // namespace WindowProjectTests
}  // namespace editing_testing
