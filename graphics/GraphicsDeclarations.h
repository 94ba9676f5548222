#pragma once

// The graphics interfaces a header names without using their members: declared here once, so that such a
// header includes this instead of the interfaces' own headers or a list of its own.

namespace QV::Graphics {
class CTextureTemplate;
class IDevice;
class IShaderProgram;
class ITexture2D;
class IVertexArrayObject;
}  // namespace QV::Graphics
