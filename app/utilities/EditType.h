#pragma once

// The editing screen's edit types: what the selection strip under the painting shows and what a choice
// there changes. Every screen, the side bars, the saved application state and the edit state's selection
// fields speak of a type with this one word.
//
// The numbers are the ones stored in settings and saved states and carried by the editing screen's
// notifications; they never change. Code converts a number to a type only where the number comes in
// (editTypeFromNumber) and back only where it goes out (editTypeNumber). None is the editing screen's
// type before its first switch; any other value outside Brush...Adjust is no type either: isEditType says
// which values are types.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>

enum class EditType : std::int32_t {
  None = -1,      // no type yet
  Brush = 0,      // the painting style
  Color = 1,      // the colour treatment
  Canvas = 2,     // the canvas
  Signature = 3,  // the signature: no list, the signature editor takes the strip's place
  Adjust = 4,     // the adjustments
};

inline constexpr std::size_t kEditTypeCount = 5;

// The five types in their order.
inline constexpr std::array<EditType, kEditTypeCount> kEditTypes = {EditType::Brush, EditType::Color, EditType::Canvas,
                                                                    EditType::Signature, EditType::Adjust};

// The stored number of a type (None is -1).
constexpr std::int32_t editTypeNumber(EditType type) { return static_cast<std::int32_t>(type); }

// Whether type is one of the five.
constexpr bool isEditType(EditType type) {
  return editTypeNumber(type) >= 0 && editTypeNumber(type) < static_cast<std::int32_t>(kEditTypeCount);
}

// The position of a type in per-type arrays; only for types (isEditType).
constexpr std::size_t editTypeIndex(EditType type) { return static_cast<std::size_t>(editTypeNumber(type)); }

// A stored number as a type; nothing when it is no type's number.
constexpr std::optional<EditType> editTypeFromNumber(long long number) {
  if (number < 0 || number >= static_cast<long long>(kEditTypeCount)) return std::nullopt;
  return static_cast<EditType>(number);
}

// Writes the type's number (log lines and test messages).
std::ostream& operator<<(std::ostream& stream, EditType type);
