#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/values/Object.h"

namespace tk {
namespace {

class FontTest : public tk::testing::ToolkitTest {};

// Counts how many of it are alive.
struct Tracked {
  explicit Tracked(int* alive) : alive(alive) { ++*alive; }
  ~Tracked() { --*alive; }
  int* alive;
};

TEST(Object, AssociatedValuesLiveAsLongAsTheirOwnerOrUntilReplaced) {
  int alive = 0;
  static const char first = 0, second = 0;
  {
    Object owner;
    owner.setAssociatedValue(&first, std::make_shared<Tracked>(&alive));
    owner.setAssociatedValue(&second, std::make_shared<Tracked>(&alive));
    owner.setAssociatedValue(std::string("default"));
    EXPECT_EQ(alive, 2);
    owner.setAssociatedValue(&first, std::make_shared<Tracked>(&alive));  // replaces: the old one goes
    EXPECT_EQ(alive, 2);
    owner.setAssociatedValue(&second, std::any());  // removes
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(owner.hasAssociatedValue(&second));
    ASSERT_NE(owner.associatedValue<std::string>(), nullptr);
    EXPECT_EQ(*owner.associatedValue<std::string>(), "default");
    EXPECT_NE(owner.associatedValue<std::shared_ptr<Tracked>>(&first), nullptr);
    // Keys are told apart by address, not by content.
    static const char same = 0;
    EXPECT_EQ(owner.associatedValue<std::shared_ptr<Tracked>>(&same), nullptr);
  }
  EXPECT_EQ(alive, 0);
}

TEST_F(FontTest, NamedFontsFallBackButKeepSizeAndStyle) {
  const Font medium = Font::named("AvenirNext-Medium", 17);
  EXPECT_EQ(medium.fontName(), "AvenirNext-Medium");
  EXPECT_EQ(medium.pointSize(), 17);
  EXPECT_EQ(medium.qFont().weight(), QFont::Medium);
  EXPECT_FALSE(medium.qFont().italic());
  EXPECT_TRUE(Font::named("AvenirNext-Italic", 13).qFont().italic());
  EXPECT_GT(medium.lineHeight(), 10);
  EXPECT_LT(medium.descender(), 0);
  EXPECT_EQ(medium.withSize(14).pointSize(), 14);
  EXPECT_EQ(medium.withSize(-3).pointSize(), 17);  // a size that is not positive keeps the old one
  EXPECT_EQ(Font::systemFont(13, Font::kWeightSemibold).qFont().weight(), QFont::DemiBold);
  // A bigger font is taller.
  EXPECT_GT(Font::systemFont(34).lineHeight(), Font::systemFont(17).lineHeight());
}

}  // namespace
}  // namespace tk
