#pragma once

// GLSL functions on the 2x2 structure tensor of an image, and two helpers around them. Part of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// A tensor is the GLSL vec3 egf: x = E (sum of squared horizontal derivatives), y = G (squared vertical),
// z = F (their products), the symmetric matrix with rows (E, F) and (F, G). Tensor textures carry it in rgb
// (and a weight in a). The minor eigenvector, of the smaller eigenvalue, runs along edges and isophotes; the
// major one is the minor turned a quarter turn, (-y, x). Eigenvectors have no sign: the readers choose it. A
// packed eigenvector is stored in an unsigned normalised texture as 0.5 e + 0.5 in x and y.
//
// An image suffix (a texture unit number as text, such as "0") names a function's sampler parameter
// img<suffix>; the reads inside use the current device's texture call for it.
//
// A function text never contains the functions it calls; a program pastes the callee first, each once:
// - readMinorEigenvector / readMajorEigenvector over a tensor call structureTensorToMinorEigenvector
//   (unpacked form);
// - readNextMinorEigenvector / readNextMajorEigenvector call readMinorEigenvector / readMajorEigenvector
//   under their default names and with the same image suffix;
// - structureTensorAnisotropy calls structureTensorToEigenvalues;
// - perturbStructureTensor calls structureTensorToMinorEigenvector (unpacked form).
// Both forms of structureTensorToMinorEigenvector share their GLSL name: a program pastes one of them.

#include <string>

#include "graphics/CSource.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/flowfield/CStructureTensorSobel.h"

namespace QV::Shaders {

struct CShaderProgramsStructureTensor {
  // "vec2 structureTensorToMinorEigenvector(vec3 egf)": the unit minor eigenvector, (0, 1) for a zero or
  // isotropic tensor; packed with pack.
  static QV::Graphics::CSource FragmentShaderFunctionStructureTensorToMinorEigenvector(bool pack);
  // "vec2 readMinorEigenvector(sampler2D img<suffix>, vec2 coord)" (readMajorEigenvector when minor is false,
  // name when it is not empty): the eigenvector from a tensor texture (structureTensor) or from a packed minor
  // direction; normalizeStep scales it so that its larger component is +-1.
  static QV::Graphics::CSource FragmentShaderFunctionReadEigenvector(bool minor, bool structureTensor,
                                                                     bool normalizeStep, const std::string& imageSuffix,
                                                                     const std::string& name);
  // "vec2 readNextMinorEigenvector(sampler2D img<suffix>, vec2 textureCoordinate[, vec2 invTextureDimensions],
  // vec2 previousEigenvector[, out float cosTheta][, mat2 matrixForEigenvector])": the next step of a
  // streamline, turned to the side of the previous one; an order other than 1 reads again half a step ahead.
  static QV::Graphics::CSource FragmentShaderFunctionReadNextEigenvector(bool minor, int order, bool cosTheta,
                                                                         bool matrix, const std::string& imageSuffix);
  // "vec2 structureTensorToEigenvalues(vec3 egf)": (larger, smaller), (0, 0) unless the trace is positive.
  static const QV::Graphics::CSource& FragmentShaderFunctionStructureTensorToEigenvalues();
  // "float structureTensorAnisotropy(vec3 egf)": (l1 - l2) / (l1 + l2) in [0, 1].
  static const QV::Graphics::CSource& FragmentShaderFunctionStructureTensorAnisotropy();
  // "vec3 perturbStructureTensor(sampler2D img<suffix>, vec2 textureCoordinate0, vec3 egf)": a tensor of the
  // same trace whose minor direction is turned by atan(strength * (noise alpha - 0.5)); its smaller
  // eigenvalue is zero. The strength is written into the text.
  static QV::Graphics::CSource FragmentShaderFunctionPerturbStructureTensor(float strength,
                                                                            const std::string& imageSuffix);

  // The name of the colour conversion the Sobel program calls for a source: "rgbTo" (colour space 0) or
  // "displayP3To" (any other), then "Lab", "Luv", "IPT", "ICtCp" or nothing (component source, or a source
  // outside 0 ... 8).
  static QV::Graphics::CSource StructureTensorSobelReadFunc(EColorSpace colorSpace,
                                                            CStructureTensorSobel::ESource source);
  // tau r scaled by the square of a / b (full width over processed width): the threshold grows with the
  // square of the reduction. Widths that are not positive leave tau r unchanged (with a log line).
  static float ScaleStructureTensorTauR(float tauR, int a, int b);
};

}  // namespace QV::Shaders
