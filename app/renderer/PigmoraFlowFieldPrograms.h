#pragma once

// The flow-field programs: the multigrid flow field that orients every stroke (structure tensor,
// restriction, relaxation with and without perturbation, the Jacobi step, the field itself and its
// perturbation) and the two smoothing pairs of its variants.
//
// The set owns the slots of these families (StructureTensor to FlowFieldSmoothing) and lends them to the
// controller's shader sets, through which the parameter stages (the structure tensor's among them) retire
// them. It builds them from the painting's parameters, which stay on the controller (the adjustment rules
// store into it).
//
// Threading: as the controller's, on the render queue with the painting device current.

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraShaderSets.h"

class PigmoraGraphicsController::FlowFieldPrograms : public PigmoraOwnedProgramSlots {
public:
  // Owns the families StructureTensor to FlowFieldSmoothing.
  explicit FlowFieldPrograms(PigmoraGraphicsController& controller);

  // The multigrid programs the painting draws with, for both smoothing variants; the positions of the
  // generator's set that the painting never uses are not made.
  void Build();

private:
  PigmoraGraphicsController& m_controller;
};
