#pragma once

// The small steps every multi-pass driver of CRender is made of: checking what it was handed, beginning a
// pass into a target, binding the source and drawing the full-screen quad. Internal to the drivers.

#include <initializer_list>

#include "graphics/CTextureTemplate.h"
#include "graphics/GraphicsDeclarations.h"

namespace QV::Shaders::RenderPassSteps {

// The null checks a driver makes before it touches the device: a refused call logs and draws nothing.
bool Refused(const char* driver, std::initializer_list<const void*> objects);

// Reading and writing one texture in the same pass has no defined result on the GPU.
bool ReadsItsTarget(const char* driver, const QV::Graphics::ITexture2D* source,
                    const QV::Graphics::ITexture2D* destination);

// Whether a draw of program over the whole target sets every texel to a value of its own: no blending with
// what the target holds and no channel masked. Such a pass need not clear its target first; any other pass
// must (a pooled texture holds whatever it held before). Every device's programs say how they blend; a null
// program is not known to write every texel.
bool WritesEveryTexel(const QV::Graphics::IShaderProgram* program);

// A pass into destination that clears it to gBlack, or keeps what it holds.
void BeginPass(QV::Graphics::IDevice* device, const QV::Graphics::ITexture2D* destination, bool clear);

// Begins the pass and binds source to unit 0; the caller sets the uniforms and draws.
void Pass(QV::Graphics::IDevice* device, const QV::Graphics::ITexture2D* source,
          const QV::Graphics::ITexture2D* destination, const QV::Graphics::CTextureTemplate& sampling, bool clear);

// Draws the full-screen quad as a triangle strip.
void Draw(QV::Graphics::IDevice* device, QV::Graphics::IShaderProgram* program, QV::Graphics::IVertexArrayObject* quad);

}  // namespace QV::Shaders::RenderPassSteps
