#include "app/editing/EditingSelectionCellDisplay.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

EditingSelectionCellDisplay::EditingSelectionCellDisplay()
    : m_displayView(PigmoraSelectionDisplayView::selectionDisplayView()) {
  m_displayView->loadViewIfNeeded();
}

EditingSelectionCellDisplay::~EditingSelectionCellDisplay() = default;

void EditingSelectionCellDisplay::install() {
  SelectionCellDisplay::setFactory([] { return std::make_unique<EditingSelectionCellDisplay>(); });
}

tk::ViewPtr EditingSelectionCellDisplay::view() { return m_displayView->view(); }

void EditingSelectionCellDisplay::setObject(const std::shared_ptr<tk::Object>& object) {
  auto selection = std::dynamic_pointer_cast<PigmoraSelectionView>(object);
  if (object && !selection) CLog::Line("EditingSelectionCellDisplay: the object is not a selection item; nothing is shown");
  m_displayView->setSelection(std::move(selection));
}

bool EditingSelectionCellDisplay::showsSeparator() const {
  const PigmoraSelectionViewPtr& selection = m_displayView->selection();
  return selection && selection->separator();
}
