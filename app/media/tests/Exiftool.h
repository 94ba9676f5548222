#pragma once

// exiftool, the test tool that tells what another program makes of the metadata we write
// (scripts/install-deps installs it; tests skip with the reason when it is missing).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>

#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace media_testing {

// The program's path, or empty when it is not installed.
inline QString exiftool() { return QStandardPaths::findExecutable("exiftool"); }

// Arguments for RunProgram.
inline std::vector<std::string> arguments(const QStringList& list) {
  std::vector<std::string> texts;
  for (const QString& item : list) texts.push_back(item.toStdString());
  return texts;
}

// exiftool's reading of a file as JSON, numbers as numbers (-n); groups names the tags ("-G": "EXIF:Software";
// "-G1": "IFD0:Software"). Empty when exiftool could not read it.
inline QJsonObject exiftoolTags(const QString& path, const QStringList& groups = {"-G", "-struct"}) {
  const QV::Testing::ProgramRun run = QV::Testing::RunProgram(exiftool().toStdString(), arguments(QStringList{"-json", "-n"} + groups + QStringList{path}));
  if (!run.succeeded()) return {};
  const QJsonArray files = QJsonDocument::fromJson(QByteArray::fromStdString(run.output)).array();
  return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

// A tag that may hold one value or a list, as a list.
inline QStringList listOf(const QJsonValue& value) {
  if (value.isString()) return {value.toString()};
  QStringList list;
  for (const QJsonValue& item : value.toArray()) list.append(item.toVariant().toString());
  return list;
}

}  // namespace media_testing
