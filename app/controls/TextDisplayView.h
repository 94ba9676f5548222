#pragma once

// A centred header line with an optional detail line under it, as one group centred in the view. By
// default the text is not drawn in colour but cut out of a light blur: an effect view (extra-light
// blur) fills the view and the group of labels is its mask, so the glyphs show the blurred content
// behind them and a label's colour only matters through its alpha. Without the effect the group is an
// ordinary subview and the labels draw themselves. The group can turn with the device orientation
// (not on a tablet-idiom device). Main thread.
//
// Labels: the header is made at set-up, (0, 0, width, 100), in the default light colour, centred. The
// detail exists only while showsDetailText; turning it off drops it, so a new one has neither the
// text, the font nor the colour of an earlier one. Setting a text sizes its label to the text: the
// label becomes the view's width + 20 wide and the text's height + 20 high (10 points of room above,
// below and on each side), then the labels are laid out:
// - with the detail: the group is (the wider label's width, header height + textSpacing + detail
//   height), centred in the view; the header is centred at its top, the detail at its bottom;
// - without it: the group takes the header's size, centred in the view.
// A negative textSpacing overlaps the labels (−20 cancels their room and sets the texts directly one
// above the other).

#include <memory>
#include <string>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/VisualEffectView.h"

class TextDisplayView;
using TextDisplayViewPtr = std::shared_ptr<TextDisplayView>;

class TextDisplayView : public tk::View {
public:
  static constexpr double kDefaultTextSpacing = 12.0;
  // The room a label is given around its text, on each side.
  static constexpr double kLabelRoom = 10.0;
  static constexpr double kBoldHeaderStrokeWidth = 0.5;
  static constexpr double kOrientationDuration = 0.2;

  explicit TextDisplayView(const tk::Rect& frame = tk::Rect());
  static TextDisplayViewPtr make(const tk::Rect& frame = tk::Rect());
  // A view whose header font is the default font of the size.
  static TextDisplayViewPtr textDisplayViewWithHeaderOfSize(double size, const tk::Rect& frame = tk::Rect());
  // A view with the detail line, the header and detail fonts the default font of the two sizes.
  static TextDisplayViewPtr textDisplayViewWithHeaderOfSize(double headerSize, double detailSize,
                                                            const tk::Rect& frame = tk::Rect());

  // --- Parts ---
  const tk::ViewPtr& groupView() const { return m_groupView; }
  const tk::LabelPtr& headerLabel() const { return m_headerLabel; }
  // Null while showsDetailText is off.
  const tk::LabelPtr& detailLabel() const { return m_detailLabel; }
  // Null while useVisualEffect is off.
  const tk::VisualEffectViewPtr& visualEffectView() const { return m_visualEffectView; }

  // --- Texts and colours (kept by the labels) ---
  std::string headerText() const;
  void setHeaderText(const std::string& text);
  // Empty without the detail line.
  std::string detailText() const;
  // Only while showsDetailText; otherwise nothing changes.
  void setDetailText(const std::string& text);
  tk::Color headerColor() const;
  void setHeaderColor(const tk::Color& color);
  // Clear without the detail line.
  tk::Color detailColor() const;
  void setDetailColor(const tk::Color& color);

  // --- Settings ---
  bool useVisualEffect() const { return m_useVisualEffect; }
  void setUseVisualEffect(bool use);
  double textSpacing() const { return m_textSpacing; }
  void setTextSpacing(double spacing);
  bool showsDetailText() const { return m_showsDetailText; }
  void setShowsDetailText(bool shows);
  bool headerIsMultiline() const { return m_headerIsMultiline; }
  void setHeaderIsMultiline(bool multiline);
  bool useBoldHeader() const { return m_useBoldHeader; }
  // On: the header becomes an outlined label (stroke width 0.5) with the old header's frame, font and
  // text. Off changes nothing (the outlined header stays).
  void setUseBoldHeader(bool bold);

  // --- Layout ---
  // Sizes the label to its text (see the header comment) and lays the labels out; a null label is
  // refused with a log line.
  void sizeLabelToFit(tk::Label* label);
  void layoutLabels();
  void layoutSubviews() override;
  // Turns the group by the orientation code's angle (2: π, 3: π/2, 4: −π/2, else 0), over 0.2 s when
  // animated; nothing on a tablet-idiom device.
  void setOrientation(int orientation, bool animated);

private:
  tk::LabelPtr makeLineLabel() const;

  tk::ViewPtr m_groupView;
  tk::LabelPtr m_headerLabel;
  tk::LabelPtr m_detailLabel;
  tk::VisualEffectViewPtr m_visualEffectView;
  double m_textSpacing = kDefaultTextSpacing;
  bool m_useVisualEffect = false;
  bool m_showsDetailText = false;
  bool m_headerIsMultiline = false;
  bool m_useBoldHeader = false;
};
