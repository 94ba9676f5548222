// dabwork-thumbnailer: the picture file managers show for a project. The desktop's thumbnailer entry
// (dabwork.thumbnailer) runs it as
//
//   dabwork-thumbnailer [-s SIZE] INPUT OUTPUT
//
// INPUT is a project (a project file, or the folder package of an earlier version; a file:// address is
// taken too). The preview kept inside it (the painting: the thumbnail when it is large enough for SIZE,
// else the larger preview) is fitted into SIZE x SIZE pixels (256 when not given; never enlarged) and
// written to OUTPUT as PNG. A project that cannot be read, or one without a preview, ends with a line on
// standard error and exit status 1; nothing is written then. The project is only read: its container is
// read as ZipReader takes outside bytes, and its preview through Qt's image reader with a small
// allocation limit.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QBuffer>
#include <QUrl>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/shell/ProjectPackageLayout.h"
#include "app/shell/ZipContainer.h"

namespace {

constexpr int kDefaultSize = 256;
constexpr int kLargestSize = 4096;

// A preview inside the project and the most bytes it is read to.
struct Preview {
  const char* path;
  std::uint64_t maximumBytes;
};

int fail(const std::string& why) {
  std::fprintf(stderr, "dabwork-thumbnailer: %s\n", why.c_str());
  return 1;
}

// The bytes of the first of the previews (paths inside the project) that the project has, or nothing
// (why says).
std::optional<QByteArray> previewBytes(const QString& project, const std::vector<Preview>& previews, std::string& why) {
  if (QFileInfo(project).isDir()) {
    for (const Preview& preview : previews) {
      QFile file(project + QLatin1Char('/') + QLatin1String(preview.path));
      if (!file.exists()) continue;
      if (file.size() > qint64(preview.maximumBytes)) return why = std::string(preview.path) + " is too large", std::nullopt;
      if (!file.open(QIODevice::ReadOnly)) return why = std::string(preview.path) + " cannot be read", std::nullopt;
      return file.readAll();
    }
    return why = std::string("the project has no ") + previews.front().path, std::nullopt;
  }
  const int fd = ::open(QFile::encodeName(project).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return why = "the project cannot be opened", std::nullopt;
  ZipReader zip;
  std::optional<QByteArray> bytes;
  const ZipReader::Entry* entry = nullptr;
  std::uint64_t maximumBytes = 0;
  if (!zip.openFile(fd, &why)) {
    why = "it is not a project file (" + why + ")";
  } else {
    for (const Preview& preview : previews) {
      if ((entry = zip.find(preview.path)) != nullptr) {
        maximumBytes = preview.maximumBytes;
        break;
      }
    }
    if (entry == nullptr) {
      why = std::string("the project has no ") + previews.front().path;
    } else {
      QByteArray read;
      auto room = [&read](std::size_t size) {
        read = QByteArray(qsizetype(size), Qt::Uninitialized);
        return static_cast<void*>(read.data());
      };
      if (zip.read(*entry, maximumBytes, room, &why)) bytes = std::move(read);
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  int size = kDefaultSize;
  if (arguments.size() >= 2 && arguments.front() == QLatin1String("-s")) {
    bool number = false;
    size = arguments.at(1).toInt(&number);
    if (!number || size < 1 || size > kLargestSize) return fail("the size must be a number from 1 to 4096");
    arguments.remove(0, 2);
  }
  if (arguments.size() != 2) return fail("usage: dabwork-thumbnailer [-s SIZE] PROJECT OUTPUT.png");
  QString input = arguments.at(0);
  if (input.startsWith(QLatin1String("file:"))) input = QUrl(input).toLocalFile();
  const QString output = arguments.at(1);

  // The thumbnail when it is large enough, else the preview; either will do when the other is missing.
  std::vector<Preview> previews{{ProjectPackageLayout::kThumbnailPath, ProjectPackageLayout::kMaximumThumbnailBytes},
                                 {ProjectPackageLayout::kPreviewPath, ProjectPackageLayout::kMaximumPreviewBytes}};
  if (size > ProjectPackageLayout::kThumbnailSide) std::swap(previews[0], previews[1]);
  std::string why;
  std::optional<QByteArray> jpeg = previewBytes(input, previews, why);
  if (!jpeg) return fail(QFileInfo(input).fileName().toStdString() + ": " + why);

  QImageReader::setAllocationLimit(128);
  QBuffer buffer(&*jpeg);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  QImage preview;
  if (!reader.read(&preview) || preview.isNull()) {
    return fail(QFileInfo(input).fileName().toStdString() + ": its preview cannot be read (" +
                reader.errorString().toStdString() + ")");
  }
  if (preview.width() > size || preview.height() > size) {
    preview = preview.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  if (!preview.save(output, "PNG")) return fail("cannot write " + output.toStdString());
  return 0;
}
