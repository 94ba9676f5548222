#pragma once

// The selection side bars' cell display (the shell's SelectionCellDisplay) drawn by the editing screen's
// PigmoraSelectionDisplayView: the cell's object must be a PigmoraSelectionView. install() makes it the
// shell's display factory; EditingShellScreens does so when it is made. Main thread.

#include <memory>

#include "app/editing/PigmoraSelectionDisplayView.h"
#include "app/shell/SelectionCellDisplay.h"

class EditingSelectionCellDisplay final : public SelectionCellDisplay {
public:
  EditingSelectionCellDisplay();
  ~EditingSelectionCellDisplay() override;

  static void install();

  PigmoraSelectionDisplayView& displayView() const { return *m_displayView; }

  tk::ViewPtr view() override;
  void setObject(const std::shared_ptr<tk::Object>& object) override;
  bool showsSeparator() const override;
  tk::View* separatorView() const override { return m_displayView->separatorView(); }
  tk::View* separatorLabel() const override { return m_displayView->separatorLabel(); }
  void clearContentViewImage() override { m_displayView->clearContentViewImage(); }
  void setTintColor(const std::optional<tk::Color>& color) override { m_displayView->setTintColor(color); }

private:
  PigmoraSelectionDisplayViewPtr m_displayView;
};
