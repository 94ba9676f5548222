#include "app/utilities/DownloadUtility.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

DownloadUtility::DownloadUtility() = default;

DownloadUtility& DownloadUtility::sharedInstance() {
  static DownloadUtility* instance = new DownloadUtility();
  return *instance;
}

void DownloadUtility::download(const QUrl& url, Completion completion, Progress progress) {
  sharedInstance().downloadUrl(url, std::move(completion), std::move(progress));
}

void DownloadUtility::downloadUrl(const QUrl& url, Completion completion, Progress progress) {
  if (!tk::MainQueue::isMainThread()) {
    tk::MainQueue::sync([&] { start(url, std::move(completion), std::move(progress)); });
    return;
  }
  start(url, std::move(completion), std::move(progress));
}

void DownloadUtility::start(const QUrl& url, Completion completion, Progress progress) {
  if (m_reply) fail("The download was replaced by a newer one.", "");
  m_completion = completion ? std::move(completion) : [](const QByteArray&, const std::string&, const AppError*) {};
  m_progress = std::move(progress);
  m_receivedData.clear();
  m_expectedBytes = 0;
  m_responded = false;
  if (!url.isValid() || url.isRelative()) {
    CLog::Format("DownloadUtility: refused the address \"%s\"", url.toString().toStdString().c_str());
    fail("The download address is not valid.", url.toString().toStdString());
    return;
  }
  m_fileName = QFileInfo(url.path()).fileName().toStdString();
  if (m_fileName.empty() || m_fileName.find('/') != std::string::npos) m_fileName = "Download";
  if (!m_manager) m_manager = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  QNetworkReply* reply = m_manager->get(request);
  m_reply = reply;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] {
    if (reply == m_reply) didReceiveResponse();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] {
    if (reply == m_reply) didReceiveData();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
    if (reply == m_reply) didFinish();
    reply->deleteLater();
  });
}

void DownloadUtility::didReceiveResponse() {
  m_responded = true;
  m_receivedData.clear();
  const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
  m_expectedBytes = length.isValid() ? length.toLongLong() : -1;
  if (m_progress) m_progress(0.0);
}

void DownloadUtility::didReceiveData() {
  if (!m_responded) didReceiveResponse();
  m_receivedData.append(m_reply->readAll());
  if (m_progress && m_expectedBytes != 0)
    m_progress(double(float(m_receivedData.size()) / float(m_expectedBytes)));
}

void DownloadUtility::didFinish() {
  if (m_reply->error() != QNetworkReply::NoError) {
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    CLog::Format("DownloadUtility: the download of %s failed: %s", m_reply->url().toString().toStdString().c_str(),
                 m_reply->errorString().toStdString().c_str());
    AppError error{kErrorDomain, status != 0 ? status : int(m_reply->error()), "The download failed.",
                   m_reply->errorString().toStdString()};
    Completion completion = m_completion;
    finishDownload();
    completion({}, {}, &error);
    return;
  }
  didReceiveData();  // whatever is left
  const std::string path = QVFileUtility::uniqueFilename(QVFileUtility::temporaryPath(m_fileName));
  QFile file(QString::fromStdString(path));
  if (path.empty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(m_receivedData) != m_receivedData.size()) {
    CLog::Format("DownloadUtility: the downloaded file %s cannot be written", path.c_str());
    if (!path.empty()) QVFileUtility::markUniqueFilenameForDelete(path);
    fail("The downloaded file could not be saved.", path);
    return;
  }
  file.close();
  if (m_progress) m_progress(1.0);
  const QByteArray data = m_receivedData;
  Completion completion = m_completion;
  finishDownload();
  completion(data, path, nullptr);
}

void DownloadUtility::fail(const std::string& description, const std::string& reason) {
  AppError error{kErrorDomain, -1, description, reason};
  Completion completion = m_completion;
  if (m_reply) {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->abort();
  }
  finishDownload();
  if (completion) completion({}, {}, &error);
}

void DownloadUtility::finishDownload() {
  m_receivedData.clear();
  m_reply = nullptr;
  m_completion = nullptr;
  m_progress = nullptr;
  m_expectedBytes = 0;
  m_responded = false;
}
