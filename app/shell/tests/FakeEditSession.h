#pragma once

// An editing session for the state tests: three selection lists, adjustments, a detail level, the
// picture's crop and a painting view that only records what it is asked to do.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/EditStateHost.h"

class FakeEditSession : public EditStateHost {
public:
  struct QueuedRender {
    std::function<void()> block;
    unsigned flags = 0;
  };

  FakeEditSession() {
    for (int type = 0; type < 3; ++type) {
      for (unsigned i = 0; i < 6; ++i) lists[type].push_back({"Item " + std::to_string(type) + "." + std::to_string(i), i});
      favorites[type] = {{"Favorites", 0}};
    }
  }

  // --- The session's state ---
  std::vector<SelectionItem> lists[3];
  std::vector<SelectionItem> favorites[3];
  unsigned selected[3] = {0, 0, 0};
  unsigned associated[3] = {0, 0, 0};
  float scroll[3] = {0, 0, 0};
  EditType editType = EditType::Brush;
  std::map<StateAdjustment, double> values;
  std::map<StateAdjustment, RedrawAttributes> attributes;
  double level = 2;
  bool screenShown = false;
  std::vector<std::string> favoriteStyles;
  std::optional<PictureCrop> crop;

  // --- What was asked ---
  std::vector<std::pair<unsigned, EditType>> selections;
  std::vector<EditType> appliedScrolls;
  std::vector<std::pair<unsigned, bool>> levelChanges;
  std::vector<unsigned> directLevels;
  std::vector<unsigned> controlLevels;
  std::vector<QueuedRender> renders;
  std::vector<std::pair<bool, bool>> draws;
  int colorAnalyses = 0;
  std::vector<std::optional<PictureCrop>> shownCrops;
  int renderQueueRuns = 0;

  unsigned selectedIndex(EditType type) const override { return selected[editTypeIndex(type)]; }
  unsigned selectedAssociatedIndex(EditType type) const override { return associated[editTypeIndex(type)]; }
  std::vector<SelectionItem> fullList(EditType type) const override { return lists[editTypeIndex(type)]; }
  std::vector<SelectionItem> favoritesList(EditType type) const override { return favorites[editTypeIndex(type)]; }
  std::string selectionText(unsigned index, EditType type) const override {
    return index < lists[editTypeIndex(type)].size() ? lists[editTypeIndex(type)][index].text : std::string();
  }
  void selectIndex(unsigned index, EditType type) override {
    selected[editTypeIndex(type)] = index;
    selections.emplace_back(index, type);
  }
  EditType currentEditType() const override { return editType; }
  float scrollViewPosition(EditType type) const override { return scroll[editTypeIndex(type)]; }
  void setScrollViewPosition(float position, EditType type) override { scroll[editTypeIndex(type)] = position; }
  void applyScrollViewPosition(EditType type, bool) override { appliedScrolls.push_back(type); }

  double adjustmentValue(StateAdjustment adjustment) const override {
    auto it = values.find(adjustment);
    return it == values.end() ? 0.5 : it->second;
  }
  void setAdjustmentValue(StateAdjustment adjustment, double value) override { values[adjustment] = value; }
  RedrawAttributes redrawAttributes(StateAdjustment adjustment) const override {
    auto it = attributes.find(adjustment);
    return it == attributes.end() ? RedrawAttributes{} : it->second;
  }

  double detailLevel() const override { return level; }
  void setDetailControlLevel(unsigned value) override { controlLevels.push_back(value); }
  bool isEditingScreenShown() const override { return screenShown; }
  void changeDetailLevel(unsigned value, bool render) override {
    level = value;
    levelChanges.emplace_back(value, render);
  }
  void setDetailLevelDirectly(unsigned value) override {
    level = value;
    directLevels.push_back(value);
  }

  void runOnRenderQueueAndWait(const std::function<void()>& block) override {
    ++renderQueueRuns;
    block();
  }
  void queueRenderBlock(const std::function<void()>& block, unsigned flags) override { renders.push_back({block, flags}); }
  void drawView(bool useCachedTexture, bool fineLayer) override { draws.emplace_back(useCachedTexture, fineLayer); }
  void updateColorAnalysis() override { ++colorAnalyses; }

  std::vector<std::string> favoriteStyleNames() const override { return favoriteStyles; }

  std::optional<PictureCrop> pictureCrop() const override { return crop; }
  void showPictureCrop(const std::optional<PictureCrop>& shown) override {
    crop = shown;
    shownCrops.push_back(shown);
  }
};
