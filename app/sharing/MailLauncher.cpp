#include "app/sharing/MailLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

#include "foundation/CLog.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

using QV::Foundation::CLog;

MailLauncher::~MailLauncher() = default;

MailLauncher& MailLauncher::shared() { return tk::SharedPresenter<MailLauncher, DesktopMailLauncher>::get(); }

std::shared_ptr<MailLauncher> MailLauncher::setShared(std::shared_ptr<MailLauncher> launcher) {
  return tk::SharedPresenter<MailLauncher, DesktopMailLauncher>::set(std::move(launcher));
}

DesktopMailLauncher::DesktopMailLauncher() = default;

QString DesktopMailLauncher::mailProgram() const {
  const QString name = QString::fromLatin1(kMailProgramName);
  return m_finder ? m_finder(name) : QStandardPaths::findExecutable(name);
}

bool DesktopMailLauncher::canSendMail() const { return !mailProgram().isEmpty(); }

QStringList DesktopMailLauncher::mailArguments(const MailMessage& message) {
  QStringList arguments{QStringLiteral("--utf8")};
  if (!message.subject.empty()) arguments << QStringLiteral("--subject") << QString::fromStdString(message.subject);
  if (!message.body.empty()) arguments << QStringLiteral("--body") << QString::fromStdString(message.body);
  for (const std::string& file : message.attachments)
    arguments << QStringLiteral("--attach") << QString::fromStdString(file);
  return arguments;
}

QUrl DesktopMailLauncher::mailtoURL(const MailMessage& message) {
  QUrl url(QStringLiteral("mailto:"));
  QUrlQuery query;
  if (!message.subject.empty()) query.addQueryItem(QStringLiteral("subject"), QString::fromStdString(message.subject));
  if (!message.body.empty()) query.addQueryItem(QStringLiteral("body"), QString::fromStdString(message.body));
  if (!query.isEmpty()) url.setQuery(query);
  return url;
}

bool DesktopMailLauncher::send(const MailMessage& message) {
  if (message.attachments.empty()) {
    const QUrl url = mailtoURL(message);
    const bool opened = m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
    if (!opened) CLog::Line("Mail: no handler took the mailto: link");
    return opened;
  }
  const QString program = mailProgram();
  if (program.isEmpty()) {
    CLog::Line("Mail: xdg-email was not found on PATH");
    return false;
  }
  const QStringList arguments = mailArguments(message);
  const bool started = m_starter ? m_starter(program, arguments) : QProcess::startDetached(program, arguments);
  if (!started) CLog::Line("Mail: xdg-email could not be started");
  return started;
}

void DesktopMailLauncher::setProgramFinder(std::function<QString(const QString& name)> finder) {
  m_finder = std::move(finder);
}

void DesktopMailLauncher::setProgramStarter(ProgramStarter starter) { m_starter = std::move(starter); }

void DesktopMailLauncher::setURLOpener(URLOpener opener) { m_opener = std::move(opener); }
