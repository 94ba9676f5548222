#include "app/utilities/VideoUtility.h"

#include <QCoreApplication>

QString VideoUtility::replaceQuotationsForLocale(const QString& text) {
  return replaceQuotationsForLocale(text, QLocale());
}

QString VideoUtility::replaceQuotationsForLocale(const QString& text, const QLocale& locale) {
  const qsizetype first = text.indexOf(QLatin1Char('"'));
  if (first < 0) return text;
  // The marks are what the locale puts before and after a quoted placeholder.
  const QString placeholder = QStringLiteral("\x01");
  const QString quoted = locale.quoteString(placeholder);
  const qsizetype at = quoted.indexOf(placeholder);
  if (at < 0) return text;
  const QString opening = quoted.left(at);
  const QString closing = quoted.mid(at + placeholder.size());
  const QString plain = QStringLiteral("\"");
  if (opening.isEmpty() || closing.isEmpty() || (opening == plain && closing == plain)) return text;

  QString result = text;
  const qsizetype second = result.indexOf(QLatin1Char('"'), first + 1);
  // Replace the later one first so that the earlier position still holds.
  if (second >= 0) result.replace(second, 1, closing);
  result.replace(first, 1, opening);
  return result;
}

QString VideoUtility::imageStringToVideoString(const QString& text) {
  const auto word = [](const char* english) { return QCoreApplication::translate("VideoUtility", english); };
  QString result = text;
  result.replace(word("Image"), word("Video"));
  result.replace(word("image"), word("video"));
  return result;
}
