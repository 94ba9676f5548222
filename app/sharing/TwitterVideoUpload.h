#pragma once

// Posting a movie to Twitter for the user's account: the movie is uploaded in chunks on the service's
// media upload path, then a status update carries it. No screen starts it; it is offered as a class
// service. Main thread.
//
// The stages, each a POST to the account's hosts with the account's key in the Authorization header:
// 1. INIT on the upload host's "/1.1/media/upload.json": "command" = "INIT", "total_bytes" = the movie's
//    length in decimal, "media_type" = "video/mp4" (form-encoded). The answer's JSON names the media id
//    ("media_id_string").
// 2. APPEND, once per chunk (separateToMultipartData: 5,000,000 bytes each, the last holding the rest),
//    in order: "command" = "APPEND", "media_id", "segment_index" = the chunk's index from 0, and the chunk
//    as the multipart part "media" (type "video/mp4", file name "video").
// 3. FINALIZE: "command" = "FINALIZE", "media_id".
// 4. The status update on the API host's "/1.1/statuses/update.json": "status" = the comment, or the
//    default share text without one, and "media_ids" = the media id.
//
// Rules:
// - Every stage checks its answer and the upload stops at the first failure: a request that gets no
//   answer (no connection, a timeout) ends with that failure's description; an answer whose status is
//   not a success (2xx; the status update: exactly 200) ends with "Twitter upload failure"; an INIT
//   answer without a media id ends the same way. A failing chunk stops the upload: no later chunk, no
//   FINALIZE, no status update is sent.
// - The chunks go one after the other, each sent once the previous one's answer arrived; nothing waits
//   by blocking a thread (the answers arrive on the main thread's event loop).
// - One reply object per request, released once its answer was handled; each request gives up after the
//   timeout.
// - The account must be usable (SocialAccount::isUsable): otherwise nothing is sent and the upload ends
//   with its failure. The key is never logged.
// - The completion is called exactly once, always on a later turn of the main queue: (true, "") after the
//   status update was accepted, (false, the failure's description) otherwise.
//
// Log lines, one for every answer ("Twitter Stage1 HTTP Response: <status>, responseData: <body>",
// "Twitter Stage2 - <n> HTTP Response: ...", "Twitter Stage2 - final, HTTP Response: ...", "Twitter Stage3
// HTTP Response: ...", "Twitter Stage4 HTTP Response: <status>") and for every failure ("Twitter Error stage
// <n> - <description>"), "stage one success, mediaID -> <id>", "Twitter upload success !" and "Error:<
// description>" when it ends with a failure. A logged body is cut to its first 256 bytes.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sharing/SocialAccount.h"
#include "app/utilities/AppError.h"

class TwitterVideoUpload {
public:
  using Completion = std::function<void(bool success, const std::string& message)>;

  static constexpr qsizetype kChunkSize = 5'000'000;
  static constexpr const char* kUploadPath = "/1.1/media/upload.json";
  static constexpr const char* kStatusPath = "/1.1/statuses/update.json";
  static constexpr const char* kServiceName = "Twitter";
  // The description of an answer that is not a success.
  static constexpr const char* kUploadFailure = "Twitter upload failure";
  static constexpr int kUploadFailureCode = 0;
  static constexpr int kDefaultTimeoutMilliseconds = 60'000;

  struct Options {
    qsizetype chunkSize = kChunkSize;
    int timeoutMilliseconds = kDefaultTimeoutMilliseconds;
  };

  TwitterVideoUpload() = delete;

  // Starts the upload; comment empty: the default share text.
  static void uploadTwitterVideo(const QByteArray& movie, const std::optional<std::string>& comment,
                                 const SocialAccount& account, Completion completion);
  static void uploadTwitterVideo(const QByteArray& movie, const std::optional<std::string>& comment,
                                 const SocialAccount& account, Completion completion, const Options& options);

  // Posting a picture: its JPEG bytes in one multipart upload on the media upload path (the part "media",
  // type "image/jpeg", file name "image.jpg"), whose answer names the media id, then the status update
  // (stage 4) with it. The same rules: each answer checked, the first failure ends it, the completion once
  // on the main queue. Log lines "Twitter Image HTTP Response: <status>, responseData: <body>" and
  // "Twitter Error image - <description>" for the picture, then those of stage 4.
  static void uploadTwitterImage(const QByteArray& jpeg, const std::optional<std::string>& comment,
                                 const SocialAccount& account, Completion completion);
  static void uploadTwitterImage(const QByteArray& jpeg, const std::optional<std::string>& comment,
                                 const SocialAccount& account, Completion completion, const Options& options);

  // The movie in chunks of chunkSize bytes (one chunk when it is no longer; the last holds the rest).
  static std::vector<QByteArray> separateToMultipartData(const QByteArray& movie, qsizetype chunkSize = kChunkSize);

  // The Twitter error of code 0 an answer that is not a success ends with.
  static AppError uploadFailure();

  // The ends of an upload: log, then call the completion (when there is one) on the main queue.
  static void twitterUploadError(const AppError& error, const Completion& completion);
  static void twitterUploadSuccessWithCompletion(const Completion& completion);

  // application/x-www-form-urlencoded text of the fields, in order (every reserved character escaped,
  // so a '+' or '&' in a status stays itself).
  static QByteArray formBody(const std::vector<std::pair<std::string, std::string>>& fields);

  // The running upload's state (one per upload; lives until its last answer was handled).
  class Session;
};
