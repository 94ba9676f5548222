#pragma once

// Recording stand-ins for the parts around the editing screen that are not built yet.

#include <map>
#include <string>
#include <vector>

#include "app/editing/PigmoraEditViewController.h"

namespace editing_testing {

// An item strip whose lists hold a few names per type; an empty slot takes the type's first name.
class RecordingToolbar : public PigmoraEditSelectionToolbar {
public:
  explicit RecordingToolbar(PigmoraEditViewController*& screen) : m_screen(screen) {}

  std::map<EditType, std::vector<std::string>> names = {{EditType::Brush, {"None", "O1"}},
                                                       {EditType::Color, {"Natural", "Warm"}},
                                                       {EditType::Canvas, {"Auto", "Linen"}},
                                                       {EditType::Adjust, {"Realism", "Reset"}}};
  std::vector<EditType> layouts;
  int thumbnailPreparations = 0;
  int thumbnailsForgotten = 0;
  bool generatesThumbnails = false;
  std::vector<std::string> autoCanvases;

  void layoutItemsForEditType(EditType editType) override {
    layouts.push_back(editType);
    if (m_screen != nullptr && names.count(editType) != 0 && !m_screen->editSelection(editType))
      m_screen->editSelectionViewChanged(names[editType].front(), editType, false, false);
  }
  bool prepareThumbnails() override {
    ++thumbnailPreparations;
    return generatesThumbnails;
  }
  void forgetThumbnails() override { ++thumbnailsForgotten; }
  void tintSelectedItem(EditType, const tk::Color&) override {}
  void autoCanvasChanged(const std::string& canvasName) override { autoCanvases.push_back(canvasName); }
  unsigned selectedIndex(EditType) const override { return 0; }
  unsigned selectedAssociatedIndex(EditType) const override { return 0; }
  std::vector<EditStateHost::SelectionItem> fullList(EditType) const override { return {}; }
  std::vector<EditStateHost::SelectionItem> favoritesList(EditType) const override { return {}; }
  std::string selectionText(unsigned, EditType) const override { return {}; }
  void selectIndex(unsigned, EditType) override {}
  float scrollViewPosition(EditType) const override { return 0.0f; }
  void setScrollViewPosition(float, EditType) override {}
  void applyScrollViewPosition(EditType, bool) override {}

private:
  PigmoraEditViewController*& m_screen;
};

// Colour and canvas presets that record what they were asked to apply. Every style's canvas is "Linen"
// unless the table says otherwise.
class RecordingPresets : public PigmoraEditPresets {
public:
  std::vector<std::string> colors;
  std::vector<std::string> canvases;
  int defaultsResets = 0;
  std::map<std::string, std::string> styleCanvas = {{"O1", "Canvas O"}};

  void setColor(const std::string& name) override { colors.push_back(name); }
  void setCanvas(const std::string& name) override { canvases.push_back(name); }
  std::string canvasForStyle(const std::string& styleCode) override {
    auto it = styleCanvas.find(styleCode);
    return it == styleCanvas.end() ? "Linen" : it->second;
  }
  bool isAutoCanvas(const std::string& canvasName) override { return canvasName == "Auto"; }
  void setAdjustmentDefaults() override { ++defaultsResets; }
  double adjustmentValue(StateAdjustment) override { return 0.5; }
  void setAdjustmentValue(StateAdjustment, double) override {}
  EditStateHost::RedrawAttributes redrawAttributes(StateAdjustment) override { return {}; }
};

class RecordingPanel : public PigmoraEditPanningPanel {
public:
  bool expanded = true;
  int expansions = 0;
  bool bottomViewExpanded() const override { return expanded; }
  void expandBottomView() override {
    expanded = true;
    ++expansions;
  }
};

}  // namespace editing_testing
