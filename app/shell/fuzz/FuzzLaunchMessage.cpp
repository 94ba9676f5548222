// Fuzz target: the message a later start of the program hands to the running one over the local socket,
// as the running program reads it. Whatever is accepted must keep the reader's promises: at least one
// request, no usage, version, unknown option or refused link, a file only by its absolute path; and it
// must read back the same when written again.

#include <QByteArray>
#include <QDir>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/LaunchMessage.h"
#include "fuzz/FuzzTarget.h"

namespace {

bool WriteMessage(const std::string& folder, const std::string& name, const QStringList& arguments) {
  const std::optional<QByteArray> message = LaunchMessage::encode(LaunchOptions::parse(arguments));
  if (!message) return false;
  return fuzzsupport::writeSeed(folder, name, std::vector<std::uint8_t>(message->begin(), message->end()));
}

}  // namespace

bool WriteFuzzSeeds(const std::string& folder) {
  return WriteMessage(folder, "link", {"dabwork:edit"}) &&
         WriteMessage(folder, "shortcut", {"--shortcut=take-photo"}) &&
         WriteMessage(folder, "file", {"/home/someone/Pictures/harbour.jpg"}) &&
         WriteMessage(folder, "all", {"--shortcut=load-photo", "dabwork://photos/edit", "/tmp/a b.png"});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<LaunchOptions> options = LaunchMessage::decode(bytes);
  if (!options) return 0;
  if (!options->hasRequest() || options->showHelp || options->showVersion || !options->ignored.isEmpty() ||
      !options->refused.isEmpty())
    std::abort();
  if (!options->fileToOpen.isEmpty() && !QDir::isAbsolutePath(options->fileToOpen)) std::abort();
  const std::optional<QByteArray> again = LaunchMessage::encode(*options);
  if (!again) std::abort();
  const std::optional<LaunchOptions> back = LaunchMessage::decode(*again);
  if (!back || back->fileToOpen != options->fileToOpen || back->urlToOpen != options->urlToOpen ||
      back->shortcut != options->shortcut)
    std::abort();
  return 0;
}
