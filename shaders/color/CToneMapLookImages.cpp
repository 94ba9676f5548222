#include "shaders/color/CToneMapLookImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "shaders/color/QVColorAdjustments.h"

namespace QV::Shaders {

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;

namespace {

// One channel's curve after the contrast S-curve: output black at input 0, white at input 1, and the
// midtones raised to the power (below 1 lifts them, above 1 lowers them).
struct sChannel {
  double black;
  double white;
  double power;
};

// contrast: strength of the S-curve about mid-grey (negative flattens it); 0 leaves the input as it is.
struct sDesign {
  double contrast;
  sChannel red;
  sChannel green;
  sChannel blue;
};

// By EToneMap value. None has no image; Gotham's channels shape its table, Inkwell uses its red channel as
// the one grey curve, Willow's result is turned grey by the program.
constexpr std::array<sDesign, 65> kDesigns = {{
    {0.0, {0.0, 1.0, 1.0}, {0.0, 1.0, 1.0}, {0.0, 1.0, 1.0}},           // None
    {0.5, {0.0, 0.94, 1.05}, {0.0, 0.97, 1.0}, {0.05, 1.0, 0.92}},      // Gotham: cool, contrasty, nearly grey
    {0.0, {0.08, 1.0, 0.85}, {0.07, 1.0, 0.88}, {0.10, 0.97, 0.92}},    // Amaro: bright, airy, lifted shadows
    {0.1, {0.04, 1.0, 0.85}, {0.02, 0.96, 0.97}, {0.03, 0.92, 1.05}},   // Mayfair: warm and rosy
    {-0.1, {0.10, 1.0, 0.82}, {0.08, 0.98, 0.90}, {0.06, 0.88, 1.05}},  // Rise: soft golden glow
    {0.15, {0.02, 0.92, 1.05}, {0.03, 0.98, 0.95}, {0.08, 1.0, 0.82}},  // Hudson: cool and bright
    {-0.1, {0.10, 1.0, 0.88}, {0.08, 0.96, 0.95}, {0.10, 0.86, 1.05}},  // Valencia: warm, faded
    {0.5, {0.0, 1.0, 0.95}, {0.0, 1.0, 0.92}, {0.15, 0.80, 1.1}},       // XProII: cross-processed, contrasty
    {-0.25, {0.14, 0.96, 0.92}, {0.12, 0.93, 0.95}, {0.12, 0.88, 1.0}}, // Sierra: faded, soft, slightly warm
    {-0.15, {0.10, 0.95, 0.95}, {0.10, 0.96, 0.95}, {0.11, 0.95, 0.97}},// Willow: soft monochrome
    {0.6, {0.0, 1.0, 0.95}, {0.0, 1.0, 1.0}, {0.0, 1.0, 1.05}},         // LoFi: strong contrast, saturated
    {-0.1, {0.12, 1.0, 0.85}, {0.08, 0.92, 0.95}, {0.06, 0.78, 1.1}},   // Earlybird: vintage, sepia
    {0.2, {0.02, 0.88, 1.2}, {0.0, 0.82, 1.3}, {0.03, 0.85, 1.2}},      // Sutro: dark, muted purple-brown
    {0.3, {0.12, 1.0, 0.75}, {0.02, 0.90, 1.05}, {0.0, 0.75, 1.2}},     // Toaster: burnt orange
    {0.45, {0.05, 0.97, 1.05}, {0.05, 1.0, 1.0}, {0.08, 0.90, 1.1}},    // Brannan: metallic, contrasty
    {0.35, {0.02, 0.98, 1.05}, {0.02, 0.98, 1.05}, {0.02, 0.98, 1.05}}, // Inkwell: black and white, contrast
    {-0.1, {0.08, 1.0, 0.85}, {0.08, 1.0, 0.85}, {0.15, 0.85, 1.05}},   // Walden: washed-out yellow
    {0.45, {0.0, 1.0, 0.85}, {0.0, 0.97, 0.95}, {0.0, 0.85, 1.1}},      // Hefe: golden, contrasty
    {-0.05, {0.10, 1.0, 0.85}, {0.08, 0.94, 0.92}, {0.20, 0.85, 0.95}}, // Nashville: peach, bluish shadows
    {-0.1, {0.15, 1.0, 0.80}, {0.08, 0.95, 0.95}, {0.10, 0.95, 0.95}},  // 1977: rosy, faded, bright
    {0.1, {0.15, 1.0, 0.70}, {0.05, 0.95, 0.95}, {0.0, 0.70, 1.3}},     // Kelvin: strong orange warmth
    {0.4, {0.0, 1.0, 1.05}, {0.02, 1.0, 0.88}, {0.20, 0.75, 1.0}},      // CrossProcess: yellow-green, blue shadows
    {-0.05, {0.04, 1.0, 0.93}, {0.03, 0.98, 0.97}, {0.03, 0.95, 1.03}}, // Portra: natural, warm, soft
    {0.35, {0.0, 0.98, 1.02}, {0.0, 1.0, 1.0}, {0.01, 1.0, 0.97}},      // Provia: neutral slide, slightly cool
    {0.6, {0.0, 1.0, 1.0}, {0.0, 1.0, 1.05}, {0.0, 1.0, 1.0}},          // Velvia: vivid slide, strong contrast
    {0.0, {0.10, 1.0, 0.78}, {0.05, 0.95, 0.95}, {0.08, 0.90, 1.0}},    // Afterglow: pink-orange glow
    {-0.1, {0.10, 1.0, 0.88}, {0.10, 1.0, 0.90}, {0.05, 0.82, 1.15}},   // August March: summer yellow, faded
    {0.15, {0.0, 1.0, 1.0}, {0.08, 0.92, 1.0}, {0.10, 1.0, 0.95}},      // Aurora: teal shadows, magenta highlights
    {0.1, {0.0, 0.88, 1.15}, {0.02, 0.95, 1.02}, {0.08, 1.0, 0.82}},    // Cold Heart: cool blue
    {0.55, {0.0, 1.0, 1.0}, {0.0, 0.95, 1.1}, {0.08, 1.0, 0.90}},       // Electric: contrasty cyan and magenta
    {0.1, {0.06, 1.0, 0.80}, {0.03, 0.96, 0.90}, {0.0, 0.78, 1.2}},     // Golden Hour: golden
    {0.1, {0.05, 1.0, 0.90}, {0.06, 1.0, 0.82}, {0.0, 0.80, 1.15}},     // Humming Bees: yellow-green, warm
    {0.15, {0.0, 0.75, 1.4}, {0.0, 0.80, 1.3}, {0.06, 0.95, 1.05}},     // Midnight Hour: dark blue
    {-0.3, {0.12, 0.90, 1.0}, {0.11, 0.87, 1.02}, {0.10, 0.82, 1.05}},  // Moth Wings: muted brown-grey, faded
    {-0.1, {0.04, 0.88, 1.1}, {0.08, 0.95, 0.98}, {0.10, 0.95, 0.95}},  // Rivers and Rain: muted teal
    {-0.05, {0.08, 1.0, 0.75}, {0.10, 1.0, 0.72}, {0.14, 1.0, 0.65}},   // Snow White: bright, high key, cool
    {0.45, {0.05, 1.0, 0.80}, {0.0, 0.92, 1.05}, {0.0, 0.80, 1.2}},     // Sparks: hot orange-red, contrasty
    {-0.15, {0.06, 0.90, 1.05}, {0.09, 0.95, 0.95}, {0.07, 0.88, 1.05}},// Twin Lungs: muted green-grey
    {0.35, {0.04, 1.0, 0.82}, {0.0, 0.95, 1.1}, {0.0, 0.95, 1.1}},      // Wild at Heart: saturated red
    {-0.1, {0.08, 1.0, 0.85}, {0.06, 0.98, 0.92}, {0.04, 0.88, 1.05}},  // Window Warmth: soft warm light
    {-0.2, {0.14, 1.0, 0.88}, {0.10, 0.92, 0.98}, {0.18, 1.0, 0.85}},   // Alice in Wonderland: dreamy lilac
    {0.15, {0.08, 1.0, 0.82}, {0.04, 0.92, 0.98}, {0.0, 0.72, 1.25}},   // Ambers: amber
    {0.2, {0.0, 0.95, 1.08}, {0.02, 0.93, 1.05}, {0.12, 1.0, 0.85}},    // Blue Poppies: blue
    {0.2, {0.0, 1.0, 0.95}, {0.02, 1.0, 0.95}, {0.22, 0.80, 1.0}},      // Blue Yellow Field: blue lows, yellow highs
    {0.0, {0.10, 1.0, 0.85}, {0.06, 0.97, 0.92}, {0.08, 0.95, 0.95}},   // Carousel: vivid warm pastel
    {-0.05, {0.04, 0.97, 1.02}, {0.06, 0.96, 1.0}, {0.12, 0.92, 0.92}}, // Cold Desert: cool, sandy highlights
    {0.45, {0.0, 1.0, 1.0}, {0.0, 1.0, 1.0}, {0.02, 0.98, 1.0}},        // Digital Film: neutral, punchy
    {0.35, {0.03, 0.96, 1.0}, {0.03, 0.96, 1.0}, {0.03, 0.96, 1.0}},    // Documentary: neutral, contrasty
    {-0.35, {0.20, 0.88, 0.98}, {0.21, 0.90, 0.97}, {0.24, 0.92, 0.93}},// Ghosts in Your Head: washed, cool grey
    {0.1, {0.02, 0.95, 1.08}, {0.05, 1.0, 0.85}, {0.02, 0.92, 1.08}},   // Good Luck Charm: green tint
    {0.15, {0.0, 0.88, 1.2}, {0.08, 1.0, 0.75}, {0.0, 0.85, 1.2}},      // Green Envy: strong green
    {0.2, {0.0, 1.0, 1.05}, {0.06, 0.95, 0.90}, {0.06, 1.0, 0.95}},     // Hummingbirds: teal-green, magenta highlights
    {0.1, {0.10, 1.0, 0.78}, {0.02, 0.90, 1.1}, {0.08, 1.0, 0.88}},     // Kiss Kiss: pink-magenta
    {0.2, {0.0, 0.85, 1.2}, {0.02, 0.92, 1.05}, {0.10, 1.0, 0.80}},     // Left Hand Blues: blue
    {-0.1, {0.10, 1.0, 0.72}, {0.10, 1.0, 0.76}, {0.10, 0.97, 0.85}},   // Light Paradise: bright, airy, warm
    {-0.3, {0.16, 0.98, 0.90}, {0.13, 0.94, 0.95}, {0.17, 0.97, 0.90}}, // Lullabye: soft pastel, faded
    {-0.2, {0.16, 0.97, 0.88}, {0.13, 0.92, 0.95}, {0.08, 0.78, 1.12}}, // Old Postcards I: sepia, faded
    {-0.2, {0.08, 0.88, 1.08}, {0.14, 0.94, 0.94}, {0.16, 0.95, 0.92}}, // Old Postcards II: faded cyan print
    {0.25, {0.0, 0.88, 1.15}, {0.05, 1.0, 0.90}, {0.08, 1.0, 0.88}},    // Peacock Feathers: teal, blue-green
    {0.5, {0.02, 0.92, 1.15}, {0.02, 0.92, 1.15}, {0.03, 0.90, 1.12}},  // Pistol: gritty, dark, contrasty
    {-0.15, {0.14, 1.0, 0.86}, {0.09, 0.93, 0.98}, {0.11, 0.93, 0.96}}, // Ragdoll: faded warm pink
    {0.15, {0.05, 1.0, 0.82}, {0.0, 0.90, 1.1}, {0.03, 0.92, 1.0}},     // Rose Thorns One: rose red
    {0.25, {0.04, 0.95, 0.92}, {0.0, 0.82, 1.25}, {0.04, 0.88, 1.05}},  // Rose Thorns Two: deep rose
    {-0.1, {0.06, 0.97, 0.85}, {0.08, 1.0, 0.78}, {0.12, 1.0, 0.72}},   // Set You Free: bright, airy sky
    {0.1, {0.0, 0.88, 1.12}, {0.06, 1.0, 0.85}, {0.10, 1.0, 0.80}},     // Toes in the Ocean: aqua
}};

// How much of a channel's own value Gotham keeps beside the luminance.
constexpr double kGothamColour = 0.2;

double Curve(const sDesign& design, const sChannel& channel, double x) {
  x = std::clamp(x, 0.0, 1.0);
  // Smoothstep blended in by the contrast: monotonic for contrasts from -2 to 1.
  const double s = x + design.contrast * (x * x * (3.0 - 2.0 * x) - x);
  return channel.black + (channel.white - channel.black) * std::pow(std::clamp(s, 0.0, 1.0), channel.power);
}

std::uint8_t Byte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

CImage PerChannel(const sDesign& design) {
  CImage image(256, 1, CImage::EFormat::RGBA8);
  image.SetColorSpace(CColorSpaceName::SRGB);
  for (std::uint32_t i = 0; i < 256; ++i) {
    const double x = i / 255.0;
    std::uint8_t* pixel = image.Pixel(i, 0);
    pixel[0] = Byte(Curve(design, design.red, x));
    pixel[1] = Byte(Curve(design, design.green, x));
    pixel[2] = Byte(Curve(design, design.blue, x));
    pixel[3] = 255;
  }
  return image;
}

CImage GreyCurve(const sDesign& design) {
  CImage image(256, 1, CImage::EFormat::Grey8);
  image.SetColorSpace(CColorSpaceName::GreyGamma22);
  for (std::uint32_t i = 0; i < 256; ++i) image.Pixel(i, 0)[0] = Byte(Curve(design, design.red, i / 255.0));
  return image;
}

CImage LuminanceTable(const sDesign& design) {
  CImage image(256, 256, CImage::EFormat::RGBA8);
  image.SetColorSpace(CColorSpaceName::SRGB);
  for (std::uint32_t row = 0; row < 256; ++row) {
    const double luminance = row / 255.0;
    for (std::uint32_t i = 0; i < 256; ++i) {
      const double v = luminance + kGothamColour * (i / 255.0 - luminance);
      std::uint8_t* pixel = image.Pixel(i, row);
      pixel[0] = Byte(Curve(design, design.red, v));
      pixel[1] = Byte(Curve(design, design.green, v));
      pixel[2] = Byte(Curve(design, design.blue, v));
      pixel[3] = 255;
    }
  }
  return image;
}

}  // namespace

CImage CToneMapLookImages::Image(std::string_view imageName) {
  using EToneMap = CColorAdjustments::EToneMap;
  const auto& ids = CColorAdjustments::s_toneMapIDs;
  if (imageName.empty()) return {};
  for (std::size_t look = 1; look < ids.size() && look < kDesigns.size(); ++look) {
    if (ids[look].imageName != imageName) continue;
    const sDesign& design = kDesigns[look];
    switch (static_cast<EToneMap>(look)) {
      case EToneMap::Gotham:
        return LuminanceTable(design);
      case EToneMap::Inkwell:
        return GreyCurve(design);
      default:
        return PerChannel(design);
    }
  }
  return {};
}

}  // namespace QV::Shaders
