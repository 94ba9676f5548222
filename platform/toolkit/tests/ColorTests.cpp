#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/toolkit/values/Color.h"

namespace tk {
namespace {

TEST(Color, HueSaturationBrightnessRoundTrip) {
  struct Case {
    double h, s, b;
    double r, g, bl;
  };
  const Case cases[] = {
      {0.0, 1.0, 1.0, 1, 0, 0},          {1.0 / 3, 1.0, 1.0, 0, 1, 0}, {2.0 / 3, 1.0, 0.5, 0, 0, 0.5},
      {0.5, 0.5, 1.0, 0.5, 1.0, 1.0},    {0.25, 0.0, 0.3, 0.3, 0.3, 0.3},
  };
  for (const Case& c : cases) {
    const Color color = Color::hsb(c.h, c.s, c.b, 0.75);
    double r, g, b, a;
    ASSERT_TRUE(color.getRed(&r, &g, &b, &a));
    EXPECT_NEAR(r, c.r, 1e-12);
    EXPECT_NEAR(g, c.g, 1e-12);
    EXPECT_NEAR(b, c.bl, 1e-12);
    EXPECT_EQ(a, 0.75);
    double h, s, v, alpha;
    ASSERT_TRUE(color.getHue(&h, &s, &v, &alpha));
    if (c.s > 0) {
      EXPECT_NEAR(h, c.h, 1e-12);
    }
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(v, c.b, 1e-12);
  }
}

TEST(Color, ModelsAnswerOnlyForTheirOwnForms) {
  double w = -1, a = -1;
  EXPECT_TRUE(Color::white(0.4, 0.5).getWhite(&w, &a));
  EXPECT_EQ(w, 0.4);
  EXPECT_EQ(a, 0.5);
  w = -1;
  EXPECT_FALSE(Color::rgb(0.1, 0.2, 0.3).getWhite(&w, nullptr));
  EXPECT_EQ(w, -1);  // left alone

  QImage tile(2, 2, QImage::Format_ARGB32);
  tile.fill(Qt::red);
  const Color pattern = Color::pattern(tile);
  EXPECT_EQ(pattern.model(), Color::Model::Pattern);
  double r = -1;
  EXPECT_FALSE(pattern.getRed(&r, nullptr, nullptr, nullptr));
  EXPECT_FALSE(pattern.getHue(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(r, -1);
}

TEST(Color, DynamicColoursFollowTheTraits) {
  const Color dynamic = Color::dynamic(Color::rgb(1, 1, 1), Color::rgb(0, 0, 0, 0.5));
  TraitCollection light, dark;
  dark.userInterfaceStyle = UserInterfaceStyle::Dark;
  EXPECT_EQ(dynamic.resolved(light), Color::rgb(1, 1, 1));
  EXPECT_EQ(dynamic.resolved(dark), Color::rgb(0, 0, 0, 0.5));
  {
    TraitCollection::Scope scope(dark);
    EXPECT_EQ(dynamic.alpha(), 0.5);
    EXPECT_EQ(dynamic.toQt(), QColor::fromRgbF(0, 0, 0, 0.5));
  }
  EXPECT_EQ(dynamic.alpha(), 1.0);
  // A new alpha applies to both variants; the result is still dynamic.
  const Color faded = dynamic.withAlpha(0.25);
  EXPECT_TRUE(faded.isDynamic());
  EXPECT_EQ(faded.resolved(dark).alpha(), 0.25);
  EXPECT_EQ(faded.resolved(light).alpha(), 0.25);
  EXPECT_FALSE(dynamic == Color::rgb(1, 1, 1));
  EXPECT_TRUE(Color::systemGray5() == Color::systemGray5());
}

TEST(Color, ExtendedComponentsAreKeptButClampedForDrawing) {
  const Color bright = Color::rgb(1.2, -0.1, 0.5);
  double r, g;
  bright.getRed(&r, &g, nullptr, nullptr);
  EXPECT_EQ(r, 1.2);
  EXPECT_EQ(g, -0.1);
  EXPECT_EQ(bright.toQt().red(), 255);
  EXPECT_EQ(bright.toQt().green(), 0);
}

}  // namespace
}  // namespace tk
