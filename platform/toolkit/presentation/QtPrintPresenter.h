#pragma once

// The print presenter of the application: a window-modal QPrintDialog over the key window's host, opened
// without blocking on a QPrinter already set to the image's orientation, one-sided and in colour; once
// accepted, the page is painted with a QPainter on the printer. Main thread.

#include <QRectF>

#include "platform/toolkit/presentation/PrintPresenter.h"

class QPainter;
class QPrintDialog;

namespace tk {

class QtPrintPresenter : public PrintPresenter {
public:
  void printImage(const Request& request, Finished finished) override;

  // Paints the image, upright, where imageRectOnPage puts it on page (in the painter's coordinates).
  static void paintPage(QPainter& painter, const Image& image, const QRectF& page);
  // The dialog last opened (while it exists), for tests.
  QPrintDialog* lastDialog() const;
};

}  // namespace tk
