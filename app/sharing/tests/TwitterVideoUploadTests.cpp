#include "app/sharing/TwitterVideoUpload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/sharing/KeyTransport.h"
#include "app/sharing/tests/FakeSocialServer.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace twitter_upload_testing {
namespace {

using QV::Foundation::CLogCapture;
using social_server_testing::FakeSocialServer;
using social_server_testing::httpResponse;
using social_server_testing::ReceivedRequest;

constexpr const char* kKey = "k3y-0f-the-test-account";

struct UploadResult {
  int calls = 0;
  bool success = false;
  std::string message;
};

// The stage a request is, by its path and fields.
std::string stageOf(const ReceivedRequest& request) {
  if (request.path.endsWith("/1.1/statuses/update.json")) return "STATUS";
  if (request.body.startsWith("command=INIT")) return "INIT";
  if (request.body.startsWith("command=FINALIZE")) return "FINALIZE";
  if (request.multipartField("command") == "APPEND") return "APPEND " + request.multipartField("segment_index").toStdString();
  return "?";
}

class TwitterVideoUploadTest : public tk::testing::ToolkitTest {
protected:
  SocialAccount accountFor(const FakeSocialServer& server) const {
    SocialAccount account;
    account.service = "Twitter";
    account.username = "painter";
    account.uploadAddress = server.url("/upload");
    account.apiAddress = server.url("/api");
    account.accessKey = kKey;
    return account;
  }

  void start(const QByteArray& movie, const std::optional<std::string>& comment, const SocialAccount& account,
             int timeoutMilliseconds = 10'000) {
    TwitterVideoUpload::Options options;
    options.chunkSize = 4;
    options.timeoutMilliseconds = timeoutMilliseconds;
    TwitterVideoUpload::uploadTwitterVideo(
        movie, comment, account,
        [this](bool success, const std::string& message) {
          EXPECT_TRUE(tk::MainQueue::isMainThread());
          ++result.calls;
          result.success = success;
          result.message = message;
        },
        options);
  }
  // Waits for the completion (the event the tests assert), then a little more for a second call that
  // must not come.
  bool waitForCompletion() {
    const bool done = tk::MainQueue::spinUntil([this] { return result.calls > 0; }, std::chrono::milliseconds(20'000));
    tk::MainQueue::drain();
    return done;
  }
  static std::vector<std::string> stages(const FakeSocialServer& server) {
    std::vector<std::string> names;
    for (const ReceivedRequest& request : server.requests()) names.push_back(stageOf(request));
    return names;
  }

  UploadResult result;
};

// Answers as the service does when all goes well.
std::optional<QByteArray> acceptingService(const ReceivedRequest& request, int) {
  if (request.body.startsWith("command=INIT")) return httpResponse(202, R"({"media_id_string":"710511363345354753"})");
  if (request.path.endsWith("/1.1/statuses/update.json")) return httpResponse(200, R"({"id_str":"1"})");
  return httpResponse(204);
}

TEST_F(TwitterVideoUploadTest, AMovieOfExactlyOneChunkIsOneChunk) {
  CLogCapture log;
  const std::vector<QByteArray> chunks = TwitterVideoUpload::separateToMultipartData(QByteArray(5'000'000, 'm'));
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].size(), 5'000'000);
  EXPECT_EQ(log.Count("need not separate as chunk, data size -> 5000000 bytes"), 1);
}

TEST_F(TwitterVideoUploadTest, OneByteMoreGivesASecondChunkOfOneByte) {
  CLogCapture log;
  QByteArray movie(5'000'001, 'm');
  movie[5'000'000] = 'z';
  const std::vector<QByteArray> chunks = TwitterVideoUpload::separateToMultipartData(movie);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].size(), 5'000'000);
  EXPECT_EQ(chunks[1], QByteArray("z"));
  EXPECT_EQ(log.Count("chunk index -> 1, data size -> 5000000 bytes"), 1);
  EXPECT_EQ(log.Count("chunk index -> 2, data size -> 1 bytes"), 1);
  EXPECT_EQ(TwitterVideoUpload::separateToMultipartData(QByteArray(12, 'x'), 5).size(), 3u);
  EXPECT_EQ(TwitterVideoUpload::separateToMultipartData(QByteArray(12, 'x'), 5).back().size(), 2);
}

TEST_F(TwitterVideoUploadTest, FormFieldsKeepEveryCharacter) {
  EXPECT_EQ(TwitterVideoUpload::formBody({{"status", "1+1 & more = 2"}, {"media_ids", "7"}}),
            "status=1%2B1%20%26%20more%20%3D%202&media_ids=7");
}

TEST_F(TwitterVideoUploadTest, AnUploadRunsTheFourStagesInOrder) {
  FakeSocialServer server(acceptingService);
  ASSERT_TRUE(server.listening());
  CLogCapture log;
  start("0123456789", std::nullopt, accountFor(server));
  EXPECT_EQ(result.calls, 0) << "the completion comes later, on the main queue";
  ASSERT_TRUE(waitForCompletion());
  EXPECT_EQ(result.calls, 1);
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.message, "");

  ASSERT_EQ(stages(server), (std::vector<std::string>{"INIT", "APPEND 0", "APPEND 1", "APPEND 2", "FINALIZE", "STATUS"}));
  const std::vector<ReceivedRequest>& requests = server.requests();
  for (const ReceivedRequest& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer ") + kKey);
  }
  EXPECT_EQ(requests[0].path, "/upload/1.1/media/upload.json");
  EXPECT_EQ(requests[0].headers.value("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].body, "command=INIT&total_bytes=10&media_type=video%2Fmp4");

  const QByteArray expectedChunks[] = {"0123", "4567", "89"};
  for (int i = 0; i < 3; ++i) {
    const ReceivedRequest& append = requests[std::size_t(i) + 1];
    EXPECT_EQ(append.path, "/upload/1.1/media/upload.json");
    EXPECT_TRUE(append.headers.value("content-type").startsWith("multipart/form-data"));
    EXPECT_EQ(append.multipartField("media_id"), "710511363345354753");
    EXPECT_EQ(append.multipartField("media"), expectedChunks[i]);
    const QByteArray mediaHeaders = append.multipartHeaders("media");
    EXPECT_TRUE(mediaHeaders.contains("filename=\"video\"")) << mediaHeaders.toStdString();
    EXPECT_TRUE(mediaHeaders.contains("video/mp4")) << mediaHeaders.toStdString();
  }
  EXPECT_EQ(requests[4].body, "command=FINALIZE&media_id=710511363345354753");
  EXPECT_EQ(requests[5].path, "/api/1.1/statuses/update.json");
  EXPECT_EQ(requests[5].body, "status=Created%20with%20Dabwork&media_ids=710511363345354753");

  EXPECT_EQ(log.Count("stage one success, mediaID -> 710511363345354753"), 1);
  EXPECT_EQ(log.Count("Twitter Stage2 - 1 HTTP Response: 204"), 1);
  EXPECT_EQ(log.Count("Twitter Stage2 - 2 HTTP Response: 204"), 1);
  EXPECT_EQ(log.Count("Twitter Stage2 - final, HTTP Response: 204"), 1);
  EXPECT_EQ(log.Count("Twitter Stage3 HTTP Response: 204"), 1);
  EXPECT_EQ(log.Count("Twitter Stage4 HTTP Response: 200"), 1);
  EXPECT_EQ(log.Count("Twitter upload success !"), 1);
  EXPECT_EQ(log.Count(kKey), 0) << "the key is never logged";
}

TEST_F(TwitterVideoUploadTest, AMovieOfOneChunkSendsSegmentZeroAsTheLast) {
  FakeSocialServer server(acceptingService);
  CLogCapture log;
  start("abcd", std::string("My painting"), accountFor(server));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_TRUE(result.success);
  EXPECT_EQ(stages(server), (std::vector<std::string>{"INIT", "APPEND 0", "FINALIZE", "STATUS"}));
  EXPECT_EQ(server.requests()[3].body, "status=My%20painting&media_ids=710511363345354753");
  EXPECT_EQ(log.Count("Twitter Stage2 - final, HTTP Response: 204"), 1);
}

TEST_F(TwitterVideoUploadTest, AFailingChunkStopsTheUploadBeforeTheNext) {
  FakeSocialServer server([](const ReceivedRequest& request, int index) -> std::optional<QByteArray> {
    if (stageOf(request) == "APPEND 1") return httpResponse(500, R"({"error":"busy"})");
    return acceptingService(request, index);
  });
  CLogCapture log;
  start("0123456789", std::nullopt, accountFor(server));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_EQ(result.calls, 1);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Twitter upload failure");
  EXPECT_EQ(stages(server), (std::vector<std::string>{"INIT", "APPEND 0", "APPEND 1"}));
  EXPECT_EQ(log.Count("Twitter Stage2 - 2 HTTP Response: 500"), 1);
  EXPECT_EQ(log.Count("Error:Twitter upload failure"), 1);
}

TEST_F(TwitterVideoUploadTest, AFailingLastChunkStopsBeforeFinalizing) {
  FakeSocialServer server([](const ReceivedRequest& request, int index) -> std::optional<QByteArray> {
    if (stageOf(request) == "APPEND 2") return httpResponse(400);
    return acceptingService(request, index);
  });
  start("0123456789", std::nullopt, accountFor(server));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(stages(server), (std::vector<std::string>{"INIT", "APPEND 0", "APPEND 1", "APPEND 2"}));
}

TEST_F(TwitterVideoUploadTest, ARefusedInitSendsNoChunk) {
  FakeSocialServer server([](const ReceivedRequest&, int) -> std::optional<QByteArray> {
    return httpResponse(403, R"({"errors":[{"code":220}]})");
  });
  CLogCapture log;
  start("0123456789", std::nullopt, accountFor(server));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Twitter upload failure");
  EXPECT_EQ(stages(server), (std::vector<std::string>{"INIT"}));
  EXPECT_EQ(log.Count("Twitter Stage1 HTTP Response: 403, responseData: {\"errors\":[{\"code\":220}]}"), 1);
}

TEST_F(TwitterVideoUploadTest, AnInitAnswerWithoutAMediaIdSendsNoChunk) {
  FakeSocialServer server([](const ReceivedRequest&, int) -> std::optional<QByteArray> {
    return httpResponse(200, "not json");
  });
  start("0123456789", std::nullopt, accountFor(server));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(stages(server), (std::vector<std::string>{"INIT"}));
}

TEST_F(TwitterVideoUploadTest, AFailingFinalizeSendsNoStatus) {
  FakeSocialServer server([](const ReceivedRequest& request, int index) -> std::optional<QByteArray> {
    if (stageOf(request) == "FINALIZE") return httpResponse(500);
    return acceptingService(request, index);
  });
  start("0123", std::nullopt, accountFor(server));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(stages(server), (std::vector<std::string>{"INIT", "APPEND 0", "FINALIZE"}));
}

TEST_F(TwitterVideoUploadTest, AStatusAnsweredWith201IsAFailure) {
  FakeSocialServer server([](const ReceivedRequest& request, int index) -> std::optional<QByteArray> {
    if (stageOf(request) == "STATUS") return httpResponse(201, "{}");
    return acceptingService(request, index);
  });
  CLogCapture log;
  start("0123", std::nullopt, accountFor(server));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_EQ(result.calls, 1);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "Twitter upload failure");
  EXPECT_EQ(log.Count("Twitter Stage4 HTTP Response: 201"), 1);
  EXPECT_EQ(log.Count("Twitter upload success !"), 0);
  EXPECT_EQ(TwitterVideoUpload::uploadFailure().domain, "Twitter");
  EXPECT_EQ(TwitterVideoUpload::uploadFailure().code, 0);
}

TEST_F(TwitterVideoUploadTest, AStageThatIsNeverAnsweredTimesOutAndStops) {
  FakeSocialServer server([](const ReceivedRequest& request, int index) -> std::optional<QByteArray> {
    if (stageOf(request) == "FINALIZE") return std::nullopt;
    return acceptingService(request, index);
  });
  CLogCapture log;
  start("0123", std::nullopt, accountFor(server), 300);
  ASSERT_TRUE(waitForCompletion());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "The request to Twitter timed out.");
  EXPECT_EQ(stages(server), (std::vector<std::string>{"INIT", "APPEND 0", "FINALIZE"}));
  EXPECT_EQ(log.Count("Twitter Error stage 3 - The request to Twitter timed out."), 1);
}

TEST_F(TwitterVideoUploadTest, AServiceThatCannotBeReachedEndsAtTheFirstStage) {
  SocialAccount account;
  {
    FakeSocialServer gone(acceptingService);
    account = accountFor(gone);
  }
  CLogCapture log;
  start("0123", std::nullopt, account);
  ASSERT_TRUE(waitForCompletion());
  EXPECT_EQ(result.calls, 1);
  EXPECT_FALSE(result.success);
  EXPECT_FALSE(result.message.empty());
  EXPECT_EQ(log.Count("Twitter Error stage 1 - "), 1);
}

TEST_F(TwitterVideoUploadTest, AnAccountThatWouldSendItsKeyInTheClearIsNotUsed) {
  FakeSocialServer server(acceptingService);
  SocialAccount account = accountFor(server);
  account.apiAddress = QUrl("http://api.example.com");
  start("0123", std::nullopt, account);
  ASSERT_TRUE(waitForCompletion());
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(server.requests().empty());

  result = UploadResult();
  account = accountFor(server);
  account.accessKey.clear();
  start("0123", std::nullopt, account);
  ASSERT_TRUE(waitForCompletion());
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(TwitterVideoUploadTest, AnEmptyMovieIsNotUploaded) {
  FakeSocialServer server(acceptingService);
  start(QByteArray(), std::nullopt, accountFor(server));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(TwitterVideoUploadTest, AccountAddressesThatMayCarryTheKey) {
  // Plain http carries the key nowhere, the loopback included, unless a test lets it through to its own
  // server on this machine.
  const struct {
    const char* address;
    bool safe;
    bool safeWhenTestsAllow;
  } cases[] = {
      {"https://upload.example.com", true, true}, {"http://127.0.0.1:8080", false, true},
      {"http://[::1]:8080", false, true},         {"http://localhost:8080", false, true},
      {"http://upload.example.com", false, false}, {"ftp://127.0.0.1", false, false},
      {"file:///tmp/x", false, false},
  };
  const bool allowed = KeyTransport::loopbackHttpAllowedForTesting();
  for (const auto& c : cases) {
    KeyTransport::allowLoopbackHttpForTesting(false);
    EXPECT_EQ(SocialAccount::isSafeAddress(QUrl(c.address)), c.safe) << c.address;
    KeyTransport::allowLoopbackHttpForTesting(true);
    EXPECT_EQ(SocialAccount::isSafeAddress(QUrl(c.address)), c.safeWhenTestsAllow) << c.address;
  }
  KeyTransport::allowLoopbackHttpForTesting(allowed);
  SocialAccount account;
  account.service = "Twitter";
  account.username = "painter";
  account.accessKey = kKey;
  EXPECT_FALSE(account.isUsable()) << "no address";
  account.webAddress = QUrl("https://twitter.example.com");
  EXPECT_TRUE(account.isUsable());
  EXPECT_EQ(account.description(), "Twitter (painter)");
}

}  // namespace
}  // namespace twitter_upload_testing
