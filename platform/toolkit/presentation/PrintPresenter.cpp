#include "platform/toolkit/presentation/PrintPresenter.h"

#include <QDir>
#include <QFileInfo>

#include "platform/toolkit/presentation/QtPrintPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"
#include "platform/toolkit/views/ImageView.h"

namespace tk {

PrintPresenter::~PrintPresenter() = default;

PrintPresenter::Orientation PrintPresenter::orientationFor(const Size& image) {
  return image.width > image.height ? Orientation::Landscape : Orientation::Portrait;
}

Rect PrintPresenter::imageRectOnPage(const Size& image, const Rect& page) {
  return ImageView::imageRect(image, page, ContentMode::ScaleAspectFit);
}

std::string PrintPresenter::pdfFilePath(const std::string& folder, const std::string& jobName) {
  QString name = QString::fromStdString(jobName);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  // "Lake.jpg" and "Lake" both print to "Lake.pdf"; a name that is only an extension keeps it.
  const QString base = QFileInfo(name).completeBaseName();
  if (!base.trimmed().isEmpty()) name = base;
  if (name.trimmed().isEmpty()) name = QStringLiteral("Dabwork");
  return QDir(QString::fromStdString(folder)).filePath(name + QStringLiteral(".pdf")).toStdString();
}

TK_DEFINE_SHARED_PRESENTER(PrintPresenter, QtPrintPresenter)

}  // namespace tk
