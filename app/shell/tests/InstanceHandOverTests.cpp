// The hand-over from a later start to the running program over a real local socket: the later start's
// side runs on a thread of its own (as a second process would, it blocks on the socket) while the running
// program's side turns the main thread's event loop; each test waits for the event it checks.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "app/shell/InstanceHandOver.h"
#include "app/shell/LaunchMessage.h"
#include "platform/toolkit/services/MainQueue.h"

namespace instance_hand_over_testing {
namespace {

using namespace std::chrono_literals;

class InstanceHandOverTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    socketPath = QDir(m_folder.path()).filePath(InstanceHandOver::kSocketName);
  }

  // Runs work on a thread of its own and turns the main thread until it has finished.
  template <class Work>
  void RunAside(Work work) {
    std::atomic<bool> finished{false};
    std::thread aside([&] {
      work();
      finished = true;
    });
    const bool done = tk::MainQueue::spinUntil([&] { return finished.load(); }, 20s);
    aside.join();
    ASSERT_TRUE(done);
  }

  // The raw bytes sent as a later start would, and the running program's reply (or what was read before
  // the connection ended).
  QByteArray SendRaw(const QByteArray& bytes) {
    QByteArray reply;
    RunAside([&] {
      QLocalSocket socket;
      socket.connectToServer(socketPath);
      if (!socket.waitForConnected(5000)) return;
      socket.write(bytes);
      socket.waitForBytesWritten(5000);
      while (!reply.contains('\n') && socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.waitForReadyRead(5000)) break;
        reply += socket.readAll();
      }
      reply += socket.readAll();
    });
    return reply;
  }

  QTemporaryDir m_folder;
  QString socketPath;
};

TEST_F(InstanceHandOverTest, TheRunningProgramTakesALaterStartsRequests) {
  InstanceHandOver running(socketPath);
  std::vector<LaunchOptions> received;
  ASSERT_TRUE(running.listen([&](const LaunchOptions& options, QString&) {
    received.push_back(options);
    return true;
  }));
  EXPECT_TRUE(running.listening());

  std::optional<InstanceHandOver::Result> result;
  RunAside([&] {
    result = InstanceHandOver::handOver(
        socketPath, LaunchOptions::parse({"--shortcut=load-photo", "dabwork:edit", "/tmp/harbour.jpg"}));
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, InstanceHandOver::Result::Taken);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].shortcut, "Load Photo");
  EXPECT_EQ(received[0].urlToOpen, "dabwork:edit");
  EXPECT_EQ(received[0].fileToOpen, "/tmp/harbour.jpg");

  // One after another, each start is answered.
  RunAside([&] { result = InstanceHandOver::handOver(socketPath, LaunchOptions::parse({"--shortcut=take-photo"})); });
  EXPECT_EQ(*result, InstanceHandOver::Result::Taken);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].shortcut, "Take Photo");
}

TEST_F(InstanceHandOverTest, ARequestTheRunningProgramDoesNotTakeIsAnsweredRefusedWithWhy) {
  InstanceHandOver running(socketPath);
  int calls = 0;
  QString reason = "cannot open dabwork:///elsewhere/notes.txt: it names no picture";
  ASSERT_TRUE(running.listen([&](const LaunchOptions&, QString& why) {
    ++calls;
    why = reason;
    return false;
  }));
  std::optional<InstanceHandOver::Result> result;
  QString told;
  RunAside([&] {
    result = InstanceHandOver::handOver(socketPath, LaunchOptions::parse({"dabwork:///elsewhere/notes.txt"}), 3000, &told);
  });
  EXPECT_EQ(*result, InstanceHandOver::Result::Refused);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(told, reason) << "the later start cannot say why";

  // A refusal without a reason still says something; a reason of several lines comes as one.
  reason.clear();
  RunAside([&] { result = InstanceHandOver::handOver(socketPath, LaunchOptions::parse({"dabwork:edit"}), 3000, &told); });
  EXPECT_EQ(*result, InstanceHandOver::Result::Refused);
  EXPECT_FALSE(told.isEmpty());
  reason = "first\nsecond\tthird";
  RunAside([&] { result = InstanceHandOver::handOver(socketPath, LaunchOptions::parse({"dabwork:edit"}), 3000, &told); });
  EXPECT_EQ(told, "first second third");
  // A reason too long for a reply is cut, never inside a character.
  reason = QString(2000, QChar(0x00E9));
  RunAside([&] { result = InstanceHandOver::handOver(socketPath, LaunchOptions::parse({"dabwork:edit"}), 3000, &told); });
  EXPECT_EQ(*result, InstanceHandOver::Result::Refused);
  EXPECT_FALSE(told.isEmpty());
  EXPECT_TRUE(told.size() < 300 && told.count(QChar(0x00E9)) == told.size()) << told.toStdString();
}

TEST(LaunchMessageReplies, RefusalsCarryTheirReasonOnOneLine) {
  EXPECT_EQ(LaunchMessage::refusedReply(QString()), QByteArray(LaunchMessage::kRefusedReply));
  EXPECT_EQ(LaunchMessage::refusalReason(LaunchMessage::kRefusedReply), QString());
  EXPECT_EQ(LaunchMessage::refusalReason(LaunchMessage::kTakenReply), QString());
  EXPECT_EQ(LaunchMessage::refusedReply("no such picture"), QByteArray("REFUSED no such picture\n"));
  EXPECT_EQ(LaunchMessage::refusalReason("REFUSED no such picture\n"), "no such picture");
  EXPECT_EQ(LaunchMessage::refusalReason("REFUSED \xff\xfe\n"), QString()) << "not UTF-8";
  const QByteArray longest = LaunchMessage::refusedReply(QString(5000, QLatin1Char('x')));
  EXPECT_LE(longest.size(), LaunchMessage::kMaximumReplySize);
  EXPECT_TRUE(longest.endsWith('\n'));
}

TEST_F(InstanceHandOverTest, MalformedAndOversizedMessagesAreRefusedWithoutReachingTheProgram) {
  InstanceHandOver running(socketPath);
  int calls = 0;
  ASSERT_TRUE(running.listen([&](const LaunchOptions&, QString&) {
    ++calls;
    return true;
  }));
  EXPECT_EQ(SendRaw("GET / HTTP/1.1\r\n\r\n\n\n"), LaunchMessage::kRefusedReply);
  EXPECT_EQ(SendRaw(QByteArray(LaunchMessage::kHeader) + "\nrelative.jpg\n\n"), LaunchMessage::kRefusedReply);
  EXPECT_EQ(SendRaw(QByteArray(LaunchMessage::kMaximumSize + 100, 'x')), LaunchMessage::kRefusedReply);
  EXPECT_EQ(calls, 0);
  // A well-formed message still gets through afterwards.
  EXPECT_EQ(SendRaw(*LaunchMessage::encode(LaunchOptions::parse({"dabwork:edit"}))), LaunchMessage::kTakenReply);
  EXPECT_EQ(calls, 1);
}

TEST_F(InstanceHandOverTest, ASenderThatSaysNothingIsCutOff) {
  InstanceHandOver running(socketPath);
  ASSERT_TRUE(running.listen([](const LaunchOptions&, QString&) { return true; }));
  bool cutOff = false;
  RunAside([&] {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000)) return;
    socket.write(QByteArray(LaunchMessage::kHeader) + "\n");
    socket.waitForBytesWritten(5000);
    cutOff = socket.waitForDisconnected(InstanceHandOver::kReadTimeoutMs + 8000);
  });
  EXPECT_TRUE(cutOff);
}

TEST_F(InstanceHandOverTest, OnlyOneProgramListensAndALeftOverSocketIsReplaced) {
  InstanceHandOver first(socketPath);
  ASSERT_TRUE(first.listen([](const LaunchOptions&, QString&) { return true; }));
  // The second's probe connects at once: the socket's queue takes it before the first accepts it.
  InstanceHandOver second(socketPath);
  EXPECT_FALSE(second.listen([](const LaunchOptions&, QString&) { return true; }));
  EXPECT_FALSE(second.listening());
  EXPECT_TRUE(first.listening());
}

TEST_F(InstanceHandOverTest, ASocketNobodyAnswersOnIsReplaced) {
  // What a program that ended without tidying up leaves behind: a file in the socket's place.
  QFile leftOver(socketPath);
  ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
  leftOver.close();
  InstanceHandOver running(socketPath);
  ASSERT_TRUE(running.listen([](const LaunchOptions&, QString&) { return true; }));
  std::optional<InstanceHandOver::Result> result;
  RunAside([&] { result = InstanceHandOver::handOver(socketPath, LaunchOptions::parse({"dabwork:edit"})); });
  EXPECT_EQ(*result, InstanceHandOver::Result::Taken);
}

TEST_F(InstanceHandOverTest, WithNobodyListeningTheStartRunsOnItsOwn) {
  EXPECT_EQ(InstanceHandOver::handOver(socketPath, LaunchOptions::parse({"dabwork:edit"}), 500),
            InstanceHandOver::Result::NoneRunning);
  EXPECT_EQ(InstanceHandOver::handOver(QString(), LaunchOptions::parse({"dabwork:edit"}), 500),
            InstanceHandOver::Result::NoneRunning);
  InstanceHandOver nowhere{QString()};
  EXPECT_FALSE(nowhere.listen([](const LaunchOptions&, QString&) { return true; }));
}

TEST_F(InstanceHandOverTest, TheSocketLivesOnlyInAPrivateRuntimeFolderOfTheUser) {
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const QString runtime = QDir(m_folder.path()).filePath("runtime");
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  EXPECT_EQ(InstanceHandOver::defaultSocketPath(), QDir(runtime).filePath(InstanceHandOver::kSocketName));
  ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther));
  EXPECT_TRUE(InstanceHandOver::defaultSocketPath().isEmpty()) << "open to others";
  qputenv("XDG_RUNTIME_DIR", "relative/runtime");
  EXPECT_TRUE(InstanceHandOver::defaultSocketPath().isEmpty());
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_TRUE(InstanceHandOver::defaultSocketPath().isEmpty());
  if (wasSet) qputenv("XDG_RUNTIME_DIR", saved);
}

}  // namespace
}  // namespace instance_hand_over_testing
