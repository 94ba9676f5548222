#include "app/shell/PigmoraAppSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include "foundation/CLog.h"
#include "platform/toolkit/services/NotificationCenter.h"

using QV::Foundation::CLog;

namespace {

std::optional<bool> readBool(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      const qlonglong number = value.toLongLong();
      if (number == 0 || number == 1) return number == 1;
      return std::nullopt;
    }
    case QMetaType::QString: {
      const QString text = value.toString().trimmed().toLower();
      if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
      if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<double> readDouble(const QVariant& value) {
  double number = 0.0;
  bool ok = false;
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      number = value.toDouble(&ok);
      break;
    case QMetaType::QString:
      number = value.toString().trimmed().toDouble(&ok);
      break;
    default:
      break;
  }
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

// Whole numbers only: from integer types or integer text.
std::optional<qlonglong> readSigned(const QVariant& value) {
  bool ok = false;
  qlonglong number = 0;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
      number = value.toLongLong(&ok);
      break;
    case QMetaType::ULongLong: {
      const qulonglong unsignedNumber = value.toULongLong(&ok);
      ok = ok && unsignedNumber <= static_cast<qulonglong>(std::numeric_limits<qlonglong>::max());
      number = static_cast<qlonglong>(unsignedNumber);
      break;
    }
    case QMetaType::QString:
      number = value.toString().trimmed().toLongLong(&ok);
      break;
    default:
      break;
  }
  if (!ok) return std::nullopt;
  return number;
}

std::optional<qulonglong> readUnsigned(const QVariant& value) {
  if (value.typeId() == QMetaType::ULongLong) return value.toULongLong();
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    // toULongLong takes "-1" as a huge number; a sign is never a valid index.
    if (!ok || text.startsWith(QLatin1Char('-'))) return std::nullopt;
    return number;
  }
  const std::optional<qlonglong> number = readSigned(value);
  if (!number || *number < 0) return std::nullopt;
  return static_cast<qulonglong>(*number);
}

// A list of variants each of itemType, converted; nothing when one is of another type.
template <class List, class Convert>
std::optional<List> readVariantList(const QVariant& value, int itemType, Convert convert) {
  List list;
  for (const QVariant& item : value.toList()) {
    if (item.typeId() != itemType) return std::nullopt;
    list.append(convert(item));
  }
  return list;
}

// A list of texts: a list of strings, or one string (how the INI file gives back a one-item list), or
// nothing (how it gives back an empty list, which it writes as "@Invalid()").
std::optional<QStringList> readStringList(const QVariant& value) {
  if (!value.isValid()) return QStringList{};
  switch (value.typeId()) {
    case QMetaType::QStringList:
      return value.toStringList();
    case QMetaType::QString:
      return QStringList{value.toString()};
    case QMetaType::QVariantList:
      return readVariantList<QStringList>(value, QMetaType::QString, [](const QVariant& item) { return item.toString(); });
    default:
      return std::nullopt;
  }
}

// A list of data: a list of byte arrays, or one byte array (a one-item list as the INI file gives it
// back), or nothing (an empty list as it gives it back).
std::optional<QByteArrayList> readDataList(const QVariant& value) {
  if (!value.isValid()) return QByteArrayList{};
  switch (value.typeId()) {
    case QMetaType::QByteArrayList:
      return value.value<QByteArrayList>();
    case QMetaType::QByteArray:
      return QByteArrayList{value.toByteArray()};
    case QMetaType::QStringList:
      if (value.toStringList().isEmpty()) return QByteArrayList{};
      return std::nullopt;
    case QMetaType::QVariantList:
      return readVariantList<QByteArrayList>(value, QMetaType::QByteArray,
                                             [](const QVariant& item) { return item.toByteArray(); });
    default:
      return std::nullopt;
  }
}

// The value read as the default's type, or an invalid QVariant when it cannot be.
QVariant coerce(const QVariant& value, const QVariant& defaultValue) {
  switch (defaultValue.typeId()) {
    case QMetaType::Bool:
      if (auto flag = readBool(value)) return QVariant(*flag);
      break;
    case QMetaType::Double:
      if (auto number = readDouble(value)) return QVariant(*number);
      break;
    case QMetaType::Int:
      if (auto number = readSigned(value);
          number && *number >= std::numeric_limits<std::int32_t>::min() &&
          *number <= std::numeric_limits<std::int32_t>::max())
        return QVariant(static_cast<int>(*number));
      break;
    case QMetaType::ULongLong:
      if (auto number = readUnsigned(value)) return QVariant::fromValue<qulonglong>(*number);
      break;
    case QMetaType::QString:
      if (value.typeId() == QMetaType::QString) return value;
      break;
    case QMetaType::QByteArray:
      if (value.typeId() == QMetaType::QByteArray) return value;
      break;
    case QMetaType::QStringList:
      if (auto list = readStringList(value)) return QVariant(*list);
      break;
    case QMetaType::QByteArrayList:
      if (auto list = readDataList(value)) return QVariant::fromValue(*list);
      break;
    default:
      break;
  }
  return QVariant();
}

// How a value goes into the INI file: data lists as lists of byte arrays (which the file keeps as
// "@ByteArray(...)" items), everything else as it is.
QVariant storable(const QVariant& value) {
  if (value.typeId() != QMetaType::QByteArrayList) return value;
  QVariantList list;
  for (const QByteArray& item : value.value<QByteArrayList>()) list.append(QVariant(item));
  return list;
}

}  // namespace

namespace {

// The shared settings once made; they live for the life of the process. Made under a lock, so a first
// use off the main thread cannot make a second one.
std::mutex gSharedLock;
PigmoraAppSettings*& sharedSettings() {
  static PigmoraAppSettings* settings = nullptr;
  return settings;
}

}  // namespace

PigmoraAppSettings& PigmoraAppSettings::sharedInstance() {
  std::lock_guard<std::mutex> lock(gSharedLock);
  PigmoraAppSettings*& settings = sharedSettings();
  if (!settings) {
    settings = new PigmoraAppSettings(userFilePath());
    settings->loadSettings();
  }
  return *settings;
}

void PigmoraAppSettings::useFileForTesting(const QString& filePath) {
  std::lock_guard<std::mutex> lock(gSharedLock);
  PigmoraAppSettings*& settings = sharedSettings();
  if (!settings) {
    settings = new PigmoraAppSettings(filePath);
  } else {
    settings->m_filePath = filePath;
  }
  settings->loadSettings();
}

QString PigmoraAppSettings::userFilePath() {
  QString organization = QCoreApplication::organizationName();
  QString application = QCoreApplication::applicationName();
  if (organization.isEmpty()) organization = QStringLiteral("Dabwork");
  if (application.isEmpty()) application = QStringLiteral("Dabwork");
  return QSettings(QSettings::IniFormat, QSettings::UserScope, organization, application).fileName();
}

PigmoraAppSettings::PigmoraAppSettings(const QString& filePath)
    : m_filePath(filePath),
      m_values(settingsDefaultValues().cbegin(), settingsDefaultValues().cend()),
      m_stored(m_values) {}

const QStringList& PigmoraAppSettings::settingsKeys() {
  static const QStringList keys = {
      "saveHighResolution",
      "saveOriginal",
      "useGeotagging",
      "disableMotion",
      "resetOnNewImage",
      kUseNativeVideoFramerateKey,
      "signaturePoints",
      "signatureRotation",
      "signatureScale",
      "signatureOffsetX",
      "signatureOffsetY",
      "signatureOrigin",
      "signatureIsNormalized",
      "signaturePointsCollection",
      "signaturePointsCollectionSelectionIndex",
      "signatureShouldShow",
      "saveType",
      "helpShownEdit",
      "helpShownShip",
      "helpShownIntro",
      "helpShownSign",
      "helpShownNew",
      "helpShownNew2Point1",
      "helpShownNew3Point0",
      "helpShownNew3Point3",
      "helpShownNew3Point5",
      "helpShownNew3Point8",
      "helpShownNew3Point8Point1",
      "helpShownNew3Point9",
      "helpShownNew3Point9Point3",
      "helpShownEditAdjust",
      "helpShownPan",
      "helpShownUndo",
      "helpShownVideo",
      "whatsNewVersion",
      kVideoExportFormatKey,
      "iconAppearance",
      "versionSpecificBrushTypes",
      "versionSpecificColorTypes",
      "versionSpecificCanvasTypes",
      "newsItemsShown",
      "showWelcomeScreen",
      "firstLaunch",
      "favoriteBrushTypes",
      "favoriteColorTypes",
      "favoriteCanvasTypes",
  };
  return keys;
}

const QVariantList& PigmoraAppSettings::settingsDefaultValues() {
  static const QVariantList defaults = [] {
    const QVariant yes(true), no(false), noNames(QStringList{});
    return QVariantList{
        yes,                                     // saveHighResolution
        no,                                      // saveOriginal
        no,                                      // useGeotagging
        no,                                      // disableMotion
        no,                                      // resetOnNewImage
        no,                                      // useNativeVideoFramerate
        QVariant(QByteArray()),                  // signaturePoints
        QVariant(0.0),                           // signatureRotation
        QVariant(0.25),                          // signatureScale
        QVariant(20.0),                          // signatureOffsetX
        QVariant(20.0),                          // signatureOffsetY
        QVariant(0),                             // signatureOrigin
        no,                                      // signatureIsNormalized
        QVariant::fromValue(QByteArrayList{}),   // signaturePointsCollection
        QVariant::fromValue<qulonglong>(0),      // signaturePointsCollectionSelectionIndex
        yes,                                     // signatureShouldShow
        QVariant(0),                             // saveType
        no,                                      // helpShownEdit
        no,                                      // helpShownShip
        no,                                      // helpShownIntro
        no,                                      // helpShownSign
        yes,                                     // helpShownNew
        yes,                                     // helpShownNew2Point1
        yes,                                     // helpShownNew3Point0
        yes,                                     // helpShownNew3Point3
        yes,                                     // helpShownNew3Point5
        yes,                                     // helpShownNew3Point8
        yes,                                     // helpShownNew3Point8Point1
        yes,                                     // helpShownNew3Point9
        no,                                      // helpShownNew3Point9Point3
        no,                                      // helpShownEditAdjust
        no,                                      // helpShownPan
        no,                                      // helpShownUndo
        no,                                      // helpShownVideo
        QVariant(QStringLiteral("1.0")),         // whatsNewVersion
        QVariant(QStringLiteral("h264")),        // videoExportFormat
        QVariant(QStringLiteral("dark")),        // iconAppearance
        noNames,                                 // versionSpecificBrushTypes
        noNames,                                 // versionSpecificColorTypes
        noNames,                                 // versionSpecificCanvasTypes
        noNames,                                 // newsItemsShown
        yes,                                     // showWelcomeScreen
        yes,                                     // firstLaunch
        noNames,                                 // favoriteBrushTypes
        noNames,                                 // favoriteColorTypes
        noNames,                                 // favoriteCanvasTypes
    };
  }();
  return defaults;
}

void PigmoraAppSettings::loadSettings() {
  const QStringList& keys = settingsKeys();
  const QVariantList& defaults = settingsDefaultValues();
  m_values.assign(defaults.cbegin(), defaults.cend());

  QSettings file(m_filePath, QSettings::IniFormat);
  if (file.status() != QSettings::NoError) {
    CLog::Format("PigmoraAppSettings: cannot read %s; using the defaults", qPrintable(m_filePath));
  }
  file.beginGroup(QString::fromLatin1(kGroup));
  for (const QString& key : file.childKeys()) {
    const qsizetype index = keys.indexOf(key);
    if (index < 0) {
      CLog::Format("PigmoraAppSettings: ignoring the unknown stored key %s", qPrintable(key));
      continue;
    }
    const QVariant stored = file.value(key);
    const QVariant value = coerce(stored, defaults[index]);
    if (!value.isValid()) {
      CLog::Format("PigmoraAppSettings: the stored value of %s is not a %s; using its default", qPrintable(key),
                   defaults[index].typeName());
      continue;
    }
    m_values[static_cast<std::size_t>(index)] = value;
  }
  file.endGroup();
  m_stored = m_values;
}

bool PigmoraAppSettings::saveSettings() {
  const QStringList& keys = settingsKeys();
  QSettings file(m_filePath, QSettings::IniFormat);
  file.beginGroup(QString::fromLatin1(kGroup));
  file.remove(QString());
  for (qsizetype index = 0; index < keys.size(); ++index) {
    file.setValue(keys[index], storable(m_values[static_cast<std::size_t>(index)]));
  }
  file.endGroup();
  file.sync();
  if (file.status() != QSettings::NoError) {
    CLog::Format("PigmoraAppSettings: cannot write %s", qPrintable(m_filePath));
    return false;
  }

  // Announce after the whole save, so a listener that reads or saves the settings sees them complete.
  std::vector<QString> changed;
  for (std::size_t index = 0; index < m_values.size(); ++index) {
    if (m_values[index] != m_stored[index]) changed.push_back(keys[static_cast<qsizetype>(index)]);
  }
  m_stored = m_values;
  for (const QString& key : changed) {
    tk::NotificationCenter::defaultCenter().post(kChangedNotification, this,
                                                 {{kChangedKeyInfo, key.toStdString()}});
  }
  return true;
}

QVariant PigmoraAppSettings::valueForKey(const QString& key) const {
  const qsizetype index = settingsKeys().indexOf(key);
  if (index < 0) return QVariant();
  return m_values[static_cast<std::size_t>(index)];
}

bool PigmoraAppSettings::setValueForKey(const QString& key, const QVariant& value) {
  const qsizetype index = settingsKeys().indexOf(key);
  if (index < 0) {
    CLog::Format("PigmoraAppSettings: no setting is named %s", qPrintable(key));
    return false;
  }
  const QVariant coerced = coerce(value, settingsDefaultValues()[index]);
  if (!coerced.isValid()) {
    CLog::Format("PigmoraAppSettings: the value given for %s is not a %s", qPrintable(key),
                 settingsDefaultValues()[index].typeName());
    return false;
  }
  store(static_cast<Index>(index), coerced);
  return true;
}

void PigmoraAppSettings::applyPaneChange(const QString& key, const QVariant& value) {
  if (key == QLatin1String("version") || !value.isValid()) return;
  if (!settingsKeys().contains(key)) return;
  if (setValueForKey(key, value)) saveSettings();
}

PigmoraAppSettings::SignaturePlacement PigmoraAppSettings::signaturePlacement() const {
  SignaturePlacement placement;
  placement.rotation = signatureRotation();
  placement.scale = signatureScale();
  placement.offsetX = signatureOffsetX();
  placement.offsetY = signatureOffsetY();
  placement.origin = signatureOrigin();
  placement.normalized = signatureIsNormalized();
  return placement;
}

void PigmoraAppSettings::setSignaturePlacement(const SignaturePlacement& placement) {
  setSignatureRotation(placement.rotation);
  setSignatureScale(placement.scale);
  setSignatureOffsetX(placement.offsetX);
  setSignatureOffsetY(placement.offsetY);
  setSignatureOrigin(placement.origin);
  setSignatureIsNormalized(placement.normalized);
}

PigmoraAppSettings::CurrentSignature PigmoraAppSettings::currentSignature() const {
  return CurrentSignature{signaturePoints(), signaturePlacement(), signatureShouldShow()};
}

void PigmoraAppSettings::setCurrentSignature(const CurrentSignature& signature) {
  setSignaturePoints(signature.points);
  setSignaturePlacement(signature.placement);
  setSignatureShouldShow(signature.shouldShow);
}

void PigmoraAppSettings::store(Index index, const QVariant& value) {
  QVariant& current = m_values[static_cast<std::size_t>(index)];
  if (current == value) return;
  current = value;
}

void PigmoraAppSettings::storeDouble(Index index, double value) {
  if (!std::isfinite(value)) {
    CLog::Format("PigmoraAppSettings: refusing %s = %g (not finite)",
                 qPrintable(settingsKeys()[index]), value);
    return;
  }
  store(index, QVariant(value));
}
