#pragma once

// The table machinery the desktop window's right-column panels (crop and signature) share: a one-section
// collection view on a clear background under a pinned heading row, the side-bar cells registered, rows
// the side bar's width and as tall as the panel says, and no row selectable or highlighted. Main thread.
//
// Rules:
// - A panel derives from this, names its rows (itemCount, itemHeightForRow), its heading (headingText,
//   already translated; shown upper-cased) and fills its rows in cellForItem; it may register more cell
//   classes in registerCells (after calling this one's).
// - The collection view and its layout are made when the view loads and follow the view's bounds.
// - A state observer installed with observeState is removed when the panel goes.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/controls/MacButton.h"
#include "app/controls/MacCollectionViewCell.h"
#include "app/editing/MacSideBarCollectionViewCells.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewFlowLayout.h"

class MacSideBarCollectionViewController : public tk::ViewController,
                                           public tk::CollectionViewDataSource,
                                           public tk::CollectionViewDelegateFlowLayout {
public:
  static constexpr const char* kSectionCellIdentifier = "kMacSectionCollectionViewCellIdentifer";
  static constexpr const char* kButtonCellIdentifier = "kMacButtonCollectionViewCellIdentifer";
  static constexpr const char* kDropDownButtonCellIdentifier = "kMacDropDownButtonCollectionViewCellIdentifer";
  static constexpr const char* kSliderCellIdentifier = "kMacSliderCollectionViewCellIdentifer";
  static constexpr const char* kHeaderIdentifier = "kMacCollectionViewCellReusableViewIdentifer";

  using ButtonBlock = std::function<void(MacButton* button)>;
  using FlagBlock = std::function<bool()>;
  using ValueBlock = std::function<void(double value)>;
  using ReadBlock = std::function<double()>;

  ~MacSideBarCollectionViewController() override;

  // The Rotation Offset read-out: the whole degrees of the slider's angle, truncated toward zero, empty
  // within one degree of none.
  static std::string rotationOffsetLabel(double sliderValue);
  // The angle in radians mapped from -pi/4...+pi/4 onto the slider's 0...1.
  static double rotationOffsetSliderValue(double angle);

  tk::CollectionView* collectionView() const { return m_collectionView.get(); }
  tk::CollectionViewFlowLayout* layout() const { return m_layout.get(); }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // --- Collection view ---
  int numberOfSections(tk::CollectionView&) override { return 1; }
  int numberOfItemsInSection(tk::CollectionView&, int section) override;
  tk::CollectionReusableViewPtr viewForSupplementaryElement(tk::CollectionView& view, const std::string& kind,
                                                            const tk::IndexPath& path) override;
  std::optional<tk::Size> sizeForItem(tk::CollectionView&, tk::CollectionViewLayout&, const tk::IndexPath&) override;
  std::optional<tk::Size> referenceSizeForHeaderInSection(tk::CollectionView&, tk::CollectionViewLayout&,
                                                          int section) override;
  bool shouldSelectItem(tk::CollectionView&, const tk::IndexPath&) override { return false; }
  bool shouldHighlightItem(tk::CollectionView&, const tk::IndexPath&) override { return false; }

protected:
  MacSideBarCollectionViewController() = default;

  // The number of rows, the height of a row (nothing for an item beyond the rows) and the heading.
  virtual int itemCount() const = 0;
  virtual std::optional<double> itemHeightForRow(int item) const = 0;
  virtual std::string headingText() const = 0;
  // Registers the shared side-bar cells and the header; a panel adds its own after calling this.
  virtual void registerCells(tk::CollectionView& view);

  // A section row: a line when the text is empty, else the text without one.
  tk::CollectionViewCellPtr separatorCell(tk::CollectionView& view, const tk::IndexPath& path,
                                          const std::string& text);
  // A row whose control the panel keeps: the cell dequeued under identifier, when it is a Cell, becomes
  // the remembered one (first handed to setUp if it was not remembered already) and comes back; any other
  // dequeued cell comes back as it is.
  template <class Cell, class SetUp>
  tk::CollectionViewCellPtr rememberedCell(tk::CollectionView& view, const tk::IndexPath& path,
                                           const char* identifier, std::shared_ptr<Cell>& remembered,
                                           SetUp&& setUp) {
    tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(identifier, path);
    auto cell = std::dynamic_pointer_cast<Cell>(reusable);
    if (!cell) return reusable;
    if (cell != remembered) {
      remembered = cell;
      setUp(cell);
    }
    return remembered;
  }
  // Runs block (when set) on every post of the named notification, until the panel goes.
  void observeState(const char* notification, std::function<void()> block);

private:
  tk::CollectionViewFlowLayoutPtr m_layout;
  tk::CollectionViewPtr m_collectionView;
  tk::NotificationCenter::Token m_stateObserver = 0;
};
