#include "app/editing/SignatureSelectionTableViewController.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/controls/MacAppAppearance.h"
#include "app/editing/SignatureTexts.h"
#include "app/utilities/BlockUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/views/Window.h"

namespace {

using QV::Foundation::CLog;

constexpr double kSelectedBackgroundAlpha = 0.1;

}  // namespace

// --- Cell ---

SignatureSelectionTableViewCell::SignatureSelectionTableViewCell(const tk::Rect& frame) : tk::TableViewCell(frame) {
  setBackgroundColor(tk::Color::clear());
  auto selected = tk::View::make(bounds());
  selected->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  selected->setBackgroundColor(tk::Color::label().withAlpha(kSelectedBackgroundAlpha));
  selected->layer().setCornerRadius(kSelectedCornerRadius);
  setSelectedBackgroundView(selected);

  m_signatureImageView = tk::ImageView::make(contentView().bounds());
  m_signatureImageView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth |
                                            tk::AutoresizingMask::FlexibleHeight);
  m_signatureImageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_signatureImageView->setTintColor(tk::Color::label());
  contentView().addSubview(m_signatureImageView);

  m_deleteButton = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0.0, 0.0, kDeleteButtonSide, kDeleteButtonSide));
  m_deleteButton->setImage(deleteButtonImage(), tk::ControlState::Normal);
  m_deleteButton->setTintColor(MacAppAppearance::defaultSideBarTitleLabelColor());
  m_deleteButton->addAction(tk::ControlEvents::TouchUpInside,
                            [this](tk::Control&, const tk::Event*) { deleteButtonTouched(); });
  m_deleteButton->setHidden(true);
  contentView().addSubview(m_deleteButton);

  m_hover = tk::HoverGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
    handleHoverGesture(recognizer);
  });
  addGestureRecognizer(m_hover);
  m_contextMenu = tk::ContextMenuInteraction::make(this);
  tk::ContextMenuInteraction::attach(*this, m_contextMenu);
}

SignatureSelectionTableViewCell::~SignatureSelectionTableViewCell() {
  if (m_signatureImageView) m_signatureImageView->removeFromSuperview();
}

tk::ImagePtr SignatureSelectionTableViewCell::deleteButtonImage() {
  static const tk::ImagePtr image = [] {
    constexpr int kPixels = 40;
    QImage pixels(kPixels, kPixels, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(1.0, 1.0, kPixels - 2.0, kPixels - 2.0));
    painter.fillPath(circle, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(Qt::black, 4.5, Qt::SolidLine, Qt::RoundCap));
    const double near = kPixels * 0.32, far = kPixels * 0.68;
    painter.drawLine(QPointF(near, near), QPointF(far, far));
    painter.drawLine(QPointF(far, near), QPointF(near, far));
    painter.end();
    return tk::Image::make(pixels, 2.0)->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate);
  }();
  return image;
}

void SignatureSelectionTableViewCell::setSignatureImage(const tk::ImagePtr& image) {
  m_signatureImageView->setImage(image);
}

void SignatureSelectionTableViewCell::deleteButtonTouched() {
  CallBlock(m_deleteBlock, *this);
}

void SignatureSelectionTableViewCell::handleHoverGesture(tk::GestureRecognizer& recognizer) {
  const tk::GestureRecognizerState state = recognizer.state();
  m_deleteButton->setHidden(state != tk::GestureRecognizerState::Began &&
                            state != tk::GestureRecognizerState::Changed);
}

tk::ContextMenuConfigurationPtr SignatureSelectionTableViewCell::contextMenuConfigurationForLocation(
    tk::ContextMenuInteraction&, const tk::Point&) {
  std::weak_ptr<tk::Object> weak = weak_from_this();
  const std::string title = localized(kDeleteTitle);
  tk::ActionPtr action = tk::Action::make(title, nullptr, kDeleteTitle, [this, weak](tk::Action&) {
    if (weak.expired()) return;
    deleteButtonTouched();
  });
  return tk::ContextMenuConfiguration::make(std::string(), {}, [action](const std::vector<tk::MenuElementPtr>&) {
    return tk::Menu::make(std::string(), {action});
  });
}

void SignatureSelectionTableViewCell::layoutSubviews() {
  tk::TableViewCell::layoutSubviews();
  m_signatureImageView->setFrame(contentView().bounds());
  if (const tk::View* parent = m_deleteButton->superview()) {
    PositioningUtility::positionViewAtRelativeCenterXOfView(m_deleteButton.get(), kDeleteButtonRelativeX, parent);
  }
}

void SignatureSelectionTableViewCell::prepareForReuse() {
  tk::TableViewCell::prepareForReuse();
  m_deleteButton->setHidden(true);
  m_deleteBlock = nullptr;
  m_signatureImageView->setImage(nullptr);
}

// --- List ---

SignatureSelectionTableViewController::SignatureSelectionTableViewController(tk::TableViewStyle style)
    : tk::TableViewController(style) {}

SignatureSelectionTableViewController::~SignatureSelectionTableViewController() { *m_alive = false; }

std::shared_ptr<SignatureSelectionTableViewController> SignatureSelectionTableViewController::make(
    tk::TableViewStyle style) {
  return std::make_shared<SignatureSelectionTableViewController>(style);
}

void SignatureSelectionTableViewController::viewDidLoad() {
  tk::TableViewController::viewDidLoad();
  tk::TableView& table = tableView();
  table.registerCellClass<SignatureSelectionTableViewCell>(kCellIdentifier);
  table.setSeparatorStyle(tk::TableViewCellSeparatorStyle::None);
  table.setBackgroundColor(tk::Color::clear());
  table.setRowHeight(kRowHeight);
}

void SignatureSelectionTableViewController::setSignatureImages(std::vector<tk::ImagePtr> images) {
  m_signatureImages = std::move(images);
  if (tk::View* loaded = viewIfLoaded()) {
    (void)loaded;
    tableView().reloadData();
    showSelectedRow();
  }
}

void SignatureSelectionTableViewController::setSelectedIndexPathRow(int row) {
  if (m_selectedRow == row) return;
  m_selectedRow = row;
  if (viewIfLoaded() != nullptr) showSelectedRow();
}

int SignatureSelectionTableViewController::selectedRowAfterDeleting(int selected, int deleted) {
  if (selected > deleted) return selected - 1;
  if (selected == deleted && selected != 0) return selected - 1;
  return selected;
}

void SignatureSelectionTableViewController::showSelectedRow() {
  tk::TableView& table = tableView();
  const int rows = static_cast<int>(m_signatureImages.size());
  if (m_selectedRow >= 0 && m_selectedRow < rows) {
    table.selectRow(tk::IndexPath(0, m_selectedRow), false, tk::TableViewScrollPosition::None);
  } else if (const std::optional<tk::IndexPath> shown = table.indexPathForSelectedRow()) {
    table.deselectRow(*shown, false);
  }
}

int SignatureSelectionTableViewController::numberOfRowsInSection(tk::TableView&, int section) {
  return section == 0 ? static_cast<int>(m_signatureImages.size()) : 0;
}

tk::TableViewCellPtr SignatureSelectionTableViewController::cellForRow(tk::TableView& table,
                                                                     const tk::IndexPath& path) {
  tk::TableViewCellPtr reusable = table.dequeueReusableCell(kCellIdentifier, path);
  auto cell = std::dynamic_pointer_cast<SignatureSelectionTableViewCell>(reusable);
  if (!cell) return reusable;
  std::weak_ptr<bool> alive = m_alive;
  cell->setDeleteBlock([this, alive](SignatureSelectionTableViewCell& asking) {
    if (alive.expired()) return;
    const std::optional<tk::IndexPath> at = tableView().indexPathForCell(&asking);
    if (!at) {
      CLog::Line("SignatureSelectionTableViewController: the row to delete is no longer in the list");
      return;
    }
    confirmDeleteSignatureAtRow(at->item);
  });
  if (path.item >= 0 && path.item < static_cast<int>(m_signatureImages.size())) {
    cell->setSignatureImage(m_signatureImages[std::size_t(path.item)]);
  }
  return cell;
}

void SignatureSelectionTableViewController::didSelectRow(tk::TableView&, const tk::IndexPath& path) {
  m_selectedRow = path.item;
  CallBlock(selectBlock, path.item);
}

void SignatureSelectionTableViewController::willDisplayCell(tk::TableView& table, tk::TableViewCell& cell,
                                                           const tk::IndexPath& path) {
  if (path.item != m_selectedRow) return;
  cell.setSelected(true);
  table.selectRow(path, false, tk::TableViewScrollPosition::None);
}

void SignatureSelectionTableViewController::commitEditingStyle(tk::TableView&, tk::TableViewCellEditingStyle style,
                                                              const tk::IndexPath& path) {
  if (style == tk::TableViewCellEditingStyle::Delete) confirmDeleteSignatureAtRow(path.item);
}

void SignatureSelectionTableViewController::confirmDeleteSignatureAtRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_signatureImages.size())) {
    CLog::Format("SignatureSelectionTableViewController: there is no row %d to delete", row);
    return;
  }
  // The row is remembered by its picture: the list may be refilled while the alert shows.
  std::weak_ptr<tk::Image> asked = m_signatureImages[std::size_t(row)];
  std::weak_ptr<bool> alive = m_alive;
  auto alert = tk::AlertController::make(localized(kConfirmTitle), localized(kConfirmMessage));
  auto remove = tk::AlertAction::make(localized(kConfirmDelete), tk::AlertActionStyle::Destructive,
                                      [this, alive, asked](tk::AlertAction&) {
                                        if (alive.expired()) return;
                                        const tk::ImagePtr image = asked.lock();
                                        const auto found =
                                            std::find(m_signatureImages.begin(), m_signatureImages.end(), image);
                                        if (!image || found == m_signatureImages.end()) {
                                          CLog::Line("SignatureSelectionTableViewController: the signature to "
                                                     "delete has left the list");
                                          return;
                                        }
                                        deleteSignatureAtRow(static_cast<int>(found - m_signatureImages.begin()));
                                      });
  alert->addAction(remove);
  alert->addAction(tk::AlertAction::make(localized(kConfirmCancel), tk::AlertActionStyle::Cancel));
  alert->setPreferredAction(remove);
  present(alert, true);
}

void SignatureSelectionTableViewController::deleteSignatureAtRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_signatureImages.size())) {
    CLog::Format("SignatureSelectionTableViewController: there is no row %d to delete", row);
    return;
  }
  m_signatureImages.erase(m_signatureImages.begin() + row);
  m_selectedRow = selectedRowAfterDeleting(m_selectedRow, row);
  if (viewIfLoaded() != nullptr) {
    tableView().deleteRows({tk::IndexPath(0, row)}, tk::TableViewRowAnimation::Fade);
    showSelectedRow();
  }
  CallBlock(deleteBlock, row);
  CallBlock(changedBlock);
}
