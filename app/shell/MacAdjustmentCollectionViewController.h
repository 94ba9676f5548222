#pragma once

// The adjustment side bar of the desktop window's right column: under the heading "ADJUSTMENTS" one
// slider row per adjustment (the three selection strengths, then "Realism" to "Vignette"), and below
// them the "Reset Adjustments" button, enabled only while at least one row differs from its default.
// Main thread, except the reading of the values, which runs on the render queue.
//
// Rules:
// - A row shows its adjustment's value and marks its default. Moving its slider sets the adjustment,
//   has the painting rendered and posts kValueChangedNotification with the cell as object; the drag
//   (or click) is one undo step: the state is recorded when it begins and again once the render queue
//   has taken the last value.
// - The defaults are read once, when first asked for, and kept; a style-specific row's default is the
//   selected style's value, and a change of style (an adjustment change of edit type 0) reads those rows
//   again and shows the rows with their new marks once the render queue has run.
// - Reset stays in step with the values: after every kValueChangedNotification (from a row or from the
//   application controller after an undo, a redo or a reset) the values are compared with the defaults
//   on the render queue, and back on the main thread the button takes the answer. A row differs from its
//   default when the two lie more than kTolerance apart or either is not a number; the stored values are
//   single precision, so an exact comparison would count a row set back onto its default as changed.
//   The controller's notification also has the rows show their values again. A notification whose object
//   is a row's adjustment and that carries kValueKey (a drag on the painting) moves that row alone to the
//   value, without asking the painting.
// - Pressing Reset disables the button at once and hands the reset to resetAdjustmentsBlock.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentsFactory.h"
#include "app/controls/MacCollectionViewCell.h"
#include "app/controls/SliderView.h"
#include "app/utilities/EditType.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewFlowLayout.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

// One slider row: an icon (when the row has one), the title, the value text and the slider.
class MacAdjustmentCollectionViewCell : public tk::CollectionViewCell {
public:
  static constexpr const char* kIdentifier = "kMacAdjustmentCollectionViewCellIdentifer";
  static constexpr double kIconSide = 22.0;
  static constexpr double kIconGap = 6.0;

  // What the row does when its slider moves: the value already set on the adjustment.
  using ValueChanged = std::function<void(MacAdjustmentCollectionViewCell& cell, double value)>;
  // false when an interaction begins, true once when it is over.
  using InteractionChanged = std::function<void(bool finished)>;

  explicit MacAdjustmentCollectionViewCell(const tk::Rect& frame = tk::Rect());

  const Adjustment1DPtr& object() const { return m_object; }
  void setObject(Adjustment1DPtr object) { m_object = std::move(object); }
  const std::string& objectName() const { return m_objectName; }
  void setObjectName(const std::string& name) { m_objectName = name; }
  const tk::ImagePtr& objectImage() const { return m_objectImage; }
  void setObjectImage(tk::ImagePtr image) { m_objectImage = std::move(image); }
  double defaultValue() const { return m_defaultValue; }
  void setDefaultValue(double value) { m_defaultValue = value; }

  void setValueChanged(ValueChanged block) { m_valueChanged = std::move(block); }
  void setInteractionChanged(InteractionChanged block) { m_interactionChanged = std::move(block); }

  // Shows the title, the icon, the default mark and the adjustment's value (silently): the one given, read
  // already, or else asked of the adjustment.
  void refresh(std::optional<double> value = std::nullopt);
  // Shows the value (silently) without asking the adjustment.
  void showValue(double value);

  const tk::LabelPtr& titleLabel() const { return m_titleLabel; }
  const tk::LabelPtr& valueLabel() const { return m_valueLabel; }
  const tk::ImageViewPtr& iconView() const { return m_iconView; }
  const SliderViewPtr& sliderView() const { return m_sliderView; }

  void layoutSubviews() override;
  void prepareForReuse() override;

private:
  Adjustment1DPtr m_object;
  std::string m_objectName;
  tk::ImagePtr m_objectImage;
  double m_defaultValue = 0.5;
  ValueChanged m_valueChanged;
  InteractionChanged m_interactionChanged;
  tk::ImageViewPtr m_iconView;
  tk::LabelPtr m_titleLabel;
  tk::LabelPtr m_valueLabel;
  SliderViewPtr m_sliderView;
};

class MacAdjustmentCollectionViewController : public tk::ViewController,
                                              public tk::CollectionViewDataSource,
                                              public tk::CollectionViewDelegateFlowLayout {
public:
  static constexpr const char* kValueChangedNotification = "kMacAdjustmentCollectionViewCellValueChangedNotification";
  // userInfo of a change made elsewhere whose object is the adjustment: its new value (double).
  static constexpr const char* kValueKey = "value";
  static constexpr const char* kHeaderIdentifier = "kMacCollectionViewCellReusableViewIdentifer";
  static constexpr const char* kHeadingText = "ADJUSTMENTS";
  static constexpr const char* kResetTitle = "Reset Adjustments";
  // How far apart a value and its default must lie to count as changed.
  static constexpr double kTolerance = 1e-6;

  struct Row {
    std::string title;
    Adjustment1DPtr adjustment;
    tk::ImagePtr image;  // null: none
  };
  using ResetBlock = std::function<void(bool render)>;
  // Asked after a row's slider moved, with the row's adjustment.
  using RenderBlock = std::function<void(const Adjustment1D& changed)>;
  // Told when a row's slider begins to be dragged (false) and when the drag ends (true).
  using InteractionBlock = std::function<void(bool finished)>;
  // The selected style's code (empty: none).
  using StyleProvider = std::function<std::string()>;

  MacAdjustmentCollectionViewController();
  ~MacAdjustmentCollectionViewController() override;
  static std::shared_ptr<MacAdjustmentCollectionViewController> make();

  // The rows as the window shows them: the three strengths, then the adjustment types without "Reset".
  static std::vector<Row> standardRows();

  // Rows without an adjustment are left out (a log line).
  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const { return m_rows; }
  void setResetAdjustmentsBlock(ResetBlock block) { m_resetBlock = std::move(block); }
  void setRenderBlock(RenderBlock block) { m_renderBlock = std::move(block); }
  void setInteractionBlock(InteractionBlock block) { m_interactionBlock = std::move(block); }
  void setStyleProvider(StyleProvider provider) { m_styleProvider = std::move(provider); }

  // Whether the value lies more than kTolerance from the default, or either is not a number.
  static bool valueDiffersFromDefault(double value, double defaultValue);

  // Title to default (built on first use, from the rows present then).
  const std::map<std::string, double>& defaultAdjustmentValues();
  // Title to current value.
  std::map<std::string, double> adjustmentValues() const;
  bool adjustmentsHaveValue() const { return m_haveValue; }
  // Null until the footer was made.
  const MacButtonPtr& adjustmentsResetButton() const { return m_resetButton; }
  tk::CollectionView* collectionView() const { return m_collectionView.get(); }
  // The cell last handed out for the title, or null.
  MacAdjustmentCollectionViewCell* adjustmentCell(const std::string& title) const;

  void resetAdjustments(bool render);
  // Evaluates the Reset button on the next turn of the main queue (through the render queue).
  void adjustmentValueChanged();
  // A style change reads the style-specific defaults again and shows the rows once the render queue ran.
  void editViewControllerAdjustmentTypeChanged(EditType editType);
  // Every row shows its value and default again: the value given under its title, or else asked of it.
  void refreshRows(const std::map<std::string, double>& values = {});
  // The rows' values read on the render queue after the work queued before (a read from the main thread
  // would wait there for every render queued meanwhile), then refreshRows with them on the main thread.
  void refreshRowsAfterRenderQueue();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // --- Collection view ---
  int numberOfItemsInSection(tk::CollectionView&, int section) override;
  tk::CollectionViewCellPtr cellForItem(tk::CollectionView& view, const tk::IndexPath& path) override;
  tk::CollectionReusableViewPtr viewForSupplementaryElement(tk::CollectionView& view, const std::string& kind,
                                                            const tk::IndexPath& path) override;
  std::optional<tk::Size> sizeForItem(tk::CollectionView&, tk::CollectionViewLayout&, const tk::IndexPath&) override;
  std::optional<tk::Size> referenceSizeForHeaderInSection(tk::CollectionView&, tk::CollectionViewLayout&,
                                                          int section) override;
  std::optional<tk::Size> referenceSizeForFooterInSection(tk::CollectionView&, tk::CollectionViewLayout&,
                                                          int section) override;
  bool shouldSelectItem(tk::CollectionView&, const tk::IndexPath&) override { return false; }
  bool shouldHighlightItem(tk::CollectionView&, const tk::IndexPath&) override { return false; }

private:
  double defaultValueForRow(const Row& row) const;
  void evaluateResetButton();
  void rowValueChanged(MacAdjustmentCollectionViewCell& cell);
  void rowInteractionChanged(bool finished);
  // The row of the adjustment shows the value; false when no row shows that adjustment.
  bool showRowValue(const void* adjustment, double value);

  std::vector<Row> m_rows;
  ResetBlock m_resetBlock;
  RenderBlock m_renderBlock;
  InteractionBlock m_interactionBlock;
  StyleProvider m_styleProvider;
  std::optional<std::map<std::string, double>> m_defaults;
  std::map<std::string, std::weak_ptr<MacAdjustmentCollectionViewCell>> m_cells;
  bool m_haveValue = false;
  MacButtonPtr m_resetButton;
  std::shared_ptr<MacButtonCollectionViewCell> m_resetButtonCell;
  tk::CollectionViewFlowLayoutPtr m_layout;
  tk::CollectionViewPtr m_collectionView;
  tk::NotificationCenter::Token m_valueObserver = 0;
  tk::NotificationCenter::Token m_typeObserver = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
