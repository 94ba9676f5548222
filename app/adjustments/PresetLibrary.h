#pragma once

// Style presets kept as data. A preset is an ordered list of (adjustment name, unit value) entries that
// applying the preset sends one by one. The text form, one file per family of presets:
//
//   # a comment; blank lines are ignored
//   preset O1 count 186          # the code, then optionally how many entries the finished list has
//   "Pigmora Style" 0
//   "Scaled Input Texture Downsample Index" 0.25
//   end
//   preset O2 like O1 count 186  # starts as a copy of O1 (defined earlier, in any file loaded before)
//   "Scaled Input Texture Downsample Index" 0.5   # a name already in the list keeps its place
//   drop "Paint Shininess"       # the relative does not send this one
//   end
//   template Common count 258    # a list that presets start from with "like"; it is no style of its own
//   ...
//   end
//   preset E4 like NModern5 order Common count 258   # the finished list is sorted into Common's order
//   again "Paint Shininess" 0    # a name of the list sent a second time, after the whole list
//   again "Paint Shininess Material" 0 after "Paint Shininess"   # ... or right after another name's send
//
//   preset "Sketch 4" like O1    # a code with a blank is quoted
//
// Names are quoted exactly as the renderer's catalogue spells them (spaces, case and "/" included); values
// are decimal text read to the nearest single-precision float, locale-independently. A preset written
// "like" another is its relative plus the listed changes; a new name goes to the end of the list, and a
// dropped name leaves it (so after applying, it is back at its default). Codes are unique across presets and
// templates. The built-in files may name relatives from any of them: they are loaded in name order, and a
// file whose relative comes from a later file is read again once the others are in.
//
// Loading checks the text (syntax, unique codes, no name twice in one list, values in [0, 1], counts) and
// Validate checks every name against the catalogue; errors name the file and line.
//
// Colour presets are blocks of their own in the same files; each line is a setting of the painting's
// colour stages (sColorTreatment), and what a block does not set keeps the stages' starting value:
//
//   color "Blue Duotone"          # the name the colour list shows (unique among the colours)
//   group Duotone                 # the heading it is listed under (none: above every heading)
//   source luminance              # map through the palette by luminance, hue or saturation, or through
//                                 #   the lookup table of the palette's nearest colours (lookup)
//   blend replace                 # replace, softlight, or the parts taken: lightness, hue, saturation
//   palette "#14213d" "#f4ecd6"   # the colours, quoted as "#" begins a comment (see ColorPalette.h: also
//                                 #   the photo's own and harmonies)
//   order given                   # ascending (the default), descending or given
//   nearest                       # the palette texture is read without blending neighbours
//   model hsv                     # hsl (the default) or hsv for the hue, saturation and blend steps
//   sepia                         # sepia toning; "grey" for grey
//   simplified 4                  # posterised into that many luminance bands
//   recolor off                   # the recolouring stage does not draw (the basic settings alone)
//   saturation 0.65               # the basic stage: contrast, brightness, saturation, vibrance,
//                                 #   shadows, highlights, exposure, temperature (unit values, 0.5
//                                 #   neutral) and hue (a turn of the circle)
//   end
//
// A colour block is checked as it is read: known words, values in [0, 1], a palette exactly when there is
// a source, valid palette words.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/adjustments/EmbeddedTexts.h"
#include "app/renderer/ColorTreatment.h"

struct sPresetEntry {
  std::string name;
  float value = 0.0f;
  bool operator==(const sPresetEntry&) const = default;
};

struct sPreset {
  std::string code;
  std::vector<sPresetEntry> entries;
  // The value the preset leaves the name at (its last send of it), if it sends the name.
  std::optional<float> Value(std::string_view name) const;
};

// A colour preset: the treatment of the painting's colour stages, with its palette still as written (the
// photo's colours are found when it is applied).
struct sColorPreset {
  std::string name;
  std::string group;
  sColorTreatment treatment;
  std::vector<std::string> palette;
};

class CPresetLibrary {
public:
  // Adds the presets of one file. On an error nothing of that file is kept and the message says where.
  bool Load(std::string_view text, std::string_view source, std::string* error);
  // Every entry's name is one the catalogue knows.
  bool Validate(const std::function<bool(const std::string&)>& isKnownName, std::string* error) const;

  // A preset (never a template) by its code.
  const sPreset* Find(std::string_view code) const;
  // A template by its code.
  const sPreset* FindTemplate(std::string_view code) const;
  const std::vector<sPreset>& Presets() const { return m_presets; }
  // The colour presets in the order the files give them, and one by its name.
  const std::vector<sColorPreset>& ColorPresets() const { return m_colorPresets; }
  const sColorPreset* FindColor(std::string_view name) const;

  // Adds the preset files carried in the program.
  bool LoadBuiltIn(std::string* error);
  // Adds several files, each whole or not at all; a file may take relatives from any of the others.
  bool LoadFiles(const std::vector<sEmbeddedText>& files, std::string* error);

  // What the style factory runs for a preset: one send per entry, in order.
  static std::function<void()> Sender(const sPreset& preset);

private:
  // Reads one file into the library (PresetLibrary.cpp).
  class FileReader;

  // As Load; when the file fails only for a relative that no loaded file defines, *missingRelative is set.
  bool LoadFile(std::string_view text, std::string_view source, std::string* error, bool* missingRelative);

  std::vector<sPreset> m_presets;
  std::vector<sPreset> m_templates;
  std::vector<sColorPreset> m_colorPresets;
};

// The text without the blanks, tabs and carriage returns at its ends (a line of the preset and canvas files).
std::string_view TrimBlanks(std::string_view text);

// Reading one colour block (PresetLibraryColors.cpp): a line's words into the preset, and the checks of
// the whole block at its end. On an error the message says what is wrong.
bool ReadColorPresetLine(const std::vector<std::string_view>& words, sColorPreset& preset, std::string* message);
bool FinishColorPreset(sColorPreset& preset, std::string* message);
