#include "app/shell/MacAdjustmentCollectionViewController.h"

#include <cmath>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacCollectionViewCellReusableView.h"
#include "app/controls/MacSectionCollectionViewCell.h"
#include "app/controls/MacSideBarMetrics.h"
#include "app/shell/EditingNotifications.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;
using QV::Graphics::CommonRenderThreading;

namespace {
constexpr double kSectionBottomInset = 24.0;
constexpr double kFooterYOffset = -6.0;
}  // namespace

// --- The row ---

MacAdjustmentCollectionViewCell::MacAdjustmentCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  setBackgroundColor(tk::Color::clear());
  m_iconView = tk::ImageView::make(tk::Rect(0.0, 0.0, kIconSide, kIconSide));
  m_iconView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_iconView->setTintColor(MacAppAppearance::defaultSideBarLabelColor());
  m_iconView->setHidden(true);
  addSubview(m_iconView);

  m_titleLabel = tk::Label::make();
  m_titleLabel->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  m_titleLabel->setTextAlignment(tk::TextAlignment::Left);
  m_titleLabel->setFont(AppAppearance::defaultFontOfSize(16.0, tk::Font::kWeightMedium));
  addSubview(m_titleLabel);

  m_valueLabel = tk::Label::make();
  m_valueLabel->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  m_valueLabel->setTextAlignment(tk::TextAlignment::Right);
  m_valueLabel->setFont(AppAppearance::defaultFontOfSize(14.0, tk::Font::kWeightMedium));
  addSubview(m_valueLabel);

  // The slider builds its track for the size it is made at; it is made at its place in the row.
  const tk::Size size = bounds().size;
  m_sliderView = SliderView::make(tk::Rect(0.0, size.height / 2.0, size.width, size.height / 2.0));
  m_sliderView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  m_sliderView->setSliderColor(MacAppAppearance::defaultSliderColor());
  m_sliderView->setSliderTickColor(MacAppAppearance::defaultSliderTickColor());
  // The slider is the cell's own subview: its closures may hold the cell plainly.
  m_sliderView->setValueBlock([this](double value) {
    m_valueLabel->setText(m_sliderView->valueString());
    if (m_object) m_object->setAdjustmentValue(value);
    if (m_valueChanged) m_valueChanged(*this, value);
  });
  m_sliderView->setValueWillChangeBlock([this](bool finished) {
    if (m_interactionChanged) m_interactionChanged(finished);
  });
  addSubview(m_sliderView);
}

void MacAdjustmentCollectionViewCell::refresh(std::optional<double> value) {
  m_titleLabel->setText(m_objectName);
  m_iconView->setImage(m_objectImage);
  m_iconView->setHidden(m_objectImage == nullptr);
  m_sliderView->setDefaultValue(m_defaultValue);
  if (m_object) m_sliderView->setSliderPositionWithValue(value ? *value : m_object->adjustmentValue());
  m_valueLabel->setText(m_sliderView->valueString());
  setNeedsLayout();
}

void MacAdjustmentCollectionViewCell::showValue(double value) {
  m_sliderView->setSliderPositionWithValue(value);
  m_valueLabel->setText(m_sliderView->valueString());
}

void MacAdjustmentCollectionViewCell::layoutSubviews() {
  tk::CollectionViewCell::layoutSubviews();
  const tk::Size size = bounds().size;
  const double half = size.height / 2.0;
  double titleX = 0.0;
  if (m_objectImage) {
    m_iconView->setFrame(tk::Rect(0.0, (half - kIconSide) / 2.0, kIconSide, kIconSide));
    titleX = kIconSide + kIconGap;
  }
  m_titleLabel->setFrame(tk::Rect(titleX, 0.0, size.width - titleX, half));
  m_valueLabel->setFrame(tk::Rect(0.0, 0.0, size.width, half));
  const tk::Rect slider(0.0, half, size.width, half);
  if (m_sliderView->frame() != slider) m_sliderView->setFrame(slider);
}

void MacAdjustmentCollectionViewCell::prepareForReuse() {
  tk::CollectionViewCell::prepareForReuse();
  m_object = nullptr;
  m_objectImage = nullptr;
  m_valueChanged = nullptr;
  m_interactionChanged = nullptr;
}

// --- The side bar ---

MacAdjustmentCollectionViewController::MacAdjustmentCollectionViewController() = default;

MacAdjustmentCollectionViewController::~MacAdjustmentCollectionViewController() {
  auto& center = tk::NotificationCenter::defaultCenter();
  if (m_valueObserver != 0) center.removeObserver(m_valueObserver);
  if (m_typeObserver != 0) center.removeObserver(m_typeObserver);
  if (m_collectionView) {
    m_collectionView->setDataSource(nullptr);
    m_collectionView->setDelegate(nullptr);
  }
}

std::shared_ptr<MacAdjustmentCollectionViewController> MacAdjustmentCollectionViewController::make() {
  return std::make_shared<MacAdjustmentCollectionViewController>();
}

std::vector<MacAdjustmentCollectionViewController::Row> MacAdjustmentCollectionViewController::standardRows() {
  std::vector<Row> rows;
  for (const Adjustment1DPtr& adjustment : AdjustmentsFactory::sideBarAdjustments()) {
    rows.push_back({adjustment->title(), adjustment, nullptr});
  }
  return rows;
}

void MacAdjustmentCollectionViewController::setRows(std::vector<Row> rows) {
  m_rows.clear();
  for (Row& row : rows) {
    if (!row.adjustment) {
      CLog::Format("MacAdjustmentCollectionViewController: the row \"%s\" has no adjustment; it is left out",
                   row.title.c_str());
      continue;
    }
    m_rows.push_back(std::move(row));
  }
  if (m_collectionView) m_collectionView->reloadData();
}

bool MacAdjustmentCollectionViewController::valueDiffersFromDefault(double value, double defaultValue) {
  if (std::isnan(value) || std::isnan(defaultValue)) return true;
  return std::fabs(value - defaultValue) > kTolerance;
}

double MacAdjustmentCollectionViewController::defaultValueForRow(const Row& row) const {
  const std::string style = m_styleProvider ? m_styleProvider() : std::string();
  return AdjustmentsFactory::defaultValueForStyle(*row.adjustment, style);
}

const std::map<std::string, double>& MacAdjustmentCollectionViewController::defaultAdjustmentValues() {
  if (!m_defaults) {
    m_defaults.emplace();
    for (const Row& row : m_rows) (*m_defaults)[row.title] = defaultValueForRow(row);
  }
  return *m_defaults;
}

std::map<std::string, double> MacAdjustmentCollectionViewController::adjustmentValues() const {
  std::map<std::string, double> values;
  for (const Row& row : m_rows) values[row.title] = row.adjustment->adjustmentValue();
  return values;
}

MacAdjustmentCollectionViewCell* MacAdjustmentCollectionViewController::adjustmentCell(const std::string& title) const {
  const auto found = m_cells.find(title);
  if (found == m_cells.end()) return nullptr;
  return found->second.lock().get();
}

void MacAdjustmentCollectionViewController::resetAdjustments(bool render) {
  if (m_resetBlock) m_resetBlock(render);
  if (m_resetButton) m_resetButton->setEnabled(false);
  m_haveValue = false;
}

void MacAdjustmentCollectionViewController::adjustmentValueChanged() {
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::async([this, alive] {
    if (!alive.expired()) evaluateResetButton();
  });
}

void MacAdjustmentCollectionViewController::evaluateResetButton() {
  const std::map<std::string, double> defaults = defaultAdjustmentValues();
  std::weak_ptr<bool> alive = m_alive;
  std::vector<std::pair<Adjustment1DPtr, double>> pairs;
  for (const Row& row : m_rows) {
    const auto found = defaults.find(row.title);
    // The defaults are kept in single precision, as the renderer keeps the values.
    pairs.emplace_back(row.adjustment, found == defaults.end() ? std::nan("") : double(float(found->second)));
  }
  auto& threading = CommonRenderThreading::sharedInstance();
  threading.executeBlock([this, alive, pairs, &threading] {
    bool haveValue = false;
    for (const auto& [adjustment, defaultValue] : pairs) {
      if (valueDiffersFromDefault(adjustment->adjustmentValue(), defaultValue)) {
        haveValue = true;
        break;
      }
    }
    threading.executeBlockOnMainThread([this, alive, haveValue] {
      if (alive.expired()) return;
      m_haveValue = haveValue;
      if (m_resetButton && m_resetButton->isEnabled() != haveValue) m_resetButton->setEnabled(haveValue);
    });
  });
}

void MacAdjustmentCollectionViewController::editViewControllerAdjustmentTypeChanged(EditType editType) {
  if (editType != EditType::Brush) return;
  defaultAdjustmentValues();
  for (const Row& row : m_rows) {
    if (row.adjustment->isStyleSpecific()) (*m_defaults)[row.title] = defaultValueForRow(row);
  }
  refreshRowsAfterRenderQueue();
}

void MacAdjustmentCollectionViewController::refreshRows(const std::map<std::string, double>& values) {
  const std::map<std::string, double>& defaults = defaultAdjustmentValues();
  for (const auto& [title, weakCell] : m_cells) {
    std::shared_ptr<MacAdjustmentCollectionViewCell> cell = weakCell.lock();
    if (!cell || !cell->object()) continue;
    if (const auto found = defaults.find(title); found != defaults.end()) cell->setDefaultValue(found->second);
    const auto read = values.find(title);
    cell->refresh(read != values.end() ? std::optional<double>(read->second) : std::nullopt);
  }
}

void MacAdjustmentCollectionViewController::refreshRowsAfterRenderQueue() {
  std::vector<std::pair<std::string, Adjustment1DPtr>> rows;
  for (const Row& row : m_rows) rows.emplace_back(row.title, row.adjustment);
  std::weak_ptr<bool> alive = m_alive;
  auto& threading = CommonRenderThreading::sharedInstance();
  threading.executeBlock([this, alive, rows = std::move(rows), &threading] {
    auto values = std::make_shared<std::map<std::string, double>>();
    for (const auto& [title, adjustment] : rows) (*values)[title] = adjustment->adjustmentValue();
    threading.executeBlockOnMainThread([this, alive, values] {
      if (!alive.expired()) refreshRows(*values);
    });
  });
}

void MacAdjustmentCollectionViewController::rowValueChanged(MacAdjustmentCollectionViewCell& cell) {
  if (m_renderBlock && cell.object()) m_renderBlock(*cell.object());
  tk::NotificationCenter::defaultCenter().post(kValueChangedNotification, &cell);
}

bool MacAdjustmentCollectionViewController::showRowValue(const void* adjustment, double value) {
  for (const Row& row : m_rows) {
    if (row.adjustment.get() != adjustment) continue;
    if (MacAdjustmentCollectionViewCell* cell = adjustmentCell(row.title); cell && cell->object() == row.adjustment)
      cell->showValue(value);
    return true;
  }
  return false;
}

void MacAdjustmentCollectionViewController::rowInteractionChanged(bool finished) {
  if (m_interactionBlock) m_interactionBlock(finished);
  // The state before the drag (on the grab) and after it (on the release, once the render queue has taken
  // the last value) is read on the render queue, without the main thread waiting there behind a render:
  // the two come back in the order asked, so the drag is one undo step.
  StateController::sharedInstance().pushStateAfterRenderQueue();
}

void MacAdjustmentCollectionViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  root.setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);

  m_layout = tk::CollectionViewFlowLayout::make();
  m_layout->setItemSize(tk::Size(MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSliderCellHeight()));
  m_layout->setMinimumLineSpacing(MacAppAppearance::sideBarAdjustmentsMinimumLineSpacing());
  m_layout->setSectionInset(tk::EdgeInsets(0.0, kSectionSideInset, kSectionBottomInset, kSectionSideInset));
  m_layout->setSectionHeadersPinToVisibleBounds(true);
  m_layout->setSectionFootersPinToVisibleBounds(true);

  m_collectionView = tk::CollectionView::make(root.bounds(), m_layout);
  m_collectionView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_collectionView->setBackgroundColor(tk::Color::clear());
  m_collectionView->setContentInset(tk::EdgeInsets(0.0, kContentSideInset, 0.0, kContentSideInset));
  m_collectionView->setAllowsKeyboardScrolling(false);
  m_collectionView->registerCellClass<MacAdjustmentCollectionViewCell>(MacAdjustmentCollectionViewCell::kIdentifier);
  m_collectionView->registerSupplementaryViewClass<MacCollectionViewCellReusableView>(
      tk::CollectionElementKind::SectionHeader, kHeaderIdentifier);
  m_collectionView->registerSupplementaryViewClass<MacCollectionViewCellReusableView>(
      tk::CollectionElementKind::SectionFooter, kHeaderIdentifier);
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  root.addSubview(m_collectionView);

  auto& center = tk::NotificationCenter::defaultCenter();
  m_valueObserver = center.addObserver(kValueChangedNotification, nullptr, [this](const tk::Notification& notification) {
    // Only the rows' own moves leave the rows as they are; anything else (an undo, a reset) may have
    // moved every value.
    bool fromRow = false;
    for (const auto& [title, weakCell] : m_cells) {
      if (weakCell.lock().get() == notification.object) fromRow = true;
    }
    // A drag on the painting moved one adjustment to a value it tells.
    if (!fromRow) {
      const auto value = notification.userInfo.find(kValueKey);
      const double* moved = value == notification.userInfo.end() ? nullptr : std::any_cast<double>(&value->second);
      if (moved != nullptr && showRowValue(notification.object, *moved)) fromRow = true;
    }
    if (!fromRow) refreshRowsAfterRenderQueue();
    adjustmentValueChanged();
  });
  m_typeObserver = center.addObserver(
      EditingNotifications::kEditTypeAdjustmentChanged, nullptr, [this](const tk::Notification& notification) {
        const auto found = notification.userInfo.find(EditingNotifications::kEditTypeKey);
        if (found == notification.userInfo.end()) return;
        const unsigned* type = std::any_cast<unsigned>(&found->second);
        if (type == nullptr) return;
        if (const std::optional<EditType> editType = editTypeFromNumber(*type))
          editViewControllerAdjustmentTypeChanged(*editType);
      });
  adjustmentValueChanged();
}

void MacAdjustmentCollectionViewController::viewDidLayoutSubviews() {
  if (m_collectionView) m_collectionView->setFrame(view()->bounds());
}

int MacAdjustmentCollectionViewController::numberOfItemsInSection(tk::CollectionView&, int section) {
  return section == 0 ? static_cast<int>(m_rows.size()) : 0;
}

tk::CollectionViewCellPtr MacAdjustmentCollectionViewController::cellForItem(tk::CollectionView& view,
                                                                            const tk::IndexPath& path) {
  tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(MacAdjustmentCollectionViewCell::kIdentifier, path);
  auto cell = std::dynamic_pointer_cast<MacAdjustmentCollectionViewCell>(reusable);
  if (!cell || path.item < 0 || path.item >= static_cast<int>(m_rows.size())) return reusable;
  const Row& row = m_rows[static_cast<std::size_t>(path.item)];
  m_cells[row.title] = cell;
  cell->setObject(row.adjustment);
  cell->setObjectName(row.title);
  cell->setObjectImage(row.image);
  const std::map<std::string, double>& defaults = defaultAdjustmentValues();
  if (const auto found = defaults.find(row.title); found != defaults.end()) cell->setDefaultValue(found->second);
  std::weak_ptr<bool> alive = m_alive;
  cell->setValueChanged([this, alive](MacAdjustmentCollectionViewCell& changed, double) {
    if (!alive.expired()) rowValueChanged(changed);
  });
  cell->setInteractionChanged([this, alive](bool finished) {
    if (!alive.expired()) rowInteractionChanged(finished);
  });
  cell->refresh();
  return cell;
}

tk::CollectionReusableViewPtr MacAdjustmentCollectionViewController::viewForSupplementaryElement(
    tk::CollectionView& view, const std::string& kind, const tk::IndexPath& path) {
  if (path.section != 0) return nullptr;
  const bool header = kind == tk::CollectionElementKind::SectionHeader;
  if (!header && kind != tk::CollectionElementKind::SectionFooter) return nullptr;
  tk::CollectionReusableViewPtr reusable = view.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, path);
  auto stack = std::dynamic_pointer_cast<MacCollectionViewCellReusableView>(reusable);
  if (!stack || !stack->subviews().empty()) return reusable;
  const double width = MacAppAppearance::sideBarViewWidth();
  if (header) {
    auto heading = MacSectionCollectionViewCell::make(tk::Rect(0.0, 0.0, width, MacAppAppearance::sideBarSectionCellHeight()));
    heading->setText(kHeadingText);
    heading->setShowLine(true);
    stack->configureWithCells({heading}, kHeaderSpacing, kSectionSideInset, 0.0);
    return stack;
  }
  auto separator = MacSectionCollectionViewCell::make(tk::Rect(0.0, 0.0, width, MacAppAppearance::sideBarSeperatorCellHeight()));
  separator->setText("");
  separator->setShowLine(true);
  auto buttonCell = std::make_shared<MacButtonCollectionViewCell>(
      tk::Rect(0.0, 0.0, width, MacAppAppearance::sideBarSmallButtonCellHeight()));
  if (!buttonCell->hasTitle()) {
    std::weak_ptr<bool> alive = m_alive;
    buttonCell->setButtonText(kResetTitle, [this, alive] {
      if (!alive.expired()) resetAdjustments(true);
    });
    buttonCell->setUseSmallButton(true);
  }
  m_resetButton = buttonCell->button();
  m_resetButtonCell = buttonCell;
  m_resetButton->setEnabled(m_haveValue);
  adjustmentValueChanged();
  stack->configureWithCells({separator, buttonCell}, kHeaderSpacing, kSectionSideInset, kFooterYOffset);
  return stack;
}

std::optional<tk::Size> MacAdjustmentCollectionViewController::sizeForItem(tk::CollectionView&,
                                                                           tk::CollectionViewLayout&,
                                                                           const tk::IndexPath&) {
  return tk::Size(MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSliderCellHeight());
}

std::optional<tk::Size> MacAdjustmentCollectionViewController::referenceSizeForHeaderInSection(
    tk::CollectionView&, tk::CollectionViewLayout&, int section) {
  if (section != 0) return tk::Size();
  return tk::Size(MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSectionCellHeight());
}

std::optional<tk::Size> MacAdjustmentCollectionViewController::referenceSizeForFooterInSection(
    tk::CollectionView&, tk::CollectionViewLayout&, int section) {
  if (section != 0) return tk::Size();
  return tk::Size(MacAppAppearance::sideBarViewWidth(), 2.0 * MacAppAppearance::sideBarSeperatorCellHeight() +
                                                            MacAppAppearance::sideBarSmallButtonCellHeight() - 6.0);
}
