#pragma once

// One choice of the editing screen's item strip and of the side bar's lists: a painting style (its code),
// a colour treatment, a canvas, an adjustment, or a section heading that separates groups of choices. It
// is a model only; PigmoraSelectionDisplayView shows it. Main thread.
//
// Rules:
// - A text that begins with "~" makes a section heading: the separator flag is set, the item has no
//   thumbnail, and exactly one leading "~" is dropped from the text ("~" alone leaves the empty text).
// - The thumbnail is produced on demand by the image closure; a display view that loads in the background
//   calls it off the main thread, so the closures handed in must be safe there.
// - While a display view shows the item (displayView), the setters of the image, the badge and the
//   selected state pass the new value on to it; setText does not.
// - setSelected(true, ...) runs the selection closure every time it leaves the item selected, also when it
//   was selected already and when the display is not updated; setSelected(false, ...) never runs it.
// - The text is held as a shared object whose identity changes with every setText: a display view that
//   loads a thumbnail in the background uses it to tell whether it still shows the same item.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

class PigmoraSelectionDisplayView;
class PigmoraSelectionView;
using PigmoraSelectionViewPtr = std::shared_ptr<PigmoraSelectionView>;

class PigmoraSelectionView : public tk::Object {
public:
  // Produces the thumbnail, or null.
  using ImageBlock = std::function<tk::ImagePtr()>;
  // Runs when the item is set selected; it gets the item.
  using SelectionBlock = std::function<void(PigmoraSelectionView& item)>;

  // Badge kinds.
  static constexpr std::int32_t kIndicatorNone = 0;
  static constexpr std::int32_t kIndicatorNew = 1;
  // The mark of a section heading.
  static constexpr char kSeparatorPrefix = '~';

  // --- Creation ---
  // In this order: the selected flag, the text, the image closure (none for a heading) and the heading
  // flag, which drops the leading "~".
  PigmoraSelectionView(ImageBlock image, const std::string& text, bool selected);
  ~PigmoraSelectionView() override;
  static PigmoraSelectionViewPtr selectionViewWithImage(ImageBlock image, const std::string& text, bool selected);

  // Whether text begins with "~" (false for the empty text).
  static bool selectionIsSeparator(const std::string& text);

  // --- Text ---
  const std::string& text() const { return *m_text; }
  // The text's current object (its identity changes with every setText).
  std::shared_ptr<const std::string> textObject() const { return m_text; }
  // Does not reach the display view.
  void setText(const std::string& text);

  // --- What the display shows of a choice ---
  // The caption under the thumbnail: a readable name the list builder gives (a style's name for its
  // code), else the text. The tool tip says what the choice does (empty: none). Like setText, neither
  // reaches the display view by itself.
  const std::string& caption() const { return m_caption.empty() ? *m_text : m_caption; }
  void setCaption(std::string caption) { m_caption = std::move(caption); }
  const std::string& toolTip() const { return m_toolTip; }
  void setToolTip(std::string toolTip) { m_toolTip = std::move(toolTip); }

  // --- Heading ---
  bool separator() const { return m_separator; }
  // True drops the text's first character (a text shorter than two characters becomes empty); false
  // leaves the text alone.
  void setSeparator(bool separator);

  // --- Thumbnail and badge ---
  const ImageBlock& image() const { return m_image; }
  // Also hands the closure to the display view.
  void setImage(ImageBlock image);
  std::int32_t indicatorViewType() const { return m_indicatorViewType; }
  // Also hands the kind to the display view.
  void setIndicatorViewType(std::int32_t type);

  // --- Selection ---
  bool selected() const { return m_selected; }
  // setSelected(selected, true).
  void setSelected(bool selected);
  // Stores the flag; with update, the display view shows it; then, when the item is selected, the
  // selection closure runs with the item.
  void setSelected(bool selected, bool update);
  const SelectionBlock& selectionBlock() const { return m_selectionBlock; }
  void setSelectionBlock(SelectionBlock block) { m_selectionBlock = std::move(block); }
  // Runs the action at once: the strip hands it the continuation that selects the item.
  void selectionWillSelect(const std::function<void()>& action);

  // --- Look and position (set by the list builders) ---
  bool useSmallSelection() const { return m_useSmallSelection; }
  void setUseSmallSelection(bool value) { m_useSmallSelection = value; }
  bool useSubtleSelection() const { return m_useSubtleSelection; }
  void setUseSubtleSelection(bool value) { m_useSubtleSelection = value; }
  std::uint32_t index() const { return m_index; }
  void setIndex(std::uint32_t index) { m_index = index; }

  // --- Display ---
  // The display view showing the item, or null; not owned (the display view owns the item and clears
  // this when it lets the item go).
  PigmoraSelectionDisplayView* displayView() const { return m_displayView; }
  void setDisplayView(PigmoraSelectionDisplayView* view) { m_displayView = view; }

private:
  bool m_selected = false;
  bool m_useSmallSelection = false;
  bool m_useSubtleSelection = false;
  bool m_separator = false;
  std::uint32_t m_index = 0;
  std::int32_t m_indicatorViewType = kIndicatorNone;
  ImageBlock m_image;
  std::shared_ptr<const std::string> m_text;
  std::string m_caption;
  std::string m_toolTip;
  PigmoraSelectionDisplayView* m_displayView = nullptr;
  SelectionBlock m_selectionBlock;
};
