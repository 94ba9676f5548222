#pragma once

// The palettes of the colour presets: the words a preset file writes them in, and the colours the words
// stand for with a photo's colour analysis. A palette is a list of words, each giving one or more colours:
//
//   #RRGGBB            a colour of our own choosing (six hexadecimal digits; quoted in a preset file)
//   photo.background   one colour of the photo's analysis: its background, primary, secondary or third
//   photo.primary      colour, or its bright colour (ColorAnalysis)
//   photo.secondary
//   photo.third
//   photo.bright
//   photo.all          the analysis's four colours: background, primary, secondary, third
//   photo.brights      its four bright colours (lightened and softened)
//   complement(W)      the colour of W (a word of one colour) with its hue turned half way round
//   analogous(W)       W and its neighbours a twelfth of the hue circle to either side
//   triad(W)           W and the two colours a third of the hue circle round
//
// Without an analysis (no photo yet) the photo's colours are greys from dark to light.

#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/values/Color.h"

class ColorAnalysis;

class ColorPalette {
public:
  using Colors = std::vector<tk::Color>;

  ColorPalette() = delete;

  // Whether the word is one of the above; when not, *why says what is wrong with it.
  static bool isPaletteWord(std::string_view word, std::string* why);
  // Whether the word takes colours from the photo.
  static bool usesPhoto(std::string_view word);
  static bool usesPhoto(const std::vector<std::string>& words);
  // The colours of the words, in order; words that are no palette words give nothing.
  static Colors colors(const std::vector<std::string>& words, const ColorAnalysis* analysis);
};
