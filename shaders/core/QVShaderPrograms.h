#pragma once

// CShaderPrograms: the generators of the system's GPU programs and the library of GLSL text pieces, all
// static functions, reached as CShaderPrograms::Name.
//
// The functions live in groups, one struct of static functions per concept, each in its own header and
// source; this class only joins them. To add a group, add its header and its name to the lists below. A
// name must be unique across the groups (an overload in another group would make the call ambiguous).
//
// The generator convention: a generator's first parameter is the caller's program slot (IShaderProgram*&).
// A filled slot returns at once, so the slot is a cache; the owner deletes the program through the device
// and empties the slot to have it generated again. Generators run on the thread whose device is current.

#include "shaders/color/CShaderProgramsBWQuantization.h"
#include "shaders/color/CShaderProgramsColorHSV.h"
#include "shaders/color/CShaderProgramsGrayscaleQuantization.h"
#include "shaders/color/CShaderProgramsVibrancy.h"
#include "shaders/core/CShaderProgramsBlend.h"
#include "shaders/core/CShaderProgramsColorDifference.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderProgramsTonalAdjustments.h"
#include "shaders/core/CShaderProgramsToneCurves.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/filter/CShaderProgramsBilateral.h"
#include "shaders/filter/CShaderProgramsCanny.h"
#include "shaders/filter/CShaderProgramsFXAA.h"
#include "shaders/filter/CShaderProgramsGaussianPyramid.h"
#include "shaders/filter/CShaderProgramsGuided.h"
#include "shaders/filter/CShaderProgramsHistogram.h"
#include "shaders/filter/CShaderProgramsIsotropicGaussian.h"
#include "shaders/filter/CShaderProgramsLineIntegral.h"
#include "shaders/filter/CShaderProgramsMultiSobel.h"
#include "shaders/filter/CShaderProgramsResampling.h"
#include "shaders/filter/CShaderProgramsScale.h"
#include "shaders/filter/CShaderProgramsSobel.h"
#include "shaders/filter/CShaderProgramsUnsharpMask.h"
#include "shaders/filter/CShaderProgramsVarianceFilters.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldPerturbation.h"
#include "shaders/flowfield/CShaderProgramsIsotropicSmoothing.h"
#include "shaders/flowfield/CShaderProgramsMultigridFlowField.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/flowfield/CShaderProgramsStructureTensorSobel.h"
#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldXDoG.h"
#include "shaders/flowfield/CShaderProgramsFloatFlowFieldXDoG.h"
#include "shaders/flowfield/CShaderProgramsXDoGFlowSmoothing.h"
#include "shaders/flowfield/CShaderProgramsStreamlineIntegration.h"
#include "shaders/flowfield/CShaderProgramsVariance.h"
#include "shaders/flowfield/CShaderProgramsToneMappingXDoG.h"
#include "shaders/flowfield/CShaderProgramsToneMappingFromAlphaXDoG.h"
#include "shaders/stylize/CShaderProgramsColorDensity.h"
#include "shaders/stylize/CShaderProgramsDryBrush.h"
#include "shaders/stylize/CShaderProgramsHeightMap.h"
#include "shaders/stylize/CShaderProgramsOverlay.h"
#include "shaders/stylize/CShaderProgramsShapeMorphology.h"
#include "shaders/stylize/CShaderProgramsSimpleMorphology.h"
#include "shaders/stylize/CShaderProgramsStipple.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"
#include "shaders/stylize/CShaderProgramsWeightedMorphology.h"
#include "shaders/core/CShaderProgramsNoise.h"
#include "shaders/flowfield/CShaderProgramsSingleGridFlowField.h"
#include "shaders/core/CShaderProgramsValuePacking.h"
#include "shaders/color/CShaderProgramsInverseColorSpace.h"
#include "shaders/stylize/CShaderProgramsFragCoord.h"
#include "shaders/stylize/CShaderProgramsJumpFlood.h"
#include "shaders/stylize/CShaderProgramsDistanceFieldRender.h"
#include "shaders/stylize/CShaderProgramsZhangThinning.h"
#include "shaders/color/CShaderProgramsPastel.h"
#include "shaders/color/CShaderProgramsHKLightness.h"
#include "shaders/color/CShaderProgramsLuminance.h"
#include "shaders/filter/CShaderProgramsSwingGaussian.h"
#include "shaders/filter/CShaderProgramsFlowFieldUnsharpMask.h"
#include "shaders/filter/CShaderProgramsSwingFlowFieldGaussian.h"
#include "shaders/filter/CShaderProgramsSwingBilateral.h"
#include "shaders/filter/CShaderProgramsSwingFlowFieldBilateral.h"
#include "shaders/filter/CShaderProgramsColorStatistics.h"
#include "shaders/filter/CShaderProgramsSummedAreaTable.h"
#include "shaders/color/CShaderProgramsHueMap.h"
#include "shaders/color/CShaderProgramsGrayscaleQuantizationTable.h"
#include "shaders/color/CShaderProgramsHueQuantization.h"
#include "shaders/color/CShaderProgramsOpponentConversion.h"
#include "shaders/color/CShaderProgramsColorParameters.h"
#include "shaders/stylize/CShaderProgramsGrid.h"
#include "shaders/stylize/CShaderProgramsNoiseImages.h"
#include "shaders/stylize/CShaderProgramsMediaSimulation.h"
#include "shaders/stylize/CShaderProgramsStructureGrid.h"
#include "shaders/stylize/CShaderProgramsStroke.h"
#include "shaders/stylize/CShaderProgramsSurfaceNormals.h"
#include "shaders/stylize/CShaderProgramsSquiggle.h"
#include "shaders/stylize/CShaderProgramsSquiggleLines.h"
#include "shaders/stylize/CShaderProgramsBulge.h"
#include "shaders/stylize/CShaderProgramsHatching.h"
#include "shaders/flowfield/CShaderProgramsShock.h"
#include "shaders/flowfield/CShaderProgramsTwoPassShock.h"
#include "shaders/flowfield/CShaderProgramsStreamlineSmoothing.h"
#include "shaders/flowfield/CCPUShaderPrograms.h"
#include "shaders/filter/CShaderProgramsPerTile.h"
#include "shaders/filter/CShaderProgramsWhiteBalanceLSRS.h"
#include "shaders/filter/CShaderProgramsEdgeDilation.h"
#include "shaders/filter/CShaderProgramsMedian.h"
#include "shaders/filter/CShaderProgramsBloom.h"
#include "shaders/filter/CShaderProgramsFlowFieldStandardDeviation.h"
#include "shaders/filter/CShaderProgramsPeronaMalik.h"
#include "shaders/filter/CShaderProgramsYangBilateral.h"

namespace QV::Shaders {

class CShaderPrograms : public CShaderProgramsTables,
                        public CShaderProgramsScaffolding,
                        public CShaderProgramsTextureReads,
                        public CShaderProgramsGenerators,
                        public CShaderProgramsColorSpace,
                        public CShaderProgramsGray,
                        public CShaderProgramsInlineHelpers,
                        public CShaderProgramsColorDifference,
                        public CShaderProgramsStructureTensor,
                        public CShaderProgramsXDoGThresholding,
                        public CShaderProgramsVariance,
                        public CShaderProgramsStreamlineIntegration,
                        public CShaderProgramsFlowFieldXDoG,
                        public CShaderProgramsToneMappingXDoG,
                        public CShaderProgramsToneMappingFromAlphaXDoG,
                        public CShaderProgramsFloatFlowFieldXDoG,
                        public CShaderProgramsXDoGFlowSmoothing,
                        public CShaderProgramsStructureTensorSobel,
                        public CShaderProgramsIsotropicSmoothing,
                        public CShaderProgramsFlowFieldPerturbation,
                        public CShaderProgramsMultigridFlowField,
                        public CShaderProgramsBlend,
                        public CShaderProgramsToneCurves,
                        public CShaderProgramsTonalAdjustments,
                        public CShaderProgramsSubTiles,
                        public CShaderProgramsDryBrush,
                        public CShaderProgramsHeightMap,
                        public CShaderProgramsColorDensity,
                        public CShaderProgramsStipple,
                        public CShaderProgramsOverlay,
                        public CShaderProgramsWeightedMorphology,
                        public CShaderProgramsSimpleMorphology,
                        public CShaderProgramsShapeMorphology,
                        public CShaderProgramsGrayscaleQuantization,
                        public CShaderProgramsVibrancy,
                        public CShaderProgramsColorHSV,
                        public CShaderProgramsBWQuantization,
                        public CShaderProgramsScale,
                        public CShaderProgramsResampling,
                        public CShaderProgramsUnsharpMask,
                        public CShaderProgramsMultiSobel,
                        public CShaderProgramsLineIntegral,
                        public CShaderProgramsHistogram,
                        public CShaderProgramsFXAA,
                        public CShaderProgramsIsotropicGaussian,
                        public CShaderProgramsBilateral,
                        public CShaderProgramsVarianceFilters,
                        public CShaderProgramsGuided,
                        public CShaderProgramsGaussianPyramid,
                        public CShaderProgramsSobel,
                        public CShaderProgramsCanny,
                        public CShaderProgramsNoise,
                        public CShaderProgramsSingleGridFlowField,
                        public CShaderProgramsValuePacking,
                        public CShaderProgramsInverseColorSpace,
                        public CShaderProgramsFragCoord,
                        public CShaderProgramsJumpFlood,
                        public CShaderProgramsDistanceFieldRender,
                        public CShaderProgramsZhangThinning,
                        public CShaderProgramsPastel,
                        public CShaderProgramsHKLightness,
                        public CShaderProgramsLuminance,
                        public CShaderProgramsSwingGaussian,
                        public CShaderProgramsFlowFieldUnsharpMask,
                        public CShaderProgramsSwingFlowFieldGaussian,
                        public CShaderProgramsSwingBilateral,
                        public CShaderProgramsSwingFlowFieldBilateral,
                        public CShaderProgramsColorStatistics,
                        public CShaderProgramsSummedAreaTable,
                        public CShaderProgramsHueMap,
                        public CShaderProgramsGrayscaleQuantizationTable,
                        public CShaderProgramsHueQuantization,
                        public CShaderProgramsOpponentConversion,
                        public CShaderProgramsColorParameters,
                        public CShaderProgramsGrid,
                        public CShaderProgramsNoiseImages,
                        public CShaderProgramsMediaSimulation,
                        public CShaderProgramsStructureGrid,
                        public CShaderProgramsStroke,
                        public CShaderProgramsSurfaceNormals,
                        public CShaderProgramsSquiggle,
                        public CShaderProgramsSquiggleLines,
                        public CShaderProgramsBulge,
                        public CShaderProgramsHatching,
                        public CShaderProgramsShock,
                        public CShaderProgramsTwoPassShock,
                        public CShaderProgramsStreamlineSmoothing,
                        public CShaderProgramsPerTile,
                        public CShaderProgramsWhiteBalanceLSRS,
                        public CShaderProgramsEdgeDilation,
                        public CShaderProgramsMedian,
                        public CShaderProgramsBloom,
                        public CShaderProgramsFlowFieldStandardDeviation,
                        public CShaderProgramsPeronaMalik,
                        public CShaderProgramsYangBilateral {
public:
  CShaderPrograms() = delete;
};

}  // namespace QV::Shaders
