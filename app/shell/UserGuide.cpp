#include "app/shell/UserGuide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/shell/MenuCommand.h"
#include "app/shell/PigmoraMacAppController.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/AlertAction.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/services/Application.h"

namespace {

void presentSupportAlert(const QString& message) {
  tk::AlertControllerPtr alert = tk::AlertController::make(SupportCommand::kAlertTitle, message.toStdString());
  alert->addAction(tk::AlertAction::make("OK", tk::AlertActionStyle::Cancel));
  tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });
}

}  // namespace

namespace UserGuide {

QString installedPath() {
  const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/" DABWORK_GUIDE_FROM_PROGRAM));
  return QDir::cleanPath(folder.filePath(QStringLiteral(DABWORK_GUIDE_FILE_NAME)));
}

QString path() {
  const QString installed = installedPath();
  if (QFileInfo(installed).isFile()) return installed;
  const QString source = QStringLiteral(DABWORK_SOURCE_GUIDE);
  if (QFileInfo(source).isFile()) return source;
  return installed;
}

}  // namespace UserGuide

void SupportCommand::handOnTo(PigmoraMacAppController& controller) {
  controller.setMenuCommandHandler(MenuCommand::ShowSupport, [this] { run(); });
}

QString SupportCommand::missingMessage(const QString& path) {
  return QStringLiteral("The user guide is not installed: %1 is missing.").arg(path);
}

QString SupportCommand::notOpenedMessage(const QString& path) {
  return QStringLiteral("The desktop did not open the user guide, %1.").arg(path);
}

bool SupportCommand::run() {
  const QString path = m_guidePath;
  if (!QFileInfo(path).isFile()) {
    CLog::Format("Support: the user guide %s is missing", qUtf8Printable(path));
    presentSupportAlert(missingMessage(path));
    return false;
  }
  tk::Application::shared().openFile(path.toStdString(), [path](bool opened) {
    if (!opened) presentSupportAlert(notOpenedMessage(path));
  });
  return true;
}
