#pragma once

// The context menu with a preview, drawn in the window itself: the window dimmed, the preview in a
// rounded frame, and under it (or above it, where there is no room below) the menu's rows. A click on
// a row chooses its element, a click on the preview chooses the preview, a click anywhere else
// dismisses. Inline menus are groups set apart by a wider gap; a submenu is a row that, chosen, shows
// its own children in place. Disabled rows are grey and cannot be chosen, hidden ones are left out,
// destructive ones are red, rows in the on state have a check mark (a dash when mixed), and an
// element's image sits at the right of its row (a template image in the row's colour).
//
// The overlay covers its superview (the window) and removes itself when something is chosen or it is
// dismissed; then it tells its handlers. The preview keeps its frame's aspect and is shrunk, never
// grown, to leave room for the rows within the margins.
//
// Rising and returning: told where the preview rises from (riseFrom), the preview grows out of that
// frame into its place over kLiftDuration; its model frame is its place at once. Given a return frame
// provider, the overlay asks it as it closes where the preview goes back: for a frame, it stops taking
// clicks, drops its rows, shrinks the preview into that frame while the dim fades over kLiftDuration and
// only then leaves the window; the closed handler is told at once all the same. The gone handler hears
// when it has left the window. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class ContextMenuOverlayView;
using ContextMenuOverlayViewPtr = std::shared_ptr<ContextMenuOverlayView>;

class ContextMenuOverlayView : public View {
public:
  static constexpr double kMenuWidth = 250.0;
  static constexpr double kRowHeight = 44.0;
  static constexpr double kGroupGap = 8.0;
  static constexpr double kMargin = 20.0;
  static constexpr double kPreviewGap = 12.0;
  static constexpr double kCornerRadius = 12.0;
  static constexpr double kLiftDuration = 0.25;
  // The colour of a destructive row's title and glyph (the presenter's menus tint such glyphs alike).
  static Color destructiveColor() { return Color::rgb(1.0, 0.23, 0.19); }

  struct Row {
    MenuElementPtr element;
    Rect frame;  // in the overlay
    bool startsGroup = false;  // a gap above it
  };

  // location (in the window) is where the menu was asked for; the stack is centred on it as far as the
  // window allows. preview may be null.
  ContextMenuOverlayView(const Rect& windowBounds, ViewPtr preview, MenuPtr menu, const Point& location);
  ~ContextMenuOverlayView() override;
  static ContextMenuOverlayViewPtr make(const Rect& windowBounds, ViewPtr preview, MenuPtr menu, const Point& location);

  // Told after the overlay is gone: the element chosen (null: dismissed or the preview chosen).
  void setClosedHandler(std::function<void(MenuElementPtr chosen)> handler) { m_closed = std::move(handler); }
  // Told when the preview is chosen, before the overlay goes.
  void setPreviewChosenHandler(std::function<void()> handler) { m_previewChosen = std::move(handler); }
  // Where the preview rises from (window coordinates); backgroundColor, when given, fills the preview's
  // platter instead of the system background.
  void riseFrom(const Rect& frame, const std::optional<Color>& backgroundColor = std::nullopt);
  // Asked with the window as the overlay closes: where the preview goes back (an empty rectangle: the
  // overlay leaves at once). None by default.
  void setReturnFrameProvider(std::function<Rect(const View& window)> provider) { m_returnFrame = std::move(provider); }
  // Told when the overlay has left the window.
  void setGoneHandler(std::function<void()> handler) { m_gone = std::move(handler); }
  // Between closing and leaving the window, while the preview goes back.
  bool isReturning() const { return m_returning; }

  const std::vector<Row>& rows() const { return m_rows; }
  Rect previewFrame() const { return m_previewFrame; }
  Rect menuFrame() const { return m_menuFrame; }
  View* previewView() const { return m_preview.get(); }
  const MenuPtr& currentMenu() const { return m_menu; }

  // The colour behind the preview (the system background unless set).
  void setPlatterColor(const Color& color);
  // The index of the row under point (overlay coordinates), or -1.
  int rowIndexAt(const Point& point) const;
  // Marks a row (-1: none) as the one a press let go now would choose.
  void setHighlightedRow(int row);
  int highlightedRow() const { return m_highlightedRow; }

  // What a click does, by code. False when there was nothing to choose (no such enabled row, no preview).
  bool chooseElement(const std::string& titleOrIdentifier);
  bool chooseRow(int row);
  bool choosePreview();
  void dismiss();

  void layoutSubviews() override;
  void draw(QPainter& painter, const Rect& rect) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
  void buildRows();
  void addRows(const Menu& menu, bool& groupBreak);
  void choose(const MenuElementPtr& element);
  void close(MenuElementPtr chosen);
  void leave();

  ViewPtr m_preview;
  ViewPtr m_previewFrameView;
  Size m_previewSize;
  MenuPtr m_menu;
  Point m_location;
  std::vector<Row> m_rows;
  Rect m_previewFrame;
  Rect m_menuFrame;
  int m_highlightedRow = -1;
  bool m_closing = false;
  bool m_returning = false;
  std::optional<Rect> m_riseFrom;
  std::function<void(MenuElementPtr)> m_closed;
  std::function<Rect(const View&)> m_returnFrame;
  std::function<void()> m_gone;
  std::function<void()> m_previewChosen;
};

}  // namespace tk
