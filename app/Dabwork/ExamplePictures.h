#pragma once

// The pictures of the example projects and of the welcome screen's before/after picture, drawn by our own
// code: four scenes (a vase, an owl, flowers, boats) as photographs would frame them, and a painted
// version of any picture made of brush dabs that follow its edges. The same bytes on every run: the dabs
// are placed by a fixed pseudo-random sequence.

#include <QImage>

#include <array>
#include <string>

namespace ExamplePictures {

// The examples' names, in the welcome screen's order.
inline constexpr std::array<const char*, 4> kExampleNames{"Vase Example", "Owl Example", "Flowers Example",
                                                          "Boats Example"};
// The size the scenes are drawn at (pixels).
inline constexpr int kSceneWidth = 1200;
inline constexpr int kSceneHeight = 900;

// The scene of the example (0 to 3, in the order above); a null image for another number.
QImage scene(int example);
// The picture painted in dabs, the size of the picture given.
QImage painted(const QImage& picture);

}  // namespace ExamplePictures
