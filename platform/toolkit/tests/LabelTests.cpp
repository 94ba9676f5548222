#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

const std::string kEllipsis = "\u2026";

bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool endsWith(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

class LabelTest : public tk::testing::ToolkitTest {
protected:
  // The width a single line of text takes in the label font.
  static double widthOf(const std::string& text) {
    auto label = Label::make();
    label->setText(text);
    return label->sizeThatFits(Size()).width;
  }
  static double lineHeight() { return Font::systemFont(17.0).lineHeight(); }
};

TEST_F(LabelTest, LinesBreakByTheMode) {
  const std::string words = "word word word word word word word word word";
  const double threeWords = widthOf("word word word") + 1.0;
  struct Case {
    const char* name;
    int lines;
    LineBreakMode mode;
    double heightInLines;
    // A line that ends with an ellipsis only has to begin like the expected one (the tail is cut
    // between characters, wherever the ellipsis fits).
    std::vector<std::string> expected;
  };
  using M = LineBreakMode;
  const std::vector<Case> cases = {
      {"wraps by words", 0, M::WordWrapping, 10, {"word word word", "word word word", "word word word"}},
      {"two lines, tail truncated", 2, M::TruncatingTail, 10, {"word word word", "word word" + kEllipsis}},
      {"the height limits the lines", 0, M::TruncatingTail, 2.5, {"word word word", "word word" + kEllipsis}},
      {"two lines, clipped", 2, M::Clipping, 10, {"word word word", "word word word"}},
  };
  for (const Case& c : cases) {
    auto label = Label::make(Rect(0, 0, threeWords, c.heightInLines * lineHeight()));
    label->setText(words);
    label->setNumberOfLines(c.lines);
    label->setLineBreakMode(c.mode);
    const std::vector<std::string> lines = label->visibleLines();
    ASSERT_EQ(lines.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& want = c.expected[i];
      if (endsWith(want, kEllipsis)) {
        EXPECT_TRUE(startsWith(lines[i], want.substr(0, want.size() - kEllipsis.size())) && endsWith(lines[i], kEllipsis))
            << c.name << ": " << lines[i];
        EXPECT_LT(lines[i].size(), std::string("word word word").size() + kEllipsis.size()) << c.name;
      } else {
        EXPECT_EQ(lines[i], want) << c.name;
      }
    }
  }
}

TEST_F(LabelTest, OneLineTruncatesAtTheHeadMiddleOrTail) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz";
  auto label = Label::make(Rect(0, 0, widthOf(text) / 2.0, 2 * lineHeight()));
  label->setText(text);
  label->setLineBreakMode(LineBreakMode::TruncatingTail);
  std::vector<std::string> lines = label->visibleLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(startsWith(lines[0], "abcdef")) << lines[0];
  EXPECT_TRUE(endsWith(lines[0], kEllipsis)) << lines[0];

  label->setLineBreakMode(LineBreakMode::TruncatingHead);
  lines = label->visibleLines();
  EXPECT_TRUE(startsWith(lines[0], kEllipsis) && endsWith(lines[0], "uvwxyz")) << lines[0];

  label->setLineBreakMode(LineBreakMode::TruncatingMiddle);
  lines = label->visibleLines();
  EXPECT_TRUE(startsWith(lines[0], "abc") && endsWith(lines[0], "xyz")) << lines[0];
  EXPECT_NE(lines[0].find(kEllipsis), std::string::npos) << lines[0];

  // Clipping keeps the whole text on the line and lets the edge cut it.
  label->setLineBreakMode(LineBreakMode::Clipping);
  EXPECT_EQ(label->visibleLines(), std::vector<std::string>{text});
  // What fits is never truncated.
  label->setText("abc");
  label->setLineBreakMode(LineBreakMode::TruncatingTail);
  EXPECT_EQ(label->visibleLines(), std::vector<std::string>{"abc"});
}

TEST_F(LabelTest, CharacterWrappingAndNewlines) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  auto label = Label::make(Rect(0, 0, widthOf("abcdefghij") + 1.0, 20 * lineHeight()));
  label->setNumberOfLines(0);
  label->setLineBreakMode(LineBreakMode::CharWrapping);
  label->setText(letters);
  const std::vector<std::string> lines = label->visibleLines();
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) joined += line;
  EXPECT_EQ(joined, letters);

  label->setLineBreakMode(LineBreakMode::WordWrapping);
  label->setText("one\ntwo");
  EXPECT_EQ(label->visibleLines(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(LabelTest, SizeThatFitsCountsLinesInLineHeights) {
  auto label = Label::make();
  EXPECT_EQ(label->sizeThatFits(Size(100, 100)), Size(0, 0));  // no text
  label->setText("word word word word word word");
  const Size one = label->sizeThatFits(Size());
  EXPECT_NEAR(one.height, lineHeight(), 1.0);
  EXPECT_EQ(label->intrinsicContentSize(), one);
  // One line by default, however narrow the offer: the width stays within it.
  const double narrow = widthOf("word word word") + 1.0;
  EXPECT_LE(label->sizeThatFits(Size(narrow, 0)).width, std::ceil(narrow));
  EXPECT_NEAR(label->sizeThatFits(Size(narrow, 0)).height, lineHeight(), 1.0);
  label->setNumberOfLines(0);
  const Size wrapped = label->sizeThatFits(Size(narrow, 0));
  EXPECT_NEAR(wrapped.height, 2 * lineHeight(), 1.0);
  EXPECT_LE(wrapped.width, std::ceil(narrow));
  label->sizeToFit();
  EXPECT_EQ(label->bounds().size, one);

  QV::Foundation::CLogCapture log;
  label->setNumberOfLines(-3);
  EXPECT_EQ(label->numberOfLines(), 0);
  EXPECT_EQ(log.Count("unlimited"), 1);
}

TEST_F(LabelTest, ShrinksAndTightensBeforeTruncating) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz";
  auto label = Label::make(Rect(0, 0, widthOf(text) / 2.0, lineHeight()));
  label->setText(text);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.3);
  EXPECT_NEAR(label->actualScaleFactor(), 0.5, 0.05);
  EXPECT_EQ(label->visibleLines(), std::vector<std::string>{text});

  label->setMinimumScaleFactor(0.8);  // not enough: shrinks as far as allowed, then truncates
  EXPECT_DOUBLE_EQ(label->actualScaleFactor(), 0.8);
  EXPECT_TRUE(endsWith(label->visibleLines()[0], kEllipsis));

  // Tightening alone saves a text that is a little too wide.
  auto tight = Label::make(Rect(0, 0, widthOf(text) * 0.97, lineHeight()));
  tight->setText(text);
  EXPECT_TRUE(endsWith(tight->visibleLines()[0], kEllipsis));
  tight->setAllowsDefaultTighteningForTruncation(true);
  EXPECT_EQ(tight->visibleLines(), std::vector<std::string>{text});
}

TEST_F(LabelTest, StyledTextTakesTheLabelsAttributesWhereItsRunsHaveNone) {
  auto label = Label::make();
  label->setFont(Font::systemFont(13));
  label->setTextColor(Color::red());
  TextAttributes blue;
  blue.foregroundColor = Color::blue();
  AttributedString text("Brush ", {});
  text.append("+12", blue);
  label->setAttributedText(text);
  EXPECT_EQ(label->text(), "Brush +12");
  const AttributedString shown = label->attributedText();
  ASSERT_EQ(shown.runs().size(), 2u);
  EXPECT_EQ(*shown.attributesAt(0).foregroundColor, Color::red());
  EXPECT_EQ(shown.attributesAt(0).font->pointSize(), 13.0);
  EXPECT_EQ(*shown.attributesAt(7).foregroundColor, Color::blue());
  // Plain text replaces the styled text.
  label->setText("plain");
  EXPECT_FALSE(label->hasStyledText());
  EXPECT_EQ(label->attributedText().runs().size(), 1u);
}

TEST_F(LabelTest, AttributedRunsSplitAndMerge) {
  AttributedString text("Value+3");
  TextAttributes underline;
  underline.underlineStyle = UnderlineStyle::Single;
  text.addAttributes(0, 1, underline);
  TextAttributes raised;
  raised.baselineOffset = 2.0;
  raised.kern = -0.5;
  text.setAttributes(5, 10, raised);  // cut at the end of the text
  ASSERT_EQ(text.runs().size(), 3u);
  EXPECT_EQ(text.attributesAt(0).underlineStyle, UnderlineStyle::Single);
  EXPECT_FALSE(text.attributesAt(1).underlineStyle.has_value());
  EXPECT_EQ(text.attributesAt(6).baselineOffset, 2.0);
  EXPECT_EQ(text.substring(4, 2).string(), "e+");
  EXPECT_EQ(text.substring(4, 2).runs().size(), 2u);
  QV::Foundation::CLogCapture log;
  text.setAttributes(40, 2, raised);
  EXPECT_EQ(text.runs().size(), 3u);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(LabelTest, DrawsRunsInTheirColoursWithAShadow) {
  auto window = Window::make(Rect(0, 0, 200, 60));
  window->setBackgroundColor(Color::whiteColor());
  auto label = Label::make(Rect(0, 0, 200, 60));
  label->setFont(Font::systemFont(30, Font::kWeightBold));
  TextAttributes red, blue;
  red.foregroundColor = Color::red();
  blue.foregroundColor = Color::blue();
  AttributedString text("MMM", red);
  text.append("MMM", blue);
  label->setAttributedText(text);
  label->setTextAlignment(TextAlignment::Center);
  window->addSubview(label);
  const QImage image = window->renderToImage();
  auto count = [&](int x0, int x1, auto match) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = x0; x < x1; ++x) n += match(QColor::fromRgba(image.pixel(x, y)));
    return n;
  };
  auto isRed = [](const QColor& c) { return c.red() > 200 && c.blue() < 60 && c.green() < 60; };
  auto isBlue = [](const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
  EXPECT_GT(count(0, 100, isRed), 20);
  EXPECT_EQ(count(0, 100, isBlue), 0);
  EXPECT_GT(count(100, 200, isBlue), 20);

  // A green shadow shows beside the text.
  label->setShadowColor(Color::green());
  label->setShadowOffset(Size(3, 3));
  const QImage shadowed = window->renderToImage();
  int green = 0;
  for (int y = 0; y < shadowed.height(); ++y)
    for (int x = 0; x < shadowed.width(); ++x) {
      const QColor c = QColor::fromRgba(shadowed.pixel(x, y));
      green += c.green() > 200 && c.red() < 60 && c.blue() < 60;
    }
  EXPECT_GT(green, 10);
}

}  // namespace
}  // namespace tk
