#pragma once

// A shared reference to a block of pixels that a texture can be backed by or read into.
//
// The device interface hands such references across (cached textures point at one, the image-scaling
// operation takes and returns one). On this platform there is no system pixel-buffer object to hand
// around, so the reference is a shared pointer to a pixel buffer of our own; holding the pointer keeps
// the pixels alive, as retaining the buffer would.

#include <memory>

namespace QV::Graphics {

class CPixelBuffer;
using CPixelBufferRef = std::shared_ptr<CPixelBuffer>;

}  // namespace QV::Graphics
