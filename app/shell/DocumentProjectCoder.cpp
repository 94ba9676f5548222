#include "app/shell/DocumentProjectCoder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborValue>

#include "app/media/ImageEncoder.h"
#include "foundation/CImaging.h"
#include "foundation/CLog.h"

namespace {

using QV::Foundation::CLog;

const QString kRootKey = QStringLiteral("DocumentProject");

QCborValue bytesOrNull(const std::optional<QByteArray>& bytes) { return bytes ? QCborValue(*bytes) : QCborValue(nullptr); }

// CBOR keeps a data item's major type in the top three bits of its first byte; a map's is 5.
constexpr unsigned kCborMajorTypeShift = 5;
constexpr unsigned kCborMajorTypeMap = 5;

// Why bytes, the start of an archive, cannot begin a project archive; empty when they can.
std::string refusalOfStart(const char* start, std::size_t size) {
  if (size == 0) return "the archive is empty";
  if (std::all_of(start, start + size, [](char byte) { return byte == 0; })) {
    return "the archive is filled with zeros (it holds no project)";
  }
  if ((static_cast<unsigned char>(start[0]) >> kCborMajorTypeShift) != kCborMajorTypeMap) {
    return "the archive is not a project archive (its bytes are not the project's CBOR map)";
  }
  return {};
}

// A refused archive: one log line, and the sentence for the user.
void refused(const std::string& why, std::string* error) {
  CLog::Format("DocumentProjectCoder: the project archive is refused: %s", why.c_str());
  if (error) *error = "The project cannot be read: " + why + ".";
}

// Reads one archive; every check that fails sets the error and stops.
class Reader {
public:
  Reader(const DocumentStateSchema& schema, const DocumentProjectCoder::Limits& limits)
      : m_schema(schema), m_limits(limits) {}

  std::optional<DocumentProject> read(const QByteArray& archive);
  const std::string& error() const { return m_error; }

private:
  bool fail(const std::string& why) {
    if (m_error.empty()) m_error = why;
    return false;
  }
  bool number(const QString& key, const QCborValue& value, double& out) {
    if (!value.isDouble() && !value.isInteger()) return fail("\"" + key.toStdString() + "\" is not a number");
    out = value.toDouble();
    if (!std::isfinite(out)) return fail("\"" + key.toStdString() + "\" is not a finite number");
    return true;
  }
  bool boolean(const QString& key, const QCborValue& value, bool& out) {
    if (!value.isBool()) return fail("\"" + key.toStdString() + "\" is not a boolean");
    out = value.toBool();
    return true;
  }
  bool optionalBytes(const QString& key, const QCborValue& value, std::optional<QByteArray>& out) {
    if (value.isNull()) {
      out.reset();
      return true;
    }
    if (!value.isByteArray()) return fail("\"" + key.toStdString() + "\" is neither bytes nor null");
    out = value.toByteArray();
    return true;
  }
  bool text(const QString& key, const QCborValue& value, std::string& out) {
    if (!value.isString()) return fail("\"" + key.toStdString() + "\" is not a text");
    const QByteArray utf8 = value.toString().toUtf8();
    if (utf8.size() > DocumentProjectCoder::kMaximumTextBytes) return fail("\"" + key.toStdString() + "\" is too long");
    out = utf8.toStdString();
    return true;
  }
  bool numbers(const QString& key, const QCborValue& value, double (&out)[4]) {
    const QCborArray array = value.toArray();
    if (!value.isArray() || array.size() != 4) return fail("\"" + key.toStdString() + "\" is not four numbers");
    for (qsizetype i = 0; i < 4; ++i) {
      if (!number(key, array.at(i), out[i])) return false;
    }
    return true;
  }
  bool state(const QCborValue& value, DocumentStateValues& out);
  bool olderState(const QCborValue& value, DocumentStateValues& out);
  bool field(const QString& key, const QCborValue& value, DocumentProject& project, QByteArray& picture);

  const DocumentStateSchema& m_schema;
  const DocumentProjectCoder::Limits& m_limits;
  std::string m_error;
  std::string m_storedVersion;  // "appVersion" as stored, read before the other entries
};

// The adjustments that version 4.0 stored with other meanings: a 4.0 project opens with the style's
// defaults for them.
constexpr const char* kAdjustmentsResetFrom40[] = {"adjustmentEdge", "adjustmentVignette", "adjustmentTurbulence",
                                                   "adjustmentOriginal", "adjustmentShininess"};

// The 4.0 layout: the edit state in its own coding. Read only for a package marked "4.0"; its fields keep
// their stored values except the five above.
bool Reader::olderState(const QCborValue& value, DocumentStateValues& out) {
  std::optional<DocumentStateValues> stored = m_schema.valuesOfArchivedState(value);
  if (!stored) return false;
  const auto selection = stored->find("brushEditSelection");
  const double storedSelection = selection == stored->end() ? 0.0 : selection->second;
  if (!(storedSelection >= 0 && storedSelection <= std::numeric_limits<std::uint32_t>::max())) return false;
  const DocumentStateValues defaults =
      m_schema.defaultValuesForBrushEditSelection(static_cast<std::uint32_t>(storedSelection));
  for (const char* name : kAdjustmentsResetFrom40) {
    if (const auto found = defaults.find(name); found != defaults.end()) (*stored)[name] = found->second;
  }
  out = std::move(*stored);
  return true;
}

bool Reader::state(const QCborValue& value, DocumentStateValues& out) {
  if (!value.isMap()) return fail("\"state\" is not a map");
  const QCborMap map = value.toMap();
  if (static_cast<std::size_t>(map.size()) > DocumentProjectCoder::kMaximumStateEntries) {
    return fail("\"state\" has too many entries");
  }
  std::uint32_t selection = 0;
  const QCborValue stored = map.value(QStringLiteral("brushEditSelection"));
  if (!stored.isUndefined()) {
    if (!stored.isInteger() || stored.toInteger() < 0 || stored.toInteger() > std::numeric_limits<std::uint32_t>::max()) {
      return fail("\"state\" has a \"brushEditSelection\" that is not an unsigned 32-bit integer");
    }
    selection = static_cast<std::uint32_t>(stored.toInteger());
  }
  out = m_schema.defaultValuesForBrushEditSelection(selection);
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    if (!it.key().isString()) return fail("\"state\" has a key that is not a text");
    const std::string name = it.key().toString().toStdString();
    auto known = out.find(name);
    if (known == out.end()) return fail("\"state\" has the unknown entry \"" + name + "\"");
    if (!number(QStringLiteral("state.") + it.key().toString(), it.value(), known->second)) return false;
  }
  return true;
}

bool Reader::field(const QString& key, const QCborValue& value, DocumentProject& project, QByteArray& picture) {
  static const std::map<QString, std::function<bool(Reader&, const QCborValue&, DocumentProject&)>> scalars = {
      {"cropImageWasCropped", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.boolean("cropImageWasCropped", v, p.cropImageWasCropped); }},
      {"signatureShouldShow", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.boolean("signatureShouldShow", v, p.signatureShouldShow); }},
      {"cropRotationAngle", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.number("cropRotationAngle", v, p.cropRotationAngle); }},
      {"cropRotationOffsetAngle", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.number("cropRotationOffsetAngle", v, p.cropRotationOffsetAngle); }},
      {"signatureRotation", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.number("signatureRotation", v, p.signatureRotation); }},
      {"signatureScale", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.number("signatureScale", v, p.signatureScale); }},
      {"signatureOffsetX", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.number("signatureOffsetX", v, p.signatureOffsetX); }},
      {"signatureOffsetY", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.number("signatureOffsetY", v, p.signatureOffsetY); }},
      {"imageData", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.optionalBytes("imageData", v, p.imageData); }},
      {"video", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.optionalBytes("video", v, p.video); }},
      {"signaturePoints", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.optionalBytes("signaturePoints", v, p.signaturePoints); }},
      {"appVersion", [](Reader& r, const QCborValue& v, DocumentProject& p) { return r.text("appVersion", v, p.appVersion); }},
  };
  if (auto it = scalars.find(key); it != scalars.end()) return it->second(*this, value, project);
  if (key == QLatin1String("state")) {
    if (state(value, project.state)) return true;
    // A package marked "4.0" whose state the current layout refuses may be of the older layout.
    if (m_storedVersion != "4.0") return false;
    const std::string refusal = m_error;
    m_error.clear();
    if (olderState(value, project.state)) return true;
    return fail(refusal);
  }
  if (key == QLatin1String("image")) {
    if (!value.isByteArray()) return fail("\"image\" is not bytes");
    picture = value.toByteArray();
    return true;
  }
  if (key == QLatin1String("metadata")) {
    if (value.isNull()) return true;
    if (!value.isMap()) return fail("\"metadata\" is neither a map nor null");
    project.metadata = value.toMap();
    return true;
  }
  if (key == QLatin1String("imageName")) {
    if (value.isNull()) return true;
    std::string name;
    if (!text(key, value, name)) return false;
    project.imageName = name;
    return true;
  }
  if (key == QLatin1String("signatureOrigin")) {
    if (!value.isInteger() || value.toInteger() < std::numeric_limits<std::int32_t>::min() ||
        value.toInteger() > std::numeric_limits<std::int32_t>::max()) {
      return fail("\"signatureOrigin\" is not a signed 32-bit integer");
    }
    project.signatureOrigin = static_cast<std::int32_t>(value.toInteger());
    return true;
  }
  if (key == QLatin1String("cropRelativeCropRect")) {
    double r[4];
    if (!numbers(key, value, r)) return false;
    project.cropRelativeCropRect = QRectF(r[0], r[1], r[2], r[3]);
    return true;
  }
  if (key == QLatin1String("signatureColor")) {
    if (value.isNull()) return true;
    double c[4];
    if (!numbers(key, value, c)) return false;
    project.signatureColor = DocumentColor{c[0], c[1], c[2], c[3]};
    return true;
  }
  return fail("unknown entry \"" + key.toStdString() + "\"");
}

std::optional<DocumentProject> Reader::read(const QByteArray& archive) {
  if (archive.size() > m_limits.maximumArchiveBytes) return fail("the archive is too large"), std::nullopt;
  if (const std::string why = refusalOfStart(archive.constData(), static_cast<std::size_t>(archive.size())); !why.empty()) {
    return fail(why), std::nullopt;
  }
  QCborStreamReader stream(archive);
  const QCborValue root = QCborValue::fromCbor(stream);
  if (stream.lastError() != QCborError::NoError) {
    return fail("the archive is damaged or ends early (" + stream.lastError().toString().toStdString() + ")"), std::nullopt;
  }
  if (stream.currentOffset() != archive.size()) return fail("the archive has bytes after its end"), std::nullopt;
  const QCborMap top = root.toMap();
  if (top.size() != 1 || !top.value(kRootKey).isMap()) {
    return fail("the archive does not hold one \"DocumentProject\" map"), std::nullopt;
  }
  const QCborMap entries = top.value(kRootKey).toMap();
  if (const QCborValue version = entries.value(QStringLiteral("appVersion")); version.isString()) {
    m_storedVersion = version.toString().toStdString();
  }
  DocumentProject project;
  project.state = m_schema.defaultValuesForBrushEditSelection(0);
  QByteArray picture;
  for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
    if (!it.key().isString()) return fail("the project has a key that is not a text"), std::nullopt;
    if (!field(it.key().toString(), it.value(), project, picture)) return std::nullopt;
  }
  if (picture.isEmpty()) return fail("the project holds no picture"), std::nullopt;
  ImageDecoder::Options options;
  options.maximumPixelCount = m_limits.maximumPixelCount;
  DecodedImage decoded = ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(picture.constData()),
                                              static_cast<std::size_t>(picture.size()), options);
  if (!decoded.ok()) return fail("the project's picture cannot be read: " + decoded.error), std::nullopt;
  project.image = std::move(decoded.image);
  return project;
}

}  // namespace

QByteArray DocumentProjectCoder::encode(const DocumentProject& project, std::string* error) {
  QByteArray picture;
  if (project.imageData && !project.imageData->isEmpty()) {
    picture = *project.imageData;
  } else {
    std::string why;
    // The stored picture is upright, as every picture read back is: one that still carries an orientation
    // (a movie's poster) is turned before it is written.
    QV::Foundation::CImage turned;
    if (project.image.Orientation() != QV::Foundation::EImageOrientation::Up)
      turned = QV::Foundation::TurnUpright(project.image);
    const QV::Foundation::CImage& upright = turned.Empty() ? project.image : turned;
    const std::vector<std::uint8_t> png = ImageEncoder::encode(upright, ImageFileFormat::PNG, {}, &why);
    if (png.empty()) {
      CLog::Format("DocumentProjectCoder: the project's picture cannot be stored: %s", why.c_str());
      if (error) *error = "The project's picture cannot be stored: " + why;
      return {};
    }
    picture = QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
  }
  QCborMap state;
  for (const auto& [name, value] : project.state) {
    // The selections and the detail level are whole numbers and are stored as such.
    const bool whole = value == std::floor(value) && std::fabs(value) < 9.0e15;
    state.insert(QString::fromStdString(name), whole ? QCborValue(static_cast<qint64>(value)) : QCborValue(value));
  }
  QCborMap map;
  map.insert(QStringLiteral("state"), state);
  map.insert(QStringLiteral("image"), picture);
  map.insert(QStringLiteral("imageData"), bytesOrNull(project.imageData));
  map.insert(QStringLiteral("video"), bytesOrNull(project.video));
  map.insert(QStringLiteral("metadata"), project.metadata ? QCborValue(*project.metadata) : QCborValue(nullptr));
  map.insert(QStringLiteral("imageName"),
             project.imageName ? QCborValue(QString::fromStdString(*project.imageName)) : QCborValue(nullptr));
  map.insert(QStringLiteral("cropImageWasCropped"), project.cropImageWasCropped);
  const QRectF& r = project.cropRelativeCropRect;
  map.insert(QStringLiteral("cropRelativeCropRect"), QCborArray{r.x(), r.y(), r.width(), r.height()});
  map.insert(QStringLiteral("cropRotationAngle"), project.cropRotationAngle);
  map.insert(QStringLiteral("cropRotationOffsetAngle"), project.cropRotationOffsetAngle);
  map.insert(QStringLiteral("signaturePoints"), bytesOrNull(project.signaturePoints));
  map.insert(QStringLiteral("signatureRotation"), project.signatureRotation);
  map.insert(QStringLiteral("signatureScale"), project.signatureScale);
  map.insert(QStringLiteral("signatureOffsetX"), project.signatureOffsetX);
  map.insert(QStringLiteral("signatureOffsetY"), project.signatureOffsetY);
  map.insert(QStringLiteral("signatureOrigin"), project.signatureOrigin);
  map.insert(QStringLiteral("signatureShouldShow"), project.signatureShouldShow);
  if (project.signatureColor) {
    const DocumentColor& c = *project.signatureColor;
    map.insert(QStringLiteral("signatureColor"), QCborArray{c.red, c.green, c.blue, c.alpha});
  } else {
    map.insert(QStringLiteral("signatureColor"), nullptr);
  }
  map.insert(QStringLiteral("appVersion"), QString::fromStdString(project.appVersion));
  QCborMap root;
  root.insert(kRootKey, map);
  QByteArray archive = QCborValue(root).toCbor();
  // An archive that reading would refuse is not written: the project would be lost.
  if (archive.size() > kMaximumArchiveBytes) {
    CLog::Format("DocumentProjectCoder: the project's archive would be %lld bytes", static_cast<long long>(archive.size()));
    if (error) *error = "The project is too large to be kept (its archive would pass 2 GB)";
    return {};
  }
  return archive;
}

std::optional<DocumentProject> DocumentProjectCoder::decode(const QByteArray& archive, const DocumentStateSchema& schema,
                                                            std::string* error) {
  return decode(archive, schema, Limits(), error);
}

std::optional<DocumentProject> DocumentProjectCoder::decode(const QByteArray& archive, const DocumentStateSchema& schema,
                                                            const Limits& limits, std::string* error) {
  Reader reader(schema, limits);
  std::optional<DocumentProject> project = reader.read(archive);
  if (!project) refused(reader.error(), error);
  return project;
}

bool DocumentProjectCoder::mayBeginArchive(const char* start, std::size_t size, std::string* error) {
  const std::string why = refusalOfStart(start, size);
  if (why.empty()) return true;
  refused(why, error);
  return false;
}
