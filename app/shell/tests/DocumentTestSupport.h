#pragma once

// Shared pieces of the project document tests: a stand-in for the edit state's schema, a sample
// project, and process numbers of a process that has ended and of one that lives.

#include <QCborMap>

#include <cstdint>
#include <optional>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/shell/DocumentProject.h"
#include "app/shell/DocumentStateSchema.h"

namespace dabwork::testing {

// Defaults that differ by style, so that a test can tell which style's defaults were used.
class FakeStateSchema : public DocumentStateSchema {
public:
  DocumentStateValues defaultValuesForBrushEditSelection(std::uint32_t selection) const override {
    return {{"brushEditSelection", double(selection)},
            {"detailLevel", 2},
            {"adjustmentEdge", 0.25},
            {"adjustmentShininess", 0.5 + 0.1 * (selection % 5)}};
  }
  // The edit state's own coding as the 4.0 layout holds it: {"State": {name: number}}.
  std::optional<DocumentStateValues> valuesOfArchivedState(const QCborValue& archived) const override {
    const QCborMap outer = archived.toMap();
    if (!archived.isMap() || outer.size() != 1 || !outer.value(QStringLiteral("State")).isMap()) return std::nullopt;
    DocumentStateValues values = defaultValuesForBrushEditSelection(0);
    const QCborMap inner = outer.value(QStringLiteral("State")).toMap();
    for (auto it = inner.constBegin(); it != inner.constEnd(); ++it) {
      if (!it.value().isDouble() && !it.value().isInteger()) return std::nullopt;
      values[it.key().toString().toStdString()] = it.value().toDouble();
    }
    return values;
  }
};

inline QV::Foundation::CImage samplePicture(std::uint32_t width = 6, std::uint32_t height = 4) {
  QV::Foundation::CImage image(width, height, QV::Foundation::CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(40 * x);
      p[1] = static_cast<std::uint8_t>(60 * y);
      p[2] = static_cast<std::uint8_t>(x * y);
      p[3] = 255;
    }
  }
  return image;
}

// A project with every field set away from its default.
inline DocumentProject sampleProject() {
  DocumentProject project;
  project.state = {{"brushEditSelection", 3}, {"detailLevel", 4}, {"adjustmentEdge", 0.75}, {"adjustmentShininess", 0.125}};
  project.image = samplePicture();
  project.video = QByteArray("movie bytes\0with a zero", 23);
  QCborMap metadata;
  metadata.insert(QStringLiteral("Orientation"), 1);
  metadata.insert(QStringLiteral("Make"), QStringLiteral("Camera"));
  project.metadata = metadata;
  project.imageName = "Harbour at dusk";
  project.cropImageWasCropped = true;
  project.cropRelativeCropRect = QRectF(0.1, 0.2, 0.5, 0.625);
  project.cropRotationAngle = 1.5707963267948966;
  project.cropRotationOffsetAngle = -0.03;
  project.signaturePoints = QByteArray("strokes");
  project.signatureRotation = 0.2;
  project.signatureScale = 1.25;
  project.signatureOffsetX = 12.5;
  project.signatureOffsetY = -3;
  project.signatureOrigin = 2;
  project.signatureShouldShow = true;
  project.signatureColor = DocumentColor{0.1, 0.2, 0.3, 0.9};
  project.appVersion = "5.2";
  return project;
}

// The number of a process that has ended: a child that ends at once, waited for (so no process has it
// until the system hands the number out again, which it does only after going round all the others).
inline pid_t endedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  return child;
}

// A child process that waits, alive, until the object goes.
class LiveChildProcess {
public:
  LiveChildProcess() : m_pid(::fork()) {
    if (m_pid == 0) {
      for (;;) ::pause();
    }
  }
  ~LiveChildProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
  LiveChildProcess(const LiveChildProcess&) = delete;
  LiveChildProcess& operator=(const LiveChildProcess&) = delete;
  pid_t pid() const { return m_pid; }

private:
  pid_t m_pid;
};

}  // namespace dabwork::testing
