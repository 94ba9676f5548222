#include "app/controls/MenuViewController.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Command.h"
#include "platform/toolkit/presentation/PopoverPresentationController.h"
#include "platform/toolkit/values/Assign.h"
#include "platform/toolkit/views/Label.h"

using QV::Foundation::CLog;

namespace {

const tk::Color kPanelColor = tk::Color::white(0.17);

}  // namespace

// --- Cell ---

MenuViewControllerCell::MenuViewControllerCell(const tk::Rect& frame) : tk::TableViewCell(frame) {
  setBackgroundColor(tk::Color::clear());
}

void MenuViewControllerCell::setUseAccessories(bool use) {
  if (tk::assignChanged(m_useAccessories, use)) setNeedsLayout();
}

void MenuViewControllerCell::layoutSubviews() {
  tk::TableViewCell::layoutSubviews();
  positionAccessoryView();
}

void MenuViewControllerCell::positionAccessoryView() {
  if (accessoryType() != tk::TableViewCellAccessoryType::None) {
    if (tk::View* accessory = displayedAccessoryView()) {
      tk::Rect frame = accessory->frame();
      frame.origin.x = kAccessoryX;
      accessory->setFrame(frame);
    }
  }
  if (!m_useAccessories) return;
  tk::View& moved = textLabel().text().empty() ? static_cast<tk::View&>(imageView()) : textLabel();
  tk::Rect frame = moved.frame();
  frame.origin.x += kAccessoryIndent;
  moved.setFrame(frame);
}

// --- Controller ---

MenuViewController::MenuViewController(const tk::MenuPtr& menu) { addMenuElementsFromMenu(menu); }

MenuViewControllerPtr MenuViewController::make(const tk::MenuPtr& menu) {
  return std::make_shared<MenuViewController>(menu);
}

void MenuViewController::addMenuElementsFromMenu(const tk::MenuPtr& menu) {
  if (!menu) return;
  for (const tk::MenuElementPtr& child : menu->children()) {
    if (auto submenu = std::dynamic_pointer_cast<tk::Menu>(child))
      addMenuElementsFromMenu(submenu);
    else if (child)
      m_menuElements.push_back(child);
  }
}

tk::Font MenuViewController::rowFont() {
  tk::TableViewCell cell(tk::Rect(0, 0, 1, 1));
  return cell.textLabel().font();
}

double MenuViewController::contentWidth(const std::vector<tk::MenuElementPtr>& elements, const tk::Font& font,
                                        bool useAccessories) {
  double widest = 0.0;
  auto measure = tk::Label::make();
  measure->setFont(font);
  for (const tk::MenuElementPtr& element : elements) {
    if (!element) continue;
    if (!element->title().empty()) {
      measure->setText(element->title());
      widest = std::max(widest, measure->sizeThatFits(tk::Size(1e6, 1e6)).width);
    } else if (element->image()) {
      const tk::Size size = element->image()->size();
      if (size.height > 0.0) widest = std::max(widest, size.width / size.height * kImageRowHeight);
    }
  }
  return kBaseWidth + widest + (useAccessories ? kAccessoriesWidth : 0.0);
}

bool MenuViewController::isRowEnabled(const tk::MenuElement& element) const {
  if (auto* command = dynamic_cast<const tk::Command*>(&element))
    return !(m_menuAttributesBlock && m_menuAttributesBlock(command->title()) == tk::MenuElementAttributes::Disabled);
  if (auto* action = dynamic_cast<const tk::Action*>(&element))
    return action->attributes() != tk::MenuElementAttributes::Disabled;
  return true;
}

void MenuViewController::presentMenuFromViewController(tk::ViewController* presenter, const tk::BarButtonItemPtr& item) {
  if (!presenter || !item) {
    CLog::Line("MenuViewController: a menu needs a presenting controller and a bar-button item");
    return;
  }
  const double width = contentWidth(m_menuElements, rowFont(), m_useAccessories);

  m_tableViewController = std::make_shared<MenuViewTableViewController>(tk::TableViewStyle::Plain);
  tk::TableView& table = m_tableViewController->tableView();
  table.setDataSource(this);
  table.setDelegate(this);
  table.setRowHeight(kRowHeight);
  table.setEstimatedRowHeight(kRowHeight);
  table.setSeparatorStyle(tk::TableViewCellSeparatorStyle::SingleLine);
  table.setBackgroundColor(tk::Color::clear());
  table.setSeparatorInset(tk::EdgeInsets());
  table.registerCellClass<MenuViewControllerCell>(kCellIdentifier);

  m_tableViewController->setPreferredContentSize(tk::Size(width, kRowHeight * static_cast<double>(m_menuElements.size())));
  m_tableViewController->setModalPresentationStyle(tk::ModalPresentationStyle::Popover);
  if (auto* popover = m_tableViewController->popoverPresentationController()) {
    popover->setPermittedArrowDirections(tk::PopoverArrowDirection::Any);
    popover->setBarButtonItem(item);
    // The rows are white: the panel under them is dark in either interface style.
    popover->setBackgroundColor(kPanelColor);
  }
  presenter->present(m_tableViewController, true);
}

int MenuViewController::numberOfRowsInSection(tk::TableView&, int) { return static_cast<int>(m_menuElements.size()); }

tk::TableViewCellPtr MenuViewController::cellForRow(tk::TableView& table, const tk::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MenuViewControllerCell>(table.dequeueReusableCell(kCellIdentifier, path));
  if (!cell || path.row() < 0 || path.row() >= static_cast<int>(m_menuElements.size())) return cell;
  const tk::MenuElement& element = *m_menuElements[static_cast<std::size_t>(path.row())];
  cell->setUseAccessories(m_useAccessories);
  // A reused row starts clean.
  cell->textLabel().setText(element.title());
  cell->imageView().setImage(element.title().empty() ? element.image() : nullptr);
  const auto* action = dynamic_cast<const tk::Action*>(&element);
  cell->setAccessoryType(action && action->state() == tk::MenuElementState::On ? tk::TableViewCellAccessoryType::Checkmark
                                                                                : tk::TableViewCellAccessoryType::None);
  const bool enabled = isRowEnabled(element);
  const tk::Color color = enabled ? tk::Color::whiteColor() : tk::Color::gray();
  cell->setUserInteractionEnabled(enabled);
  cell->imageView().setTintColor(color);
  cell->textLabel().setTextColor(color);
  return cell;
}

std::optional<tk::IndexPath> MenuViewController::willSelectRow(tk::TableView&, const tk::IndexPath& path) {
  if (path.row() < 0 || path.row() >= static_cast<int>(m_menuElements.size())) return std::nullopt;
  if (!isRowEnabled(*m_menuElements[static_cast<std::size_t>(path.row())])) return std::nullopt;
  return path;
}

void MenuViewController::didSelectRow(tk::TableView&, const tk::IndexPath& path) {
  if (path.row() < 0 || path.row() >= static_cast<int>(m_menuElements.size())) return;
  const tk::MenuElementPtr element = m_menuElements[static_cast<std::size_t>(path.row())];
  std::function<void()> handler;
  if (auto command = std::dynamic_pointer_cast<tk::Command>(element)) {
    // Performed by whoever answers the command's action; no one answering does nothing.
    handler = [command] { command->perform(); };
  } else if (auto action = std::dynamic_pointer_cast<tk::Action>(element)) {
    if (tk::Action::Handler run = action->handler()) handler = [action, run] { run(*action); };
  }
  if (!handler) return;
  if (!m_tableViewController) {
    handler();
    return;
  }
  m_tableViewController->dismiss(true, std::move(handler));
}
