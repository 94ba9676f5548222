// The gallery cell on the manual clock: its picture, the decorators the gallery switches on and off, where
// they lie over pictures of other shapes, the play button's movie, reuse, and a look at the whole cell.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/VideoPlayerView.h"
#include "app/media/ColorAnalyzer.h"
#include "app/media/VideoAsset.h"
#include "app/media/gallery/PhotoCollectionViewCell.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/TouchViewUtility.h"
#include "app/utilities/ViewAppearanceUtility.h"
#include "platform/toolkit/layers/GradientLayer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/VisualEffectView.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;
using Cell = PhotoCollectionViewCell;

constexpr unsigned kFlexibleSize = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;
constexpr unsigned kFlexibleWidthAndTop = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleTopMargin;

// A landscape to look at: a sky darkening upwards, a sun, a green hill and a darker field in front.
QImage Landscape(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height * 0.6);
  sky.setColorAt(0.0, QColor(40, 90, 170));
  sky.setColorAt(1.0, QColor(170, 205, 235));
  painter.fillRect(picture.rect(), sky);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(250, 220, 120));
  painter.drawEllipse(QPointF(width * 0.25, height * 0.3), height * 0.1, height * 0.1);
  painter.setBrush(QColor(80, 150, 70));
  painter.drawEllipse(QPointF(width * 0.7, height * 0.85), width * 0.6, height * 0.35);
  painter.setBrush(QColor(50, 110, 45));
  painter.drawRect(QRectF(0, height * 0.8, width, height * 0.2));
  return picture;
}

tk::ImagePtr Picture(int width, int height) { return tk::Image::make(Landscape(width, height)); }

class PhotoCollectionViewCellTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
    m_window = tk::Window::make(tk::Rect(0, 0, 400, 300));
    m_window->setBackgroundColor(tk::Color::white(0.15));
    m_window->makeKeyAndVisible();
    m_cell = Cell::make(tk::Rect(0, 0, 200, 150));
    m_window->addSubview(m_cell);
  }
  void TearDown() override {
    m_cell.reset();
    TouchViewUtility::dismissTouchView();
    m_window.reset();
    Cell::setUseAlternativeVideoDecoratorViewForTesting(std::nullopt);
    tk::MainQueue::drain();
    AppAppearance::resetForTesting();
    ToolkitTest::TearDown();
  }

  // A movie of five frames (half a second) for the play button, written once for the whole suite.
  static MoviePlayerPtr Player() {
    static QTemporaryDir* folder = new QTemporaryDir;
    static const std::string path = folder->filePath("clip.mov").toStdString();
    static const bool written = dabwork::testing::WriteQuadrantMovie(path, 64, 48, 5);
    if (!written) return nullptr;
    return MoviePlayer::make(MoviePlayerItem::make(VideoAsset::open(path)));
  }

  // A tap in the window: the touch goes down and comes up at the point.
  void Tap(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }

  void ShowEveryDecorator() {
    m_cell->setShowVideoDecorator(true);
    m_cell->setShowVideoPlayDecorator(true);
    m_cell->setShowEditDecorator(true);
    m_cell->setShowProgressDecorator(true);
  }

  tk::Label* DurationLabel() const {
    return dynamic_cast<tk::Label*>(m_cell->videoDecorator()->viewWithTag(Cell::kVideoDecoratorLabelTag));
  }

  tk::WindowPtr m_window;
  PhotoCollectionViewCellPtr m_cell;
};

TEST_F(PhotoCollectionViewCellTest, APictureViewFillsTheCellInAspectFillAndNoDecoratorIsShown) {
  const ImageContentViewPtr& picture = m_cell->imageView();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->superview(), &m_cell->contentView());
  EXPECT_EQ(picture->frame(), tk::Rect(0, 0, 200, 150));
  EXPECT_EQ(picture->autoresizingMask(), kFlexibleSize);
  EXPECT_EQ(picture->contentMode(), tk::ContentMode::ScaleAspectFill);
  EXPECT_EQ(picture->layer().borderColor(), AppAppearance::defaultTintColor());
  EXPECT_FALSE(m_cell->selectionView() || m_cell->videoDecorator() || m_cell->videoPlayDecorator() ||
               m_cell->editDecorator() || m_cell->progressDecorator() || m_cell->videoPlayer());
  EXPECT_FALSE(m_cell->showVideoDecorator() || m_cell->showVideoPlayDecorator() || m_cell->showEditDecorator() ||
               m_cell->showProgressDecorator() || m_cell->indeterminateProgress());

  // The picture follows the cell's size.
  m_cell->setImage(Picture(300, 200));
  ASSERT_TRUE(picture->imageView());
  m_cell->setFrame(tk::Rect(0, 0, 120, 90));
  EXPECT_EQ(picture->frame(), tk::Rect(0, 0, 120, 90));
}

TEST_F(PhotoCollectionViewCellTest, SwitchingADecoratorOnTwiceMakesItOnceAndOffTakesItAway) {
  tk::View& content = m_cell->contentView();
  const std::size_t before = content.subviews().size();

  // Each switch with the decorator it makes.
  const std::vector<std::pair<void (Cell::*)(bool), std::function<tk::ViewPtr()>>> switches{
      {&Cell::setShowVideoDecorator, [this] { return m_cell->videoDecorator(); }},
      {&Cell::setShowVideoPlayDecorator, [this] { return tk::ViewPtr(m_cell->videoPlayDecorator()); }},
      {&Cell::setShowEditDecorator, [this] { return m_cell->editDecorator(); }},
      {&Cell::setShowProgressDecorator, [this] { return tk::ViewPtr(m_cell->progressDecorator()); }}};
  std::vector<tk::ViewPtr> made;
  for (const auto& [show, decorator] : switches) {
    (m_cell.get()->*show)(true);
    made.push_back(decorator());
    (m_cell.get()->*show)(true);
    EXPECT_EQ(decorator(), made.back()) << "decorator " << made.size();
  }
  const tk::ViewPtr strip = made[0], play = made[1], badge = made[2], ring = made[3];
  ASSERT_TRUE(strip && play && badge && ring);
  EXPECT_TRUE(m_cell->showVideoDecorator() && m_cell->showVideoPlayDecorator() && m_cell->showEditDecorator() &&
              m_cell->showProgressDecorator());
  // One each: the strip, the button and the badge in the content view, the ring over the picture.
  EXPECT_EQ(content.subviews().size(), before + 3);
  for (const tk::ViewPtr& decorator : {strip, play, badge}) EXPECT_EQ(decorator->superview(), &content);
  EXPECT_EQ(ring->superview(), m_cell->imageView().get());
  EXPECT_EQ(m_cell->imageView()->subviews().size(), 1u);

  m_cell->setShowVideoDecorator(false);
  m_cell->setShowVideoPlayDecorator(false);
  m_cell->setShowEditDecorator(false);
  m_cell->setShowProgressDecorator(false);
  m_cell->setShowProgressDecorator(false);
  EXPECT_FALSE(m_cell->videoDecorator() || m_cell->videoPlayDecorator() || m_cell->editDecorator() ||
               m_cell->progressDecorator());
  for (const tk::ViewPtr& decorator : made) EXPECT_EQ(decorator->superview(), nullptr);
  EXPECT_EQ(content.subviews().size(), before);
  // Switched on again, a decorator is a new one.
  m_cell->setShowEditDecorator(true);
  EXPECT_NE(m_cell->editDecorator(), badge);
}

TEST_F(PhotoCollectionViewCellTest, TheDurationStripLiesAlongTheCellsBottomWithTheDurationCentred) {
  // Without a strip the duration goes nowhere, and is not kept for a later strip.
  m_cell->setShowVideoDecoratorDuration("0:07");
  m_cell->setShowVideoDecorator(true);
  const tk::ViewPtr& strip = m_cell->videoDecorator();
  EXPECT_EQ(strip->frame(), tk::Rect(0, 130, 200, 20));
  EXPECT_EQ(strip->autoresizingMask(), kFlexibleWidthAndTop);
  tk::Label* label = DurationLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(Cell::kVideoDecoratorLabelTag, 1);
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(label->frame(), tk::Rect(0, 0, 195, 20));
  EXPECT_EQ(label->autoresizingMask(), kFlexibleWidthAndTop);
  EXPECT_EQ(label->textColor(), AppAppearance::defaultLightColor());
  EXPECT_EQ(label->textAlignment(), tk::TextAlignment::Center);
  EXPECT_EQ(label->font().pointSize(), 12.0);
  EXPECT_EQ(label->font().fontName(), AppAppearance::defaultFontOfSize(12).fontName());
  m_cell->setShowVideoDecoratorDuration("1:23");
  EXPECT_EQ(label->text(), "1:23");

  // Shaded from clear at the top to black at 0.7 at the bottom.
  auto* shade = dynamic_cast<tk::GradientLayer*>(ViewAppearanceUtility::backgroundLayer(*strip));
  ASSERT_TRUE(shade);
  ASSERT_EQ(shade->colors().size(), 2u);
  EXPECT_EQ(shade->colors()[0], tk::Color::black().withAlpha(0.0));
  EXPECT_EQ(shade->colors()[1], tk::Color::black().withAlpha(double(0.7f)));

  // The desktop's strip is the newer one, without the movie mark: the shade and the label only.
  EXPECT_TRUE(Cell::useAlternativeVideoDecoratorView());
  EXPECT_EQ(strip->subviews().size(), 2u);
  for (const tk::ViewPtr& part : strip->subviews()) EXPECT_FALSE(dynamic_cast<tk::ImageView*>(part.get()));

  // The older strip carries the mark at its left.
  Cell::setUseAlternativeVideoDecoratorViewForTesting(false);
  const tk::ViewPtr older = m_cell->videoDecoratorView();
  tk::ImageView* mark = nullptr;
  for (const tk::ViewPtr& part : older->subviews())
    if (auto* image = dynamic_cast<tk::ImageView*>(part.get())) mark = image;
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->frame(), tk::Rect(6, 7, 15, 8));
  ASSERT_TRUE(mark->image());
  EXPECT_EQ(mark->image()->size(), tk::Size(15, 8));
}

TEST_F(PhotoCollectionViewCellTest, AnAspectFitPictureNarrowerThanTheCellCarriesTheStripAndTheRingOnItsEdges) {
  m_cell->setShowVideoDecorator(true);
  m_cell->imageView()->setContentMode(tk::ContentMode::ScaleAspectFit);
  // Portrait, 100 × 150 in the cell: from x = 50 to x = 150.
  m_cell->setImage(Picture(200, 300));
  EXPECT_EQ(m_cell->videoDecorator()->frame(), tk::Rect(50, 130, 100, 20));
  m_cell->setShowProgressDecorator(true);
  EXPECT_EQ(m_cell->progressDecorator()->frame(), tk::Rect(100, 100, 40, 40));

  // Landscape and lower than the cell: 200 × 100, from y = 25 to y = 125. The new picture's view stays
  // below the ring.
  m_cell->setImage(Picture(400, 200));
  EXPECT_EQ(m_cell->videoDecorator()->frame(), tk::Rect(0, 105, 200, 20));
  EXPECT_EQ(m_cell->imageView()->subviews().back(), m_cell->progressDecorator());
  m_cell->layoutIfNeeded();
  m_cell->layoutProgressDecorator();
  EXPECT_EQ(m_cell->progressDecorator()->frame(), tk::Rect(150, 75, 40, 40));

  // The picture shows where the strip lies: picture above it, the strip's shade along the picture's
  // bottom, and the window's own dark ground beside the picture.
  m_cell->setImage(Picture(200, 300));
  m_cell->setShowProgressDecorator(false);
  const QImage shown = m_window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(shown, 25, 140), QColor(38, 38, 38), 6)) << "beside the picture";
  const QColor above = pixelAt(shown, 100, 125);
  const QColor shaded = pixelAt(shown, 100, 148);
  EXPECT_LT(shaded.value(), above.value() / 2) << "the strip darkens the picture's bottom";

  // Drawn to fill, the strip spans the cell again once the picture changes.
  m_cell->imageView()->setContentMode(tk::ContentMode::ScaleAspectFill);
  m_cell->setImage(Picture(200, 300));
  EXPECT_EQ(m_cell->videoDecorator()->frame(), tk::Rect(0, 130, 200, 20));
}

TEST_F(PhotoCollectionViewCellTest, TheRingSitsInTheBottomRightCornerOfTheCellWithoutAPicture) {
  m_cell->setShowProgressDecorator(true);
  const CircularProgressViewPtr& ring = m_cell->progressDecorator();
  EXPECT_EQ(ring->frame(), tk::Rect(150, 100, 40, 40));
  // Laid out again with every layout of the cell, keeping its size.
  m_cell->setFrame(tk::Rect(0, 0, 300, 200));
  m_cell->layoutIfNeeded();
  EXPECT_EQ(ring->frame(), tk::Rect(250, 150, 40, 40));
  // A cell without area leaves the ring where it was.
  m_cell->setFrame(tk::Rect(0, 0, 0, 0));
  m_cell->layoutProgressDecorator();
  EXPECT_EQ(ring->frame().size, tk::Size(40, 40));
  EXPECT_EQ(ring->frame().origin, tk::Point(250, 150));
  // A picture drawn to fill still places the ring at the aspect-fit picture's corner.
  m_cell->setFrame(tk::Rect(0, 0, 200, 150));
  m_cell->setImage(Picture(200, 300));
  m_cell->layoutIfNeeded();
  m_cell->layoutProgressDecorator();
  EXPECT_EQ(ring->frame(), tk::Rect(100, 100, 40, 40));
}

TEST_F(PhotoCollectionViewCellTest, TheRingFadesInOverAFifthOfASecond) {
  m_cell->setShowProgressDecorator(true);
  const CircularProgressViewPtr ring = m_cell->progressDecorator();
  // The alpha seen now, while the fade runs.
  const auto seen = [&ring] { return ring->layer().presentation().opacity; };
  EXPECT_DOUBLE_EQ(ring->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(seen(), 0.0);
  advance(0.1);
  EXPECT_GT(seen(), 0.2);
  EXPECT_LT(seen(), 0.8);
  advance(0.1);
  EXPECT_DOUBLE_EQ(seen(), 1.0);
  EXPECT_FALSE(ring->layer().animationForKey("opacity"));
}

TEST_F(PhotoCollectionViewCellTest, TheRingsStateIsPassedToTheRingAndIgnoredWithoutOne) {
  m_cell->setProgressDecoratorProgress(0.3);
  m_cell->setProgressDecoratorIndeterminate(true);
  m_cell->setProgressDecoratorHidden(true);
  EXPECT_FALSE(m_cell->indeterminateProgress());
  EXPECT_FALSE(m_cell->progressDecorator());

  m_cell->setShowProgressDecorator(true);
  const CircularProgressViewPtr& ring = m_cell->progressDecorator();
  EXPECT_FALSE(ring->indeterminate());
  m_cell->setProgressDecoratorProgress(0.3);
  EXPECT_DOUBLE_EQ(ring->progress(), 0.3);
  EXPECT_DOUBLE_EQ(ring->progressLayer().presentationProgress(), 0.3) << "set without animation";
  m_cell->setProgressDecoratorIndeterminate(true);
  EXPECT_TRUE(ring->indeterminate());
  EXPECT_TRUE(m_cell->indeterminateProgress());
  m_cell->setProgressDecoratorIndeterminate(false);
  EXPECT_FALSE(m_cell->indeterminateProgress());
  m_cell->setProgressDecoratorHidden(true);
  EXPECT_TRUE(ring->isHidden());
}

TEST_F(PhotoCollectionViewCellTest, TheRingIsAWhitePieWithABorderAndNoLabel) {
  const CircularProgressViewPtr ring = Cell::progressDecoratorView();
  EXPECT_EQ(ring->frame(), tk::Rect(0, 0, 40, 40));
  EXPECT_EQ(ring->layer().borderColor(), AppAppearance::defaultTintColor());
  EXPECT_EQ(ring->layer().borderWidth(), 2.0);
  EXPECT_EQ(ring->layer().shadowColor(), tk::Color::black());
  EXPECT_FALSE(ring->showLabel());
  EXPECT_FALSE(ring->textDisplayView());
  EXPECT_EQ(ring->relativeThickness(), 1.0);
  EXPECT_TRUE(ring->clockwise());
  EXPECT_FALSE(ring->inverted());
  EXPECT_FALSE(ring->roundedCorners());
  EXPECT_EQ(ring->progressColor().color(), AppAppearance::defaultTintColor());
  // The gallery's large overlay is the same ring at another size.
  EXPECT_EQ(Cell::progressDecoratorViewOfSize(tk::Size(120, 120))->frame(), tk::Rect(0, 0, 120, 120));
}

TEST_F(PhotoCollectionViewCellTest, TheEditBadgeIsABlurredTagWithTheBrightnessMarkAndHdr) {
  m_cell->setShowEditDecorator(true);
  const tk::ViewPtr& badge = m_cell->editDecorator();
  EXPECT_EQ(badge->frame(), tk::Rect(8, 8, 58, 24));
  EXPECT_EQ(badge->layer().cornerRadius(), 4.0);
  auto* blur = dynamic_cast<tk::VisualEffectView*>(badge->subviews().front().get());
  ASSERT_TRUE(blur);
  ASSERT_TRUE(blur->effect());
  EXPECT_EQ(*blur->effect(), tk::VisualEffect::blur(tk::BlurEffectStyle::Light));

  tk::ImageView* mark = nullptr;
  tk::Label* label = nullptr;
  for (const tk::ViewPtr& part : badge->subviews()) {
    if (auto* image = dynamic_cast<tk::ImageView*>(part.get())) mark = image;
    if (auto* text = dynamic_cast<tk::Label*>(part.get())) label = text;
  }
  ASSERT_TRUE(mark && label);
  EXPECT_EQ(mark->frame(), tk::Rect(2, 2, 20, 20));
  ASSERT_TRUE(mark->image());
  EXPECT_EQ(mark->image()->size(), tk::Size(20, 20));
  EXPECT_EQ(mark->image()->renderingMode(), tk::Image::RenderingMode::AlwaysTemplate);
  EXPECT_EQ(mark->tintColor(), AppAppearance::defaultDarkColor());
  EXPECT_EQ(label->frame(), tk::Rect(24, 2, 40, 20));
  EXPECT_EQ(label->text(), "HDR");
  EXPECT_EQ(label->textColor(), AppAppearance::defaultDarkColor());
  EXPECT_EQ(label->font().fontName(), AppAppearance::defaultFont().fontName());
  EXPECT_EQ(label->font().pointSize(), AppAppearance::defaultFont().pointSize());
}

TEST_F(PhotoCollectionViewCellTest, TheSelectionFrameTakesTheHighlightColourOfEachCall) {
  m_cell->setSelected(true);
  EXPECT_TRUE(m_cell->isSelected());
  EXPECT_FALSE(m_cell->selectionView()) << "the gallery drives the frame, not the selection";

  m_cell->showSelectedView(true);
  const tk::ViewPtr frame = m_cell->selectionView();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->superview(), &m_cell->contentView());
  EXPECT_EQ(frame->frame(), tk::Rect(0, 0, 200, 150));
  EXPECT_EQ(frame->autoresizingMask(), kFlexibleSize);
  EXPECT_EQ(frame->backgroundColor(), tk::Color::clear());
  EXPECT_EQ(frame->layer().borderWidth(), 3.0);
  EXPECT_EQ(frame->layer().borderColor(), tk::Color::whiteColor());

  // A new picture's colours come in (the media subsystem's analysis, on the global queue): the frame keeps
  // its colour until it is asked for again.
  ColorAnalyzer::registerWithAppearance();
  bool analysed = false;
  AppAppearance::setColorAnalysisWithImage(Picture(300, 200), [&analysed] { analysed = true; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&analysed] { return analysed; }, std::chrono::seconds(30)));
  const tk::Color bright = AppAppearance::defaultAssetsViewHighlightColor();
  ASSERT_NE(bright, tk::Color::whiteColor()) << "the landscape's bright colour";
  EXPECT_EQ(frame->layer().borderColor(), tk::Color::whiteColor());
  m_cell->showSelectedView(true);
  EXPECT_EQ(m_cell->selectionView(), frame);
  EXPECT_EQ(frame->layer().borderColor(), bright);
  const QImage shown = m_window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(shown, 1, 75), bright.toQt(), 4)) << "the frame's left edge";

  m_cell->showSelectedView(false);
  EXPECT_FALSE(m_cell->selectionView());
  EXPECT_EQ(frame->superview(), nullptr);
}

TEST_F(PhotoCollectionViewCellTest, AWhiteSelectionFrameStandsOutOnAWhiteGroundInTheLightLookAndOnADarkOneInTheDark) {
  // The highlight is white before any colour analysis: on the light grid the frame's dark inner line shows it.
  m_cell->showSelectedView(true);
  ASSERT_EQ(m_cell->selectionView()->layer().borderColor(), tk::Color::whiteColor());
  m_window->setBackgroundColor(tk::Color::whiteColor());
  m_window->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Light);
  const QImage light = m_window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(light, 1, 75), QColor(255, 255, 255), 4)) << "the band";
  EXPECT_LT(pixelAt(light, 3, 75).value(), 200) << "the inner line";
  EXPECT_LT(pixelAt(light, 100, 3).value(), 200) << "along the top";
  EXPECT_LT(pixelAt(light, 196, 75).value(), 200) << "along the right";
  EXPECT_TRUE(colorNear(pixelAt(light, 100, 75), QColor(255, 255, 255), 4)) << "inside the frame";

  m_window->setBackgroundColor(tk::Color::black());
  m_window->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  const QImage dark = m_window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(dark, 1, 75), QColor(255, 255, 255), 4)) << "the band";
  EXPECT_LT(pixelAt(dark, 100, 75).value(), 40) << "inside the frame";
}

TEST_F(PhotoCollectionViewCellTest, ShowDecoratorsInViewMovesTheBadgeTheRingAndThePlayButton) {
  const auto elsewhere = tk::View::make(tk::Rect(210, 0, 190, 300));
  m_window->addSubview(elsewhere);
  ShowEveryDecorator();
  const tk::ViewPtr badge = m_cell->editDecorator();
  const tk::ViewPtr ring = m_cell->progressDecorator();
  const tk::ViewPtr play = m_cell->videoPlayDecorator();

  m_cell->showDecoratorsInView(elsewhere.get());
  ASSERT_EQ(elsewhere->subviews().size(), 3u);
  EXPECT_EQ(elsewhere->subviews()[0], badge);
  EXPECT_EQ(elsewhere->subviews()[1], ring);
  EXPECT_EQ(elsewhere->subviews()[2], play);
  EXPECT_EQ(m_cell->videoDecorator()->superview(), &m_cell->contentView()) << "the strip stays";
  // The play button is centred wherever it is laid out.
  m_cell->layoutVideoPlayDecorator();
  EXPECT_EQ(play->center(), tk::Point(95, 150));

  // The cell stands for its content view.
  m_cell->showDecoratorsInView(m_cell.get());
  for (const tk::ViewPtr& decorator : {badge, ring, play}) EXPECT_EQ(decorator->superview(), &m_cell->contentView());
  EXPECT_TRUE(elsewhere->subviews().empty());

  // None takes them out of every view, and they are still the cell's.
  m_cell->showDecoratorsInView(nullptr);
  for (const tk::ViewPtr& decorator : {badge, ring, play}) EXPECT_EQ(decorator->superview(), nullptr);
  EXPECT_EQ(m_cell->editDecorator(), badge);
  m_cell->layoutVideoPlayDecorator();
  m_cell->showDecoratorsInView(m_cell.get());
  EXPECT_EQ(play->superview(), &m_cell->contentView());
}

TEST_F(PhotoCollectionViewCellTest, TappingThePlayButtonWithoutAPlayerDoesNothing) {
  m_cell->setShowVideoPlayDecorator(true);
  const VideoButtonViewPtr play = m_cell->videoPlayDecorator();
  EXPECT_EQ(play->frame(), tk::Rect(0, 0, 200, 150));
  EXPECT_EQ(play->autoresizingMask(), kFlexibleSize);
  const std::size_t pictureParts = m_cell->imageView()->subviews().size();
  Tap(tk::Point(100, 75));
  EXPECT_FALSE(play->isHidden());
  EXPECT_EQ(m_cell->imageView()->subviews().size(), pictureParts);
  EXPECT_FALSE(TouchViewUtility::touchView());
}

TEST_F(PhotoCollectionViewCellTest, TappingThePlayButtonPlaysTheMovieOverThePictureUntilItStops) {
  const MoviePlayerPtr player = Player();
  ASSERT_TRUE(player);
  m_cell->setImage(Picture(300, 200));
  m_cell->setVideoPlayer(player);
  m_cell->setShowVideoPlayDecorator(true);
  const VideoButtonViewPtr play = m_cell->videoPlayDecorator();

  Tap(tk::Point(100, 75));
  EXPECT_TRUE(play->isHidden());
  auto playing = std::dynamic_pointer_cast<VideoPlayerView>(m_cell->imageView()->subviews().back());
  ASSERT_TRUE(playing);
  EXPECT_EQ(playing->frame(), m_cell->imageView()->bounds());
  EXPECT_EQ(playing->autoresizingMask(), kFlexibleSize);
  EXPECT_EQ(playing->player(), player);
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_TRUE(player->isPlaying());

  // The movie ends: the button comes back and the movie view goes.
  advance(1.0);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(play->isHidden());
  EXPECT_EQ(playing->superview(), nullptr);

  // Laying the cell out stops a movie that plays.
  Tap(tk::Point(100, 75));
  playing = std::dynamic_pointer_cast<VideoPlayerView>(m_cell->imageView()->subviews().back());
  ASSERT_TRUE(playing && playing->isPlaying());
  advance(0.1);
  m_cell->layoutVideoPlayDecorator();
  EXPECT_FALSE(playing->isPlaying());
  EXPECT_FALSE(play->isHidden());
  EXPECT_EQ(playing->superview(), nullptr);
}

TEST_F(PhotoCollectionViewCellTest, PrepareForReuseLeavesAPlainDeselectedCell) {
  m_cell->setSelected(true);
  m_cell->setImage(Picture(300, 200));
  m_cell->setVideoPlayer(Player());
  m_cell->setAlpha(0.4);
  m_cell->imageView()->setAlpha(0.3);
  m_cell->showSelectedView(true);
  ShowEveryDecorator();
  const tk::ViewPtr ring = m_cell->progressDecorator();
  const tk::ViewPtr frame = m_cell->selectionView();
  m_cell->setTag(7);

  m_cell->prepareForReuse();
  EXPECT_FALSE(m_cell->isSelected());
  EXPECT_DOUBLE_EQ(m_cell->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(m_cell->imageView()->alpha(), 1.0);
  EXPECT_FALSE(m_cell->imageView()->image());
  EXPECT_FALSE(m_cell->imageView()->imageView());
  EXPECT_FALSE(m_cell->videoPlayer());
  EXPECT_FALSE(m_cell->selectionView() || m_cell->videoDecorator() || m_cell->videoPlayDecorator() ||
               m_cell->editDecorator() || m_cell->progressDecorator());
  EXPECT_EQ(ring->superview(), nullptr);
  EXPECT_EQ(frame->superview(), nullptr);
  EXPECT_EQ(m_cell->contentView().subviews().size(), 1u) << "the picture alone";
  EXPECT_EQ(m_cell->tag(), 7) << "the generation number is the gallery's";
}

// A look at two cells as the gallery shows them: a landscape filling its cell with a movie's strip, the
// edit badge and a download under way; a portrait drawn aspect fit, selected, with the older strip and its
// movie mark along the picture's own bottom edge. DABWORK_TEST_PICTURES names a folder to keep it in.
TEST_F(PhotoCollectionViewCellTest, TwoCellsAsTheGalleryShowsThem) {
  m_cell->setFrame(tk::Rect(10, 10, 180, 180));
  m_cell->setImage(Picture(600, 400));
  m_cell->setShowVideoDecorator(true);
  m_cell->setShowVideoDecoratorDuration("0:42");
  m_cell->setShowEditDecorator(true);
  m_cell->setShowProgressDecorator(true);
  m_cell->setProgressDecoratorProgress(0.6);
  advance(0.3);

  Cell::setUseAlternativeVideoDecoratorViewForTesting(false);
  const PhotoCollectionViewCellPtr portrait = Cell::make(tk::Rect(210, 10, 180, 180));
  m_window->addSubview(portrait);
  portrait->imageView()->setContentMode(tk::ContentMode::ScaleAspectFit);
  portrait->setShowVideoDecorator(true);
  portrait->setShowVideoDecoratorDuration("12:05");
  portrait->setImage(Picture(400, 600));
  portrait->showSelectedView(true);

  const QImage shown = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES"))
    shown.save(QString(folder) + "/PhotoCollectionViewCell.png");

  // The ring, centred 30 points in from the bottom-right corner of the aspect-fit picture (180 × 120, its
  // bottom 30 points above the cell's): its white wedge clockwise from the top, the picture past its end.
  const tk::Point centre(10 + 180 - 30, 10 + 150 - 30);
  EXPECT_TRUE(colorNear(pixelAt(shown, centre.x + 8, centre.y - 8), QColor(255, 255, 255), 12)) << "the wedge";
  EXPECT_FALSE(colorNear(pixelAt(shown, centre.x - 8, centre.y - 8), QColor(255, 255, 255), 40)) << "past the wedge";
  // The strip's bottom is darker than the picture just above the strip.
  EXPECT_LT(pixelAt(shown, 60, 10 + 178).value(), pixelAt(shown, 60, 10 + 150).value());
  // The badge's text is dark on a light tag.
  const QRect tag(10 + 8 + 24, 10 + 8 + 2, 40, 20);
  int dark = 0;
  for (int y = tag.top(); y <= tag.bottom(); ++y)
    for (int x = tag.left(); x <= tag.right(); ++x)
      if (pixelAt(shown, x, y).value() < 60) ++dark;
  EXPECT_GT(dark, 20) << "HDR";
  EXPECT_GT(pixelAt(shown, 10 + 9, 10 + 20).value(), 150) << "the tag's light ground";
  // The brightness mark: a dark sun over the whole of its 20 points, the tag's ground in its corners.
  const tk::Point sun(10 + 8 + 2 + 10, 10 + 8 + 2 + 10);
  EXPECT_LT(pixelAt(shown, sun.x, sun.y).value(), 40) << "the sun's disc";
  EXPECT_LT(pixelAt(shown, sun.x + 7.5, sun.y).value(), 80) << "the right ray";
  EXPECT_LT(pixelAt(shown, sun.x, sun.y + 7.5).value(), 80) << "the lower ray";
  EXPECT_GT(pixelAt(shown, sun.x + 9, sun.y + 9).value(), 150) << "the lower right corner";
  EXPECT_GT(pixelAt(shown, sun.x + 4.5, sun.y + 2.5).value(), 150) << "between the disc and the rays";
  // The portrait lies between x = 240 and x = 360 of the window, its strip with it, the movie mark at the
  // strip's left; the selection frame goes round the whole cell.
  EXPECT_TRUE(colorNear(pixelAt(shown, 225, 180), QColor(38, 38, 38), 6)) << "beside the portrait";
  EXPECT_TRUE(colorNear(pixelAt(shown, 211, 100), QColor(255, 255, 255), 4)) << "the selection frame";
  EXPECT_TRUE(colorNear(pixelAt(shown, 240 + 6 + 4, 10 + 160 + 7 + 3), QColor(255, 255, 255), 30)) << "the movie mark";
}

}  // namespace
