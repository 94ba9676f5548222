#include "app/shell/AboutBox.h"

#include <QCoreApplication>

#include "app/media/LibraryVersions.h"
#include "app/shell/MenuCommand.h"
#include "app/shell/PigmoraMacAppController.h"
#include "platform/toolkit/controllers/AlertAction.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/presentation/AlertPresenter.h"

void AboutCommand::handOnTo(PigmoraMacAppController& controller) {
  controller.setMenuCommandHandler(MenuCommand::ShowAbout, [this] { run(); });
}

QString AboutCommand::message() {
  QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) version = QStringLiteral(DABWORK_VERSION);
  QString text = QStringLiteral("Dabwork %1\nTurns photographs and movies into paintings.\n").arg(version);
  for (const LibraryVersion& library : libraryVersions())
    text += QStringLiteral("\n%1 %2").arg(QString::fromStdString(library.name), QString::fromStdString(library.version));
  return text;
}

void AboutCommand::run() {
  tk::AlertControllerPtr alert = tk::AlertController::make(kAlertTitle, message().toStdString());
  alert->addAction(tk::AlertAction::make("OK", tk::AlertActionStyle::Cancel));
  tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });
}
