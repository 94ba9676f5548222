// The adjustment catalogue: every adjustment name the painting controller answers to, in its fixed order,
// each with its group tags. The parameter stages append their own names through AddAdjustments.

#include <initializer_list>
#include <string>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraFlowFieldPrograms.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraMaskPrograms.h"
#include "shaders/core/QVShaderAdjustments.h"

namespace {

using QV::Shaders::AdjustmentGroup;
using QV::Shaders::AdjustmentList;

void Append(AdjustmentList& list, const AdjustmentGroup& group, std::initializer_list<const char*> names) {
  for (const char* name : names) list.push_back({name, group});
}

// Per-level names: each format's "%@" becomes the level's name.
void AppendLevel(AdjustmentList& list, const std::string& level, const AdjustmentGroup& group,
                 std::initializer_list<const char*> formats) {
  for (const char* format : formats) list.push_back({QV::Shaders::AdjustmentName(format, level), group});
}

}  // namespace

QV::Shaders::AdjustmentList PigmoraGraphicsController::GetAdjustmentList() {
  AdjustmentList list;
  list.reserve(506);

  Append(list, {"Global"}, {"Pigmora Style", "Pigmora Style None On/Off", "Master Scale", "Global Original Strength"});
  m_flowFieldPrograms->StructureTensor().AddAdjustments(list, "ST", {"ST"});
  Append(list, {"ST"}, {"ST Scale TauR For Detail Level On/Off"});
  Append(list, {"ST", "Test"}, {"ST Scale TauR For Detail Level Mix"});
  Append(list, {"ST"}, {"ST Scale TauR For Flow Field Rendering On/Off", "ST Smooth On/Off", "ST Perturbation Strength"});
  Append(list, {"ST", "Relax"}, {"ST Relax Perturbation Strength", "ST Relax Noise Scale"});
  Append(list, {"Global", "Size"}, {"Scaled Input Texture Downsample Index"});
  Append(list, {"Features"}, {"Features Type", "Features Feature Original On/Off"});
  Append(list, {"Features", "Strength"}, {"Features Feature Original Strength"});
  Append(list, {"TrMask"},
         {"Transparency Mask Input On/Off", "Transparency Mask Segmentation On/Off",
          "Transparency Mask Surface Transparent On/Off", "Transparency Mask Combine Submasks On/Off"});

  for (std::size_t i = 0; i < s_maskLevels.size(); ++i) {
    const std::string level = s_maskLevels[i];
    const auto index = static_cast<std::size_t>(kMaskLevelIndex[i]);
    AppendLevel(list, level, {level, "Mask"},
                {"%@ Mask P", "%@ Mask Phi", "%@ Mask Epsilon", "%@ Mask Saturation On/Off",
                 "%@ Mask Saturation Exponent", "%@ Mask Hue On/Off", "%@ Mask Hue Exponent", "%@ Mask Scale",
                 "%@ Mask Render Only On/Off", "%@ Mask Invert On/Off", "%@ Mask Exponent"});
    m_maskLevels[index].variance.AddAdjustments(list, level + " Mask", {level, "Mask"});
    AppendLevel(list, level, {level, "EdgeSharpness"}, {"%@ Sharpness Components", "%@ Sharpness"});
    AppendLevel(list, level, {level, "EdgeSharpness", "Mask"}, {"%@ Use Mask Sharpness On/Off", "%@ Mask Sharpness"});
    AppendLevel(list, level, {level, "EdgeSharpness"},
                {"%@ Sharpness Darken Strength", "%@ Sharpness Brighten Strength"});
    m_maskPrograms->SharpnessVariance(kMaskLevelIndex[i]).AddAdjustments(list, level + " Sharpness", {level, "EdgeSharpness"});
    AppendLevel(list, level, {level, "Blur"}, {"%@ Isotropic Gaussian On/Off", "%@ Isotropic Gaussian Sigma"});
    AppendLevel(list, level, {level, "Blend"}, {"%@ Layer Blend"});
    AppendLevel(list, level, {level, "Color"}, {"%@ Hue", "%@ Saturation", "%@ Value"});
    AppendLevel(list, level, {level, "FlowField"}, {"%@ Flow Field Index"});
    AppendLevel(list, level, {level, "Distort"},
                {"%@ Distort Strength", "%@ Distort Iterations", "%@ Distort Scale", "%@ Distort Dimension Multiplier"});
    AppendLevel(list, level, {level, "FlowField", "Relax"}, {"%@ Relax Perturb Flow Field On/Off"});
    AppendLevel(list, level, {level, "FlowField"}, {"%@ Perturb Flow Field On/Off"});
    AppendLevel(list, level, {level, "Line"},
                {"%@ Stipple On/Off", "%@ Uniform Stipple On/Off", "%@ Uniform Stipple Strength",
                 "%@ Uniform Stipple Scale", "%@ Line Integral Iterations", "%@ Hatched On/Off",
                 "%@ Non-Hatched Nearest Filtering On/Off"});
    AppendLevel(list, level, {level, "Blur", "Morphology"},
                {"%@ Diffusion Line Integral Iterations", "%@ Diffusion Dimension Multiplier"});
    AppendLevel(list, level, {level, "Morphology"}, {"%@ Dilation/Erosion Iterations"});
    AppendLevel(list, level, {level, "Morphology", "Mask"},
                {"%@ Mask Flow Field Dilation On/Off", "%@ Mask Flow Field Dilation/Erosion Iterations",
                 "%@ Mask Gradient Dilation On/Off", "%@ Mask Gradient Dilation/Erosion Iterations"});
    AppendLevel(list, level, {level, "Dry"}, {"%@ Dry Dabwork Strength", "%@ Dry Dabwork Scale"});
  }

  Append(list, {"Global", "Dry"}, {"Dry Dabwork Global Strength"});
  Append(list, {"Coarse", "Mask"}, {"Use Coarse Mask On/Off"});
  Append(list, {"Global", "EdgeSharpness", "Bugs"}, {"Clamp Bug On/Off"});
  Append(list, {"Global", "Bugs", "BST"}, {"Fix Sub-tile Center Bug On/Off"});
  Append(list, {"Global", "EdgeSharpness"},
         {"Tone Mapping Per Component On/Off", "Tone Mapping Non Per Component Method On/Off",
          "Three Tone Mapping Methods"});
  Append(list, {"Global", "Blur"}, {"Blur Sigma"});
  Append(list, {"Global", "Sharpen"}, {"Unsharp Mask Sigma", "Unsharp Mask Strength"});
  Append(list, {"Global", "EdgeSharpness"},
         {"Sharpness Sigma", "Sharpness K", "Sharpness Saturation Strength", "Sharpness Value Strength"});
  Append(list, {"Global", "Strength"}, {"Global Strength"});
  Append(list, {"Features", "Strength"}, {"Features Strength"});
  Append(list, {"Fine", "Strength"}, {"Fine Minimum Strength", "Fine Strength", "Fine Maximum Strength"});
  Append(list, {"Medium", "Strength"}, {"Medium Strength"});
  Append(list, {"Coarse", "Strength"}, {"Coarse Strength"});
  Append(list, {"Features", "Strength"}, {"Features Original Strength"});
  Append(list, {"Fine", "Strength"}, {"Fine Original Strength"});
  Append(list, {"Medium", "Strength"}, {"Medium Original Strength"});
  Append(list, {"Coarse", "Strength"}, {"Coarse Original Strength"});
  Append(list, {"Global", "Strength"}, {"Original Blend Shader Program Bug"});
  Append(list, {"Global", "Surface"}, {"Surface Strength", "Global Surface Strength"});
  Append(list, {"Global", "Surface", "NormalMap"}, {"Surface Use For Normal Map On/Off"});
  Append(list, {"Global", "Surface"},
         {"Surface Height Scale", "Surface Scale", "Use Surface Constant Color On/Off",
          "Surface Constant Color Strength", "Surface Initialize With Original On/Off"});
  Append(list, {"Global", "Color"},
         {"Color Density", "Global Exponential Saturation On/Off", "Global Saturation", "Global Brightness",
          "Global Vibrancy", "Color Graphics Controller Render Position"});
  Append(list, {"Global", "Distort"}, {"Distort Texture Format"});
  Append(list, {"Medium", "Size"}, {"Medium Scaled Image Index"});
  Append(list, {"Coarse", "Size"}, {"Coarse Scaled Image Index"});
  Append(list, {"FlowField", "Morphology"}, {"Flow Field Dilation/Erosion On/Off"});
  Append(list, {"FlowField", "Morphology", "Mask"}, {"Flow Field Dilation/Erosion Pass Thru Mask On/Off"});
  Append(list, {"Global", "Morphology", "Mask", "Distort"}, {"Mask Dilation/Erosion Then Distort On/Off"});
  Append(list, {"Global", "Morphology"}, {"Full Erosion On/Off"});
  Append(list, {"Global", "Color"},
         {"Purple On/Off", "Purple Cutoff", "Purple Mix", "Quantize On/Off", "Quantization Levels"});
  Append(list, {"Global", "NormalMap", "FlowField"}, {"Normal Map Line Integral Iterations"});
  Append(list, {"Medium", "NormalMap", "FlowField"}, {"Medium Normal Map Flow Field Index"});
  Append(list, {"Coarse", "NormalMap", "FlowField"}, {"Coarse Normal Map Flow Field Index"});
  Append(list, {"Coarse", "NormalMap"}, {"Use Strength For Coarse Normal Map On/Off"});
  Append(list, {"Fine", "NormalMap"}, {"Fine Add To Normal Map On/Off"});
  Append(list, {"Medium", "NormalMap"}, {"Medium Add To Normal Map On/Off"});
  Append(list, {"Coarse", "NormalMap"}, {"Coarse Add To Normal Map On/Off"});
  Append(list, {"Global", "Dry"},
         {"Dry Dabwork Constant Color R", "Dry Dabwork Constant Color G", "Dry Dabwork Constant Color B",
          "Dry Dabwork Sub-tiles Alpha Method", "Dry Dabwork Sub-tiles Alpha Exponent", "Dry Dabwork Sub-tiles Num",
          "Dry Dabwork Sub-tiles Scale Method"});
  Append(list, {"Global", "Disp"}, {"Dispersion Strength", "Dispersion Scale"});
  Append(list, {"Global", "Turb"}, {"Turbulence Strength", "Turbulence Scale", "Turbulence Use Flow Field On/Off"});
  Append(list, {"Global", "Turb", "Test"}, {"Turbulence Multitexture On/Off"});
  Append(list, {"Global", "Turb"}, {"Turbulence Texture ID 0"});
  Append(list, {"Global", "Turb", "Test"}, {"Turbulence Texture ID 1"});
  Append(list, {"Global", "Turb"},
         {"Turbulence Sub-tiles Alpha Method", "Turbulence Sub-tiles Alpha Exponent", "Turbulence Sub-tiles Num",
          "Turbulence Sub-tiles Scale Method"});
  Append(list, {"Global", "Paint"}, {"Paint Enable On/Off", "Paint Impasto On/Off"});
  Append(list, {"Global", "Paint", "Surface"}, {"Paint Impasto Covers Surface On/Off"});
  Append(list, {"Global", "Paint"}, {"Paint Height Scale"});
  Append(list, {"Fine", "Paint"}, {"Fine Layer Paint Height Scale"});
  Append(list, {"Medium", "Paint"}, {"Medium Layer Paint Height Scale"});
  Append(list, {"Coarse", "Paint"}, {"Coarse Layer Paint Height Scale"});
  Append(list, {"Paint"}, {"Signature Paint Height Scale"});
  Append(list, {"Fine", "Paint"}, {"Fine Layer Paint Strength"});
  Append(list, {"Medium", "Paint"}, {"Medium Layer Paint Strength"});
  Append(list, {"Coarse", "Paint"}, {"Coarse Layer Paint Strength"});
  Append(list, {"Paint"}, {"Signature Paint Strength"});
  Append(list, {"Paint", "BST"}, {"Paint Multitexture Height On/Off"});
  Append(list, {"Global", "Paint", "BST"},
         {"Paint Dabwork Texture ID 0", "Paint Dabwork Texture ID 1", "Paint Sub-tiles Mix Method",
          "Paint Sub-tiles Alpha Method", "Paint Sub-tiles Alpha Exponent", "Paint Sub-tiles Num",
          "Paint Sub-tiles Scale Method"});
  Append(list, {"Global", "Paint"},
         {"Paint Dabwork Scale", "Paint On Layers Only On/Off", "Paint On Layers Only Exponent",
          "Paint On Layers Only Shininess Cutoff"});
  Append(list, {"Global", "Paint", "Surface", "NormalMap"}, {"Global Height Scale"});
  Append(list, {"Global", "Paint", "Lighting"},
         {"Paint Light Direction X", "Paint Light Direction Y", "Paint Light Direction Z", "Paint Ambient Light",
          "Paint Diffuse Light", "Paint Shininess Material", "Paint Shininess"});

  QV::Shaders::CColorAdjustments::AddAdjustments(list, "CA 0", {"CA 0"});
  QV::Shaders::CColorAdjustments::AddAdjustments(list, "CA 1", {"CA 1"});
  return list;
}
