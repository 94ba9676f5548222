#include "app/shell/KeyTable.h"

#include "app/shell/MenuIdentifiers.h"

namespace KeyTable {

namespace {

QKeySequence keys(Qt::KeyboardModifiers modifiers, Qt::Key key) { return QKeySequence(QKeyCombination(modifiers, key)); }

}  // namespace

const std::vector<Binding>& bindings() {
  using namespace MenuIdentifiers;
  static const std::vector<Binding> table{
      {kNewProject, keys(kCommand, Qt::Key_N)},
      {kOpenProject, keys(kCommand, Qt::Key_O)},
      {kCloseProject, keys(kCommand, Qt::Key_W)},
      {kSaveProject, keys(kCommand, Qt::Key_S)},
      {kSaveProjectAs, keys(kCommand | Qt::ShiftModifier, Qt::Key_S)},
      {kRevertProject, keys(kCommand, Qt::Key_R)},
      {kImportFromFile, keys(kCommand, Qt::Key_I)},
      {kImportFromPhotoLibrary, keys(kCommand | Qt::ShiftModifier, Qt::Key_I)},
      {kImportFromCamera, keys(kControl | Qt::ShiftModifier | kCommand, Qt::Key_I)},
      {kExportAsJPEG, keys(kCommand, Qt::Key_E)},
      {kExportAsPNG, keys(kCommand | Qt::ShiftModifier, Qt::Key_E)},
      {kExportAsTIFF, keys(kOption | Qt::ShiftModifier | kCommand, Qt::Key_E)},
      {kPrint, keys(kCommand, Qt::Key_P)},
      {kQuit, keys(kCommand, Qt::Key_Q)},
      {kUndo, keys(kCommand, Qt::Key_Z)},
      {kRedo, keys(kCommand | Qt::ShiftModifier, Qt::Key_Z)},
      {kResetToDefault, keys(kCommand | Qt::ShiftModifier, Qt::Key_R)},
      {kCopy, keys(kCommand, Qt::Key_C)},
      {kPaste, keys(kCommand, Qt::Key_V)},
      {kZoomIn, keys(kCommand, Qt::Key_Plus)},
      {kZoomOut, keys(kCommand, Qt::Key_Minus)},
      {kZoomToFit, keys(kCommand, Qt::Key_0)},
      {kActualSize, keys(kOption | kCommand, Qt::Key_0)},
      {kShowStyles, keys(kControl, Qt::Key_S)},
      {kShowAdjustments, keys(kControl, Qt::Key_A)},
      {kShowCompare, keys(kControl, Qt::Key_C)},
      {kShowHelp, keys(Qt::NoModifier, Qt::Key_F1)},
      {kCompare, keys(Qt::NoModifier, Qt::Key_O)},
      {kPreviousItem, keys(Qt::NoModifier, Qt::Key_Up)},
      {kNextItem, keys(Qt::NoModifier, Qt::Key_Down)},
      {kStopProcessing, keys(Qt::NoModifier, Qt::Key_Escape)},
      {kPlayMovie, keys(Qt::NoModifier, Qt::Key_Space)},
  };
  return table;
}

QKeySequence keysFor(const std::string& identifier) {
  for (const Binding& binding : bindings()) {
    if (identifier == binding.identifier) return binding.keys;
  }
  return {};
}

std::string identifierFor(const QKeySequence& keys) {
  if (keys.isEmpty()) return {};
  for (const Binding& binding : bindings()) {
    if (binding.keys == keys) return binding.identifier;
  }
  return {};
}

}  // namespace KeyTable
