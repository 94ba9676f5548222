#pragma once

// How much a grey value varies across the flow: at every pixel the population standard deviation of taps
// grey samples on a short line through it along the major eigenvector of the structure tensor, times
// uArtisticControl, in all four channels. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// img0 is the image, img1 the flow: the structure tensor in rgb (fromStructureTensor, mediump sampler) or a
// packed minor direction in rg (lowp). Sample 0 is the pixel; with h = taps / 2, samples 1 ... h lie 1 ... h
// steps behind it and the rest 1, 2, ... steps ahead (an even taps has one more behind). One step is the
// major eigenvector times uInvTextureDimensions (starts at (0, 0): every sample reads the pixel); with
// maxNormScaling the eigenvector is first scaled so that its larger component is 1. uArtisticControl
// starts at 3.0. The result is clamped to 0..1 with clampResult.
//
// Grey: grayType 6 takes img0's alpha; 0 to 4 convert img0's sRGB-encoded rgb (every function the grey
// needs is written into the program). Refused with one log line (the slot stays empty): another grey
// type, a colour space without that grey, taps below 2, and a varying limit below 1.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsFlowFieldStandardDeviation {
  static void CreateFlowFieldStandardDeviationShader(QV::Graphics::IShaderProgram*& slot, int taps,
                                                     EGrayType grayType, bool clampResult, bool fromStructureTensor,
                                                     EColorSpace colorSpace, EIlluminant illuminant,
                                                     int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                                     EShaderPrecision precision, bool maxNormScaling);
};

}  // namespace QV::Shaders
