#pragma once

// Text helpers of the messages that name a favourite or a project, and of the messages that speak of a
// picture when the picture stands for a movie. A class of class methods. Main thread.
//
// replaceQuotationsForLocale puts the locale's quotation marks around a quoted name: the first double
// quote (") becomes the opening mark and the next one after it the closing mark; any further double
// quotes stay. The text is answered unchanged when it has no double quote, when the locale has no
// opening or closing mark, or when both marks are the double quote itself. The marks are Qt's standard
// quotation marks of the locale (QLocale::quoteString); the current locale is QLocale's default.
//
// imageStringToVideoString turns picture wording into movie wording: every "Image" becomes "Video", then
// every "image" becomes "video", each word as translated (context "VideoUtility"; an untranslated word
// stays itself). The match is by text, so "Images" becomes "Videos" too.

#include <QLocale>
#include <QString>

class VideoUtility {
public:
  VideoUtility() = delete;

  static QString replaceQuotationsForLocale(const QString& text);
  static QString replaceQuotationsForLocale(const QString& text, const QLocale& locale);
  static QString imageStringToVideoString(const QString& text);
};
