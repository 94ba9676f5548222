#include "app/utilities/AppearanceUtility.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

// The HSL arithmetic is done here in double precision rather than with the foundation's single-precision
// RGBToHSL and HSLToRGB: colours carry doubles, extended-range components must not be clamped, and the
// byte and hex forms truncate, so a round trip through floats could lose a step (1.0 × 255 → 254).

namespace {

void put(double* out, double value) {
  if (out) *out = value;
}

// A component × 255, truncated and limited to a byte; a value that is not a number gives 0.
uint8_t componentByte(double component) {
  const double scaled = component * 255.0;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<uint8_t>(scaled);
}

double clampUnit(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

struct RGBA {
  double r = 0, g = 0, b = 0, a = 1;
};

RGBA readRGBA(const tk::Color& color) {
  RGBA c;
  AppearanceUtility::getR(color, &c.r, &c.g, &c.b, &c.a);
  return c;
}

struct HSBA {
  double h = 0, s = 0, b = 0, a = 1;
};

// A pattern colour, which getH leaves alone, reads as opaque black.
HSBA readHSBA(const tk::Color& color) {
  HSBA c;
  AppearanceUtility::getH(color, &c.h, &c.s, &c.b, &c.a);
  return c;
}

// One channel of HSL to RGB: t is the channel's hue, moved into 0...1 by one turn.
double hslChannel(double p, double q, double t) {
  if (t < 0.0) t += 1.0;
  if (t > 1.0) t -= 1.0;
  if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
  return p;
}

// A whole number of degrees (or hundredths) modulo m, always in 0...m − 1.
int wrapAround(long value, int m) { return static_cast<int>(((value % m) + m) % m); }

bool checkCount(const char* operation, int count) {
  if (count >= 1) return true;
  CLog::Format("AppearanceUtility::%s: the count %d is not positive; the colour alone is answered", operation,
               count);
  return false;
}

AppearanceUtility::Colors stepping(const tk::Color& color, int count, bool brightness, int step) {
  AppearanceUtility::Colors colors{color.resolved()};
  const HSBA c = readHSBA(color);
  int value = static_cast<int>((brightness ? c.b : c.s) * 100.0);
  for (int i = 1; i < count; ++i) {
    value = wrapAround(static_cast<long>(value) + step, 100);
    colors.push_back(brightness ? tk::Color::hsb(c.h, c.s, value / 100.0, c.a)
                                : tk::Color::hsb(c.h, value / 100.0, c.b, c.a));
  }
  return colors;
}

}  // namespace

// --- Component readers ---

bool AppearanceUtility::getR(const tk::Color& color, double* red, double* green, double* blue,
                             double* alpha) {
  double r = 0, g = 0, b = 0, a = 1;
  // The toolkit reader answers RGB and monochrome colours (a grey stores its white in all three).
  const bool read = color.getRed(&r, &g, &b, &a);
  if (!read) r = g = b = 0, a = 1;
  put(red, r);
  put(green, g);
  put(blue, b);
  put(alpha, a);
  return read;
}

bool AppearanceUtility::getRedByte(const tk::Color& color, uint8_t* red, uint8_t* green, uint8_t* blue,
                                   uint8_t* alpha) {
  RGBA c;
  const bool read = getR(color, &c.r, &c.g, &c.b, &c.a);
  if (red) *red = componentByte(c.r);
  if (green) *green = componentByte(c.g);
  if (blue) *blue = componentByte(c.b);
  if (alpha) *alpha = componentByte(c.a);
  return read;
}

bool AppearanceUtility::getH(const tk::Color& color, double* hue, double* saturation, double* brightness,
                             double* alpha) {
  if (color.model() == tk::Color::Model::Monochrome) return getHue(color, hue, saturation, brightness, alpha);
  return color.getHue(hue, saturation, brightness, alpha);
}

bool AppearanceUtility::getHue(const tk::Color& color, double* hue, double* saturation, double* lightness,
                               double* alpha) {
  const RGBA c = readRGBA(color);
  getHue(c.r, c.g, c.b, hue, saturation, lightness);
  put(alpha, c.a);
  return true;
}

void AppearanceUtility::getHue(double red, double green, double blue, double* hue, double* saturation,
                               double* lightness) {
  const double mx = std::max({red, green, blue});
  const double mn = std::min({red, green, blue});
  const double l = (mx + mn) / 2.0;
  double h = 0.0, s = 0.0;
  if (l > 0.0) {
    const double d = mx - mn;
    if (d <= 0.0) {
      s = d;
    } else {
      s = l <= 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
      double sixths;
      if (red == mx)
        sixths = green == mn ? 5.0 + (mx - blue) / d : 1.0 - (mx - green) / d;
      else if (green == mx)
        sixths = blue == mn ? 1.0 + (mx - red) / d : 3.0 - (mx - blue) / d;
      else
        sixths = red == mn ? 3.0 + (mx - green) / d : 5.0 - (mx - red) / d;
      h = sixths / 6.0;
    }
  }
  put(hue, h);
  put(saturation, s);
  put(lightness, l);
}

double AppearanceUtility::colorHue(const tk::Color& color) { return readHSBA(color).h; }
double AppearanceUtility::colorSaturation(const tk::Color& color) { return readHSBA(color).s; }
double AppearanceUtility::colorBrightness(const tk::Color& color) { return readHSBA(color).b; }

double AppearanceUtility::colorLuminance(const tk::Color& color) {
  const RGBA c = readRGBA(color);
  return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// --- Constructors ---

tk::Color AppearanceUtility::colorWithRedByte(int red, int green, int blue, double alpha) {
  return tk::Color::rgb(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

tk::Color AppearanceUtility::colorWithHexString(std::string_view text) {
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(rest[2])))
    rest.remove_prefix(2);

  uint64_t value = 0;
  size_t digits = 0;
  bool overflow = false;
  for (; digits < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[digits])); ++digits) {
    const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[digits])));
    value = value * 16 + static_cast<uint64_t>(ch <= '9' ? ch - '0' : ch - 'a' + 10);
    if (value > 0xffffffffull) overflow = true, value = 0xffffffffull;
  }
  const std::string shown(text);
  if (digits == 0)
    CLog::Format("AppearanceUtility::colorWithHexString: no hexadecimal number in \"%s\"; black is used",
                 shown.c_str());
  else if (overflow)
    CLog::Format("AppearanceUtility::colorWithHexString: \"%s\" is beyond 32 bits; read as ffffffff",
                 shown.c_str());
  else if (digits < rest.size())
    CLog::Format("AppearanceUtility::colorWithHexString: text after the number in \"%s\" is ignored",
                 shown.c_str());

  const auto v = static_cast<uint32_t>(value);
  return colorWithRedByte((v >> 16) & 255, (v >> 8) & 255, v & 255, 1.0);
}

std::string AppearanceUtility::hexString(const tk::Color& color) {
  uint8_t r = 255, g = 255, b = 255;
  if (!getRedByte(color, &r, &g, &b, nullptr)) r = g = b = 255;
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
  return text;
}

tk::Color AppearanceUtility::colorWithHue(double hue, double saturation, double lightness, double alpha) {
  if (saturation == 0.0) return tk::Color::rgb(lightness, lightness, lightness, alpha);
  const double l = lightness, s = saturation;
  const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double p = 2.0 * l - q;
  return tk::Color::rgb(hslChannel(p, q, hue + 1.0 / 3.0), hslChannel(p, q, hue),
                        hslChannel(p, q, hue - 1.0 / 3.0), alpha);
}

tk::Color AppearanceUtility::colorWithColor(const tk::Color& color) {
  const RGBA c = readRGBA(color);
  return tk::Color::rgb(c.r, c.g, c.b, c.a);
}

tk::Color AppearanceUtility::colorWithColor(const tk::Color& color, double alpha) {
  const RGBA c = readRGBA(color);
  return tk::Color::rgb(c.r, c.g, c.b, alpha);
}

tk::Color AppearanceUtility::dynamicColorWithLightModeColor(const tk::Color& light, const tk::Color& dark) {
  return tk::Color::dynamic(light, dark);
}

// --- Derived colours ---

tk::Color AppearanceUtility::blendWithColor(const tk::Color& color, const tk::Color& other, double factor) {
  const double f = clampUnit(factor);
  const RGBA a = readRGBA(color), b = readRGBA(other);
  return tk::Color::rgb(a.r * (1.0 - f) + b.r * f, a.g * (1.0 - f) + b.g * f, a.b * (1.0 - f) + b.b * f, 1.0);
}

tk::Color AppearanceUtility::blendWithColor(const tk::Color& color, const tk::Color& other) {
  return blendWithColor(color, other, 0.5);
}

tk::Color AppearanceUtility::adjustColorWithHueOffset(const tk::Color& color, double hueOffset,
                                                      double saturationOffset, double brightnessOffset) {
  if (hueOffset == 0.0 && saturationOffset == 0.0 && brightnessOffset == 0.0) return color;
  HSBA c = readHSBA(color);
  if (hueOffset != 0.0) c.h = clampUnit(c.h + hueOffset);
  if (saturationOffset != 0.0) c.s = clampUnit(c.s + saturationOffset);
  if (brightnessOffset != 0.0) c.b = clampUnit(c.b + brightnessOffset);
  return tk::Color::hsb(c.h, c.s, c.b, c.a);
}

tk::Color AppearanceUtility::colorWithMinimumSaturation(const tk::Color& color, double minimumSaturation) {
  const HSBA c = readHSBA(color);
  return c.s >= minimumSaturation ? color : tk::Color::hsb(c.h, minimumSaturation, c.b, c.a);
}

tk::Color AppearanceUtility::colorWithMaximumSaturation(const tk::Color& color, double maximumSaturation) {
  const HSBA c = readHSBA(color);
  return c.s <= maximumSaturation ? color : tk::Color::hsb(c.h, maximumSaturation, c.b, c.a);
}

tk::Color AppearanceUtility::colorWithMinimumBrightness(const tk::Color& color, double minimumBrightness) {
  const HSBA c = readHSBA(color);
  return c.b >= minimumBrightness ? color : tk::Color::hsb(c.h, c.s, minimumBrightness, c.a);
}

tk::Color AppearanceUtility::colorWithMaximumBrightness(const tk::Color& color, double maximumBrightness) {
  const HSBA c = readHSBA(color);
  return c.b <= maximumBrightness ? color : tk::Color::hsb(c.h, c.s, maximumBrightness, c.a);
}

tk::Color AppearanceUtility::colorWithMinimumBrightness(const tk::Color& color, double minimumBrightness,
                                                        double maximumSaturation) {
  return colorWithMinimumBrightness(color, minimumBrightness, std::numeric_limits<double>::infinity(),
                                    maximumSaturation);
}

tk::Color AppearanceUtility::colorWithMaximumBrightness(const tk::Color& color, double maximumBrightness,
                                                        double maximumSaturation) {
  return colorWithMinimumBrightness(color, -std::numeric_limits<double>::infinity(), maximumBrightness,
                                    maximumSaturation);
}

tk::Color AppearanceUtility::colorWithMinimumBrightness(const tk::Color& color, double minimumBrightness,
                                                        double maximumBrightness, double maximumSaturation) {
  HSBA c = readHSBA(color);
  bool changed = false;
  if (c.b < minimumBrightness) c.b = minimumBrightness, changed = true;
  if (c.b > maximumBrightness) c.b = maximumBrightness, changed = true;
  if (c.s > maximumSaturation) c.s = maximumSaturation, changed = true;
  return changed ? tk::Color::hsb(c.h, c.s, c.b, c.a) : color;
}

// --- Tests ---

bool AppearanceUtility::isEqualToColor(const tk::Color& color, const tk::Color& other) {
  auto rebuilt = [](const tk::Color& c) {
    return c.model() == tk::Color::Model::Monochrome ? colorWithColor(c) : c;
  };
  return rebuilt(color) == rebuilt(other);
}

bool AppearanceUtility::isDarkColor(const tk::Color& color) { return colorLuminance(color) < 0.5; }

bool AppearanceUtility::isLightColor(const tk::Color& color) { return !isDarkColor(color); }

bool AppearanceUtility::isBlackOrWhite(const tk::Color& color) {
  const RGBA c = readRGBA(color);
  return (c.r > 0.91 && c.g > 0.91 && c.b > 0.91) || (c.r < 0.09 && c.g < 0.09 && c.b < 0.09);
}

bool AppearanceUtility::isDistinctFromColor(const tk::Color& color, const tk::Color& other) {
  const RGBA a = readRGBA(color), b = readRGBA(other);
  constexpr double threshold = 0.25;
  if (std::fabs(a.r - b.r) <= threshold && std::fabs(a.g - b.g) <= threshold &&
      std::fabs(a.b - b.b) <= threshold && std::fabs(a.a - b.a) <= threshold)
    return false;
  auto nearlyGrey = [](const RGBA& c) {
    constexpr double grey = 0.03;
    return std::fabs(c.g - c.r) <= grey && std::fabs(c.b - c.r) <= grey;
  };
  return !(nearlyGrey(a) && nearlyGrey(b));
}

double AppearanceUtility::contrastForColor(const tk::Color& color, const tk::Color& other) {
  const double a = colorLuminance(color), b = colorLuminance(other);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool AppearanceUtility::isContrastingColor(const tk::Color& color, const tk::Color& other) {
  return contrastForColor(color, other) > 1.6;
}

// --- Harmonies ---

AppearanceUtility::Colors AppearanceUtility::triadColors(const tk::Color& color) {
  const RGBA c = readRGBA(color);
  return {color.resolved(), tk::Color::rgb(c.b, c.r, c.g, c.a), tk::Color::rgb(c.g, c.b, c.r, c.a)};
}

AppearanceUtility::Colors AppearanceUtility::tetradColors(const tk::Color& color) {
  const RGBA c = readRGBA(color);
  return {color.resolved(), tk::Color::rgb(c.b, c.r, c.b, c.a), tk::Color::rgb(c.b, c.g, c.r, c.a),
          tk::Color::rgb(c.r, c.b, c.r, c.a)};
}

tk::Color AppearanceUtility::complimentaryColor(const tk::Color& color) {
  double h = 0, s = 0, l = 0, a = 1;
  getHue(color, &h, &s, &l, &a);
  const int degrees = wrapAround(static_cast<long>(h * 360.0) + 180, 360);
  return colorWithHue(degrees / 360.0, s, l, a);
}

AppearanceUtility::Colors AppearanceUtility::splitComplementColors(const tk::Color& color) {
  const HSBA c = readHSBA(color);
  const int first = wrapAround(static_cast<long>(c.h * 360.0) + 72, 360);
  const int second = wrapAround(first + 144, 360);
  return {color.resolved(), tk::Color::hsb(first / 360.0, c.s, c.b, c.a),
          tk::Color::hsb(second / 360.0, c.s, c.b, c.a)};
}

AppearanceUtility::Colors AppearanceUtility::analogousColors(const tk::Color& color, int count) {
  return analogousColors(color, count, 30);
}

AppearanceUtility::Colors AppearanceUtility::analogousColors(const tk::Color& color, int count, int slices) {
  if (!checkCount("analogousColors", count)) return {color.resolved()};
  if (slices < 1) {
    CLog::Format("AppearanceUtility::analogousColors: %d slices; the colour alone is answered", slices);
    return {color.resolved()};
  }
  const HSBA c = readHSBA(color);
  const long step = 360 / slices;
  // A true modulo: a long run (count × step / 2 beyond the hue + 720) stays centred on the hue.
  int hue = wrapAround(static_cast<long>(c.h * 360.0) - (count * step) / 2 + 720, 360);
  Colors colors{color.resolved()};
  for (int i = 1; i < count; ++i) {
    hue = wrapAround(hue + step, 360);
    colors.push_back(tk::Color::hsb(hue / 360.0, c.s, c.b, c.a));
  }
  return colors;
}

AppearanceUtility::Colors AppearanceUtility::monochromaticColors(const tk::Color& color, int count) {
  if (!checkCount("monochromaticColors", count)) return {color.resolved()};
  return stepping(color, count, true, 80);
}

AppearanceUtility::Colors AppearanceUtility::shadedColors(const tk::Color& color, int count) {
  if (!checkCount("shadedColors", count)) return {color.resolved()};
  return stepping(color, count, false, 20);
}

// --- Palettes ---

AppearanceUtility::Colors AppearanceUtility::colorPalette(const Colors& colors, int minimumCount) {
  const int count = static_cast<int>(colors.size());
  if (count >= minimumCount) return colors;
  Colors padded = colors;
  if (minimumCount >= 2 && !colors.empty()) {
    const Colors shades = monochromaticColors(colors.back(), minimumCount - count + 1);
    padded.insert(padded.end(), shades.begin() + 1, shades.end());
  }
  return padded;
}

AppearanceUtility::Colors AppearanceUtility::pastelColors(int count, RandomGenerator& random) {
  return pastelColors(count, 0.9, random);
}

AppearanceUtility::Colors AppearanceUtility::pastelColors(int count, double brightnessFactor,
                                                          RandomGenerator& random) {
  Colors colors;
  const int base = static_cast<int>(brightnessFactor * 127.0);
  auto component = [&] { return std::clamp(static_cast<int>(random() & 127u) + base, 0, 255); };
  for (int i = 0; i < count; ++i) {
    const int r = component();
    const int g = component();
    const int b = component();
    colors.push_back(colorWithRedByte(r, g, b, 1.0));
  }
  return colors;
}

AppearanceUtility::Colors AppearanceUtility::pastelColors(int count) {
  return pastelColors(count, sharedRandomGenerator());
}

AppearanceUtility::Colors AppearanceUtility::pastelColors(int count, double brightnessFactor) {
  return pastelColors(count, brightnessFactor, sharedRandomGenerator());
}

double AppearanceUtility::randomNumber(double minimum, double maximum, RandomGenerator& random) {
  static_assert(RandomGenerator::min() == 0 && RandomGenerator::max() == 0xffffffffu);
  return minimum + (maximum - minimum) * static_cast<double>(random()) / 4294967296.0;
}

double AppearanceUtility::randomNumber(double minimum, double maximum) {
  return randomNumber(minimum, maximum, sharedRandomGenerator());
}

AppearanceUtility::Colors AppearanceUtility::randomColors(int count, RandomGenerator& random) {
  return randomColors(count, 0.0, 1.0, 0.0, 1.0, random);
}

AppearanceUtility::Colors AppearanceUtility::randomColors(int count, double minimumSaturation,
                                                          double maximumSaturation, double minimumBrightness,
                                                          double maximumBrightness, RandomGenerator& random) {
  Colors colors;
  for (int i = 0; i < count; ++i) {
    const double h = randomNumber(0.0, 1.0, random);
    const double s = randomNumber(minimumSaturation, maximumSaturation, random);
    const double b = randomNumber(minimumBrightness, maximumBrightness, random);
    colors.push_back(tk::Color::hsb(h, s, b, 1.0));
  }
  return colors;
}

AppearanceUtility::Colors AppearanceUtility::randomColors(int count) {
  return randomColors(count, sharedRandomGenerator());
}

AppearanceUtility::Colors AppearanceUtility::randomColors(int count, double minimumSaturation,
                                                          double maximumSaturation, double minimumBrightness,
                                                          double maximumBrightness) {
  return randomColors(count, minimumSaturation, maximumSaturation, minimumBrightness, maximumBrightness,
                      sharedRandomGenerator());
}

AppearanceUtility::RandomGenerator& AppearanceUtility::sharedRandomGenerator() {
  thread_local RandomGenerator generator{std::random_device{}()};
  return generator;
}

AppearanceUtility::Colors AppearanceUtility::colorPaletteFromImage(const tk::ImagePtr& image) {
  if (!image || image->isEmpty()) {
    CLog::Line("AppearanceUtility::colorPaletteFromImage: no image; no colours");
    return {};
  }
  const tk::Size fitted =
      PositioningUtility::resizedImageSizeForImageSize(image->size(), tk::ContentMode::ScaleAspectFit, {16, 16});
  const int width = static_cast<int>(fitted.width), height = static_cast<int>(fitted.height);
  if (width < 1 || height < 1) {
    CLog::Line("AppearanceUtility::colorPaletteFromImage: the image has no area; no colours");
    return {};
  }
  // Red, green, blue and an unused byte; transparent parts come out over black.
  QImage bitmap(width, height, QImage::Format_RGBX8888);
  bitmap.fill(Qt::black);
  {
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    image->draw(painter, tk::Rect(0, 0, width, height));
  }
  Colors colors;
  colors.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uchar* pixel = bitmap.constScanLine(y);
    for (int x = 0; x < width; ++x, pixel += 4)
      colors.push_back(colorWithRedByte(pixel[0], pixel[1], pixel[2], 1.0));
  }
  return colors;
}

AppearanceUtility::Colors AppearanceUtility::blendColors(const Colors& colors, const tk::Color& color,
                                                         double factor) {
  Colors blended;
  blended.reserve(colors.size());
  for (const tk::Color& c : colors) blended.push_back(blendWithColor(c, color, factor));
  return blended;
}

AppearanceUtility::Colors AppearanceUtility::blendColors(const Colors& colors, const tk::Color& color) {
  return blendColors(colors, color, 0.5);
}

AppearanceUtility::Colors AppearanceUtility::adjustColors(const Colors& colors, double hueOffset,
                                                          double saturationOffset, double brightnessOffset) {
  Colors adjusted;
  adjusted.reserve(colors.size());
  for (const tk::Color& c : colors)
    adjusted.push_back(adjustColorWithHueOffset(c, hueOffset, saturationOffset, brightnessOffset));
  return adjusted;
}

void AppearanceUtility::sortColors(Colors& colors, bool ascending, const SortKey& key) {
  if (!key) {
    CLog::Line("AppearanceUtility::sortColors: no sort key; the colours are left in their order");
    return;
  }
  // Each key is computed once; a key that is not a number would break the ordering, so those go last.
  std::vector<std::pair<double, tk::Color>> keyed;
  keyed.reserve(colors.size());
  for (const tk::Color& c : colors) keyed.emplace_back(key(c), c);
  std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
    if (std::isnan(a.first)) return false;
    if (std::isnan(b.first)) return true;
    return ascending ? a.first < b.first : a.first > b.first;
  });
  for (size_t i = 0; i < keyed.size(); ++i) colors[i] = std::move(keyed[i].second);
}
