#pragma once

// Text files the build puts into the program (the style presets and the canvases), by file name.

#include <string_view>
#include <vector>

struct sEmbeddedText {
  std::string_view fileName;
  std::string_view text;
};

// The preset files of resources/presets, in file-name order.
const std::vector<sEmbeddedText>& BuiltInPresetTexts();

// The canvas files of resources/presets (the canvases and the table of each style's canvas), in file-name
// order.
const std::vector<sEmbeddedText>& BuiltInCanvasTexts();
