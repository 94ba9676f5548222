#pragma once

// What a pass driver's source starts with: the device, program and texture interfaces, the pass steps, and
// the names the drivers use brought into QV::Shaders once. Included by driver sources only, never by a
// header.

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/QVGTypes.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CRenderPassSteps.h"
#include "shaders/core/LibraryNames.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::EMode;
using QV::Graphics::ETextureUnitType;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using namespace RenderPassSteps;

}  // namespace QV::Shaders
