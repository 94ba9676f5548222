#include "platform/toolkit/presentation/QtMenuPresenter.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cctype>
#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Command.h"
#include "platform/toolkit/views/ContextMenuOverlayView.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

// A template image takes the item's colour: the menu's text colour, red for a destructive item.
QIcon iconFor(const ImagePtr& image, const QColor& templateColor = QColor()) {
  if (!image || image->pixels().isNull()) return {};
  QImage pixels = image->uprightPixels();
  if (image->renderingMode() == Image::RenderingMode::AlwaysTemplate && templateColor.isValid()) {
    pixels = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&pixels);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pixels.rect(), templateColor);
  }
  QPixmap pixmap = QPixmap::fromImage(pixels);
  pixmap.setDevicePixelRatio(image->scale());
  return QIcon(pixmap);
}

bool isDestructiveElement(const MenuElement& element) {
  auto* action = dynamic_cast<const Action*>(&element);
  return action != nullptr && action->isDestructive();
}

int qtKeyFor(const std::string& input) {
  struct Named {
    const char* input;
    int key;
  };
  static const Named named[] = {
      {KeyInput::UpArrow, Qt::Key_Up},       {KeyInput::DownArrow, Qt::Key_Down}, {KeyInput::LeftArrow, Qt::Key_Left},
      {KeyInput::RightArrow, Qt::Key_Right}, {KeyInput::Escape, Qt::Key_Escape},  {KeyInput::PageUp, Qt::Key_PageUp},
      {KeyInput::PageDown, Qt::Key_PageDown}, {KeyInput::Home, Qt::Key_Home},     {KeyInput::End, Qt::Key_End},
      {KeyInput::Delete, Qt::Key_Delete},    {KeyInput::Return, Qt::Key_Return},  {KeyInput::Tab, Qt::Key_Tab},
      {KeyInput::Backspace, Qt::Key_Backspace}, {KeyInput::Space, Qt::Key_Space},
  };
  for (const Named& entry : named)
    if (input == entry.input) return entry.key;
  if (input.size() == 1) {
    const auto c = static_cast<unsigned char>(input[0]);
    // Qt's codes of printable ASCII keys are the characters, letters upper case.
    if (c > ' ' && c <= '~') return std::toupper(c);
  }
  return 0;
}

// Separators only between items: none first, last or twice in a row.
void tidySeparators(QMenu& qmenu) {
  QAction* previous = nullptr;
  for (QAction* action : qmenu.actions()) {
    if (action->isSeparator() && (previous == nullptr || previous->isSeparator())) {
      qmenu.removeAction(action);
      delete action;
      continue;
    }
    previous = action;
  }
  if (previous != nullptr && previous->isSeparator()) {
    qmenu.removeAction(previous);
    delete previous;
  }
}

void fillInto(QMenu& qmenu, const Menu& menu, const std::function<void(const MenuElementPtr&)>& chosen) {
  for (const MenuElementPtr& element : menu.children()) {
    if (element->isHidden()) continue;
    if (auto* submenu = dynamic_cast<const Menu*>(element.get())) {
      if (submenu->displaysInline()) {
        qmenu.addSeparator();
        fillInto(qmenu, *submenu, chosen);
        qmenu.addSeparator();
      } else {
        QMenu* inner = qmenu.addMenu(iconFor(submenu->image()), QString::fromStdString(submenu->title()));
        fillInto(*inner, *submenu, chosen);
        tidySeparators(*inner);
      }
      continue;
    }
    const bool destructive = isDestructiveElement(*element);
    const QColor glyphColor =
        destructive ? ContextMenuOverlayView::destructiveColor().toQt() : qmenu.palette().color(QPalette::Active, QPalette::Text);
    QAction* item = qmenu.addAction(iconFor(element->image(), glyphColor), QString::fromStdString(element->title()));
    if (!element->subtitle().empty()) item->setToolTip(QString::fromStdString(element->subtitle()));
    item->setEnabled(!element->isDisabled());
    MenuElementState state = MenuElementState::Off;
    if (auto* action = dynamic_cast<const Action*>(element.get())) {
      state = action->state();
      item->setProperty("destructive", destructive);
    } else if (auto* command = dynamic_cast<const Command*>(element.get())) {
      state = command->state();
    }
    if (state != MenuElementState::Off) {
      item->setCheckable(true);
      item->setChecked(state == MenuElementState::On);
      item->setProperty("mixed", state == MenuElementState::Mixed);
    }
    if (auto* keyCommand = dynamic_cast<const KeyCommand*>(element.get())) {
      item->setShortcut(QtMenuPresenter::shortcutFor(*keyCommand));
      // The menu shows the key; the window's key commands, not Qt, act on it.
      item->setShortcutContext(Qt::WidgetShortcut);
      item->setShortcutVisibleInContextMenu(true);
    }
    QObject::connect(item, &QAction::triggered, item, [element, chosen] {
      if (chosen) chosen(element);
    });
  }
}

}  // namespace

QtMenuPresenter::QtMenuPresenter() = default;

QtMenuPresenter::~QtMenuPresenter() {
  if (m_shown) {
    m_shown->disconnect();
    delete m_shown.data();
  }
}

void QtMenuPresenter::fillMenu(QMenu& qmenu, const Menu& menu, const std::function<void(const MenuElementPtr&)>& chosen) {
  fillInto(qmenu, menu, chosen);
  tidySeparators(qmenu);
}

QKeySequence QtMenuPresenter::shortcutFor(const KeyCommand& command) {
  const int key = qtKeyFor(command.input());
  if (key == 0) return {};
  const unsigned flags = command.modifierFlags();
  int modifiers = 0;
  if (flags & KeyModifierFlags::Command) modifiers |= Qt::CTRL;
  if (flags & KeyModifierFlags::Control) modifiers |= Qt::META;
  if (flags & KeyModifierFlags::Alternate) modifiers |= Qt::ALT;
  if (flags & KeyModifierFlags::Shift) modifiers |= Qt::SHIFT;
  return QKeySequence(modifiers | key);
}

void QtMenuPresenter::showMenu(MenuPtr menu, View* view, const Point& location, Closed closed) {
  showMenuBeside(std::move(menu), view, {Rect(location, Size()), {}}, std::move(closed));
}

void QtMenuPresenter::showMenuBeside(MenuPtr menu, View* view, const Anchor& anchor, Closed closed) {
  dismissMenu();
  WindowHost* host = view != nullptr ? WindowHost::hostOf(view->window()) : nullptr;
  if (!menu || host == nullptr) {
    CLog::Line(!menu ? "QtMenuPresenter: no menu to show"
                     : "QtMenuPresenter: the view is in no shown window; the menu closes at once");
    MainQueue::async([closed = std::move(closed)] { complete(nullptr, closed); });
    return;
  }
  auto* qmenu = new QMenu(host);
  qmenu->setAttribute(Qt::WA_DeleteOnClose);
  struct Showing {
    MenuElementPtr chosen;
    Closed closed;
    bool hidden = false;
  };
  auto showing = std::make_shared<Showing>();
  showing->closed = std::move(closed);
  fillMenu(*qmenu, *menu, [showing](const MenuElementPtr& element) { showing->chosen = element; });
  // An item is triggered after its menu hid, in the same call: the choice is read on the next turn.
  QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [showing] {
    if (showing->hidden) return;
    showing->hidden = true;
    MainQueue::async([showing] { complete(showing->chosen, showing->closed); });
  });
  m_shown = qmenu;
  // All in the screen's coordinates.
  const auto onScreen = [view, host](const Rect& rect) {
    const Rect inWindow = view->convertRect(rect, nullptr);
    return Rect(Point::fromQt(host->mapToGlobal(inWindow.origin.toQt())), inWindow.size);
  };
  const Rect place = onScreen(anchor.rect);
  if (anchor.rect.size.width <= 0 && anchor.rect.size.height <= 0 && anchor.keepClear.empty()) {
    // A point: the menu's corner there, as the platform places pop-ups.
    qmenu->popup(place.origin.toQt().toPoint());
    return;
  }
  std::vector<Rect> keepClear;
  for (const Rect& keep : anchor.keepClear) keepClear.push_back(onScreen(keep));
  const QScreen* screen = host->screen();
  const Rect available = screen != nullptr ? Rect::fromQt(QRectF(screen->availableGeometry())) : Rect();
  qmenu->ensurePolished();
  const QSize size = qmenu->sizeHint();
  const Point origin = menuOrigin(Size(size.width(), size.height()), place, available, keepClear);
  qmenu->popup(QPoint(int(std::lround(origin.x)), int(std::lround(origin.y))));
}

bool QtMenuPresenter::isShowingMenu() const { return m_shown && m_shown->isVisible(); }

void QtMenuPresenter::dismissMenu() {
  if (m_shown) m_shown->close();
  m_shown = nullptr;
}

}  // namespace tk
