#include "app/shell/PigmoraAppState.h"

#include <QCborArray>
#include <QCborParserError>

#include <cmath>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

constexpr qsizetype kMaximumMetadataEntries = 4096;

bool fail(std::string* error, const std::string& message) {
  CLog::Format("PigmoraAppState: %s", message.c_str());
  if (error) *error = message;
  return false;
}

bool readType(const QCborValue& value, const char* key, int32_t last, int32_t& out, std::string* error) {
  if (!value.isInteger()) return fail(error, std::string("the stored ") + key + " is not an integer");
  const qint64 number = value.toInteger();
  if (number < 0 || number > last) return fail(error, std::string("the stored ") + key + " is out of range");
  out = static_cast<int32_t>(number);
  return true;
}

// An array of count finite numbers in [lowest, highest], into out; spelled is how the error names the count.
bool readNumbers(const QCborValue& value, const char* key, qsizetype count, const char* spelled, double lowest,
                 double highest, double* out, std::string* error) {
  const std::string notNumbers = std::string("the stored ") + key + " is not " + spelled + " numbers";
  if (!value.isArray() || value.toArray().size() != count) return fail(error, notNumbers);
  const QCborArray array = value.toArray();
  for (qsizetype i = 0; i < count; ++i) {
    const QCborValue number = array.at(i);
    if (!number.isDouble() && !number.isInteger()) return fail(error, notNumbers);
    out[i] = number.toDouble();
    if (!std::isfinite(out[i]) || out[i] < lowest || out[i] > highest)
      return fail(error, std::string("the stored ") + key + " is out of range");
  }
  return true;
}

bool readSize(const QCborValue& value, tk::Size& out, std::string* error) {
  double sides[2];
  if (!readNumbers(value, "imageSize", 2, "two", 0.0, PigmoraAppState::kMaximumImageSide, sides, error)) return false;
  out = tk::Size(sides[0], sides[1]);
  return true;
}

bool readColor(const QCborValue& value, std::optional<tk::Color>& out, std::string* error) {
  double components[4];
  if (!readNumbers(value, "signatureColor", 4, "four", 0.0, 1.0, components, error)) return false;
  out = tk::Color::rgb(components[0], components[1], components[2], components[3]);
  return true;
}

bool readText(const QCborValue& value, const char* key, std::string& out, std::string* error) {
  if (!value.isString()) return fail(error, std::string("the stored ") + key + " is not text");
  const QString text = value.toString();
  if (text.isEmpty() || text.size() > PigmoraAppState::kMaximumTextLength || text.contains(QChar(0)))
    return fail(error, std::string("the stored ") + key + " is out of range");
  out = text.toStdString();
  return true;
}

bool readMetadata(const QCborValue& value, QVariantMap& out, std::string* error) {
  if (!value.isMap()) return fail(error, "the stored imageMetadata is not a map");
  const QCborMap map = value.toMap();
  if (map.size() > kMaximumMetadataEntries) return fail(error, "the stored imageMetadata is too large");
  for (auto it = map.constBegin(); it != map.constEnd(); ++it)
    if (!it.key().isString()) return fail(error, "the stored imageMetadata has a key that is not text");
  out = map.toVariantMap();
  return true;
}

}  // namespace

QCborMap PigmoraAppState::toCbor() const {
  QCborMap fields;
  if (state) fields.insert(QStringLiteral("state"), state->toCbor());
  fields.insert(QStringLiteral("imageFromSnap"), imageFromSnap);
  if (imageMetadata) fields.insert(QStringLiteral("imageMetadata"), QCborMap::fromVariantMap(*imageMetadata));
  fields.insert(QStringLiteral("imageSize"), QCborArray{imageSize.width, imageSize.height});
  fields.insert(QStringLiteral("editType"), editTypeNumber(editType));
  fields.insert(QStringLiteral("viewType"), viewType);
  double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
  if (signatureColor && signatureColor->getRed(&red, &green, &blue, &alpha)) {
    fields.insert(QStringLiteral("signatureColor"), QCborArray{red, green, blue, alpha});
  }
  if (!imageName.empty()) fields.insert(QStringLiteral("imageName"), QString::fromStdString(imageName));
  if (!projectPath.empty()) fields.insert(QStringLiteral("projectPath"), QString::fromStdString(projectPath));
  fields.insert(QStringLiteral("unchanged"), unchanged);
  QCborMap root;
  root.insert(QString::fromLatin1(kCodingKey), fields);
  return root;
}

QByteArray PigmoraAppState::toCborData() const {
  return QCborValue(toCbor()).toCbor();
}

std::optional<PigmoraAppState> PigmoraAppState::fromCbor(const QCborValue& value, std::string* error) {
  const QString codingKey = QString::fromLatin1(kCodingKey);
  if (!value.isMap() || value.toMap().size() != 1 || !value.toMap().contains(codingKey)) {
    fail(error, "a stored application state is not one map under \"PigmoraAppState\"");
    return std::nullopt;
  }
  const QCborValue body = value.toMap().value(codingKey);
  if (!body.isMap()) {
    fail(error, "a stored application state is not a map");
    return std::nullopt;
  }
  PigmoraAppState record;
  const QCborMap fields = body.toMap();
  for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
    const QString key = it.key().isString() ? it.key().toString() : QString();
    const QCborValue field = it.value();
    bool ok = true;
    if (key == QLatin1String("state")) {
      std::optional<State> state = State::fromCbor(field, error);
      if (!state) return std::nullopt;  // the state logged why
      record.state = *state;
    } else if (key == QLatin1String("imageFromSnap")) {
      ok = field.isBool() || fail(error, "the stored imageFromSnap is not a boolean");
      record.imageFromSnap = field.toBool();
    } else if (key == QLatin1String("imageMetadata")) {
      QVariantMap metadata;
      ok = readMetadata(field, metadata, error);
      record.imageMetadata = metadata;
    } else if (key == QLatin1String("imageSize")) {
      ok = readSize(field, record.imageSize, error);
    } else if (key == QLatin1String("editType")) {
      std::int32_t number = 0;
      ok = readType(field, "editType", editTypeNumber(EditType::Adjust), number, error);
      if (ok) record.editType = *editTypeFromNumber(number);
    } else if (key == QLatin1String("viewType")) {
      ok = readType(field, "viewType", kViewFromImage, record.viewType, error);
    } else if (key == QLatin1String("signatureColor")) {
      ok = readColor(field, record.signatureColor, error);
    } else if (key == QLatin1String("imageName")) {
      ok = readText(field, "imageName", record.imageName, error);
    } else if (key == QLatin1String("projectPath")) {
      ok = readText(field, "projectPath", record.projectPath, error);
    } else if (key == QLatin1String("unchanged")) {
      ok = field.isBool() || fail(error, "the stored unchanged is not a boolean");
      record.unchanged = field.toBool();
    } else {
      ok = fail(error, "a stored application state has the unknown key " +
                           (key.isEmpty() ? std::string("(not text)") : key.toStdString()));
    }
    if (!ok) return std::nullopt;
  }
  return record;
}

std::optional<PigmoraAppState> PigmoraAppState::fromCborData(const QByteArray& data, std::string* error) {
  QCborParserError parseError;
  const QCborValue value = QCborValue::fromCbor(data, &parseError);
  if (parseError.error != QCborError::NoError || parseError.offset != data.size()) {
    fail(error, "a stored application state is not readable: " + parseError.errorString().toStdString());
    return std::nullopt;
  }
  return fromCbor(value, error);
}
