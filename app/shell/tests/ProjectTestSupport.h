#pragma once

// Shared pieces of the tests that save and open projects through the project commands, which read and
// write files on a worker thread: calls that wait for the answer, a picture whose pixels kill the process
// that reads them, and a way to run a check in a child process.

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/ProjectController.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Image.h"

namespace dabwork::testing {

// A change to the work that needs no editing session: a signature is shown on the painting.
inline void ShowASignature() {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setSignaturePoints(QByteArray("strokes"));
  settings.setSignatureShouldShow(true);
}

// Turns the main queue until the answer came (or a minute passed).
inline std::optional<bool> WaitForAnswer(const std::optional<bool>& answer) {
  tk::MainQueue::spinUntil([&] { return answer.has_value(); }, std::chrono::seconds(60));
  tk::MainQueue::drain();
  return answer;
}

// Saves the work to path without asking and waits; true when it was saved.
inline bool SaveProjectAndWait(ProjectController& projects, const std::string& path) {
  std::optional<bool> saved;
  projects.saveProjectToPath(path, [&](bool ok) { saved = ok; });
  return WaitForAnswer(saved).value_or(false);
}

// Opens the project at path without the save question and waits until it shows; true when it opened.
inline bool OpenProjectAndWait(ProjectController& projects, const std::string& path) {
  std::optional<bool> opened;
  projects.openProjectAtPath(path, false, [&](bool ok) { opened = ok; });
  return WaitForAnswer(opened).value_or(false);
}

// Turns the main queue until the project commands have no file work under way.
inline void WaitUntilIdle(const ProjectController& projects) {
  tk::MainQueue::spinUntil([&] { return !projects.busy(); }, std::chrono::seconds(60));
  tk::MainQueue::drain();
}

// A picture over pixels of its own pages, which can be made unreadable: from then on any read of them
// kills the process (so a check that must not read pixels runs in a child, RunInChild).
class GuardedPicture {
public:
  GuardedPicture(int width, int height, QRgb colour) : m_bytes(std::size_t(width) * std::size_t(height) * 4) {
    m_size = (m_bytes + ::getpagesize() - 1) / ::getpagesize() * ::getpagesize();
    void* pages = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    m_pages = static_cast<uchar*>(pages);
    auto* pixels = reinterpret_cast<QRgb*>(m_pages);
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) pixels[i] = colour;
    // The image uses the pages as they are: no copy is made.
    m_image = tk::Image::make(QImage(m_pages, width, height, width * 4, QImage::Format_ARGB32));
  }
  ~GuardedPicture() {
    m_image.reset();
    if (m_pages) ::munmap(m_pages, m_size);
  }
  GuardedPicture(const GuardedPicture&) = delete;
  GuardedPicture& operator=(const GuardedPicture&) = delete;

  const tk::ImagePtr& image() const { return m_image; }
  // From now on reading the pixels kills the process.
  bool makeUnreadable() { return m_pages && ::mprotect(m_pages, m_size, PROT_NONE) == 0; }

private:
  std::size_t m_bytes;
  std::size_t m_size = 0;
  uchar* m_pages = nullptr;
  tk::ImagePtr m_image;
};

// Runs the check in a child process (only this thread goes along); the child's exit code is 0 when the
// check returned true, 1 when it returned false; a signal that ended it comes back as 128 + the signal.
inline int RunInChild(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) ::_exit(check() ? 0 : 1);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace dabwork::testing
