#include "platform/toolkit/QtFileDialogPresenter.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/MainQueue.h"
#include "platform/toolkit/WindowHost.h"

namespace tk {

namespace {

QPointer<QFileDialog>& lastShown() {
  static QPointer<QFileDialog> dialog;
  return dialog;
}

QFileDialog* makeDialog(const std::string& startFolder, const std::vector<std::string>& types) {
  WindowHost* host = WindowHost::hostOf(Application::shared().keyWindow());
  auto* dialog = new QFileDialog(host);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(host != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  dialog->setDirectory(startFolder.empty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                           : QString::fromStdString(startFolder));
  if (const QString filter = QtFileDialogPresenter::nameFilter(types); !filter.isEmpty()) dialog->setNameFilter(filter);
  return dialog;
}

}  // namespace

QString QtFileDialogPresenter::nameFilter(const std::vector<std::string>& types) {
  if (types.empty()) return {};
  QStringList patterns;
  for (const std::string& type : types) patterns << QStringLiteral("*.") + QString::fromStdString(type);
  return QStringLiteral("Files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QFileDialog* QtFileDialogPresenter::lastDialog() const { return lastShown().data(); }

void QtFileDialogPresenter::openFiles(const OpenRequest& request, Chosen chosen) {
  QFileDialog* dialog = makeDialog(request.startFolder, request.types);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(request.allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  show(dialog, std::move(chosen));
}

void QtFileDialogPresenter::saveFile(const SaveRequest& request, Chosen chosen) {
  QFileDialog* dialog = makeDialog(request.startFolder, request.types);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (!request.types.empty()) dialog->setDefaultSuffix(QString::fromStdString(request.types.front()));
  dialog->selectFile(QString::fromStdString(request.suggestedName));
  show(dialog, std::move(chosen));
}

void QtFileDialogPresenter::show(QFileDialog* dialog, Chosen chosen) {
  auto done = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done, chosen = std::move(chosen)](int result) {
    if (*done) return;
    *done = true;
    std::vector<std::string> paths;
    if (result == QDialog::Accepted)
      for (const QString& file : dialog->selectedFiles()) paths.push_back(file.toStdString());
    MainQueue::async([chosen, paths = std::move(paths)] {
      if (chosen) chosen(paths);
    });
  });
  lastShown() = dialog;
  dialog->open();
}

}  // namespace tk
