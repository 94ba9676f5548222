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

std::vector<std::string> SelectionToolbarItems::itemNames(int editType) const {
  switch (editType) {
    case SelectionToolbar::kEditTypeBrush: return AdjustmentStyleFactory::styleTypes();
    case SelectionToolbar::kEditTypeColor: return colorNames();
    case SelectionToolbar::kEditTypeCanvas: return canvasNames();
    case SelectionToolbar::kEditTypeAdjust: return adjustmentNames();
    default: return {};
  }
}

PigmoraSelectionView::ImageBlock SelectionToolbarItems::thumbnail(int editType, const std::string& name) const {
  if (editType == SelectionToolbar::kEditTypeAdjust) {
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

std::vector<std::string> SelectionToolbarItems::newItemNames(int editType) const {
  switch (editType) {
    case SelectionToolbar::kEditTypeBrush: return Names(AppConstants::versionSpecificBrushTypes());
    case SelectionToolbar::kEditTypeColor: return Names(AppConstants::versionSpecificColorTypes());
    case SelectionToolbar::kEditTypeCanvas: return Names(AppConstants::versionSpecificCanvasTypes());
    default: return {};
  }
}

std::string SelectionItemSource::caption(int, const std::string& name) const { return name; }

std::string SelectionItemSource::toolTip(int, const std::string&) const { return std::string(); }

std::string SelectionToolbarItems::caption(int editType, const std::string& name) const {
  if (editType != SelectionToolbar::kEditTypeBrush) return name;
  return AdjustmentStyleFactory::styleDisplayName(name);
}

std::string SelectionToolbarItems::toolTip(int editType, const std::string& name) const {
  if (editType != SelectionToolbar::kEditTypeBrush) return std::string();
  return AdjustmentStyleFactory::styleDescription(name);
}
