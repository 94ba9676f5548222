#include <gtest/gtest.h>

#include <QPainterPath>

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/layers/GradientLayer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

// Repaints keep pictures of groups and shadows between frames: a repaint must draw what a first paint of the
// same tree draws, whatever changed in between.
class LayerRepaintTest : public tk::testing::ToolkitTest {};

// What the scene below is made of.
struct RepaintScene {
  Rect cardFrame{30, 25, 70, 50};
  double cardAlpha = 0.8;
  double cornerRadius = 8.0;
  double shadowRadius = 6.0;
  Size shadowOffset{2.5, 4.0};
  Color shadowColor = Color::black();
  double shadowOpacity = 0.7;
  bool shadowPath = false;
  Rect badgeFrame{50, 30, 30, 30};
  Color badgeColor = Color::red();
  double maskedAlpha = 0.6;
};

// A card with a shadow and group opacity whose badge hangs over its edge (the shadow follows the badge too),
// a faded group cut by a gradient mask, and a card with a shadow near the window's edge.
struct RepaintTree {
  WindowPtr window;
  ViewPtr card, badge, masked, corner;
};

void applyRepaintScene(RepaintTree& tree, const RepaintScene& scene) {
  tree.card->setFrame(scene.cardFrame);
  tree.card->setAlpha(scene.cardAlpha);
  tree.card->layer().setCornerRadius(scene.cornerRadius);
  tree.card->layer().setShadowRadius(scene.shadowRadius);
  tree.card->layer().setShadowOffset(scene.shadowOffset);
  tree.card->layer().setShadowColor(scene.shadowColor);
  tree.card->layer().setShadowOpacity(scene.shadowOpacity);
  if (scene.shadowPath) {
    QPainterPath path;
    path.addEllipse(0, 0, scene.cardFrame.width(), scene.cardFrame.height());
    tree.card->layer().setShadowPath(std::make_shared<QPainterPath>(path));
  } else {
    tree.card->layer().setShadowPath(nullptr);
  }
  tree.badge->setFrame(scene.badgeFrame);
  tree.badge->setBackgroundColor(scene.badgeColor);
  tree.masked->setAlpha(scene.maskedAlpha);
}

RepaintTree makeRepaintTree(const RepaintScene& scene, double scale) {
  RepaintTree tree;
  tree.window = Window::make(Rect(0, 0, 200, 150));
  tree.window->setContentScaleFactor(scale);
  tree.window->setBackgroundColor(Color::whiteColor());
  tree.card = View::make(Rect());
  tree.card->setBackgroundColor(Color::blue());
  tree.badge = View::make(Rect());
  tree.card->addSubview(tree.badge);
  tree.window->addSubview(tree.card);
  tree.masked = View::make(Rect(110, 70, 70, 60));
  tree.masked->setBackgroundColor(Color::rgb(0.5, 0.0, 0.5));
  auto inner = View::make(Rect(-10, -10, 40, 40));
  inner->setBackgroundColor(Color::black());
  tree.masked->addSubview(inner);
  auto mask = GradientLayer::make();
  mask->setFrame(Rect(0, 0, 70, 60));
  mask->setColors({Color::black(), Color::clear()});
  tree.masked->layer().setMask(mask);
  tree.window->addSubview(tree.masked);
  tree.corner = View::make(Rect(185, 135, 30, 30));
  tree.corner->setBackgroundColor(Color::rgb(1, 1, 0));
  tree.corner->layer().setShadowOpacity(1.0);
  tree.corner->layer().setShadowRadius(10.0);
  tree.window->addSubview(tree.corner);
  applyRepaintScene(tree, scene);
  return tree;
}

TEST_F(LayerRepaintTest, RepaintingAnUnchangedTreeDrawsTheSamePixels) {
  for (double scale : {1.0, 2.0, 1.5}) {
    RepaintTree tree = makeRepaintTree(RepaintScene(), scale);
    const QImage first = tree.window->renderToImage();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(tree.window->renderToImage(), first) << "scale " << scale;
    EXPECT_EQ(tree.window->renderToImage(), first) << "scale " << scale;
    // Another tree drawn in between (sharing the pictures kept between repaints) changes nothing.
    RepaintScene other;
    other.cardFrame = Rect(5, 5, 150, 120);
    makeRepaintTree(other, scale).window->renderToImage();
    EXPECT_EQ(tree.window->renderToImage(), first) << "scale " << scale;
  }
}

TEST_F(LayerRepaintTest, ARepaintAfterAChangeDrawsWhatAFirstPaintOfTheChangedTreeDraws) {
  struct Case {
    const char* name;
    std::function<void(RepaintScene&)> change;
  };
  const Case cases[] = {
      {"content inside the shadow's shape", [](RepaintScene& s) { s.badgeColor = Color::green(); }},
      {"content changing the shadow's shape", [](RepaintScene& s) { s.badgeFrame = Rect(40, 20, 50, 45); }},
      {"translucent content", [](RepaintScene& s) { s.badgeColor = Color::rgb(1, 0, 0, 0.3); }},
      {"bounds", [](RepaintScene& s) { s.cardFrame = Rect(30, 25, 90, 40); }},
      {"position only", [](RepaintScene& s) { s.cardFrame = Rect(41, 33, 70, 50); }},
      {"position by a fraction", [](RepaintScene& s) { s.cardFrame = Rect(30.5, 25.25, 70, 50); }},
      {"corner radius", [](RepaintScene& s) { s.cornerRadius = 20.0; }},
      {"group opacity", [](RepaintScene& s) { s.cardAlpha = 0.4; }},
      {"masked group opacity", [](RepaintScene& s) { s.maskedAlpha = 0.9; }},
      {"shadow radius", [](RepaintScene& s) { s.shadowRadius = 12.0; }},
      {"shadow offset", [](RepaintScene& s) { s.shadowOffset = Size(-3.0, 1.0); }},
      {"shadow colour", [](RepaintScene& s) { s.shadowColor = Color::rgb(0, 0, 1); }},
      {"shadow opacity", [](RepaintScene& s) { s.shadowOpacity = 0.71; }},
      {"shadow path", [](RepaintScene& s) { s.shadowPath = true; }},
      {"no shadow", [](RepaintScene& s) { s.shadowOpacity = 0.0; }},
  };
  for (double scale : {1.0, 2.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      RepaintScene scene;
      RepaintTree live = makeRepaintTree(scene, scale);
      const QImage before = live.window->renderToImage();
      live.window->renderToImage();  // kept pictures in use
      c.change(scene);
      applyRepaintScene(live, scene);
      const QImage repainted = live.window->renderToImage();
      const QImage fresh = makeRepaintTree(scene, scale).window->renderToImage();
      EXPECT_NE(repainted, before);
      EXPECT_EQ(repainted, fresh);
      // And back: the first picture again.
      applyRepaintScene(live, RepaintScene());
      EXPECT_EQ(live.window->renderToImage(), before);
    }
  }
}

}  // namespace
}  // namespace tk
