#pragma once

// The paint layer programs: the per-level layer blend that lays a brush layer over the canvas, the small
// alpha programs that make and invert layer coverage, stipple, paint and colour density, turbulence, the
// surface constant colour and the base-layer masks.
//
// The set owns the slots of these families (LayerBlend to BaseLayerMaskToRed) and lends them to the
// controller's shader sets, through which the parameter stages retire them. It builds them from the
// parameters it holds (Parameters; the adjustment rules store into them, and the later stages read the
// ones they share from here), and from the levels' settings and the surface set's canvas colour.
//
// Threading: as the controller's, on the render queue with the painting device current.

#include <optional>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraShaderSets.h"
#include "shaders/core/CShaderSource.h"

class PigmoraGraphicsController::LayerPrograms : public PigmoraOwnedProgramSlots {
public:
  // The run of families the set owns, in table order.
  static constexpr EProgramSlot kFirstFamily = EProgramSlot::LayerBlend;
  static constexpr EProgramSlot kLastFamily = EProgramSlot::BaseLayerMaskToRed;

  explicit LayerPrograms(PigmoraGraphicsController& controller);
  LayerPrograms(const LayerPrograms&) = delete;
  LayerPrograms& operator=(const LayerPrograms&) = delete;

  // The alpha programs and the four layer-blend programs; then every level's "Mask Exponent" on its blend.
  void Build();
  // The stipple programs, with the noise scale of the working size (the controller's first level).
  void BuildStipple();
  // The same for the given working size; without one the noise scale keeps the generator's value.
  void BuildStipple(std::optional<QV::Math::CIVector2<int>> workingSize);
  // Paint and colour density, the red densities, the turbulence programs and the surface constant colour,
  // with the uniforms the parameters give them.
  void BuildDensity(bool flag);
  // The base-layer mask programs.
  void BuildBaseLayerMasks();
  // A layer-blend program into program when it is empty. blendMode is a level's "Layer Blend" value
  // (BlendFunction); withMask multiplies the coverage by img2's red at the quad's own coordinates.
  void BuildBlend(QV::Graphics::IShaderProgram*& program, int blendMode, bool withMask);
  // Writes both stages of a layer-blend program; with framebufferFetch the base is the target's colour,
  // not img0. False (logged, nothing written) without a current device.
  bool BlendShaderSource(int blendMode, bool withMask, bool framebufferFetch, QV::Shaders::CShaderSource& vertex,
                         QV::Shaders::CShaderSource& fragment) const;
  // The blend function behind a "Layer Blend" value: 0 the plain mix (None), 1 LinearBurn ... 25 Luminosity.
  // Any other value has no function: logged, and mixed plainly.
  static QV::Shaders::EFragmentShaderFunctionBlend BlendFunction(int layerBlend);
  // "uStrengthOffset" of the layer-blend programs: 0 while "Paint On Layers Only On/Off" is on (coverage
  // accumulates over the base alpha), else 1 (opaque result).
  float StrengthOffset() const;

  // The parameters the layer programs are built from: the turbulence sub-tiles and strength, paint on the
  // layers only and its exponent, the colour density and the surface constant colour's strength. The set
  // owns them; the texture and surface stages read the turbulence strength, the colour stage the colour
  // density and the surface stage the paint-on-layers switch from here.
  struct sParameters {
    sSubTilesSettings turbulenceSubTiles;
    float paintOnLayersOnlyExponent = 0.04f;
    float surfaceConstantColorStrength = 0.0f;
    // "Paint On Layers Only On/Off".
    bool paintOnLayersOnly = false;
    // "Color Density": 1 leaves the colour as it is (no pass).
    float colorDensity = 1.0f;
    // "Turbulence Strength": 0 draws no turbulence.
    float turbulenceStrength = 0.0f;
  };
  sParameters& Parameters() { return m_parameters; }
  const sParameters& Parameters() const { return m_parameters; }

private:
  PigmoraGraphicsController& m_controller;
  sParameters m_parameters;
};
