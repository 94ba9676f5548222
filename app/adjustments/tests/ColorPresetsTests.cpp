// The colour presets: their blocks in the preset files (read and checked as the styles are), the colours
// the built-in files offer, the palette words, and applying a colour and its strength.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include <QColor>
#include <QImage>

#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/AdjustmentsFactory.h"
#include "app/adjustments/ColorPalette.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/renderer/ColorGraphicsController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace ColorPresetsTests {

constexpr const char* kColors = R"presets(# four colours
color Normal
end

color "Blue Tone"
group Duotone
source luminance
blend replace
order descending
nearest
palette "#14213d" "#F4ECD6"
saturation 0.25
end

color Pop
group Light
source hue
blend hue saturation
model hsv
palette photo.primary complement(photo.primary) "analogous(#ff0000)"
end

color Bands
group Light
grey
simplified 4
hue 0.5
recolor on
end
)presets";

TEST(ColorPresetReaderTest, ReadsColourBlocksIntoTreatments) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(kColors, "colors.presets", &error)) << error;
  ASSERT_EQ(library.ColorPresets().size(), 4u);
  EXPECT_TRUE(library.Presets().empty()) << "colours are no styles";

  EXPECT_EQ(library.FindColor("Normal")->treatment, sColorTreatment{}) << "nothing set: the normal treatment";

  const sColorPreset* blue = library.FindColor("Blue Tone");
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->group, "Duotone");
  EXPECT_TRUE(blue->treatment.recolor);
  EXPECT_FALSE(blue->treatment.normal);
  EXPECT_TRUE(blue->treatment.useColorTexture);
  EXPECT_EQ(blue->treatment.gradientSource, ColorGraphicsController::kSourceLuminance);
  EXPECT_EQ(blue->treatment.blendMode, 7);
  EXPECT_EQ(blue->treatment.sortOrder, 1);
  EXPECT_FALSE(blue->treatment.interpolate);
  EXPECT_EQ(blue->treatment.saturation, double(0.25f));
  EXPECT_EQ(blue->treatment.contrast, 0.5) << "what is not set stays neutral";
  EXPECT_EQ(blue->palette, (std::vector<std::string>{"#14213d", "#F4ECD6"}));

  const sColorPreset* pop = library.FindColor("Pop");
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->treatment.gradientSource, ColorGraphicsController::kSourceHue);
  EXPECT_EQ(pop->treatment.blendMode, 6);
  EXPECT_TRUE(pop->treatment.hsv);
  EXPECT_EQ(pop->palette.size(), 3u);

  const sColorPreset* bands = library.FindColor("Bands");
  ASSERT_NE(bands, nullptr);
  EXPECT_TRUE(bands->treatment.grayscale);
  EXPECT_TRUE(bands->treatment.simplified);
  EXPECT_EQ(bands->treatment.simplificationLevel, 4);
  EXPECT_FALSE(bands->treatment.useColorTexture);
  EXPECT_EQ(bands->treatment.hueShift, 0.5);
}

TEST(ColorPresetReaderTest, BrokenColourBlocksAreRefusedWithWhereAndWhy) {
  const struct {
    const char* text;
    const char* where;
    const char* why;
  } cases[] = {
      {"color A\nsource luminance\nend\n", "f:3:", "no palette"},
      {"color A\npalette \"#000000\"\nend\n", "f:3:", "no source"},
      {"color A\nblend replace\nend\n", "f:3:", "no source to blend"},
      {"color A\nrecolor off\nsepia\nend\n", "f:4:", "still recolours"},
      {"color A\nsource tone\nend\n", "f:2:", "luminance, hue, saturation or lookup"},
      {"color A\nsource hue\nblend hue hue\nend\n", "f:3:", "\"blend\""},
      {"color A\nsource hue\nblend\nend\n", "f:3:", "needs what it takes"},
      {"color A\nsource hue\npalette \"#12345\"\nend\n", "f:3:", "six hexadecimal digits"},
      {"color A\nsource hue\npalette #123456\nend\n", "f:3:", "needs colours"},
      {"color A\nsource hue\npalette photo.sky\nend\n", "f:3:", "no palette colour"},
      {"color A\nsource hue\npalette shade(photo.primary)\nend\n", "f:3:", "no harmony"},
      {"color A\nsource hue\npalette complement(photo.all)\nend\n", "f:3:", "needs one colour"},
      {"color A\nsaturation 1.5\nend\n", "f:2:", "from 0 to 1"},
      {"color A\nsaturation\nend\n", "f:2:", "from 0 to 1"},
      {"color A\nsimplified 1\nend\n", "f:2:", "from 2 to 32"},
      {"color A\nsimplified many\nend\n", "f:2:", "from 2 to 32"},
      {"color A\nsepia 1\nend\n", "f:2:", "takes no value"},
      {"color A\nmodel rgb\nend\n", "f:2:", "hsl or hsv"},
      {"color A\norder random\nend\n", "f:2:", "ascending, descending or given"},
      {"color A\nrecolor maybe\nend\n", "f:2:", "on or off"},
      {"color A\nglow 0.5\nend\n", "f:2:", "unknown word \"glow\" in the colour A"},
      {"color A\nend\ncolor A\nend\n", "f:3:", "named twice"},
      {"color A\n", "f:1:", "has no end"},
      {"color\nend\n", "f:1:", "one name"},
      {"color A B\nend\n", "f:1:", "one name"},
      {"preset P\ncolor A\nend\n", "f:1:", "no end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CPresetLibrary library;
    std::string error;
    EXPECT_FALSE(library.Load(c.text, "f", &error));
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_TRUE(library.ColorPresets().empty()) << "nothing of a broken file is kept";
  }
}

TEST(ColorPresetReaderTest, TheBuiltInColoursUseEveryModeOfTheColourStages) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  const std::vector<sColorPreset>& colors = library.ColorPresets();
  EXPECT_GE(colors.size(), 20u);
  ASSERT_FALSE(colors.empty());
  EXPECT_EQ(colors.front().name, AdjustmentColorFactory::kNormalColor);

  std::set<int> sources, blends;
  bool hsv = false, sepia = false, grey = false, simplified = false, basicOnly = false, nearest = false,
       descending = false, given = false, photo = false, complement = false, analogous = false, triad = false;
  for (const sColorPreset& color : colors) {
    const sColorTreatment& t = color.treatment;
    if (t.useColorTexture) sources.insert(t.gradientSource), blends.insert(t.blendMode);
    hsv |= t.hsv;
    sepia |= t.sepia;
    grey |= t.grayscale;
    simplified |= t.simplified;
    basicOnly |= !t.recolor;
    nearest |= !t.interpolate;
    descending |= t.sortOrder == 1;
    given |= t.sortOrder == 2;
    for (const std::string& word : color.palette) {
      photo |= word.rfind("photo.", 0) == 0;
      complement |= word.rfind("complement(", 0) == 0;
      analogous |= word.rfind("analogous(", 0) == 0;
      triad |= word.rfind("triad(", 0) == 0;
    }
    // Their thumbnails share the cache with the styles': no colour is named as a style.
    EXPECT_FALSE(AdjustmentStyleFactory::hasPreset(color.name)) << color.name;
  }
  EXPECT_EQ(sources, (std::set<int>{0, 1, 2, 3})) << "luminance, hue, saturation and lookup table";
  for (int mode : {1, 2, 6, 4, 7, 8}) EXPECT_EQ(blends.count(mode), 1u) << "blend " << mode;
  for (bool used : {hsv, sepia, grey, simplified, basicOnly, nearest, descending, given, photo, complement, analogous, triad})
    EXPECT_TRUE(used);
}

TEST(ColorPaletteTest, WordsGiveTheirColoursWithAndWithoutAPhoto) {
  const ColorAnalysis analysis(tk::Color::rgb(0.1, 0.1, 0.1), tk::Color::rgb(1, 0, 0), tk::Color::rgb(0, 0.5, 0),
                               tk::Color::rgb(0, 0, 0.5), tk::Color::rgb(1, 1, 0));
  using Colors = ColorPalette::Colors;
  EXPECT_EQ(ColorPalette::colors({"#ff8000"}, nullptr), (Colors{AppearanceUtility::colorWithRedByte(255, 128, 0, 1.0)}));
  EXPECT_EQ(ColorPalette::colors({"photo.primary", "photo.bright"}, &analysis),
            (Colors{tk::Color::rgb(1, 0, 0), tk::Color::rgb(1, 1, 0)}));
  EXPECT_EQ(ColorPalette::colors({"photo.all"}, &analysis), analysis.allColors());
  EXPECT_EQ(ColorPalette::colors({"photo.brights"}, &analysis), analysis.brightColors());
  EXPECT_EQ(ColorPalette::colors({"complement(photo.primary)"}, &analysis),
            (Colors{AppearanceUtility::complimentaryColor(tk::Color::rgb(1, 0, 0))}));
  EXPECT_EQ(ColorPalette::colors({"analogous(photo.secondary)"}, &analysis).size(), 3u);
  EXPECT_EQ(ColorPalette::colors({"triad(#ff0000)"}, nullptr),
            AppearanceUtility::triadColors(AppearanceUtility::colorWithRedByte(255, 0, 0, 1.0)));
  // Without a photo its colours are greys, dark to light.
  const Colors greys = ColorPalette::colors({"photo.all"}, nullptr);
  ASSERT_EQ(greys.size(), 4u);
  for (std::size_t i = 1; i < greys.size(); ++i)
    EXPECT_LT(AppearanceUtility::colorLuminance(greys[i - 1]), AppearanceUtility::colorLuminance(greys[i]));
  EXPECT_TRUE(ColorPalette::usesPhoto(std::vector<std::string>{"#000000", "triad(photo.bright)"}));
  EXPECT_FALSE(ColorPalette::usesPhoto(std::vector<std::string>{"#000000", "triad(#ffffff)"}));
}

class ColorFactoryTest : public tk::testing::ToolkitTest {
protected:
  struct Sent {
    sColorTreatment treatment;
    double strength;
    bool strengthOnly;
  };
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    AdjustmentColorFactory::resetForTesting();
    AdjustmentColorFactory::setTarget([this](const sColorTreatment& t, double strength, bool strengthOnly) {
      m_sent.push_back({t, strength, strengthOnly});
    });
  }
  void TearDown() override {
    AdjustmentColorFactory::resetForTesting();
    tk::testing::ToolkitTest::TearDown();
  }
  std::vector<Sent> m_sent;
};

TEST_F(ColorFactoryTest, TheListBeginsWithNormalAndGroupsItsColoursUnderHeadings) {
  const std::vector<std::string>& types = AdjustmentColorFactory::colorTypes();
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), "Normal");
  std::set<std::string> headings;
  for (const std::string& entry : types) {
    if (entry.front() == '~') {
      EXPECT_TRUE(headings.insert(entry).second) << "a group is listed once: " << entry;
      continue;
    }
    EXPECT_TRUE(AdjustmentColorFactory::hasColor(entry)) << entry;
  }
  EXPECT_GE(headings.size(), 5u);
}

TEST_F(ColorFactoryTest, AColourIsSentWholeSoThatNothingOfTheOneBeforeRemains) {
  AdjustmentColorFactory::setColor("Cyanotype");
  AdjustmentColorFactory::setColor("Vivid");
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_TRUE(m_sent[0].treatment.useColorTexture);
  EXPECT_EQ(m_sent[0].treatment.palette.size(), 2u);
  // Vivid sets the basic stage alone: the palette, the source and the blend are gone again.
  const sColorTreatment& vivid = m_sent[1].treatment;
  EXPECT_FALSE(vivid.recolor);
  EXPECT_FALSE(vivid.useColorTexture);
  EXPECT_TRUE(vivid.palette.empty());
  EXPECT_EQ(vivid.blendMode, sColorTreatment{}.blendMode);
  EXPECT_GT(vivid.saturation, 0.5);
  EXPECT_FALSE(m_sent[1].strengthOnly);
  EXPECT_EQ(AdjustmentColorFactory::currentColor(), "Vivid");
}

TEST_F(ColorFactoryTest, AnUnknownColourIsNormal) {
  AdjustmentColorFactory::setColor("Cyanotype");
  AdjustmentColorFactory::setColor("Ultraviolet");
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_EQ(m_sent[1].treatment, sColorTreatment{});
  EXPECT_EQ(AdjustmentColorFactory::currentColor(), "Normal");
}

TEST_F(ColorFactoryTest, TheColorSliderSetsTheStrengthOnly) {
  const Adjustment1DPtr slider = AdjustmentsFactory::colorStrengthAdjustment();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->adjustmentValue(), 1.0);
  EXPECT_EQ(slider->adjustmentDefaultValue(), 1.0);
  EXPECT_FALSE(slider->actsOnFinish());
  AdjustmentColorFactory::setColor("Warm");
  slider->setAdjustmentValue(0.3);
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_TRUE(m_sent[1].strengthOnly);
  EXPECT_EQ(m_sent[1].strength, 0.3);
  EXPECT_EQ(m_sent[1].treatment, m_sent[0].treatment);
  EXPECT_EQ(slider->adjustmentValue(), 0.3);
  // The same value again sends nothing; a colour chosen afterwards keeps the strength.
  slider->setAdjustmentValue(0.3);
  EXPECT_EQ(m_sent.size(), 2u);
  AdjustmentColorFactory::setColor("Cool");
  EXPECT_EQ(m_sent.back().strength, 0.3);
  slider->applyDefaultAdjustmentValue();
  EXPECT_EQ(AdjustmentColorFactory::colorStrength(), 1.0);
}

// Analyses on a thread of its own, into an analysis whose primary colour is the image's first pixel's.
class ThreadedAnalysis final : public ColorAnalysisProvider {
public:
  ~ThreadedAnalysis() override {
    for (std::thread& thread : m_threads) thread.join();
  }
  void analyzeImage(const tk::ImagePtr& image, const tk::Color&, Completion completion) override {
    m_threads.emplace_back([image, completion] {
      const QColor first = image->pixels().pixelColor(0, 0);
      const tk::Color grey = tk::Color::white(0.5);
      completion(std::make_shared<ColorAnalysis>(grey, tk::Color::fromQt(first), grey, grey, grey));
    });
  }

private:
  std::vector<std::thread> m_threads;
};

tk::ImagePtr FlatPicture(const QColor& color) {
  QImage image(4, 4, QImage::Format_RGBA8888);
  image.fill(color);
  return tk::Image::make(image);
}

TEST_F(ColorFactoryTest, ANewPhotosAnalysisAppliesAColourOfThePhotosColoursAgain) {
  auto provider = std::make_shared<ThreadedAnalysis>();
  AppAppearance::setColorAnalysisProvider(provider);
  AdjustmentColorFactory::setColor("Complementary");
  ASSERT_EQ(m_sent.size(), 1u);

  // Two photos one after the other: only the second one's colours count.
  int applied = 0;
  AdjustmentColorFactory::analyzePhoto(FlatPicture(Qt::green), [&] { ++applied; });
  AdjustmentColorFactory::analyzePhoto(FlatPicture(Qt::red), [&] { ++applied; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return applied > 0; }, std::chrono::seconds(20)));
  tk::MainQueue::drain();
  EXPECT_EQ(applied, 1);
  ASSERT_NE(AppAppearance::originalImageColorAnalysis(), nullptr);
  EXPECT_EQ(AppAppearance::originalImageColorAnalysis()->primaryColor(), tk::Color::fromQt(QColor(Qt::red)));
  ASSERT_EQ(m_sent.size(), 2u);
  ASSERT_FALSE(m_sent[1].treatment.palette.empty());
  EXPECT_EQ(m_sent[1].treatment.palette.front(), tk::Color::fromQt(QColor(Qt::red)));

  // A colour that is not made of the photo's colours is not applied again.
  AdjustmentColorFactory::setColor("Sepia");
  AdjustmentColorFactory::analyzePhoto(FlatPicture(Qt::blue), [&] { ++applied; });
  ASSERT_TRUE(tk::MainQueue::spinUntil(
      [&] {
        const ColorAnalysisPtr analysis = AppAppearance::originalImageColorAnalysis();
        return analysis != nullptr && analysis->primaryColor() == tk::Color::fromQt(QColor(Qt::blue));
      },
      std::chrono::seconds(20)));
  tk::MainQueue::drain();
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(m_sent.size(), 3u);
  AppAppearance::setColorAnalysisProvider(nullptr);
  AppAppearance::setOriginalImageColorAnalysis(nullptr);
  provider.reset();
}

TEST(ColorTreatmentTest, TheStrengthMovesTheBasicSettingsFromNeutralByTheRecolouringShare) {
  EXPECT_DOUBLE_EQ(ColorTreatmentShare(1.0), 1.0);
  EXPECT_DOUBLE_EQ(ColorTreatmentShare(0.0), 0.4);
  EXPECT_DOUBLE_EQ(ColorTreatmentShare(0.5), 0.7);
  EXPECT_DOUBLE_EQ(ColorTreatmentShare(7.0), 1.0);
}

}  // namespace ColorPresetsTests
