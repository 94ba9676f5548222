#pragma once

// The arc of detail-level buttons, in its plain form: five round buttons (levels 0 to 4, tags level + 1)
// on a half circle over the middle of the view's bottom edge (its ends just above that edge), from the
// left through the top to the right, and a ring in the selection colour around the selected one. A tap on a level selects it
// (animated) and tells block. A drag reported by its owner (panningDidStart, panningDidChange with points
// in the arc's coordinates, panningDidFinish) moves the ring across the levels it passes and selects the
// last one at the end. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/View.h"

class StyleDetailView;
using StyleDetailViewPtr = std::shared_ptr<StyleDetailView>;

class StyleDetailView : public tk::View {
public:
  using Block = std::function<void(long level)>;

  static constexpr int kLevelCount = 5;
  static constexpr double kButtonSide = 30.0;
  static constexpr double kRingSide = 38.0;
  // How far outside a level's button a drag still reaches it.
  static constexpr double kDragMargin = 8.0;

  explicit StyleDetailView(const tk::Rect& frame = tk::Rect());
  static StyleDetailViewPtr make(const tk::Rect& frame = tk::Rect());

  // The centre of a level's button in an arc of this size.
  static tk::Point levelCenter(int level, const tk::Size& size);

  long selectedLevel() const { return m_selected; }
  // Without animation, telling block.
  void setSelected(long level) { setSelected(level, false, true); }
  // A level outside 0...4 is refused with a log line.
  void setSelected(long level, bool animated, bool raiseBlock);
  void setBlock(Block block) { m_block = std::move(block); }
  const tk::Color& selectionColor() const { return m_selectionColor; }
  void setSelectionColor(const tk::Color& color);

  void panningDidStart();
  void panningDidChange(const tk::Point& point);
  void panningDidFinish();
  // The level a drag is on, or −1 outside a drag.
  long dragLevel() const { return m_dragLevel; }

  tk::Button* buttonForLevel(long level) const;
  const tk::ViewPtr& selectionRing() const { return m_ring; }

private:
  void moveRing(long level, bool animated);

  std::vector<tk::ButtonPtr> m_buttons;
  tk::ViewPtr m_ring;
  tk::Color m_selectionColor = tk::Color::whiteColor();
  long m_selected = 0;
  long m_dragLevel = -1;
  Block m_block;
};
