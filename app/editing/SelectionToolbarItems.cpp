#include "app/editing/SelectionToolbarItems.h"

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/editing/PigmoraSelectionThumbnails.h"
#include "app/editing/SelectionToolbar.h"
#include "app/utilities/AppConstants.h"

namespace {

std::vector<std::string> Names(const std::vector<int>& codes) {
  std::vector<std::string> names;
  for (int code : codes) names.push_back(std::to_string(code));
  return names;
}

}  // namespace

const std::vector<std::string>& SelectionToolbarItems::colorNames() {
  return AdjustmentColorFactory::colorTypes();
}

const std::vector<std::string>& SelectionToolbarItems::canvasNames() { return AdjustmentCanvasFactory::canvasTypes(); }

const std::vector<std::string>& SelectionToolbarItems::adjustmentNames() {
  static const std::vector<std::string> names = {
      "Realism",     "Brightness", "Contrast", "Saturation", "Density", "Vibrance",  "Exposure",
      "Shadows",     "Highlights", "Temperature", "Hue",     "Faces",   "Thickness", "Sheen",
      "Grain",       "Texture",    "Sharpness", "Edge",      "Vignette", "Reset"};
  return names;
}

std::vector<std::string> SelectionToolbarItems::itemNames(EditType editType) const {
  switch (editType) {
    case EditType::Brush: return AdjustmentStyleFactory::styleTypes();
    case EditType::Color: return colorNames();
    case EditType::Canvas: return canvasNames();
    case EditType::Adjust: return adjustmentNames();
    default: return {};
  }
}

PigmoraSelectionView::ImageBlock SelectionToolbarItems::thumbnail(EditType editType, const std::string& name) const {
  if (editType == EditType::Adjust) {
    // The adjustment icons come with the adjustment catalogue's items, which are not there yet.
    return {};
  }
  // The closure may run on the global queue, where the screen must not be asked: the file and the scale
  // of the thumbnail (what thumbnailForString and imageForCanvas read the screen for) are taken now.
  const QString path = PigmoraSelectionThumbnails::cachePath(
      PigmoraSelectionThumbnails::thumbnailNameForString(PigmoraSelectionThumbnails::thumbnailKeyForItem(editType, name)));
  const double scale = AppConstants::screenScale();
  return [path, scale] { return PigmoraSelectionThumbnails::thumbnailFromFile(path, scale); };
}

std::vector<std::string> SelectionToolbarItems::newItemNames(EditType editType) const {
  switch (editType) {
    case EditType::Brush: return Names(AppConstants::versionSpecificBrushTypes());
    case EditType::Color: return Names(AppConstants::versionSpecificColorTypes());
    case EditType::Canvas: return Names(AppConstants::versionSpecificCanvasTypes());
    default: return {};
  }
}

std::string SelectionItemSource::caption(EditType, const std::string& name) const { return name; }

std::string SelectionItemSource::toolTip(EditType, const std::string&) const { return std::string(); }

std::string SelectionToolbarItems::caption(EditType editType, const std::string& name) const {
  if (editType != EditType::Brush) return name;
  return AdjustmentStyleFactory::styleDisplayName(name);
}

std::string SelectionToolbarItems::toolTip(EditType editType, const std::string& name) const {
  if (editType != EditType::Brush) return std::string();
  return AdjustmentStyleFactory::styleDescription(name);
}
