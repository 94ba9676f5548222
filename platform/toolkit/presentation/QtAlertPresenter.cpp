#include "platform/toolkit/presentation/QtAlertPresenter.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "foundation/CLog.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

// What one shown alert waits for.
struct Pending {
  AlertControllerPtr alert;
  AlertPresenter::Closed closed;
  AlertActionPtr chosen;
  bool finished = false;
};

void finish(const std::shared_ptr<Pending>& pending) {
  if (pending->finished) return;
  pending->finished = true;
  MainQueue::async([pending] {
    if (pending->closed) pending->closed(pending->chosen.get());
  });
}

constexpr QChar kBreak(0x200B);  // zero width space: a place to wrap that shows nothing

bool isSeparator(QChar c) {
  return c == u'/' || c == u'\\' || c == u'_' || c == u'-' || c == u'.' || c == u':';
}

// A piece of a word between two places to wrap, shortened in its middle when too long.
QString shortened(const QString& piece) {
  if (piece.size() <= QtAlertPresenter::kLongestPiece) return piece;
  const int keep = (QtAlertPresenter::kLongestPiece - 1) / 2;
  return piece.left(keep) + QChar(0x2026) + piece.right(keep);
}

QString wrappableWord(const QString& word) {
  if (word.size() <= QtAlertPresenter::kLongWord) return word;
  QString result;
  QString piece;
  for (const QChar c : word) {
    piece += c;
    if (!isSeparator(c)) continue;
    result += shortened(piece) + kBreak;
    piece.clear();
  }
  return result + shortened(piece);
}

QMessageBox::ButtonRole roleFor(AlertActionStyle style) {
  switch (style) {
    case AlertActionStyle::Cancel: return QMessageBox::RejectRole;
    case AlertActionStyle::Destructive: return QMessageBox::DestructiveRole;
    case AlertActionStyle::Default: break;
  }
  return QMessageBox::AcceptRole;
}

}  // namespace

QString QtAlertPresenter::wrappableText(const std::string& message) {
  const QString text = QString::fromStdString(message);
  QString result;
  QString word;
  for (const QChar c : text) {
    if (c.isSpace()) {
      result += wrappableWord(word) + c;
      word.clear();
    } else {
      word += c;
    }
  }
  return result + wrappableWord(word);
}

QtAlertPresenter::QtAlertPresenter() = default;

QtAlertPresenter::~QtAlertPresenter() {
  for (auto& [alert, widget] : m_shown)
    if (widget) {
      widget->disconnect();
      delete widget.data();
    }
}

void QtAlertPresenter::presentAlert(const AlertControllerPtr& alert, Closed closed) {
  if (!alert) {
    CLog::Line("QtAlertPresenter: no alert to present");
    return;
  }
  Window* keyWindow = Application::shared().keyWindow();
  WindowHost* host = WindowHost::hostOf(keyWindow);
  auto pending = std::make_shared<Pending>();
  pending->alert = alert;
  pending->closed = std::move(closed);
  if (alert->preferredStyle() == AlertControllerStyle::ActionSheet) {
    View* source = alert->sourceView();
    WindowHost* anchorHost = source != nullptr ? WindowHost::hostOf(source->window()) : host;
    auto* menu = new QMenu(anchorHost);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!alert->title().empty()) menu->addSection(QString::fromStdString(alert->title()));
    for (const AlertActionPtr& action : alert->actions()) {
      if (action->style() == AlertActionStyle::Cancel) continue;
      QAction* item = menu->addAction(QString::fromStdString(action->title()));
      item->setEnabled(action->isEnabled());
      QObject::connect(item, &QAction::triggered, item, [pending, action] { pending->chosen = action; });
    }
    // An item is triggered after the menu hid: the choice is settled on the next turn.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [pending] {
      MainQueue::async([pending] {
        if (!pending->chosen) pending->chosen = pending->alert->cancelAction();
        finish(pending);
      });
    });
    QPointF at;
    if (source != nullptr) {
      const Rect rect = source->convertRect(alert->sourceRect(), nullptr);
      at = QPointF(rect.midX(), rect.maxY());
    } else if (keyWindow != nullptr) {
      at = keyWindow->bounds().center().toQt();
    }
    m_shown[alert.get()] = menu;
    menu->popup(anchorHost != nullptr ? anchorHost->mapToGlobal(at).toPoint() : at.toPoint());
    return;
  }
  auto* box = new QMessageBox(host);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(host != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  box->setText(QString::fromStdString(alert->title()));
  box->setInformativeText(wrappableText(alert->message()));
  for (const AlertActionPtr& action : alert->actions()) {
    QPushButton* button = box->addButton(QString::fromStdString(action->title()), roleFor(action->style()));
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, button, [pending, action] { pending->chosen = action; });
    if (action == alert->preferredAction()) box->setDefaultButton(button);
    if (action->style() == AlertActionStyle::Cancel) box->setEscapeButton(button);
  }
  QObject::connect(box, &QMessageBox::finished, box, [pending] { finish(pending); });
  m_shown[alert.get()] = box;
  box->open();
}

void QtAlertPresenter::dismissAlert(const AlertController& alert) {
  auto it = m_shown.find(&alert);
  if (it == m_shown.end()) return;
  QPointer<QWidget> widget = it->second;
  m_shown.erase(it);
  if (widget) {
    widget->disconnect();
    widget->close();
  }
}

void QtAlertPresenter::alertChanged(const AlertController& alert) {
  auto* box = qobject_cast<QMessageBox*>(widgetFor(alert));
  if (box == nullptr) return;
  box->setText(QString::fromStdString(alert.title()));
  box->setInformativeText(wrappableText(alert.message()));
}

QWidget* QtAlertPresenter::widgetFor(const AlertController& alert) const {
  auto it = m_shown.find(&alert);
  return it == m_shown.end() ? nullptr : it->second.data();
}

}  // namespace tk
