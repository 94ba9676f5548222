// The flight between the painting and the crop screen on the manual clock: the flying picture's frames at
// the start, in the middle and at the end, the fades of the views around it, and ending it early.

#include <gtest/gtest.h>

#include <memory>

#include "app/editing/CropPresentationTransition.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"

namespace {

class CropPresentationTransitionTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_root = tk::View::make(tk::Rect(0, 0, 400, 300));
    m_container = tk::View::make(tk::Rect(0, 0, 400, 300));
    m_root->addSubview(m_container);
    // The source sits inside a moved parent, so its frame must be converted.
    auto holder = tk::View::make(tk::Rect(10, 20, 200, 200));
    m_root->addSubview(holder);
    m_source = tk::View::make(tk::Rect(5, 5, 100, 80));
    holder->addSubview(m_source);
    m_destination = tk::View::make(tk::Rect(200, 100, 160, 120));
    m_destination->setContentMode(tk::ContentMode::ScaleAspectFit);
    m_root->addSubview(m_destination);
    m_image = tk::Image::make(QImage(8, 6, QImage::Format_ARGB32_Premultiplied));
  }

  CropPresentationTransition::Setup Setup(bool reverse) {
    CropPresentationTransition::Setup setup;
    setup.container = m_container.get();
    setup.source = [this] { return m_source.get(); };
    setup.destination = [this] { return m_destination.get(); };
    setup.image = m_image;
    setup.reverse = reverse;
    setup.completion = [this] { ++m_completions; };
    return setup;
  }

  static tk::Rect Shown(const tk::View& view) { return view.layer().presentation().bounds; }
  static tk::Point ShownCentre(const tk::View& view) { return view.layer().presentation().position; }
  static double ShownAlpha(const tk::View& view) { return view.layer().presentation().opacity; }

  tk::ViewPtr m_root, m_container, m_source, m_destination;
  tk::ImagePtr m_image;
  int m_completions = 0;
};

TEST_F(CropPresentationTransitionTest, ThePictureFliesFromTheSourceOntoTheDestinationAndFadesOut) {
  auto toView = tk::View::make(tk::Rect(0, 0, 10, 10));
  CropPresentationTransition::Setup setup = Setup(false);
  setup.toView = toView;
  int prepared = 0;
  setup.prepare = [&] {
    ++prepared;
    // The destination is measured after prepare: it moved here.
    m_destination->setFrame(tk::Rect(220, 110, 160, 120));
  };
  auto transition = CropPresentationTransition::start(std::move(setup));
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(prepared, 1);

  // The to-view is at the back of the container, filling it, and fades in over half the duration.
  EXPECT_EQ(m_container->subviews().front(), toView);
  EXPECT_EQ(toView->frame(), m_container->frame());
  EXPECT_NEAR(ShownAlpha(*toView), 0.0, 1e-9);

  // Start: on the source's place, in the container's coordinates, aspect fill, clipping; both ends hidden.
  tk::ImageViewPtr flying = transition->imageView();
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->superview(), m_container.get());
  EXPECT_EQ(transition->sourceFrame(), tk::Rect(15, 25, 100, 80));
  EXPECT_EQ(transition->destinationFrame(), tk::Rect(220, 110, 160, 120));
  EXPECT_EQ(flying->contentMode(), tk::ContentMode::ScaleAspectFill);
  EXPECT_TRUE(flying->clipsToBounds());
  EXPECT_EQ(flying->image(), m_image);
  EXPECT_DOUBLE_EQ(m_source->alpha(), 0.0);
  EXPECT_DOUBLE_EQ(m_destination->alpha(), 0.0);
  EXPECT_NEAR(ShownCentre(*flying).x, 65.0, 1e-6);
  EXPECT_NEAR(ShownCentre(*flying).y, 65.0, 1e-6);

  // Middle: on its way, between the two places.
  advance(0.15);
  EXPECT_NEAR(ShownAlpha(*toView), 1.0, 1e-6);
  const tk::Point middle = ShownCentre(*flying);
  EXPECT_GT(middle.x, 65.0);
  EXPECT_LT(middle.x, 300.0);
  EXPECT_GT(Shown(*flying).size.width, 100.0);
  EXPECT_LT(Shown(*flying).size.width, 160.0);
  EXPECT_TRUE(transition->isRunning());

  // Landed: the destination shows again; the picture fades out with the same spring.
  advance(0.15 + 1e-6);
  EXPECT_NEAR(ShownCentre(*flying).x, 300.0, 1e-6);
  EXPECT_NEAR(ShownCentre(*flying).y, 170.0, 1e-6);
  EXPECT_DOUBLE_EQ(m_destination->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(m_source->alpha(), 0.0);
  EXPECT_EQ(m_completions, 0);
  advance(0.15);
  EXPECT_GT(ShownAlpha(*flying), 0.0);
  EXPECT_LT(ShownAlpha(*flying), 1.0);

  // End: the source shows again, the picture is gone and the completion ran once.
  advance(0.15 + 1e-6);
  EXPECT_EQ(m_completions, 1);
  EXPECT_FALSE(transition->isRunning());
  EXPECT_EQ(flying->superview(), nullptr);
  EXPECT_DOUBLE_EQ(m_source->alpha(), 1.0);
  advance(1.0);
  EXPECT_EQ(m_completions, 1);
}

TEST_F(CropPresentationTransitionTest, InReverseTheFromViewFadesOutAndLeavesUnlessCancelled) {
  struct Case {
    bool cancelled;
    bool staysInContainer;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.cancelled);
    auto from = tk::View::make(tk::Rect(0, 0, 400, 300));
    m_container->addSubview(from);
    CropPresentationTransition::Setup setup = Setup(true);
    setup.fromView = from;
    setup.animateToView = false;
    setup.wasCancelled = [c] { return c.cancelled; };
    auto transition = CropPresentationTransition::start(std::move(setup));
    ASSERT_NE(transition, nullptr);
    // The destination's content mode in reverse.
    EXPECT_EQ(transition->imageView()->contentMode(), tk::ContentMode::ScaleAspectFit);
    advance(0.075);
    EXPECT_GT(ShownAlpha(*from), 0.0);
    EXPECT_LT(ShownAlpha(*from), 1.0);
    advance(0.075 + 1e-6);
    EXPECT_DOUBLE_EQ(from->alpha(), 1.0);
    EXPECT_EQ(from->superview() == m_container.get(), c.staysInContainer);
    advance(0.5);
    from->removeFromSuperview();
  }
  EXPECT_EQ(m_completions, 2);
}

TEST_F(CropPresentationTransitionTest, MissingViewsGiveZeroRectanglesAndNothingFails) {
  CropPresentationTransition::Setup setup = Setup(false);
  auto orphan = tk::View::make(tk::Rect(50, 50, 10, 10));  // no superview
  setup.source = [orphan] { return orphan.get(); };
  setup.destination = [] { return static_cast<tk::View*>(nullptr); };
  auto transition = CropPresentationTransition::start(std::move(setup));
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->sourceFrame(), tk::Rect());
  EXPECT_EQ(transition->destinationFrame(), tk::Rect());
  advance(0.7);
  EXPECT_EQ(m_completions, 1);
  EXPECT_DOUBLE_EQ(orphan->alpha(), 1.0);

  // Without a container nothing flies and the completion still runs.
  CropPresentationTransition::Setup none = Setup(false);
  none.container = nullptr;
  EXPECT_EQ(CropPresentationTransition::start(std::move(none)), nullptr);
  EXPECT_EQ(m_completions, 2);
}

TEST_F(CropPresentationTransitionTest, FinishEndsTheFlightAtOnceAndTheAnimationsChangeNothingMore) {
  auto from = tk::View::make(tk::Rect(0, 0, 400, 300));
  m_container->addSubview(from);
  CropPresentationTransition::Setup setup = Setup(true);
  setup.fromView = from;
  setup.animateToView = false;
  auto transition = CropPresentationTransition::start(std::move(setup));
  ASSERT_NE(transition, nullptr);
  tk::ImageViewPtr flying = transition->imageView();
  advance(0.05);
  transition->finish();
  EXPECT_EQ(m_completions, 1);
  EXPECT_FALSE(transition->isRunning());
  EXPECT_EQ(flying->superview(), nullptr);
  EXPECT_EQ(from->superview(), nullptr);
  EXPECT_DOUBLE_EQ(from->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(m_source->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(m_destination->alpha(), 1.0);

  // The animations still under way run out without touching the views again.
  m_source->setAlpha(0.25);
  advance(1.0);
  EXPECT_EQ(m_completions, 1);
  EXPECT_DOUBLE_EQ(m_source->alpha(), 0.25);
  transition->finish();
  EXPECT_EQ(m_completions, 1);
}

}  // namespace
