#include "platform/toolkit/presentation/QtPrintPresenter.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include "foundation/CLog.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

QPointer<QPrintDialog>& lastPrintDialog() {
  static QPointer<QPrintDialog> dialog;
  return dialog;
}

void report(const PrintPresenter::Finished& finished, bool completed, std::string error) {
  MainQueue::async([finished, completed, error = std::move(error)] {
    if (finished) finished(completed, error);
  });
}

// Paints the image's page on the printer: the error, or empty when the job went out.
std::string printOn(QPrinter& printer, const Image& image) {
  QPainter painter;
  if (!painter.begin(&printer)) return "the printer could not start the job";
  QtPrintPresenter::paintPage(painter, image, QRectF(0.0, 0.0, printer.width(), printer.height()));
  if (!painter.end()) return "the printer could not finish the job";
  return {};
}

}  // namespace

void QtPrintPresenter::paintPage(QPainter& painter, const Image& image, const QRectF& page) {
  const Rect rect = imageRectOnPage(image.size(), Rect::fromQt(page));
  if (rect.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  image.draw(painter, rect);
  painter.restore();
}

QPrintDialog* QtPrintPresenter::lastDialog() const { return lastPrintDialog().data(); }

void QtPrintPresenter::printImage(const Request& request, Finished finished) {
  if (!request.image || request.image->isEmpty()) {
    CLog::Line("QtPrintPresenter: no image to print");
    report(finished, false, "there is no image to print");
    return;
  }
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(request.jobName.empty() ? QStringLiteral("Dabwork") : QString::fromStdString(request.jobName));
  printer->setPageOrientation(orientationFor(request.image->size()) == Orientation::Landscape ? QPageLayout::Landscape
                                                                                              : QPageLayout::Portrait);
  printer->setDuplex(QPrinter::DuplexNone);
  printer->setColorMode(QPrinter::Color);
  WindowHost* host = WindowHost::hostOf(Application::shared().keyWindow());
  auto* dialog = new QPrintDialog(printer.get(), host);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(host != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  // The connection keeps the printer for as long as the dialog lives.
  auto done = std::make_shared<bool>(false);
  QObject::connect(dialog, &QPrintDialog::finished, dialog,
                   [printer, done, image = request.image, finished = std::move(finished)](int result) {
                     if (*done) return;
                     *done = true;
                     if (result != QDialog::Accepted) {
                       report(finished, false, {});
                       return;
                     }
                     std::string error = printOn(*printer, *image);
                     if (!error.empty()) CLog::Line("QtPrintPresenter: " + error);
                     report(finished, error.empty(), std::move(error));
                   });
  lastPrintDialog() = dialog;
  // A print to a file proposes the job's name in the folder asked for. The dialog reads its file field
  // when it is accepted; the printer itself stays on the printer the user had, not on the file.
  if (!request.fileFolder.empty()) {
    if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
      file->setText(QString::fromStdString(pdfFilePath(request.fileFolder, printer->docName().toStdString())));
    else
      CLog::Line("QtPrintPresenter: the print dialog has no file field to propose a file in");
  }
  dialog->open();
}

}  // namespace tk
