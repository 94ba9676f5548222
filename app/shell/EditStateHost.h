#pragma once

// What an editing state reads and writes of the live editing session: the editing screen's three
// selection lists with their scroll positions, the shared adjustments, the detail level and the painting
// view's render queue. The editing screens are not part of the shell; they implement this interface and
// the shell's state code sees nothing else of them. Main thread.
//
// Edit types: 0 style, 1 colour preset, 2 canvas. An item is addressed by its index in the edit type's
// full list (favourites are items of the full list shown again, each carrying the index of the full-list
// item it stands for).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/PictureCrop.h"
#include "app/utilities/EditType.h"

// The adjustments a state keeps, in the order a snapshot reads them.
enum class StateAdjustment {
  StyleStrength,
  ColorStrength,
  CanvasStrength,
  Brightness,
  Contrast,
  Saturation,
  Vibrance,
  Density,
  Exposure,
  Shadows,
  Highlights,
  Temperature,
  Hue,
  Sharpness,
  Vignette,
  Edge,
  Thickness,
  Scale,
  Grain,
  Turbulence,
  Original,
  Faces,
  Shininess,
};

class EditStateHost {
public:
  // One entry of a selection list: the item's name and its full-list index.
  struct SelectionItem {
    std::string text;
    unsigned index = 0;
  };

  // How changing an adjustment has to be redrawn.
  struct RedrawAttributes {
    bool shouldUseCachedTexture = true;
    int cachedTextureUse = 0;
  };

  virtual ~EditStateHost() = default;

  // --- Selection lists ---
  // The index of the selected item of the edit type (favourites count from 100000).
  virtual unsigned selectedIndex(EditType editType) const = 0;
  // The full-list index of the item the selected favourite stands for.
  virtual unsigned selectedAssociatedIndex(EditType editType) const = 0;
  // The full list (without separators) and the favourites list (position 0 is the heading).
  virtual std::vector<SelectionItem> fullList(EditType editType) const = 0;
  virtual std::vector<SelectionItem> favoritesList(EditType editType) const = 0;
  // The name of the item at the index (favourites from 100000); empty when there is none.
  virtual std::string selectionText(unsigned index, EditType editType) const = 0;
  // Selects the item without rendering.
  virtual void selectIndex(unsigned index, EditType editType) = 0;
  // The edit type whose list is on screen.
  virtual EditType currentEditType() const = 0;
  virtual float scrollViewPosition(EditType editType) const = 0;
  virtual void setScrollViewPosition(float position, EditType editType) = 0;
  // Scrolls the list to its stored position.
  virtual void applyScrollViewPosition(EditType editType, bool animated) = 0;

  // --- Adjustments (unit values, 0..1) ---
  virtual double adjustmentValue(StateAdjustment adjustment) const = 0;
  // A reader of the adjustment's value for the render queue, taken on the main thread: it runs there in
  // the queue's order (after every change queued before it) and uses nothing of the session, which may be
  // gone by then. Empty for an adjustment the session keeps on the main thread (read through
  // adjustmentValue); by default every adjustment is.
  virtual std::function<double()> renderQueueAdjustmentReader(StateAdjustment /*adjustment*/) const { return {}; }
  virtual void setAdjustmentValue(StateAdjustment adjustment, double value) = 0;
  virtual RedrawAttributes redrawAttributes(StateAdjustment adjustment) const = 0;

  // --- Detail level ---
  virtual double detailLevel() const = 0;
  // Moves the screen's detail control without acting on it.
  virtual void setDetailControlLevel(unsigned level) = 0;
  // Whether the editing screen is on screen (then it changes the level itself, rendering when asked).
  virtual bool isEditingScreenShown() const = 0;
  virtual void changeDetailLevel(unsigned level, bool render) = 0;
  // Sets the level without the screen and scales the painting view's image to it.
  virtual void setDetailLevelDirectly(unsigned level) = 0;

  // --- Rendering ---
  // Runs the block on the render queue and returns when it has run.
  virtual void runOnRenderQueueAndWait(const std::function<void()>& block) = 0;
  // Queues a block that runs with the painting view's next render; flags are the redraw flags.
  virtual void queueRenderBlock(const std::function<void()>& block, unsigned flags) = 0;
  virtual void drawView(bool useCachedTexture, bool fineLayer) = 0;
  virtual void updateColorAnalysis() = 0;

  // --- The picture's crop ---
  // The crop the picture on screen was last given (an applied crop, an undone or redone one, a project's);
  // none while the whole picture shows. A session without crops has none.
  virtual std::optional<PictureCrop> pictureCrop() const { return std::nullopt; }
  // Shows the picture with the crop (none: the whole picture), cut from the uncropped picture the session
  // keeps; the style, the adjustments and the undo history stay as they are, and the painting is drawn
  // again by the session. Without an uncropped picture nothing changes.
  virtual void showPictureCrop(const std::optional<PictureCrop>& /*crop*/) {}

  // --- Style favourites and style values ---
  // The names of the favourite styles, first favourite first.
  virtual std::vector<std::string> favoriteStyleNames() const = 0;
};
