// The message a later start hands to the running program: written from the command line's requests and
// read back strictly, refusing as a whole anything a start could not have written.

#include <gtest/gtest.h>

#include <QDir>

#include "app/shell/LaunchMessage.h"

namespace launch_message_testing {
namespace {

QByteArray Message(const QByteArray& body) { return QByteArray(LaunchMessage::kHeader) + '\n' + body + '\n'; }

TEST(LaunchMessageTest, RequestsReadBackAsTheyWereWritten) {
  LaunchOptions options = LaunchOptions::parse({"--shortcut=take-photo", "dabwork:edit", "/tmp/a photo.jpg"});
  const std::optional<QByteArray> message = LaunchMessage::encode(options);
  ASSERT_TRUE(message.has_value());
  EXPECT_TRUE(LaunchMessage::complete(*message));
  const std::optional<LaunchOptions> back = LaunchMessage::decode(*message);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->shortcut, "Take Photo");
  EXPECT_EQ(back->urlToOpen, "dabwork:edit");
  EXPECT_EQ(back->fileToOpen, "/tmp/a photo.jpg");
}

TEST(LaunchMessageTest, ARelativeFileIsWrittenByItsAbsolutePath) {
  const std::optional<QByteArray> message = LaunchMessage::encode(LaunchOptions::parse({"photo.jpg"}));
  ASSERT_TRUE(message.has_value());
  const std::optional<LaunchOptions> back = LaunchMessage::decode(*message);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->fileToOpen, QDir::current().absoluteFilePath("photo.jpg"));
  // Written clean.
  const std::optional<QByteArray> unclean = LaunchMessage::encode(LaunchOptions::parse({"//tmp/./x/../a.jpg"}));
  ASSERT_TRUE(unclean.has_value());
  EXPECT_EQ(LaunchMessage::decode(*unclean)->fileToOpen, "/tmp/a.jpg");
  // A file that looks like a link stays a file.
  const std::optional<QByteArray> odd = LaunchMessage::encode(LaunchOptions::parse({"--", "/tmp/https:odd.jpg"}));
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(LaunchMessage::decode(*odd)->fileToOpen, "/tmp/https:odd.jpg");
}

TEST(LaunchMessageTest, NothingToHandOverOrAnArgumentThatCannotBeALineIsNotWritten) {
  EXPECT_FALSE(LaunchMessage::encode(LaunchOptions::parse({})).has_value());
  EXPECT_FALSE(LaunchMessage::encode(LaunchOptions::parse({"--help"})).has_value());
  EXPECT_FALSE(LaunchMessage::encode(LaunchOptions::parse({"/tmp/two\nlines.jpg"})).has_value());
}

TEST(LaunchMessageTest, WhatAStartCouldNotHaveWrittenIsRefusedAsAWhole) {
  const QByteArray good = Message("dabwork:edit\n");
  ASSERT_TRUE(LaunchMessage::decode(good).has_value());
  const QByteArray refused[] = {
      QByteArray(),
      "dabwork:edit\n\n",                                          // no header
      "DABWORK-LAUNCH/2\ndabwork:edit\n\n",                        // another version
      QByteArray(LaunchMessage::kHeader) + "\ndabwork:edit\n",      // not ended
      good + "x",                                                  // bytes after the end
      good + "\n",                                                 // a second empty line
      Message(""),                                                 // no request
      Message("--help\n"),                                         // usage
      Message("--version\n"),                                      // version
      Message("--frobnicate\ndabwork:edit\n"),                     // unknown option
      Message("https://example.org/a.jpg\n"),                      // a refused link
      Message("photo.jpg\n"),                                      // a relative file
      Message("/tmp/a.jpg\n/tmp/b.jpg\n"),                         // a second file
      Message("--\n//spg\n"),                                       // a file path that is not clean
      Message("/tmp/../etc/a.jpg\n"),
      Message("/tmp/./a.jpg\n"),
      Message("--shortcut=share\n"),                               // an unknown quick action
      Message("dabwork:edit\r\n"),                                 // a carriage return
      Message("dabwork:\x01" "edit\n"),                            // a control character
      Message(QByteArray("/tmp/a\0b.jpg\n", 13)),                  // a zero byte
      Message("/tmp/\xff\xfe.jpg\n"),                              // not UTF-8
      Message("\n/tmp/a.jpg\n"),                                   // an empty argument
      Message(QByteArray("dabwork:a\n").repeated(LaunchMessage::kMaximumArguments + 1)),
  };
  for (const QByteArray& message : refused) {
    EXPECT_FALSE(LaunchMessage::decode(message).has_value()) << message.toStdString();
  }
  // Too long, even when well formed.
  const QByteArray longPath = "/tmp/" + QByteArray(LaunchMessage::kMaximumSize, 'a') + ".jpg\n";
  EXPECT_FALSE(LaunchMessage::decode(Message(longPath)).has_value());
  EXPECT_TRUE(LaunchMessage::complete(QByteArray(LaunchMessage::kMaximumSize + 1, 'a')));
  EXPECT_FALSE(LaunchMessage::complete(QByteArray(LaunchMessage::kHeader) + "\ndabwork:edit\n"));
}

}  // namespace
}  // namespace launch_message_testing
