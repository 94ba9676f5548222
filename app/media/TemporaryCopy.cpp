#include "app/media/TemporaryCopy.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

#include <stdlib.h>
#include <unistd.h>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

namespace {

constexpr qint64 kCopyPiece = 1 << 20;

}  // namespace

int createTemporaryFile(const std::string& stem, const std::string& extension, std::string* path) {
  const std::string folder = QV::Foundation::QVFileUtility::temporaryDirectory();
  if (folder.empty()) return -1;
  std::string pattern = folder + "/Dabwork" + stem + "-XXXXXX." + extension;
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.size() + 1));
  if (fd < 0) {
    QV::Foundation::CLog::Format("TemporaryCopy: no new file %s in %s", (stem + "." + extension).c_str(), folder.c_str());
    return -1;
  }
  if (path) *path = pattern;
  return fd;
}

TemporaryCopy copyToTemporaryFile(QIODevice& in, qint64 offset, qint64 length, const std::string& stem,
                                  const std::string& extension) {
  TemporaryCopy copy;
  const int fd = createTemporaryFile(stem, extension, &copy.path);
  if (fd < 0) {
    copy.path.clear();
    copy.failure = TemporaryCopy::Failure::NoFile;
    return copy;
  }
  QFile out;
  bool ok = out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
  if (!ok) ::close(fd);
  ok = ok && (in.isSequential() ? offset == 0 : in.seek(offset));
  for (qint64 left = length < 0 ? -1 : length; ok && left != 0;) {
    const QByteArray piece = in.read(left < 0 ? kCopyPiece : std::min(left, kCopyPiece));
    if (piece.isEmpty()) {
      // The end: wanted when copying to it, a failure while bytes are still owed.
      ok = left < 0;
      break;
    }
    ok = out.write(piece) == piece.size();
    if (left > 0) left -= piece.size();
  }
  ok = ok && out.flush();
  out.close();
  if (!ok) {
    ::unlink(copy.path.c_str());
    copy.path.clear();
    copy.failure = TemporaryCopy::Failure::NotCopied;
  }
  return copy;
}
