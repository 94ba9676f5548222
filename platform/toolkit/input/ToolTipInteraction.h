#pragma once

// A tool tip: a short text that the desktop shows beside the pointer when it rests over a view. Attached
// to a view as an interaction; the text belongs to the view and everything drawn inside it (its
// subviews), unless a subview has a tool tip of its own. Main thread.
//
// The window's host asks toolTipAt when the desktop wants a tool tip for a point: the deepest view under
// the point that is shown (not hidden, not fully transparent) is looked up, then it and its superviews in
// turn, and the first enabled tool tip with a text wins. Views that take no touches count too: a tool
// tip describes what is seen, not what is pressed.

#include <memory>
#include <string>

#include "platform/toolkit/input/Interaction.h"
#include "platform/toolkit/values/Geometry.h"

namespace tk {

class View;
class ToolTipInteraction;
using ToolTipInteractionPtr = std::shared_ptr<ToolTipInteraction>;

class ToolTipInteraction : public Interaction {
public:
  explicit ToolTipInteraction(std::string text = std::string());
  static ToolTipInteractionPtr make(std::string text = std::string());

  const std::string& defaultToolTip() const { return m_text; }
  void setDefaultToolTip(std::string text) { m_text = std::move(text); }
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled) { m_enabled = enabled; }

  // The view's tool tip interaction, made and attached on first use.
  static ToolTipInteraction& of(View& view);
  // The tool tip for point (in root's coordinates), or the empty text.
  static std::string toolTipAt(const View& root, const Point& point);

private:
  std::string m_text;
  bool m_enabled = true;
};

}  // namespace tk
