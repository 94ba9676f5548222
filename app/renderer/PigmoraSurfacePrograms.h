#pragma once

// The paint surface programs: per-layer paint heights from the brush textures, the canvas coverage mask,
// the normal map that joins layer heights, signature strokes and canvas, the lighting of the painting by
// those normals, and the three dry paint-stroke programs.
//
// The set owns the slots of these families (HeightMap to DryDabwork) and lends them to the controller's
// shader sets, through which the parameter stages retire them. It builds them from the parameters it holds
// (Parameters; the adjustment rules store into them, and the layer set and the later stages read the ones
// they share from here), and from the painting's other parameters on the controller.
//
// Threading: as the controller's, on the render queue with the painting device current.

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraShaderSets.h"

class PigmoraGraphicsController::SurfacePrograms : public PigmoraOwnedProgramSlots {
public:
  // The run of families the set owns, in table order.
  static constexpr EProgramSlot kFirstFamily = EProgramSlot::HeightMap;
  static constexpr EProgramSlot kLastFamily = EProgramSlot::DryDabwork;

  explicit SurfacePrograms(PigmoraGraphicsController& controller);
  SurfacePrograms(const SurfacePrograms&) = delete;
  SurfacePrograms& operator=(const SurfacePrograms&) = delete;

  // The height-map programs of the three layers, the surface mask and the normal map, with the uniforms
  // the parameters give them.
  void BuildHeightMaps();
  // The normal-map program into program when it is empty; the two impasto switches are baked into its text.
  void BuildNormalMap(QV::Graphics::IShaderProgram*& program, bool impasto, bool impastoCoversSurface);
  // The lighting program and the three dry paint-stroke programs, with the uniforms the parameters give them.
  void BuildLighting();
  // The smoothstep bounds (lo, hi) through which the lighting program passes the paint coverage for a
  // shininess cutoff above 0: the cutoff -/+ 0.025, kept inside [0, 1].
  static QV::Math::CVector2<float> ShininessCutoffBounds(float cutoff);

  // The parameters the surface programs are built from: the paint heights' and the dry paint's sub-tiles,
  // the light, the impasto switches, the height scales, the shininess and the surface constant colour. The
  // set owns them; the layer set reads the sub-tile centre switch and the canvas colour, the layers stage
  // the canvas colour and the surface stage the shininess material from here.
  struct sParameters {
    sSubTilesSettings paintSubTiles;
    QV::Math::CVector3<float> lightDirection{0.46f, -0.46f, 1.0f};
    float ambientLight = 0.09f;
    float diffuseLight = 1.0f;
    std::array<float, 4> layerPaintHeightScale{1.0f, 1.0f, 1.0f, 0.3333333f};
    float shininessCutoff = 0.0f;
    float shininess = 21.8f;
    bool impasto = false;
    bool impastoCoversSurface = false;
    float globalHeightScale = 0.36f;
    // "Fix Sub-tile Center Bug On/Off": where the sub-tiles of every textured pass are centred.
    bool fixSubTileCenterBug = false;
    // "Paint Shininess Material".
    float shininessMaterial = 0.45f;
    // The dry paint's sub-tiles ("Dry Dabwork Sub-tiles ...").
    sSubTilesSettings dryBrushSubTiles;
    // Whether the dry paint takes the canvas colour (else the dry brush colour), and the canvas colour.
    bool useSurfaceConstantColor = true;
    QV::Math::CVector3<float> surfaceConstantColor{1.0f, 1.0f, 1.0f};
  };
  sParameters& Parameters() { return m_parameters; }
  const sParameters& Parameters() const { return m_parameters; }

private:
  PigmoraGraphicsController& m_controller;
  sParameters m_parameters;
};
