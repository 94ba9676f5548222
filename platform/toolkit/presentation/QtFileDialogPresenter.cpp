#include "platform/toolkit/presentation/QtFileDialogPresenter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {

namespace {

QPointer<QFileDialog>& lastFileDialog() {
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

// A dialog over files of the types that also takes a package (a folder named with one of the types) as
// a whole instead of going into it.
class PackageDialog final : public QFileDialog {
public:
  PackageDialog(QWidget* parent, std::vector<std::string> types) : QFileDialog(parent), m_types(std::move(types)) {
    // The platform's own dialog cannot be told what a package is.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    if (const QString filter = QtFileDialogPresenter::nameFilter(m_types); !filter.isEmpty()) setNameFilter(filter);
    // Double-clicking a package "enters" it: that is the choice, made from the folder above.
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
      if (!QtFileDialogPresenter::isPackage(folder, m_types)) return;
      const QFileInfo package(folder);
      setDirectory(package.absolutePath());
      selectFile(package.fileName());
      m_package = package.absoluteFilePath();
      QDialog::accept();
    });
  }

  QStringList packageChosen() const { return m_package.isEmpty() ? selectedFiles() : QStringList{m_package}; }

  void accept() override {
    const QStringList chosen = selectedFiles();
    const QString path = chosen.isEmpty() ? QString() : QFileInfo(chosen.front()).absoluteFilePath();
    if (QtFileDialogPresenter::isPackage(path, m_types)) {
      m_package = path;
      QDialog::accept();
      return;
    }
    // A file is the answer; any other folder is gone into.
    QFileDialog::accept();
  }

private:
  std::vector<std::string> m_types;
  QString m_package;
};

}  // namespace

bool QtFileDialogPresenter::isPackage(const QString& path, const std::vector<std::string>& types) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isDir()) return false;
  for (const std::string& type : types) {
    const QString suffix = QLatin1Char('.') + QString::fromStdString(type);
    if (info.fileName().size() > suffix.size() && info.fileName().endsWith(suffix, Qt::CaseInsensitive)) return true;
  }
  return false;
}

QString QtFileDialogPresenter::nameFilter(const std::vector<std::string>& types) {
  if (types.empty()) return {};
  QStringList patterns;
  for (const std::string& type : types) patterns << QStringLiteral("*.") + QString::fromStdString(type);
  return QStringLiteral("Files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QFileDialog* QtFileDialogPresenter::lastDialog() const { return lastFileDialog().data(); }

void QtFileDialogPresenter::openFiles(const OpenRequest& request, Chosen chosen) {
  if (request.choosesPackages) {
    WindowHost* host = WindowHost::hostOf(Application::shared().keyWindow());
    auto* dialog = new PackageDialog(host, request.types);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(host != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setDirectory(request.startFolder.empty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             : QString::fromStdString(request.startFolder));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    show(dialog, std::move(chosen), [dialog] { return dialog->packageChosen(); });
    return;
  }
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

void QtFileDialogPresenter::show(QFileDialog* dialog, Chosen chosen, std::function<QStringList()> answer) {
  auto done = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::finished, dialog,
                   [dialog, done, chosen = std::move(chosen), answer = std::move(answer)](int result) {
    if (*done) return;
    *done = true;
    std::vector<std::string> paths;
    if (result == QDialog::Accepted)
      for (const QString& file : answer ? answer() : dialog->selectedFiles()) paths.push_back(file.toStdString());
    MainQueue::async([chosen, paths = std::move(paths)] {
      if (chosen) chosen(paths);
    });
  });
  lastFileDialog() = dialog;
  dialog->open();
}

}  // namespace tk
