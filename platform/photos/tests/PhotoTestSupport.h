#pragma once

// The ground of the photo library's tests: a Qt core application (made once for the run) whose standard
// folders are the test's own, files of pictures made on the spot, and waiting on the main queue and Qt's
// events for what a test asserts.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>

#include "foundation/CMainQueue.h"

namespace photos::testing {

// Runs Qt's events and the main queue until done() answers true or the time runs out; false then.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QV::Foundation::CMainQueue::Shared().RunUntil(done, std::chrono::milliseconds(5));
  }
  return true;
}

// Writes a picture of the given size (PNG, JPEG or TIFF by the extension); false when it could not.
inline bool writePicture(const std::string& path, int width, int height, QColor color = QColor(200, 80, 40)) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image.save(QString::fromStdString(path));
}

// A folder of the test's own, removed at its end.
class PhotoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    root = m_folder.path().toStdString();
  }
  void TearDown() override {
    // Nothing of one test reaches the next through the main queue.
    QV::Foundation::CMainQueue::Shared().RunPending();
  }
  std::string root;

private:
  QTemporaryDir m_folder;
};

}  // namespace photos::testing
