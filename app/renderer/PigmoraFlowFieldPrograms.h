#pragma once

// The flow-field programs: the multigrid flow field that orients every stroke (structure tensor,
// restriction, relaxation with and without perturbation, the Jacobi step, the field itself and its
// perturbation) and the two smoothing pairs of its variants.
//
// The set owns the slots of these families (StructureTensor to FlowFieldSmoothing) and lends them to the
// controller's shader sets, through which the parameter stages retire them. It builds them from its own
// parameters and the structure tensor's parameter stage, which it holds (the adjustment rules store into
// them), and from the device's limits on the controller.
//
// Threading: as the controller's, on the render queue with the painting device current.

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraShaderSets.h"
#include "shaders/flowfield/CStructureTensorSobel.h"

class PigmoraGraphicsController::FlowFieldPrograms : public PigmoraOwnedProgramSlots {
public:
  // Owns the families StructureTensor to FlowFieldSmoothing.
  explicit FlowFieldPrograms(PigmoraGraphicsController& controller);

  // The multigrid programs the painting draws with, for both smoothing variants; the positions of the
  // generator's set that the painting never uses are not made.
  void Build();

  // The parameters the flow field's programs alone are built from.
  struct sParameters {
    // "ST Relax Perturbation Strength" and "ST Perturbation Strength".
    float relaxPerturbationStrength = 0.5f;
    float perturbationStrength = 0.5f;
  };
  sParameters& Parameters() { return m_parameters; }
  // The structure tensor's parameter stage ("ST ..."): it retires the structure-tensor program, and the
  // flow-field passes read its threshold.
  QV::Shaders::CStructureTensorSobel& StructureTensor() { return m_structureTensor; }

private:
  PigmoraGraphicsController& m_controller;
  sParameters m_parameters;
  QV::Shaders::CStructureTensorSobel m_structureTensor;
};
