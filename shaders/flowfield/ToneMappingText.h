#pragma once

// Pieces the tone-mapping generators share (not part of CShaderPrograms).

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"

namespace QV::Shaders {
class CVariance;
}

namespace QV::Shaders::ToneMappingText {

// The sharpened difference of Gaussians over n taps: (1 + p) A[i] - p B[i], A the normalised Gaussian of
// sigma * scale and B that of k * sigma * scale, centre n / 2. False (weights empty) when no kernel of n taps
// can be built.
bool DoGWeights(double sigma, double k, int n, double scale, double p, std::vector<double>& weights);

// The three texts of an enabled variance mask (uniforms, GLSL function over image 0, step-scale equation).
// False, with a log line naming the generator, when one of them comes out empty.
bool VarianceTexts(const QV::Graphics::IDevice* device, const CVariance& variance, int n, const char* generator,
                   QV::Graphics::CSource& uniforms, QV::Graphics::CSource& function, QV::Graphics::CSource& equation);

}  // namespace QV::Shaders::ToneMappingText
