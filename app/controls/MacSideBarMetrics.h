#pragma once

// Metrics (points) several of the desktop side bars' collection views share: the side insets of sections and
// content, the spacing of the cells of a section's header or footer, and the extra height of a wide separator.

inline constexpr double kSectionSideInset = 8.0;
inline constexpr double kContentSideInset = 10.0;
inline constexpr double kHeaderSpacing = 4.0;
// Added to the side bars' separator cell height for a separator that is a little taller than the others.
inline constexpr double kWideSeparatorExtra = 6.0;
