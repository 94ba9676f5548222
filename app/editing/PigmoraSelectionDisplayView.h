#pragma once

// The view of one selection item: a circular thumbnail with the caption under it, a tinted ring over the
// thumbnail while the item is selected, a "New" strip for a new item, or, for a section heading, a
// rounded upright tab with the heading's text turned to read bottom to top. Main thread, except the
// thumbnail closures of a view that loads in the background.
//
// Rules:
// - A display view owns the item it shows and the item refers back to it without owning it. Binding
//   another item (or none) detaches the one shown before, and a display view that goes away detaches its
//   item, so an item never forwards to a view that shows something else or is gone.
// - The root view carries a non-owning reference to its controller (displayViewForView), so whoever
//   holds only the views (the strip) finds the controller; the list that lays the views out keeps the
//   controllers (a pool).
// - The setters (separator, selected, badge, image, text, tool tip, colours) change the view only; the
//   state is the item's. The caption shows the item's caption (a style's readable name), the root view
//   carries the caption in full as its tool tip, with the item's own tip under it, and a selected item is
//   marked by its ring alone: its thumbnail is not dimmed.
// - The caption fits: it wraps at words over as many lines as its height shows, and a name that does not
//   fit so at the small font takes a smaller size, down to kCaptionFloorSize; only a name too long even
//   then ends in an ellipsis.
// - A thumbnail once shown stays until clearContentViewImage: setImage does nothing while one shows.
//   With asyncLoad the closure runs on the global queue and its result is applied on the main queue only
//   while the bound item's text is still the same object (the view was not rebound meanwhile).
// - The layout of the parts is ours: a 76 x 110 point root (60 x 88 on the smallest screens) with the
//   thumbnail square near the top and the caption below it, reaching kCaptionOverhang (kSmallCaptionOverhang)
//   past either side of the root (the lists leave that room between their items).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/editing/PigmoraSelectionView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class PigmoraSelectionDisplayView;
using PigmoraSelectionDisplayViewPtr = std::shared_ptr<PigmoraSelectionDisplayView>;

class PigmoraSelectionDisplayView : public tk::ViewController {
public:
  // The heading tab.
  static constexpr double kSeparatorWidth = 28.0;
  static constexpr double kSeparatorHeight = 102.0;
  static constexpr double kSeparatorCornerRadius = 6.0;
  // The "New" strip.
  static constexpr double kIndicatorHeight = 20.0;
  static constexpr const char* kNewIndicatorText = "New";
  // The caption: how far it reaches past the root's sides, its smallest font size and the steps down to it.
  static constexpr double kCaptionOverhang = 10.0;
  static constexpr double kSmallCaptionOverhang = 14.0;
  static constexpr double kCaptionFloorSize = 10.0;
  static constexpr double kCaptionSizeStep = 0.5;

  // The layouts of the root view.
  struct Layout {
    tk::Size root;
    tk::Rect thumbnail;
    tk::Rect caption;
  };
  static Layout regularLayout();
  static Layout smallLayout();
  // The font size at which the text fits a caption of the room: the font's own, or smaller in steps down to
  // kCaptionFloorSize, the largest at which every word fits the width and the wrapped lines the height.
  static double captionFontSize(const std::string& text, const tk::Font& font, const tk::Size& room);

  // --- Creation ---
  // A new unbound display view in the small layout on the smallest screens, else the regular one.
  static PigmoraSelectionDisplayViewPtr selectionDisplayView();
  explicit PigmoraSelectionDisplayView(bool small = false);
  ~PigmoraSelectionDisplayView() override;

  // The controller whose root view this is, or null.
  static PigmoraSelectionDisplayView* displayViewForView(const tk::View* view);

  void loadView() override;
  void viewDidLoad() override;

  // --- The item ---
  const PigmoraSelectionViewPtr& selection() const { return m_selection; }
  // Keeps the item (letting the one shown before go), loads the view, then shows the item's heading flag,
  // image closure, text, selected flag and badge, in this order. Null unbinds.
  void setSelection(PigmoraSelectionViewPtr selection);

  // --- Showing one aspect ---
  void setSeparator(bool separator);
  void setSelected(bool selected);
  // 0 removes the badge, 1 shows the "New" strip, other kinds leave the badge as it is.
  void setIndicatorViewType(std::int32_t type);
  void setImage(const PigmoraSelectionView::ImageBlock& image);
  void setText(const std::string& text);
  // The root view's tool tip (the empty text: none).
  void setToolTip(const std::string& text);
  std::string toolTip() const;

  // --- Colours ---
  const tk::Color& textColor() const { return m_textColor; }
  // Keeps the colour and gives it to the caption.
  void setTextColor(const tk::Color& color);
  const std::optional<tk::Color>& tintColor() const { return m_tintColor; }
  // Keeps the colour and redraws the ring with it (none: the ring picture untinted).
  void setTintColor(const std::optional<tk::Color>& color);

  // --- The thumbnail ---
  void clearContentViewImage();
  tk::ImagePtr contentViewImage() const;
  void setContentViewImage(const tk::ImagePtr& image);

  // --- The badge ---
  tk::View* indicatorView() const { return m_indicatorView.get(); }
  // Takes the current badge out and forgets it, then keeps and adds the given one (null: none).
  void setIndicatorView(tk::ViewPtr view);

  // --- Options ---
  bool asyncLoad() const { return m_asyncLoad; }
  void setAsyncLoad(bool async) { m_asyncLoad = async; }
  bool circular() const { return m_circular; }
  void setCircular(bool circular) { m_circular = circular; }
  bool isSmall() const { return m_small; }

  // --- Parts (null before the view is loaded) ---
  tk::ImageView* contentView() const { return m_contentView.get(); }
  tk::ImageView* overlaySelectionView() const { return m_overlaySelectionView.get(); }
  tk::Label* label() const { return m_label.get(); }
  tk::View* separatorView() const { return m_separatorView.get(); }
  tk::Label* separatorLabel() const { return m_separatorLabel.get(); }

private:
  void createMaskForContentView();
  void setOverlaySelectionViewImageForTintColor();
  void detachSelection();

  bool m_small = false;
  bool m_asyncLoad = false;
  bool m_circular = false;
  PigmoraSelectionViewPtr m_selection;
  tk::ImageViewPtr m_contentView;
  tk::ImageViewPtr m_overlaySelectionView;
  tk::LabelPtr m_label;
  tk::ViewPtr m_separatorView;
  tk::LabelPtr m_separatorLabel;
  tk::ViewPtr m_indicatorView;
  std::optional<tk::Color> m_tintColor;
  tk::Color m_textColor;
};
