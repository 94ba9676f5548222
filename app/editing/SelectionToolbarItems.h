#pragma once

// Where the strip's item lists come from: the names of each edit type's list (headings marked with a
// leading "~"), the closure that makes an item's thumbnail, and the names that are new in this version
// (they carry the "new" badge until first chosen). Main thread, except the thumbnail closures, which may
// run on any thread.
//
// SelectionToolbarItems is the program's source:
// - brush: the style menu of the style factory (the base style, then each category's heading and codes);
// - colour: the colour presets' list (AdjustmentColorFactory: "Normal", then headings and colours);
// - canvas: the canvas factory's list ("Auto", "None", then the canvases);
// - adjust: the adjustment items, "Realism" to "Reset";
// - thumbnails: the cached pictures of PigmoraSelectionThumbnails (a red square while none is cached); a
//   canvas's under its own key (AdjustmentCanvasFactory::imageForCanvas);
// - new names: the application constants' version-specific lists (empty in this version);
// - captions and tool tips: a style's readable name ("Oil 1") and what it paints like.

#include <string>
#include <vector>

#include "app/editing/PigmoraSelectionView.h"
#include "app/utilities/EditType.h"

class SelectionItemSource {
public:
  virtual ~SelectionItemSource() = default;

  // The names of the type's list in display order; empty for a type without a list.
  virtual std::vector<std::string> itemNames(EditType editType) const = 0;
  // The closure that makes the thumbnail of the named item (may be empty: no thumbnail).
  virtual PigmoraSelectionView::ImageBlock thumbnail(EditType editType, const std::string& name) const = 0;
  // The names that are new in this version.
  virtual std::vector<std::string> newItemNames(EditType editType) const = 0;
  // The caption shown for the named item (the name itself by default) and its tool tip (none by default).
  virtual std::string caption(EditType editType, const std::string& name) const;
  virtual std::string toolTip(EditType editType, const std::string& name) const;
};

class SelectionToolbarItems final : public SelectionItemSource {
public:
  static const std::vector<std::string>& colorNames();
  static const std::vector<std::string>& canvasNames();
  static const std::vector<std::string>& adjustmentNames();

  std::vector<std::string> itemNames(EditType editType) const override;
  PigmoraSelectionView::ImageBlock thumbnail(EditType editType, const std::string& name) const override;
  std::vector<std::string> newItemNames(EditType editType) const override;
  // Styles: their readable names and what they paint like (AdjustmentStyleFactory); the rest as named.
  std::string caption(EditType editType, const std::string& name) const override;
  std::string toolTip(EditType editType, const std::string& name) const override;
};
