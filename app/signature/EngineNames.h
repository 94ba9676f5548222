#pragma once

// The engine names the GPU code of the signature and the painting uses unqualified: the log, images, the
// graphics device and its objects and states, the vector and matrix types, and the shader generators with
// their common options. Included by source files only, never by a header: it brings the names into the
// global namespace.

#include "foundation/CImage.h"
#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/QVGTypes.h"
#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/QVShaderTypes.h"

using QV::Foundation::CImage;
using QV::Foundation::CLog;

using QV::Graphics::CSource;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::EBlendEquationSeparate;
using QV::Graphics::EBlendFunctionSeparateDestination;
using QV::Graphics::EBlendFunctionSeparateSource;
using QV::Graphics::EDataType;
using QV::Graphics::EMode;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ETextureMinMagFilter;
using QV::Graphics::ETextureMipFilter;
using QV::Graphics::ETextureUnitType;
using QV::Graphics::ETextureWrap;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using QV::Graphics::sBlending;
using QV::Graphics::sColorMask;
using QV::Graphics::sRenderPassDescriptor;

using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector3;
using QV::Math::CVector4;

using QV::Shaders::CShaderPrograms;
using QV::Shaders::CShaderSource;
using QV::Shaders::EColorSpace;
using QV::Shaders::EGrayType;
using QV::Shaders::EIlluminant;
using QV::Shaders::EShaderDataType;
using QV::Shaders::EShaderPrecision;
