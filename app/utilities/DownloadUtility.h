#pragma once

// The shared single-download service: one address at a time, fetched with Qt's network access manager,
// with a progress block and a completion block. Main thread (a call from another thread is handed to the
// main thread and waits for it to start the download).
//
// Rules:
// - Progress: 0 when the response arrives, then received bytes / expected bytes (single precision) as
//   data comes in, and 1 at the end. When the length is unknown the expected bytes are -1, so the
//   progress is negative until the end.
// - The received bytes are kept in memory and, on success, written to a unique file in the user's
//   private temporary folder (QVFileUtility); the completion gets the bytes and that file, which the
//   caller then owns.
// - A download always completes exactly once: with the data and no error, or with no data and an
//   error (a failed connection, an HTTP error status, a file that cannot be written, or a newer download
//   that replaced it). Nothing is cached.

#include <QByteArray>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/utilities/AppError.h"

class QNetworkAccessManager;
class QNetworkReply;

class DownloadUtility {
public:
  // data is empty and error set on failure; file is empty then.
  using Completion = std::function<void(const QByteArray& data, const std::string& file, const AppError* error)>;
  using Progress = std::function<void(double progress)>;

  static constexpr const char* kErrorDomain = "DownloadUtility";

  static DownloadUtility& sharedInstance();
  static void download(const QUrl& url, Completion completion, Progress progress);

  void downloadUrl(const QUrl& url, Completion completion, Progress progress);

  bool downloading() const { return m_reply != nullptr; }
  std::int64_t expectedBytes() const { return m_expectedBytes; }
  const QByteArray& receivedData() const { return m_receivedData; }

private:
  DownloadUtility();
  void start(const QUrl& url, Completion completion, Progress progress);
  void didReceiveResponse();
  void didReceiveData();
  void didFinish();
  void fail(const std::string& description, const std::string& reason);
  void finishDownload();

  std::unique_ptr<QNetworkAccessManager> m_manager;
  QNetworkReply* m_reply = nullptr;
  QByteArray m_receivedData;
  Completion m_completion;
  Progress m_progress;
  std::int64_t m_expectedBytes = 0;
  bool m_responded = false;
  std::string m_fileName;
};
