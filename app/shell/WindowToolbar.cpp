#include "app/shell/WindowToolbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <cstring>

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

// The command an item runs, where it is named otherwise: the export button shares.
const char* commandNamed(const std::string& identifier) {
  if (identifier == kExportItem) return kShare;
  return nullptr;
}

bool isMenuItem(const std::string& identifier) {
  return identifier == kImportItem || identifier == kZoomItem || identifier == kDetailItem;
}

}  // namespace

WindowToolbar::WindowToolbar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("Toolbar"));
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setContextMenuPolicy(Qt::PreventContextMenu);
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
  for (const char* identifier : identifiers(m_layout)) addWidget(makeItem(identifier));
  m_built = true;
  revalidate();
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
  button->setText(name == kZoomItem ? QStringLiteral("%1%").arg(m_zoomPercent) : MenuBarTable::translate(identifier));
  button->setToolTip(MenuBarTable::translate(identifier));
  // Items with a glyph show the glyph alone (their text is the tool tip); the others show their text.
  const QIcon icon = iconName(name) ? templateIcon(iconName(name), palette()) : QIcon();
  button->setIcon(icon);
  button->setIconSize(QSize(22, 22));
  button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  if (isMenuItem(name)) {
    auto* menu = new QMenu(button);
    menu->setObjectName(QLatin1String(identifier));
    menu->setToolTipsVisible(true);
    if (name == kDetailItem) {
      // Its entries are pictures: shown at the glyphs' size, their titles as tool tips.
      menu->setToolTipsVisible(true);
      menu->setStyleSheet(QStringLiteral("QMenu { icon-size: 22px; }"));
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu, name] { fillMenu(*menu, name); });
    // Built once now too, so that its entries can be found before it first opens.
    fillMenu(*menu, name);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
  } else {
    connect(button, &QToolButton::clicked, this, [this, name] {
      if (m_selected) m_selected(name);
    });
  }
  return button;
}

void WindowToolbar::fillMenu(QMenu& menu, const std::string& item) {
  menu.clear();
  const bool fit = m_zoomedToFit && m_zoomedToFit();
  const int level = m_detailLevel ? m_detailLevel() : 0;
  // Levels 0 to 4 are Coarse to Finest; the menu lists Finest first.
  const char* checkedDetail = level >= 0 && level <= 4 ? menuEntries(kDetailItem)[4 - level] : kCoarseDetail;
  for (const char* entry : menuEntries(item)) {
    QAction* action = menu.addAction(MenuBarTable::translate(entry));
    action->setObjectName(QLatin1String(entry));
    const bool entryAvailable = available(entry);
    action->setEnabled(entryAvailable && (!m_enabled || m_enabled(entry)));
    if (!entryAvailable) action->setToolTip(MenuBarTable::unavailableNote(entry));
    if (item == kZoomItem && std::strcmp(entry, kZoomToFit) == 0) {
      action->setCheckable(true);
      action->setChecked(fit);
      action->setEnabled(action->isEnabled() && !fit);
    }
    if (item == kDetailItem) {
      action->setCheckable(true);
      action->setChecked(std::strcmp(entry, checkedDetail) == 0);
      // Picture-only entries: the level's dots, the title as the tool tip.
      const QIcon dots = templateIcon(detailIconName(entry), menu.palette());
      if (!dots.isNull()) {
        action->setIcon(dots);
        action->setToolTip(action->text());
        action->setText(QString());
      }
    }
    const std::string chosen(entry);
    connect(action, &QAction::triggered, this, [this, chosen] {
      if (m_selected) m_selected(chosen);
    });
  }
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
  for (QAction* action : actions()) {
    QWidget* widget = widgetForAction(action);
    if (!widget || !qobject_cast<QToolButton*>(widget)) continue;
    const std::string identifier = widget->objectName().toStdString();
    const bool itemAvailable = available(identifier);
    widget->setEnabled(itemAvailable && (!m_enabled || m_enabled(identifier)));
    QString toolTip = MenuBarTable::translate(identifier.c_str());
    if (!itemAvailable) {
      const char* command = commandNamed(identifier);
      toolTip = command ? toolTip + QStringLiteral(": ") + MenuBarTable::unavailableNote(command)
                        : MenuBarTable::unavailableNote(identifier.c_str());
    }
    widget->setToolTip(toolTip);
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
  if (QToolButton* button = zoomButton()) button->setText(QStringLiteral("%1%").arg(percent));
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
