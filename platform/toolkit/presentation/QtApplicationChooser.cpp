#include "platform/toolkit/presentation/QtApplicationChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {

namespace {

QPointer<QDialog>& lastChooser() {
  static QPointer<QDialog> dialog;
  return dialog;
}

QIcon iconFor(const DesktopApplication& application) {
  const QString icon = QString::fromStdString(application.icon);
  if (icon.isEmpty()) return QIcon::fromTheme(QStringLiteral("application-x-executable"));
  if (icon.startsWith(QLatin1Char('/'))) return QIcon(icon);
  return QIcon::fromTheme(icon, QIcon::fromTheme(QStringLiteral("application-x-executable")));
}

}  // namespace

QString QtApplicationChooser::prompt(const std::string& fileName, const std::string& mimeType, bool anyApplication) {
  const QString name = QString::fromStdString(fileName);
  if (anyApplication) return QStringLiteral("Open \u201C%1\u201D with:").arg(name);
  return QStringLiteral("No application on this computer is registered to open \u201C%1\u201D (%2).")
      .arg(name, QString::fromStdString(mimeType));
}

QDialog* QtApplicationChooser::lastDialog() { return lastChooser().data(); }

void QtApplicationChooser::choose(const std::string& fileName, const std::string& mimeType,
                                  std::vector<DesktopApplication> applications, Chosen chosen) {
  WindowHost* host = WindowHost::hostOf(Application::shared().keyWindow());
  auto* dialog = new QDialog(host);
  dialog->setObjectName(QLatin1String(kDialogName));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(host != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  dialog->setWindowTitle(QLatin1String(kTitle));
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(prompt(fileName, mimeType, !applications.empty()), dialog);
  label->setWordWrap(true);
  layout->addWidget(label);

  auto* list = new QListWidget(dialog);
  list->setObjectName(QLatin1String(kListName));
  list->setIconSize(QSize(24, 24));
  for (const DesktopApplication& application : applications)
    list->addItem(new QListWidgetItem(iconFor(application), QString::fromStdString(application.name)));
  if (!applications.empty()) list->setCurrentRow(0);
  list->setVisible(!applications.empty());
  layout->addWidget(list);

  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* open = buttons->addButton(QLatin1String(kOpenTitle), QDialogButtonBox::AcceptRole);
  buttons->addButton(QLatin1String(kCancelTitle), QDialogButtonBox::RejectRole);
  open->setDefault(true);
  open->setVisible(!applications.empty());
  layout->addWidget(buttons);
  dialog->resize(360, applications.empty() ? 120 : 320);

  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemActivated, dialog, [dialog] { dialog->accept(); });
  QObject::connect(list, &QListWidget::currentRowChanged, open, [open](int row) { open->setEnabled(row >= 0); });
  auto shared = std::make_shared<std::vector<DesktopApplication>>(std::move(applications));
  auto done = std::make_shared<bool>(false);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, list, shared, done, chosen = std::move(chosen)](int result) {
    if (*done) return;
    *done = true;
    const int row = list->currentRow();
    std::optional<DesktopApplication> application;
    if (result == QDialog::Accepted && row >= 0 && std::size_t(row) < shared->size()) application = (*shared)[std::size_t(row)];
    dialog->hide();
    if (chosen) chosen(application);
  });
  lastChooser() = dialog;
  dialog->open();
}

}  // namespace tk
