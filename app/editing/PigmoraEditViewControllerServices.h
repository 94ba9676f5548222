#pragma once

// What the editing screen asks of the parts around it that are not built yet: the selection toolbar's
// item strip and lists, the colour and canvas presets and the adjustments catalogue, the signature mode,
// the panel that slides the toolbar, the help overlays, the share screen and the crop screen's crop.
// Each is a small interface that the real part implements when it lands; the screen works without any of
// them (it then skips what it would have asked). Main thread.

#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

#include "app/shell/EditStateHost.h"
#include "platform/toolkit/values/Image.h"

namespace tk {
class View;
}

// The item strip of the selection toolbar and the lists behind it. The screen keeps the text of the
// selected item of each edit type (style code, colour, canvas, adjustment); the toolbar tells the screen
// of a selection through PigmoraEditViewController::editSelectionViewChanged and asks before one through
// editSelectionViewWillChange.
class PigmoraEditSelectionToolbar {
public:
  virtual ~PigmoraEditSelectionToolbar() = default;

  // Builds the strip for the type. When the type has no selection yet, the toolbar selects its first
  // choice through editSelectionViewChanged with adjustmentChanged false (nothing is applied then).
  virtual void layoutItemsForEditType(EditType editType) = 0;
  // A new picture: the item thumbnails are made again. True when thumbnails were generated (the painting
  // view then shows a thumbnail crop, and the screen hands the picture back).
  virtual bool prepareThumbnails() = 0;
  // Another picture is on its way: the thumbnails shown belong to the one before and go at once, not
  // when the new picture reaches the screen (nothing by default).
  virtual void forgetThumbnails() {}
  // Tints the selected item of the type with the colour.
  virtual void tintSelectedItem(EditType editType, const tk::Color& color) = 0;
  // The automatic canvas now stands for the named canvas (its thumbnail follows that canvas's).
  virtual void autoCanvasChanged(const std::string& canvasName) = 0;

  // The lists of the undo states (see EditStateHost).
  virtual unsigned selectedIndex(EditType editType) const = 0;
  virtual unsigned selectedAssociatedIndex(EditType editType) const = 0;
  virtual std::vector<EditStateHost::SelectionItem> fullList(EditType editType) const = 0;
  virtual std::vector<EditStateHost::SelectionItem> favoritesList(EditType editType) const = 0;
  virtual std::string selectionText(unsigned index, EditType editType) const = 0;
  virtual void selectIndex(unsigned index, EditType editType) = 0;
  virtual float scrollViewPosition(EditType editType) const = 0;
  virtual void setScrollViewPosition(float position, EditType editType) = 0;
  virtual void applyScrollViewPosition(EditType editType, bool animated) = 0;
};

// The colour and canvas presets and the adjustments catalogue, beside the style presets (which exist:
// AdjustmentStyleFactory).
class PigmoraEditPresets {
public:
  virtual ~PigmoraEditPresets() = default;

  virtual void setColor(const std::string& name) = 0;
  virtual void setCanvas(const std::string& name) = 0;
  // The canvas that belongs to the style.
  virtual std::string canvasForStyle(const std::string& styleCode) = 0;
  virtual bool isAutoCanvas(const std::string& canvasName) = 0;
  // Every adjustment of the catalogue back to its default.
  virtual void setAdjustmentDefaults() = 0;
  // The adjustments an undo state keeps, as unit values.
  virtual double adjustmentValue(StateAdjustment adjustment) = 0;
  // A reader of the adjustment's value that may run on the render queue (EditStateHost); empty when the
  // value is kept on the main thread, as by default.
  virtual std::function<double()> renderQueueAdjustmentReader(StateAdjustment /*adjustment*/) { return {}; }
  virtual void setAdjustmentValue(StateAdjustment adjustment, double value) = 0;
  virtual EditStateHost::RedrawAttributes redrawAttributes(StateAdjustment adjustment) = 0;
};

// The signature mode of the screen (edit type 3) and its editor.
class PigmoraEditSignatureMode {
public:
  virtual ~PigmoraEditSignatureMode() = default;

  virtual void signatureViewDidLoad() = 0;
  virtual void signatureViewWillAppear(bool animated) = 0;
  virtual void signatureViewWillDisappear(bool animated) = 0;
  virtual void refreshSignatureView(bool animated) = 0;
  virtual void setShouldResetSignature(bool reset) = 0;
  virtual void resetSignatureColor(bool animated) = 0;
  virtual void setSignatureColor(const tk::Color& color) = 0;
  // The editor's drawing: whether it holds a signature, one step back, and clearing it.
  virtual bool signatureEditorHasSignature() const = 0;
  virtual void signatureEditorUndoTouched() = 0;
  virtual void signatureEditorClearTouched() = 0;
};

// The panel that slides the toolbar over the picture.
class PigmoraEditPanningPanel {
public:
  virtual ~PigmoraEditPanningPanel() = default;
  virtual bool bottomViewExpanded() const = 0;
  virtual void expandBottomView() = 0;
};

// Help overlays and the share screen.
class PigmoraEditPresenters {
public:
  virtual ~PigmoraEditPresenters() = default;
  virtual void presentHelpTypes(const std::vector<int>& helpTypes, tk::View* view) = 0;
  virtual void presentShare(const tk::ImagePtr& image, const QVariantMap& metadata) = 0;
};

// The crop the picture is shown with, kept by the window's crop screen: an applied crop is a step of the
// undo history, so undo and redo ask for the picture with the crop of the state they put back.
class PigmoraEditPictureCrop {
public:
  virtual ~PigmoraEditPictureCrop() = default;
  virtual std::optional<PictureCrop> pictureCrop() const = 0;
  virtual void showPictureCrop(const std::optional<PictureCrop>& crop) = 0;
};
