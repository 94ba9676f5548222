#pragma once

// The message a second start of the program hands to the one already running: what it was asked on its
// command line (a file, a "dabwork:" link, a quick action), written as arguments and read back with the
// command line's own reading (LaunchOptions::parse).
//
// The form: the line "DABWORK-LAUNCH/1", then one argument per line, then an empty line. The bytes come
// from another process and are read strictly: at most kMaximumSize bytes and kMaximumArguments arguments,
// valid UTF-8, no control characters inside an argument, nothing after the empty line; and the arguments
// must ask for exactly what a start may hand over: no usage or version, no unknown option, no refused
// link, no second file, at least one request, and a file by its absolute, clean path. Anything else is refused
// as a whole.

#include <QByteArray>

#include <optional>

#include "app/shell/LaunchOptions.h"

namespace LaunchMessage {

constexpr const char* kHeader = "DABWORK-LAUNCH/1";
constexpr qsizetype kMaximumSize = 64 * 1024;
constexpr int kMaximumArguments = 8;
// The running program's answers. A refusal may say why after the word, on the same line
// ("REFUSED why\n"); a reply is at most kMaximumReplySize bytes.
constexpr const char* kTakenReply = "TAKEN\n";
constexpr const char* kRefusedReply = "REFUSED\n";
constexpr qsizetype kMaximumReplySize = 512;

// The message for the requests of options (a file is made absolute against the current folder, and clean);
// nullopt when there is no request or an argument cannot be written on a line.
std::optional<QByteArray> encode(const LaunchOptions& options);
// The requests of a complete message; nullopt when it is not one.
std::optional<LaunchOptions> decode(const QByteArray& message);
// Whether the bytes received so far end a message (the empty line after the header) or cannot become one
// (too long): reading stops there.
bool complete(const QByteArray& received);
// The refusal saying why (control characters become spaces; cut to fit kMaximumReplySize); the bare
// refusal for an empty why.
QByteArray refusedReply(const QString& why);
// Why a refusal reply says it refused; empty for a bare refusal, another reply or a reply that is not
// valid UTF-8.
QString refusalReason(const QByteArray& reply);

}  // namespace LaunchMessage
