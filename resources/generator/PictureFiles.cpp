#include "resources/generator/PictureFiles.h"

#include <QDir>
#include <QSaveFile>

#include "foundation/CLog.h"

namespace QV::Resources {

using QV::Foundation::CLog;

bool MakePictureFolder(const std::string& folder, const char* who) {
  if (QDir().mkpath(QString::fromStdString(folder))) return true;
  CLog::Format("%s: cannot make the folder %s", who, folder.c_str());
  return false;
}

bool WritePicture(const std::string& folder, const std::string& fileName, const QImage& image, const char* who) {
  const QString path = QString::fromStdString(folder) + QLatin1Char('/') + QString::fromStdString(fileName);
  QSaveFile file(path);
  if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    CLog::Format("%s: cannot write %s", who, path.toUtf8().constData());
    return false;
  }
  return true;
}

}  // namespace QV::Resources
