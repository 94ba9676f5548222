#include "app/shell/SelectionCellDisplay.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

SelectionCellDisplay::Factory& factory() {
  static SelectionCellDisplay::Factory instance;
  return instance;
}

}  // namespace

void SelectionCellDisplay::setFactory(Factory value) { factory() = std::move(value); }

std::unique_ptr<SelectionCellDisplay> SelectionCellDisplay::make() {
  if (!factory()) {
    CLog::Line("SelectionCellDisplay: no display installed; the cell stays empty");
    return nullptr;
  }
  return factory()();
}
