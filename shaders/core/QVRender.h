#pragma once

// CRender: the multi-pass drivers that run ready programs over textures on the device, all static
// functions, reached as CRender::Name.
//
// The drivers live in groups, one struct of static functions per concept, each in its own header and
// source; this class only joins them. To add a group, add its header and its name to the lists below. A
// name must be unique across the groups.
//
// Drivers keep no state and allocate nothing: the caller owns every program, texture and the quad, passes
// scratch textures of the sizes a driver states, and finds the result where the driver leaves it.

#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CRenderGuided.h"
#include "shaders/core/CRenderMorphology.h"
#include "shaders/core/CRenderTiling.h"
#include "shaders/filter/CRenderCanny.h"
#include "shaders/filter/CRenderGaussianPyramid.h"
#include "shaders/flowfield/CRenderFlowFieldPerturbation.h"
#include "shaders/flowfield/CRenderMultigridFlowField.h"
#include "shaders/flowfield/CRenderSingleGridFlowField.h"
#include "shaders/filter/CRenderSummedAreaTable.h"
#include "shaders/filter/CRenderBilateralSwing.h"

namespace QV::Shaders {

class CRender : public CRenderBasicPasses,
                public CRenderGuided,
                public CRenderMorphology,
                public CRenderTiling,
                public CRenderFlowFieldPerturbation,
                public CRenderMultigridFlowField,
                public CRenderGaussianPyramid,
                public CRenderCanny,
                public CRenderSingleGridFlowField,
                public CRenderSummedAreaTable,
                public CRenderBilateralSwing {
public:
  CRender() = delete;
};

}  // namespace QV::Shaders
