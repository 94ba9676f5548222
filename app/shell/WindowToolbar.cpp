#include "app/shell/WindowToolbar.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

#include "app/shell/CommandActions.h"
#include "app/shell/MenuBarTable.h"
#include "app/shell/MenuIdentifiers.h"
#include "foundation/CLog.h"
#include "platform/toolkit/values/Image.h"

using QV::Foundation::CLog;
using namespace MenuIdentifiers;

namespace {

// The items' glyphs, by the names of the generated interface icons (none: the item shows its text).
const char* iconName(const std::string& identifier) {
  if (identifier == kStyleItem) return "sidebar.left";
  if (identifier == kImportItem) return "plus";
  if (identifier == kSignatureItem) return "signature";
  if (identifier == kCropItem) return "crop";
  if (identifier == kShipItem) return "shippingbox";
  if (identifier == kExportItem) return "square.and.arrow.up";
  if (identifier == kAdjustmentsItem) return "sidebar.right";
  if (identifier == kDetailItem) return "lineweight";
  if (identifier == kUndoItem) return "arrow.uturn.backward.circle";
  if (identifier == kRedoItem) return "arrow.uturn.forward.circle";
  return nullptr;
}

// The Detail menu's pictures, Finest (level 5) to Coarse (level 1).
const char* detailIconName(const std::string& entry) {
  if (entry == kFinestDetail) return "detailLevel5";
  if (entry == kFinerDetail) return "detailLevel4";
  if (entry == kFineDetail) return "detailLevel3";
  if (entry == kMediumDetail) return "detailLevel2";
  if (entry == kCoarseDetail) return "detailLevel1";
  return nullptr;
}

// A template icon drawn in the palette's button-text colour, and dimmed where the item is disabled; a null
// icon when the picture is missing.
QIcon templateIcon(const char* name, const QPalette& palette) {
  const tk::ImagePtr image = tk::Image::named(std::string(name) + ".png");
  if (!image) return {};
  QIcon icon;
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    QImage tinted = image->pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
      QPainter painter(&tinted);
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(tinted.rect(), palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                                     QPalette::ButtonText));
    }
    tinted.setDevicePixelRatio(image->scale());
    icon.addPixmap(QPixmap::fromImage(tinted), mode);
  }
  return icon;
}

// The items that send a command of the menu bar named otherwise there: the Ship button is File > Ship...
// itself; the Export button is one of the toolbar's own (its title and tool tip are its own) that shares.
struct SentCommand {
  const char* item;
  const char* menuEntry;
  bool sameAction;
};
constexpr SentCommand kSentCommands[] = {{kShipItem, kShip, true}, {kExportItem, kShare, false}};

const SentCommand* sentCommand(const std::string& identifier) {
  for (const SentCommand& sent : kSentCommands) {
    if (identifier == sent.item) return &sent;
  }
  return nullptr;
}

bool isMenuItem(const std::string& identifier) {
  return identifier == kImportItem || identifier == kZoomItem || identifier == kDetailItem;
}

bool isMenuEntry(const std::string& identifier) {
  for (const char* item : {kImportItem, kZoomItem, kDetailItem}) {
    for (const char* entry : WindowToolbar::menuEntries(item)) {
      if (identifier == entry) return true;
    }
  }
  return false;
}

}  // namespace

WindowToolbar::WindowToolbar(CommandActions& actions, QWidget* parent) : QToolBar(parent), m_actions(actions) {
  setObjectName(QStringLiteral("Toolbar"));
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setContextMenuPolicy(Qt::PreventContextMenu);
  // The toolbar's own commands are made now, so that the context menu finds the zoom levels at once.
  for (const std::string& identifier : ownCommands()) m_actions.action(identifier);
  action(kZoomItem)->setText(QStringLiteral("%1%").arg(m_zoomPercent));
  for (const char* entry : menuEntries(kDetailItem)) action(entry)->setCheckable(true);
  build();
}

const std::vector<const char*>& WindowToolbar::identifiers(Layout layout) {
  static const std::vector<const char*> basic{kStyleItem,     kImportItem, kFlexibleSpace, kTitleItem,
                                              kFlexibleSpace, kSignatureItem, kCropItem,   kShipItem,
                                              kExportItem,    kAdjustmentsItem};
  static const std::vector<const char*> zoom{kStyleItem,       kImportItem, kZoomItem,      kDetailItem,
                                             kUndoItem,        kRedoItem,   kFlexibleSpace, kTitleItem,
                                             kFlexibleSpace,   kSignatureItem, kCropItem,   kShipItem,
                                             kExportItem,      kAdjustmentsItem};
  static const std::vector<const char*> done{kStyleItem, kImportItem, kFlexibleSpace, kTitleItem, kFlexibleSpace,
                                             kDoneItem};
  switch (layout) {
    case Layout::Basic: return basic;
    case Layout::WithZoomItems: return zoom;
    case Layout::Done: return done;
  }
  return basic;
}

const std::vector<const char*>& WindowToolbar::menuEntries(const std::string& item) {
  static const std::vector<const char*> imports{kImportFromFile, kImportFromPhotoLibrary, kImportFromCamera};
  static const std::vector<const char*> zooms{kZoom25, kZoom50, kZoom75, kZoom100, kZoom200, kZoomToFit};
  static const std::vector<const char*> details{kFinestDetail, kFinerDetail, kFineDetail, kMediumDetail,
                                                kCoarseDetail};
  static const std::vector<const char*> none;
  if (item == kImportItem) return imports;
  if (item == kZoomItem) return zooms;
  if (item == kDetailItem) return details;
  return none;
}

std::string WindowToolbar::commandFor(const std::string& identifier) {
  const SentCommand* sent = sentCommand(identifier);
  return sent && sent->sameAction ? sent->menuEntry : identifier;
}

const char* WindowToolbar::menuEntrySent(const std::string& identifier) {
  if (const SentCommand* sent = sentCommand(identifier)) return sent->menuEntry;
  const MenuEntry* entry = MenuBarTable::entry(identifier.c_str());
  return entry ? entry->identifier : nullptr;
}

bool WindowToolbar::showsMenuBarCommand(const std::string& identifier) {
  return MenuBarTable::entry(commandFor(identifier).c_str()) != nullptr;
}

const std::vector<std::string>& WindowToolbar::ownCommands() {
  static const std::vector<std::string> commands = [] {
    std::vector<std::string> found;
    auto note = [&found](const char* identifier) {
      const std::string name(identifier);
      if (name == kFlexibleSpace || name == kTitleItem || showsMenuBarCommand(name)) return;
      if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
    };
    for (const Layout layout : {Layout::WithZoomItems, Layout::Done}) {
      for (const char* item : identifiers(layout)) {
        note(item);
        for (const char* entry : menuEntries(item)) note(entry);
      }
    }
    return found;
  }();
  return commands;
}

QAction* WindowToolbar::action(const std::string& identifier) const {
  return m_actions.action(commandFor(identifier));
}

std::vector<std::string> WindowToolbar::currentIdentifiers() const {
  std::vector<std::string> names;
  for (QAction* action : actions()) {
    QWidget* widget = widgetForAction(action);
    if (widget) names.push_back(widget->objectName().toStdString());
  }
  return names;
}

void WindowToolbar::setLayout(Layout layout) {
  if (layout == m_layout && m_built) return;
  m_layout = layout;
  build();
}

void WindowToolbar::build() {
  // The items go later, not now: the item chosen may be the one whose choice changed the layout.
  for (QAction* action : actions()) {
    removeAction(action);
    action->deleteLater();
  }
  paintGlyphs();
  for (const char* identifier : identifiers(m_layout)) addWidget(makeItem(identifier));
  m_built = true;
  revalidate();
}

void WindowToolbar::paintGlyphs() {
  for (const Layout layout : {Layout::WithZoomItems, Layout::Done}) {
    for (const char* identifier : identifiers(layout)) {
      const char* glyph = iconName(identifier);
      if (!glyph) continue;
      QAction* shown = action(identifier);
      shown->setIcon(templateIcon(glyph, palette()));
      // The menu bar's entries show no glyph.
      shown->setIconVisibleInMenu(false);
    }
  }
  // The detail levels are pictures: the level's dots, the title as the tool tip.
  const QPalette menuPalette = QApplication::palette("QMenu");
  for (const char* entry : menuEntries(kDetailItem)) {
    const QIcon dots = templateIcon(detailIconName(entry), menuPalette);
    if (dots.isNull()) continue;
    QAction* level = action(entry);
    level->setIcon(dots);
    level->setText(QString());
    level->setToolTip(MenuBarTable::translate(entry));
  }
}

QWidget* WindowToolbar::makeItem(const char* identifier) {
  const std::string name(identifier);
  if (name == kFlexibleSpace) {
    auto* space = new QWidget(this);
    space->setObjectName(QLatin1String(identifier));
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return space;
  }
  if (name == kTitleItem) {
    auto* label = new QLabel(m_titleText, this);
    label->setObjectName(QLatin1String(identifier));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
  }
  auto* button = new QToolButton(this);
  button->setObjectName(QLatin1String(identifier));
  QAction* shown = action(name);
  button->setDefaultAction(shown);
  button->setIconSize(QSize(22, 22));
  // Items with a glyph show the glyph alone (their text is the tool tip); the others show their text.
  button->setToolButtonStyle(shown->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  if (isMenuItem(name)) {
    auto* menu = new QMenu(button);
    menu->setObjectName(QLatin1String(identifier));
    menu->setToolTipsVisible(true);
    if (name == kDetailItem) {
      // Its entries are pictures: shown at the glyphs' size, their titles as tool tips.
      menu->setStyleSheet(QStringLiteral("QMenu { icon-size: 22px; }"));
    }
    for (const char* entry : menuEntries(name)) menu->addAction(action(entry));
    // Every entry's state is set again as the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this] { m_actions.validate(); });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
  }
  return button;
}

bool WindowToolbar::select(const std::string& identifier) const {
  if (!m_selected) return false;
  // A copy: the handler may replace itself.
  const Selected selected = m_selected;
  selected(identifier);
  return true;
}

void WindowToolbar::setEnabledRule(EnabledRule rule) {
  m_enabled = std::move(rule);
  revalidate();
}

void WindowToolbar::setAvailabilityRule(EnabledRule rule) {
  m_available = std::move(rule);
  revalidate();
}

void WindowToolbar::revalidate() {
  const int level = m_detailLevel ? m_detailLevel() : 0;
  // Levels 0 to 4 are Coarse to Finest; the menu lists Finest first.
  const char* checkedDetail = level >= 0 && level <= 4 ? menuEntries(kDetailItem)[4 - level] : kCoarseDetail;
  for (const std::string& identifier : ownCommands()) {
    QAction* own = action(identifier);
    const bool itemAvailable = available(identifier);
    own->setEnabled(itemAvailable && (!m_enabled || m_enabled(identifier)));
    const bool detail = own->isCheckable();
    if (detail) own->setChecked(identifier == checkedDetail);
    if (isMenuEntry(identifier)) {
      // An entry says why when nothing carries it out; a detail level's title is its tool tip.
      const QString title = MenuBarTable::translate(identifier.c_str());
      own->setToolTip(!itemAvailable ? MenuBarTable::unavailableNote(identifier.c_str())
                      : detail && own->text().isEmpty() ? title
                                                        : QString());
      continue;
    }
    QString toolTip = MenuBarTable::translate(identifier.c_str());
    if (!itemAvailable) {
      // An item that sends a command named otherwise names it (Export: Share is not available yet.).
      const char* command = menuEntrySent(identifier);
      toolTip = command ? toolTip + QStringLiteral(": ") + MenuBarTable::unavailableNote(command)
                        : MenuBarTable::unavailableNote(identifier.c_str());
    }
    own->setToolTip(toolTip);
  }
}

void WindowToolbar::setTitle(const QString& title) {
  if (title == m_titleText) return;
  m_titleText = title;
  if (QLabel* label = titleLabel()) label->setText(title);
}

void WindowToolbar::setZoomPercent(int percent) {
  if (percent < 0) {
    CLog::Format("WindowToolbar: a zoom of %d %% is shown as 0 %%", percent);
    percent = 0;
  }
  if (percent == m_zoomPercent) return;
  m_zoomPercent = percent;
  action(kZoomItem)->setText(QStringLiteral("%1%").arg(percent));
}

QWidget* WindowToolbar::item(const std::string& identifier) const {
  for (QAction* action : actions()) {
    QWidget* widget = widgetForAction(action);
    if (widget && widget->objectName().toStdString() == identifier) return widget;
  }
  return nullptr;
}

QLabel* WindowToolbar::titleLabel() const { return qobject_cast<QLabel*>(item(kTitleItem)); }

QToolButton* WindowToolbar::zoomButton() const { return qobject_cast<QToolButton*>(item(kZoomItem)); }
