#pragma once

// The selection strip of the editing screen: joins the screen (PigmoraEditViewController) and the strip
// with its item lists (SelectionToolbar). It answers the screen's questions about the strip and the
// selections, and the strip's questions about the screen, and puts the strip's scroll view in the upper
// part of the screen's toolbar panel, above the row of edit-type buttons. Main thread.
//
// Hand it to the screen before the screen's view loads; the strip is made when the screen first lays out
// a type's items.

#include <memory>

#include "app/editing/PigmoraEditViewControllerServices.h"
#include "app/editing/SelectionToolbar.h"
#include "app/editing/SelectionToolbarHost.h"

class PigmoraEditViewController;
class PigmoraSelectionThumbnailRenderer;

class EditingSelectionStrip : public PigmoraEditSelectionToolbar, public SelectionToolbarHost {
public:
  // Height of the row of edit-type buttons at the bottom of the toolbar panel.
  static constexpr double kButtonRowHeight = 44.0;

  // screen must outlive the strip. A null source is the program's item lists; a null renderer paints
  // thumbnails through the painting pipeline.
  EditingSelectionStrip(PigmoraEditViewController& screen, std::shared_ptr<SelectionItemSource> source = nullptr,
                        std::shared_ptr<PigmoraSelectionThumbnailRenderer> renderer = nullptr);

  SelectionToolbar& toolbar() { return *m_toolbar; }

  // In the desktop window the lists live in the window's selection column, not in the screen's strip:
  // from then on a switch of type only fills the type's empty slot, and the strip lets its entries go
  // (an item shows in one place at a time). It cannot be undone.
  void leaveStripForWindow();
  bool isInWindow() const { return m_inWindow; }

  // What the screen asks.
  void layoutItemsForEditType(EditType editType) override;
  bool prepareThumbnails() override;
  void forgetThumbnails() override;
  void tintSelectedItem(EditType editType, const tk::Color& color) override;
  void autoCanvasChanged(const std::string& canvasName) override;
  unsigned selectedIndex(EditType editType) const override;
  unsigned selectedAssociatedIndex(EditType editType) const override;
  std::vector<EditStateHost::SelectionItem> fullList(EditType editType) const override;
  std::vector<EditStateHost::SelectionItem> favoritesList(EditType editType) const override;
  std::string selectionText(unsigned index, EditType editType) const override;
  void selectIndex(unsigned index, EditType editType) override;
  float scrollViewPosition(EditType editType) const override;
  void setScrollViewPosition(float position, EditType editType) override;
  void applyScrollViewPosition(EditType editType, bool animated) override;

  // What the strip asks.
  EditType editType() const override;
  bool editTypeChangePending() const override;
  bool editSelectionViewWillChange(PigmoraSelectionView& item) override;
  void editSelectionViewChanged(PigmoraSelectionView& item, EditType editType, bool adjustmentChanged,
                                bool shouldRender) override;
  void pushState() override;
  void showSignatureEditSelection() override {}
  void hideSignatureEditSelection() override {}

private:
  // Makes the strip's scroll view in the toolbar panel and moves the buttons to the bottom row, once.
  void attachStrip();

  PigmoraEditViewController& m_screen;
  std::shared_ptr<SelectionToolbar> m_toolbar;
  std::shared_ptr<PigmoraSelectionThumbnailRenderer> m_renderer;
  bool m_attached = false;
  bool m_inWindow = false;
};
