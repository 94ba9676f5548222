#include "app/shell/LaunchMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace {

bool writableOnLine(const QString& argument) {
  if (argument.isEmpty()) return false;
  for (const QChar c : argument) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

}  // namespace

namespace LaunchMessage {

std::optional<QByteArray> encode(const LaunchOptions& options) {
  if (!options.hasRequest()) return std::nullopt;
  QStringList arguments;
  if (!options.shortcut.isEmpty()) {
    if (options.shortcut == QLatin1String(LaunchOptions::kLoadPhotoShortcut))
      arguments << QString::fromLatin1(LaunchOptions::kShortcutOption) + QLatin1String(LaunchOptions::kLoadPhotoWord);
    else if (options.shortcut == QLatin1String(LaunchOptions::kTakePhotoShortcut))
      arguments << QString::fromLatin1(LaunchOptions::kShortcutOption) + QLatin1String(LaunchOptions::kTakePhotoWord);
    else
      return std::nullopt;
  }
  if (!options.urlToOpen.isEmpty()) arguments << options.urlToOpen;
  if (!options.fileToOpen.isEmpty()) arguments << QStringLiteral("--") << QDir::cleanPath(QFileInfo(options.fileToOpen).absoluteFilePath());
  QByteArray message = QByteArray(kHeader) + '\n';
  for (const QString& argument : arguments) {
    if (!writableOnLine(argument)) return std::nullopt;
    message += argument.toUtf8() + '\n';
  }
  message += '\n';
  if (message.size() > kMaximumSize) return std::nullopt;
  return message;
}

bool complete(const QByteArray& received) {
  return received.size() > kMaximumSize || received.contains("\n\n");
}

std::optional<LaunchOptions> decode(const QByteArray& message) {
  if (message.size() > kMaximumSize) return std::nullopt;
  const QByteArray header = QByteArray(kHeader) + '\n';
  if (!message.startsWith(header) || !message.endsWith("\n\n")) return std::nullopt;
  const QByteArray body = message.mid(header.size(), message.size() - header.size() - 1);
  // body: each argument followed by its line end; the one empty line is the end.
  if (body.contains("\n\n") || body.contains('\r') || body.contains('\0')) return std::nullopt;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(body);
  if (utf8.hasError()) return std::nullopt;
  QStringList arguments = text.split(QLatin1Char('\n'));
  // The split leaves an empty last element after the last line end.
  if (arguments.isEmpty() || !arguments.last().isEmpty()) return std::nullopt;
  arguments.removeLast();
  if (arguments.size() > kMaximumArguments) return std::nullopt;
  for (const QString& argument : arguments) {
    if (!writableOnLine(argument)) return std::nullopt;
  }
  LaunchOptions options = LaunchOptions::parse(arguments);
  if (options.showHelp || options.showVersion || !options.ignored.isEmpty() || !options.refused.isEmpty() ||
      !options.hasRequest())
    return std::nullopt;
  // A file by its absolute, clean path: "//", "." and ".." are no part of what a start writes.
  if (!options.fileToOpen.isEmpty() &&
      (!QDir::isAbsolutePath(options.fileToOpen) || QDir::cleanPath(options.fileToOpen) != options.fileToOpen))
    return std::nullopt;
  return options;
}

QByteArray refusedReply(const QString& why) {
  QString line = why.simplified();
  for (QChar& c : line) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
  }
  if (line.isEmpty()) return kRefusedReply;
  const QByteArray word = QByteArray(kRefusedReply).chopped(1) + ' ';
  QByteArray text = line.toUtf8();
  const qsizetype room = kMaximumReplySize - word.size() - 1;
  if (text.size() > room) {
    // Cut at a character's start, never inside one.
    qsizetype end = room;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.truncate(end);
  }
  return word + text + '\n';
}

QString refusalReason(const QByteArray& reply) {
  const QByteArray word = QByteArray(kRefusedReply).chopped(1) + ' ';
  if (!reply.startsWith(word) || !reply.endsWith('\n')) return {};
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString why = utf8.decode(reply.mid(word.size(), reply.size() - word.size() - 1));
  if (utf8.hasError()) return {};
  return why.trimmed();
}

}  // namespace LaunchMessage
