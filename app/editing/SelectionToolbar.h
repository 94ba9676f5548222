#pragma once

// The editing screen's selection strip: the item lists of each edit type, the favourites lists, the
// selection of each type, the remembered scroll position of each type, and the horizontally scrolling
// strip laid out from a pool of display views. The editing screen owns one and hands it the strip's
// scroll view; the screen itself is reached through SelectionToolbarHost. Main thread.
//
// Edit types: 0 brush (the painting style), 1 colour, 2 canvas, 3 signature (no list: the signature editor
// takes the strip's place), 4 adjust. Any other value is no type: an empty list, no favourites, no slot.
//
// Selection index: an index below 100000 addresses the type's choice list (its full list without
// headings); an index of 100000 or more addresses the type's favourites list at index - 100000 (position 0
// is the favourites heading).
//
// Rules:
// - Each type's lists are built once, on first use, and kept: the full list (one item per source name,
//   headings included) and the choice list (the full list without headings, each item's index its
//   position there). Brush, colour and canvas items whose name is new and not yet seen (the settings list
//   under the type's key) carry the "new" badge until they are first selected, which adds the name to
//   that settings list once, for good. Adjust items use the small and subtle selected look.
// - A type's slot is empty until its strip is first laid out (or a selection is set by index); the
//   first layout fills it with the first choice without applying it, because the first selection of a
//   type reports no adjustment change. After that it always holds an item.
// - The pool of display views starts at 120 and grows to the length of the longest list shown (the style
//   list with its headings is longer than 120).
// - Entries within one strip width of the stored scroll position load their thumbnails at once, the
//   others in the background.
// - A tapped item is selected through the host as one undo step: the state is recorded before the change
//   and again once the render queue has taken it.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/editing/PigmoraSelectionDisplayView.h"
#include "app/editing/PigmoraSelectionView.h"
#include "app/editing/SelectionToolbarHost.h"
#include "app/editing/SelectionToolbarItems.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/views/ScrollView.h"

class PigmoraAppSettings;
class PigmoraSelectionThumbnailRenderer;

class SelectionToolbar : public tk::ScrollViewDelegate, public std::enable_shared_from_this<SelectionToolbar> {
public:
  using ItemList = std::vector<PigmoraSelectionViewPtr>;

  static constexpr std::uint32_t kFavoritesIndexBase = 100000;
  static constexpr std::size_t kInitialPoolSize = 120;
  // Space before the first and after the last entry.
  static constexpr double kStripMargin = 10.0;
  // How much of a neighbour stays outside the visible range when a tap scrolls it into view, and how long
  // that scroll takes.
  static constexpr double kNeighbourMargin = 12.0;
  static constexpr double kAutoScrollDuration = 0.24;
  // Texts the strip compares with.
  static constexpr const char* kNoneText = "None";
  static constexpr const char* kFavoritesHeading = "Favorites";
  // The settings keys of the names already seen, by type.
  static constexpr const char* kSeenBrushTypesKey = "versionSpecificBrushTypes";
  static constexpr const char* kSeenColorTypesKey = "versionSpecificColorTypes";
  static constexpr const char* kSeenCanvasTypesKey = "versionSpecificCanvasTypes";

  // --- Creation ---
  // host must outlive the toolbar. A null source is the program's (SelectionToolbarItems); null settings
  // are the shared settings.
  static std::shared_ptr<SelectionToolbar> make(SelectionToolbarHost& host,
                                                std::shared_ptr<SelectionItemSource> source = nullptr,
                                                PigmoraAppSettings* settings = nullptr);
  SelectionToolbar(SelectionToolbarHost& host, std::shared_ptr<SelectionItemSource> source,
                   PigmoraAppSettings* settings);
  ~SelectionToolbar() override;

  // --- The strip ---
  // Takes the strip: its background becomes the dark background colour, a tap on it selects the tapped
  // item, and its scrolling is recorded as the current type's position. A null strip is refused.
  void initializeSelectionViewController(std::shared_ptr<tk::ScrollView> strip);
  tk::ScrollView* strip() const { return m_strip.get(); }
  // Lays the type's full list out on the strip (the signature type shows the signature editor instead)
  // and fills the type's empty slot with its first choice.
  void setSelectionViewsForEditType(EditType editType);
  // Fills the type's empty slot with its first choice (past a leading heading and "None"), without
  // applying it; a type whose slot holds an item is left alone. Laying the strip out does this too.
  void selectFirstChoiceIfNeeded(EditType editType);
  const std::vector<PigmoraSelectionDisplayViewPtr>& displayViewPool() const { return m_pool; }
  // The display views laid out on the strip, in order.
  std::vector<PigmoraSelectionDisplayView*> stripDisplayViews() const;

  // --- Item lists ---
  // The choice list (filterSeparators) or the full list; empty for types without a list.
  const ItemList& viewControllersForEditType(EditType editType, bool filterSeparators);
  const ItemList& viewControllersForEditType(EditType editType) { return viewControllersForEditType(editType, true); }
  const ItemList& viewsForEditType(EditType editType) { return viewControllersForEditType(editType, false); }
  // Gives the item the "new" badge when newNames has its text and the settings list under key does not;
  // its selection closure then records the name as seen and takes the badge away.
  void setSelectionViewIndicator(PigmoraSelectionView& item, const std::vector<std::string>& newNames,
                                 const std::string& settingsKey);
  // The first choice-list item with the text, or null.
  PigmoraSelectionViewPtr selectionViewWithName(const std::string& text, EditType editType);
  // Builds the brush and colour lists.
  void setSelectionViewThumbnails();
  // The thumbnails of every style item followed by every colour item.
  std::vector<tk::ImagePtr> selectionViewThumbnails();
  // The image unchanged, unless forced or the application makes its thumbnails: then scaled to cover the
  // view's bounds at the screen's scale. Null stays null.
  static tk::ImagePtr resizeThumbnail(const tk::ImagePtr& image, const tk::View* view, bool force = false);

  // --- Making thumbnails ---
  // Paints the style, colour and canvas thumbnails from the picture in the background (one job per item,
  // side kThumbnailSide at the screen's scale); as each arrives, the items of that name (favourites
  // included) show it. A null renderer is the painting pipeline's, made once and kept.
  // The thumbnails shown until then belong to the picture before: they are taken away at once (as by
  // forgetThumbnails), and from the first call on an item shows only a thumbnail painted for the present
  // picture (its closure gives nothing before; a thumbnail still arriving for an earlier picture is
  // dropped).
  void generateThumbnails(const tk::ImagePtr& picture, std::shared_ptr<PigmoraSelectionThumbnailRenderer> renderer = nullptr);
  // The picture is changing: the thumbnails shown go at once, the jobs not yet started for the old
  // picture are dropped, and until generateThumbnails paints them anew the items show none.
  void forgetThumbnails();
  // Makes the items of the name show their thumbnail anew (their closures are asked again); the automatic
  // canvas with the canvas it stands for.
  void refreshThumbnails(EditType editType, const std::string& name);
  // The automatic canvas ("Auto", the canvas list's first item) now stands for the named canvas: it shows
  // that canvas's thumbnail, now and whenever that one is painted anew.
  void setAutoCanvas(const std::string& canvasName);
  // Whether the item's thumbnail belongs to the present picture (always, before the first picture).
  bool thumbnailIsCurrent(EditType editType, const std::string& name) const;

  // --- What the editing state reads (the editing screen's EditStateHost answers with these) ---
  // The selection index of the type's selected item (0 when none).
  std::uint32_t selectedIndex(EditType editType) const;
  // The choice-list index of the selected item, or of the item a selected favourite stands for.
  std::uint32_t selectedAssociatedIndex(EditType editType) const;
  // The text of the item at a selection index; empty when there is none.
  std::string selectionText(std::uint32_t index, EditType editType);

  // --- Favourites ---
  // The favourites list of types 0 to 2, null for the others.
  ItemList* favoriteViewsForEditType(EditType editType);
  // Fills the type's favourites: the "~Favorites" heading, then one item per name that the choice list
  // has, carrying that item's thumbnail closure (unknown names are left out with a log line). No names
  // leave the list empty.
  void setFavoriteNames(EditType editType, const std::vector<std::string>& names);
  // The choice-list item a favourites item stands for, or null.
  static PigmoraSelectionViewPtr favoriteSource(const PigmoraSelectionView& favorite);

  // --- Selection ---
  static bool hasSelectionSlot(EditType editType);
  PigmoraSelectionViewPtr selectedEditViewForEditType(EditType editType) const;
  // Makes the item the type's selection: the old one is deselected and the new one selected (their views
  // updated only for the current type), then the host applies it, reporting an adjustment change only
  // when the slot held an item before. A null item, a type without a slot or the item already selected
  // change nothing.
  void setSelectedEditView(const PigmoraSelectionViewPtr& item, EditType editType, bool shouldRender);
  void setSelectedEditViewWithIndex(std::uint32_t index, EditType editType, bool shouldRender);
  // Puts another item with the selected item's text in the type's slot (a favourite's copy for its own
  // item or the other way round) without applying anything: the painting does not change, so nothing is
  // applied, rendered or recorded. Refused (false, a log line) for a null item, a type without a slot or
  // a text other than the selected item's; true when the item is (now) the selection.
  bool replaceSelectedEditView(const PigmoraSelectionViewPtr& item, EditType editType);
  // The item at a selection index, or null (with a log line) when there is none.
  PigmoraSelectionViewPtr selectionViewForIndex(std::uint32_t index, EditType editType);
  // Selects the item as a tap does (headings and null are ignored).
  void selectSelectionView(const PigmoraSelectionViewPtr& item);
  // The tap on the strip.
  void selectionViewTouched(tk::GestureRecognizer& recognizer);
  // Scrolls the neighbour of the tapped entry into view, all but kNeighbourMargin of it.
  void autoScrollToNextSelectionView(const tk::View* view);

  // --- Scroll positions ---
  float scrollViewPositionForEditType(EditType editType) const;
  void setScrollViewPosition(float position, EditType editType);
  // Scrolls the strip to the type's stored position (no further than the content allows).
  void applyScrollViewPositionForEditType(EditType editType, bool animated);
  std::vector<float> scrollViewPositionsForEditTypes() const;
  void scrollViewDidScroll(tk::ScrollView& scrollView) override;

private:
  struct TypeLists {
    bool built = false;
    ItemList full;
    ItemList choices;
  };
  static bool isListType(EditType editType);
  static const char* seenKeyForEditType(EditType editType);
  void buildLists(EditType editType);
  void ensurePool(std::size_t count);
  // Records the state once the change has reached the painting.
  void pushStateAfterRenderQueue();
  // Takes the thumbnails of the type's items (favourites included) off their display views.
  void clearShownThumbnails(EditType editType);

  // Which thumbnails belong to the present picture; read by the thumbnail closures on any thread.
  struct ThumbnailFreshness {
    mutable std::mutex mutex;
    // Off until the first picture's thumbnails are asked for: until then the cached ones all count.
    bool tracking = false;
    std::uint64_t generation = 0;
    std::set<std::pair<EditType, std::string>> current;
  };

  SelectionToolbarHost& m_host;
  std::shared_ptr<SelectionItemSource> m_source;
  PigmoraAppSettings* m_settings;
  std::shared_ptr<tk::ScrollView> m_strip;
  std::shared_ptr<tk::TapGestureRecognizer> m_tap;
  std::array<TypeLists, kEditTypeCount> m_lists;
  std::array<ItemList, 3> m_favorites;
  std::array<PigmoraSelectionViewPtr, kEditTypeCount> m_slots;
  std::array<float, kEditTypeCount> m_scrollPositions{};
  std::vector<PigmoraSelectionDisplayViewPtr> m_pool;
  std::shared_ptr<PigmoraSelectionThumbnailRenderer> m_thumbnailRenderer;
  std::shared_ptr<ThumbnailFreshness> m_freshness = std::make_shared<ThumbnailFreshness>();
  // The canvas the automatic canvas stands for; empty before the first style.
  std::string m_autoCanvasName;
  static const ItemList s_empty;
};
