#pragma once

// The paint surface programs: per-layer paint heights from the brush textures, the canvas coverage mask,
// the normal map that joins layer heights, signature strokes and canvas, the lighting of the painting by
// those normals, and the three dry paint-stroke programs.
//
// The set owns the slots of these families (HeightMap to DryDabwork) and lends them to the controller's
// shader sets, through which the parameter stages retire them. It builds them from the painting's
// parameters, which stay on the controller (the adjustment rules store into it).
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

private:
  PigmoraGraphicsController& m_controller;
};
