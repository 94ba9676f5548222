#pragma once

// The one table of keys of the whole program: every menu command's key equivalent and the plain keys
// the window takes on its own (hold O to compare, the arrows to step through the selection list, Escape,
// Space). A binding names its command by the command's stable identifier (the identifier the menus and
// the toolbar give their actions).
//
// The commands were laid out for a keyboard with Command, Option and Control keys. Here Command is Ctrl,
// Option is Alt, and Control, which would otherwise collide with Command, is Meta; so Control-S ("Show
// Styles") and Command-S ("Save Project") stay two keys. No two bindings share a key sequence.

#include <QKeySequence>

#include <string>
#include <vector>

namespace KeyTable {

// The modifiers of the layout the commands were written for.
inline constexpr Qt::KeyboardModifier kCommand = Qt::ControlModifier;
inline constexpr Qt::KeyboardModifier kOption = Qt::AltModifier;
inline constexpr Qt::KeyboardModifier kControl = Qt::MetaModifier;

// The plain keys' identifiers.
inline constexpr const char* kCompare = "Compare with Original";
inline constexpr const char* kPreviousItem = "Previous Item";
inline constexpr const char* kNextItem = "Next Item";
inline constexpr const char* kStopProcessing = "Stop Movie Processing";
inline constexpr const char* kPlayMovie = "Play or Stop Movie";

struct Binding {
  const char* identifier;
  QKeySequence keys;
};

// Every binding, in menu order, the plain keys last.
const std::vector<Binding>& bindings();
// The key sequence of the command; empty when it has none.
QKeySequence keysFor(const std::string& identifier);
// The command the key sequence belongs to; empty when none.
std::string identifierFor(const QKeySequence& keys);

}  // namespace KeyTable
