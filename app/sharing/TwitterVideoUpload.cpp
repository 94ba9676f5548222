#include "app/sharing/TwitterVideoUpload.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

// The longest part of an answer's body that goes into a log line.
constexpr qsizetype kLoggedBodyBytes = 256;

// One network access manager for the uploads, a child of the application so it goes with it.
QNetworkAccessManager& twitterUploadNetwork() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

std::string loggedBody(const QByteArray& body) {
  return QString::fromUtf8(body.left(kLoggedBodyBytes)).toStdString();
}

QUrl endpoint(const QUrl& host, const char* path) {
  QUrl url = host;
  QString prefix = url.path();
  while (prefix.endsWith('/')) prefix.chop(1);
  url.setPath(prefix + QString::fromLatin1(path));
  return url;
}

// What came back for one request: an answer with its status, or no answer and why.
struct TwitterAnswer {
  bool answered = false;
  int status = 0;
  QByteArray body;
  std::string failure;
};

TwitterAnswer readAnswer(QNetworkReply& reply) {
  TwitterAnswer answer;
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  answer.answered = status.isValid();
  answer.status = status.toInt();
  if (answer.answered) {
    answer.body = reply.readAll();
  } else {
    const QNetworkReply::NetworkError error = reply.error();
    answer.failure = error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError
                         ? std::string("The request to Twitter timed out.")
                         : reply.errorString().toStdString();
  }
  return answer;
}

AppError networkFailure(const std::string& description) {
  AppError error;
  error.domain = TwitterVideoUpload::kServiceName;
  error.code = 1;
  error.localizedDescription = description;
  return error;
}

}  // namespace

class TwitterVideoUpload::Session : public std::enable_shared_from_this<Session> {
public:
  Session(QByteArray movie, std::string status, SocialAccount account, Completion completion, Options options)
      : m_movie(std::move(movie)),
        m_status(std::move(status)),
        m_account(std::move(account)),
        m_completion(std::move(completion)),
        m_options(options) {}

  // Stage 1: INIT.
  void start() {
    const QByteArray body = formBody({{"command", "INIT"},
                                      {"total_bytes", std::to_string(m_movie.size())},
                                      {"media_type", "video/mp4"}});
    post(endpoint(m_account.uploadAddress, kUploadPath), body, [this](const TwitterAnswer& answer) {
      if (!answer.answered) return fail("Twitter Error stage 1 - ", answer.failure);
      CLog::Format("Twitter Stage1 HTTP Response: %i, responseData: %s", answer.status,
                   loggedBody(answer.body).c_str());
      if (!isSuccess(answer.status)) return failStatus();
      const QJsonObject object = QJsonDocument::fromJson(answer.body).object();
      m_mediaID = object.value("media_id_string").toString().toStdString();
      if (m_mediaID.empty()) return failStatus();
      CLog::Format("stage one success, mediaID -> %s", m_mediaID.c_str());
      tweetVideoStage2();
    });
  }

  // A picture: one upload, then the status update.
  void startImage() {
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart media;
    media.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"media\"; filename=\"image.jpg\"");
    media.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
    media.setBody(m_movie);
    multipart->append(media);
    m_movie.clear();
    QNetworkReply* reply = twitterUploadNetwork().post(request(endpoint(m_account.uploadAddress, kUploadPath)),
                                                       multipart);
    multipart->setParent(reply);
    await(reply, [this](const TwitterAnswer& answer) {
      if (!answer.answered) return fail("Twitter Error image - ", answer.failure);
      CLog::Format("Twitter Image HTTP Response: %i, responseData: %s", answer.status, loggedBody(answer.body).c_str());
      if (!isSuccess(answer.status)) return failStatus();
      m_mediaID = QJsonDocument::fromJson(answer.body).object().value("media_id_string").toString().toStdString();
      if (m_mediaID.empty()) return failStatus();
      tweetVideoStage4();
    });
  }

private:
  using Handler = std::function<void(const TwitterAnswer& answer)>;

  static bool isSuccess(int status) { return status >= 200 && status < 300; }

  QNetworkRequest request(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(m_account.accessKey));
    request.setTransferTimeout(m_options.timeoutMilliseconds);
    return request;
  }

  void post(const QUrl& url, const QByteArray& form, Handler handler) {
    QNetworkRequest formRequest = request(url);
    formRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    await(twitterUploadNetwork().post(formRequest, form), std::move(handler));
  }

  // Each reply is read once, when it finished, and released afterwards.
  void await(QNetworkReply* reply, Handler handler) {
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [self = shared_from_this(), reply, handler = std::move(handler)] {
                       const TwitterAnswer answer = readAnswer(*reply);
                       reply->deleteLater();
                       handler(answer);
                     });
  }

  // Stage 2: APPEND, one chunk after the other.
  void tweetVideoStage2() {
    m_chunks = separateToMultipartData(m_movie, m_options.chunkSize);
    m_movie.clear();
    appendChunk(0);
  }

  void appendChunk(std::size_t index) {
    if (index == m_chunks.size()) {
      m_chunks.clear();
      return tweetVideoStage3();
    }
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto field = [multipart](const char* name, const std::string& value) {
      QHttpPart part;
      part.setHeader(QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"%1\"").arg(name));
      part.setBody(QByteArray::fromStdString(value));
      multipart->append(part);
    };
    field("command", "APPEND");
    field("media_id", m_mediaID);
    field("segment_index", std::to_string(index));
    QHttpPart media;
    media.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"media\"; filename=\"video\"");
    media.setHeader(QNetworkRequest::ContentTypeHeader, "video/mp4");
    media.setBody(m_chunks[index]);
    multipart->append(media);
    QNetworkReply* reply = twitterUploadNetwork().post(request(endpoint(m_account.uploadAddress, kUploadPath)),
                                                       multipart);
    multipart->setParent(reply);
    const bool last = index + 1 == m_chunks.size();
    const int number = int(index) + 1;
    await(reply, [this, index, last, number](const TwitterAnswer& answer) {
      if (!answer.answered) {
        return last ? fail("Twitter Error stage 2 - final, error - ", answer.failure)
                    : fail("Twitter Error stage 2 - " + std::to_string(number) + ", error - ", answer.failure);
      }
      if (last) {
        CLog::Format("Twitter Stage2 - final, HTTP Response: %i, %s", answer.status, loggedBody(answer.body).c_str());
      } else {
        CLog::Format("Twitter Stage2 - %d HTTP Response: %i, %s", number, answer.status,
                     loggedBody(answer.body).c_str());
      }
      if (!isSuccess(answer.status)) return failStatus();
      appendChunk(index + 1);
    });
  }

  // Stage 3: FINALIZE.
  void tweetVideoStage3() {
    const QByteArray body = formBody({{"command", "FINALIZE"}, {"media_id", m_mediaID}});
    post(endpoint(m_account.uploadAddress, kUploadPath), body, [this](const TwitterAnswer& answer) {
      if (!answer.answered) return fail("Twitter Error stage 3 - ", answer.failure);
      CLog::Format("Twitter Stage3 HTTP Response: %i, %s", answer.status, loggedBody(answer.body).c_str());
      if (!isSuccess(answer.status)) return failStatus();
      tweetVideoStage4();
    });
  }

  // Stage 4: the status update, which only 200 accepts.
  void tweetVideoStage4() {
    const QByteArray body = formBody({{"status", m_status}, {"media_ids", m_mediaID}});
    post(endpoint(m_account.apiAddress, kStatusPath), body, [this](const TwitterAnswer& answer) {
      if (!answer.answered) return fail("Twitter Error stage 4 - ", answer.failure);
      CLog::Format("Twitter Stage4 HTTP Response: %i", answer.status);
      if (answer.status != 200) return twitterUploadError(uploadFailure(), m_completion);
      CLog::Line("Twitter upload success !");
      twitterUploadSuccessWithCompletion(m_completion);
    });
  }

  void fail(const std::string& line, const std::string& description) {
    CLog::Line(line + description);
    twitterUploadError(networkFailure(description), m_completion);
  }
  void failStatus() { twitterUploadError(uploadFailure(), m_completion); }

  QByteArray m_movie;
  std::vector<QByteArray> m_chunks;
  std::string m_status;
  SocialAccount m_account;
  Completion m_completion;
  Options m_options;
  std::string m_mediaID;
};

void TwitterVideoUpload::uploadTwitterVideo(const QByteArray& movie, const std::optional<std::string>& comment,
                                            const SocialAccount& account, Completion completion) {
  uploadTwitterVideo(movie, comment, account, std::move(completion), Options());
}

namespace {

// Starts a session for the bytes (a movie in chunks, or a picture), unless the account or the bytes cannot
// make one: the upload has then ended with the reason.
void startTwitterSession(const QByteArray& bytes, const std::optional<std::string>& comment,
                         const SocialAccount& account, TwitterVideoUpload::Completion completion,
                         const TwitterVideoUpload::Options& options, bool picture) {
  const std::string stage = picture ? "Twitter Error image - " : "Twitter Error stage 1 - ";
  const std::string what = picture ? "picture" : "movie";
  if (!account.isUsable() || account.uploadAddress.isEmpty() || account.apiAddress.isEmpty()) {
    CLog::Line(stage + "the account cannot be used for an upload");
    TwitterVideoUpload::twitterUploadError(networkFailure("The Twitter account is not set up for uploads."),
                                           completion);
    return;
  }
  if (bytes.isEmpty() || options.chunkSize <= 0) {
    CLog::Line(stage + "there is no " + what + " to upload");
    TwitterVideoUpload::twitterUploadError(networkFailure("There is no " + what + " to upload."), completion);
    return;
  }
  const std::string status = comment ? *comment : AppConstants::defaultShareString();
  auto session = std::make_shared<TwitterVideoUpload::Session>(bytes, status, account, std::move(completion), options);
  if (picture) {
    session->startImage();
  } else {
    session->start();
  }
}

}  // namespace

void TwitterVideoUpload::uploadTwitterVideo(const QByteArray& movie, const std::optional<std::string>& comment,
                                            const SocialAccount& account, Completion completion,
                                            const Options& options) {
  startTwitterSession(movie, comment, account, std::move(completion), options, false);
}

void TwitterVideoUpload::uploadTwitterImage(const QByteArray& jpeg, const std::optional<std::string>& comment,
                                            const SocialAccount& account, Completion completion) {
  uploadTwitterImage(jpeg, comment, account, std::move(completion), Options());
}

void TwitterVideoUpload::uploadTwitterImage(const QByteArray& jpeg, const std::optional<std::string>& comment,
                                            const SocialAccount& account, Completion completion,
                                            const Options& options) {
  startTwitterSession(jpeg, comment, account, std::move(completion), options, true);
}

std::vector<QByteArray> TwitterVideoUpload::separateToMultipartData(const QByteArray& movie, qsizetype chunkSize) {
  if (chunkSize <= 0 || movie.size() <= chunkSize) {
    CLog::Format("need not separate as chunk, data size -> %ld bytes", long(movie.size()));
    return {movie};
  }
  const qsizetype count = (movie.size() + chunkSize - 1) / chunkSize;
  std::vector<QByteArray> chunks;
  chunks.reserve(std::size_t(count));
  for (qsizetype index = 0; index < count; ++index) {
    chunks.push_back(movie.mid(index * chunkSize, chunkSize));
    CLog::Format("chunk index -> %d, data size -> %ld bytes", int(index) + 1, long(chunks.back().size()));
  }
  return chunks;
}

AppError TwitterVideoUpload::uploadFailure() {
  AppError error;
  error.domain = kServiceName;
  error.code = kUploadFailureCode;
  error.localizedDescription = kUploadFailure;
  return error;
}

void TwitterVideoUpload::twitterUploadError(const AppError& error, const Completion& completion) {
  CLog::Line("Error:" + error.localizedDescription);
  if (!completion) return;
  tk::MainQueue::async([completion, message = error.localizedDescription] { completion(false, message); });
}

void TwitterVideoUpload::twitterUploadSuccessWithCompletion(const Completion& completion) {
  if (!completion) return;
  tk::MainQueue::async([completion] { completion(true, std::string()); });
}

QByteArray TwitterVideoUpload::formBody(const std::vector<std::pair<std::string, std::string>>& fields) {
  QByteArray body;
  for (const auto& [name, value] : fields) {
    if (!body.isEmpty()) body += '&';
    body += QByteArray::fromStdString(name).toPercentEncoding() + '=' +
            QByteArray::fromStdString(value).toPercentEncoding();
  }
  return body;
}
