#pragma once

// How mail leaves the application: a message (subject, plain body, attached files) handed to the
// desktop's mail handler, which opens the user's mail program with it filled in; the user sends it there.
// The mail and share paths reach the handler through the shared launcher, a test replaces it with a
// recording one. Main thread.
//
// Decided here once for the desktop:
// - "Mail can be sent" means the desktop's mail command, xdg-email, is found on PATH: it is the one
//   handler that passes attachments to whichever mail program the user chose. Without it the mail and
//   share paths answer that mail cannot be sent.
// - A message with attachments goes to xdg-email as an argument list (never a shell string): the subject
//   and body as their options, each file with its own --attach. A message without attachments needs no
//   files passed, so it goes as a mailto: link to the desktop's handler of that scheme instead.
// - The mail program receives plain text: xdg-email carries no HTML body, so callers give the plain
//   form of their text.
// - The launcher starts the handler and does not wait for it: whether the user then sends or cancels is
//   the mail program's business, and nothing comes back.

#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MailMessage {
  std::string subject;
  std::string body;
  // Absolute paths of the files to attach, in order; each attachment is named after its file.
  std::vector<std::string> attachments;
};

class MailLauncher {
public:
  virtual ~MailLauncher();

  virtual bool canSendMail() const = 0;
  // Hands the message over; false when the handler could not be started (a log line says why).
  virtual bool send(const MailMessage& message) = 0;

  static MailLauncher& shared();
  // Null brings back the desktop launcher. Returns the launcher replaced.
  static std::shared_ptr<MailLauncher> setShared(std::shared_ptr<MailLauncher> launcher);
};

class DesktopMailLauncher : public MailLauncher {
public:
  // Starts a program with its arguments, detached; false when it could not be started.
  using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
  // Opens an address with the desktop's handler of its scheme; false when none took it.
  using URLOpener = std::function<bool(const QUrl& url)>;

  DesktopMailLauncher();

  bool canSendMail() const override;
  bool send(const MailMessage& message) override;

  // The mail command's full path on PATH; empty when there is none.
  QString mailProgram() const;

  // xdg-email's arguments for a message with attachments.
  static QStringList mailArguments(const MailMessage& message);
  // The mailto: link of a message (subject and body, no recipient).
  static QUrl mailtoURL(const MailMessage& message);

  // Replace how programs are found, started and addresses opened (tests); empty ones restore the system's.
  void setProgramFinder(std::function<QString(const QString& name)> finder);
  void setProgramStarter(ProgramStarter starter);
  void setURLOpener(URLOpener opener);

  static constexpr const char* kMailProgramName = "xdg-email";

private:
  std::function<QString(const QString& name)> m_finder;
  ProgramStarter m_starter;
  URLOpener m_opener;
};
