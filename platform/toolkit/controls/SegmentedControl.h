#pragma once

// A segmented control: a row of segments, each with a title or an image, of which one (or none) is
// selected. Main thread.
//
// Segments: inserting clamps the index to the list (so any large index appends); removing or changing a
// segment that does not exist is refused with a log line. The selection stays with its segment when
// others come or go, and becomes kNoSegment when its segment is removed. Setting the selection from
// code sends nothing; an index outside the list is refused with a log line.
//
// Touch: the enabled segment under the touch shows pressed while the touch is down (it follows the
// touch from segment to segment); when the touch ends over an enabled segment that segment becomes
// selected and ValueChanged is sent, if the selection changed. A momentary control shows no selection:
// it sends ValueChanged for every picked segment, with selectedSegmentIndex naming it while the actions
// run, and returns to kNoSegment afterwards.
//
// Widths: segments share the width equally, except those given a width of their own; with
// apportionsSegmentWidthsByContent each shares in proportion to its content (title or image plus
// kSegmentPadding on each side). Title attributes (font, colour) are chosen per state (Selected for the
// selected segment, Highlighted for the pressed one, Disabled for disabled ones) with the fallback to
// the normal state's.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/AttributedString.h"
#include "platform/toolkit/values/Image.h"

namespace tk {

class SegmentedControl;
using SegmentedControlPtr = std::shared_ptr<SegmentedControl>;

class SegmentedControl : public Control {
public:
  static constexpr int kNoSegment = -1;
  static constexpr double kSegmentPadding = 12.0;
  static constexpr double kPreferredHeight = 32.0;
  static constexpr double kTitleFontSize = 13.0;

  explicit SegmentedControl(const Rect& frame = Rect());
  ~SegmentedControl() override;
  static SegmentedControlPtr make(const Rect& frame = Rect());
  // With one titled segment per title.
  static SegmentedControlPtr make(const std::vector<std::string>& titles, const Rect& frame = Rect());

  // --- Segments ---
  int numberOfSegments() const { return int(m_segments.size()); }
  void insertSegment(const std::string& title, int index);
  void insertSegment(ImagePtr image, int index);
  void removeSegment(int index);
  void removeAllSegments();
  // A segment shows its title when it has one, else its image.
  void setTitle(const std::optional<std::string>& title, int index);
  std::optional<std::string> titleForSegment(int index) const;
  void setImage(ImagePtr image, int index);
  ImagePtr imageForSegment(int index) const;
  void setSegmentEnabled(int index, bool enabled);
  bool isSegmentEnabled(int index) const;
  // 0: the segment shares the width with the others.
  void setWidth(double width, int index);
  double widthForSegment(int index) const;

  // --- Selection ---
  int selectedSegmentIndex() const { return m_selected; }
  void setSelectedSegmentIndex(int index);
  bool isMomentary() const { return m_momentary; }
  void setMomentary(bool momentary);

  // --- Appearance ---
  bool apportionsSegmentWidthsByContent() const { return m_apportions; }
  void setApportionsSegmentWidthsByContent(bool apportions);
  void setTitleTextAttributes(const std::optional<TextAttributes>& attributes, unsigned state);
  std::optional<TextAttributes> titleTextAttributesForState(unsigned state) const;
  // None: white (a dark grey in the dark style).
  const std::optional<Color>& selectedSegmentTintColor() const { return m_selectedTint; }
  void setSelectedSegmentTintColor(const std::optional<Color>& color);

  // --- Geometry ---
  // Where the segment lies in the bounds (empty for one that does not exist).
  Rect rectForSegment(int index) const;
  // The segment at a point of the bounds, or kNoSegment.
  int segmentAtPoint(const Point& point) const;
  Size sizeThatFits(const Size& size) const override;

  void draw(QPainter& painter, const Rect& rect) override;

  // --- Tracking ---
  bool beginTracking(const Touch& touch, const Event* event) override;
  bool continueTracking(const Touch& touch, const Event* event) override;
  void endTracking(const Touch* touch, const Event* event) override;
  void cancelTracking(const Event* event) override;

protected:
  bool actsOnSingleTaps() const override { return true; }

private:
  struct Segment {
    std::optional<std::string> title;
    ImagePtr image;
    bool enabled = true;
    double width = 0.0;
  };
  bool checkIndex(int index, const char* what) const;
  void insert(Segment segment, int index);
  // The attributes of a segment in a state, with the control's defaults filled in.
  TextAttributes attributesFor(unsigned state) const;
  double contentWidth(const Segment& segment) const;
  std::vector<double> segmentWidths() const;
  // The enabled segment at a point, or kNoSegment.
  int enabledSegmentAt(const Point& point) const;
  void segmentsDidChange();

  std::vector<Segment> m_segments;
  int m_selected = kNoSegment;
  int m_pressed = kNoSegment;
  bool m_momentary = false;
  bool m_apportions = false;
  PerState<TextAttributes> m_titleAttributes;
  std::optional<Color> m_selectedTint;
};

}  // namespace tk
