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

  std::map<int, std::vector<std::string>> names = {
      {0, {"None", "O1"}}, {1, {"Natural", "Warm"}}, {2, {"Auto", "Linen"}}, {4, {"Realism", "Reset"}}};
  std::vector<int> layouts;
  int thumbnailPreparations = 0;
  int thumbnailsForgotten = 0;
  bool generatesThumbnails = false;
  std::vector<std::string> autoCanvases;

  void layoutItemsForEditType(int editType) override {
    layouts.push_back(editType);
    if (m_screen != nullptr && names.count(editType) != 0 && !m_screen->editSelection(editType))
      m_screen->editSelectionViewChanged(names[editType].front(), editType, false, false);
  }
  bool prepareThumbnails() override {
    ++thumbnailPreparations;
    return generatesThumbnails;
  }
  void forgetThumbnails() override { ++thumbnailsForgotten; }
  void tintSelectedItem(int, const tk::Color&) override {}
  void autoCanvasChanged(const std::string& canvasName) override { autoCanvases.push_back(canvasName); }
  unsigned selectedIndex(int) const override { return 0; }
  unsigned selectedAssociatedIndex(int) const override { return 0; }
  std::vector<EditStateHost::SelectionItem> fullList(int) const override { return {}; }
  std::vector<EditStateHost::SelectionItem> favoritesList(int) const override { return {}; }
  std::string selectionText(unsigned, int) const override { return {}; }
  void selectIndex(unsigned, int) override {}
  float scrollViewPosition(int) const override { return 0.0f; }
  void setScrollViewPosition(float, int) override {}
  void applyScrollViewPosition(int, bool) override {}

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
