#pragma once

// Copies of outside bytes (a dropped movie, the movie inside a motion photo) as files of this process's
// private temporary folder. Each copy is a new file made exclusively, "Dabwork<stem>-XXXXXX.<extension>",
// so two copies never share one and nothing that was there is written over; the bytes go over in pieces
// of a megabyte, and a copy that fails leaves no file behind. Any thread.

#include <QtGlobal>

#include <string>

class QIODevice;

struct TemporaryCopy {
  enum class Failure { None, NoFile, NotCopied };
  // The new file's path; empty on failure.
  std::string path;
  Failure failure = Failure::None;
  bool ok() const { return failure == Failure::None; }
};

// A new, empty file for stem and extension (letters and digits only); its descriptor, or -1 (with a log
// line) when the folder is unusable. The caller owns the descriptor.
int createTemporaryFile(const std::string& stem, const std::string& extension, std::string* path);
// length bytes of in from offset (to its end when length is negative) into a new file for stem and
// extension. Fails with NotCopied when in ends early or a write fails.
TemporaryCopy copyToTemporaryFile(QIODevice& in, qint64 offset, qint64 length, const std::string& stem,
                                  const std::string& extension);
