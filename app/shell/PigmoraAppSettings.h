#pragma once

// The application's settings: one object for the whole process, made and loaded on first use, holding
// 46 typed values (export and import switches, the stored signature and its placement, shown-once
// flags of help and news, the last what's-new version, movie export options, favourites and
// first-launch flags). Main thread.
//
// Rules:
// - The values live in memory; setters change memory only (returning early when nothing changes) and
//   callers store them with saveSettings.
// - Storage is a QSettings INI file (the user's configuration folder for the shared object), every value
//   under the group "PigmoraAppSettings" by its key.
// - Loading starts from every default and then takes each stored key on its own: a key that no setting
//   has is ignored, and a stored value that cannot be read as its default's type leaves that key at its
//   default (one log line each); nothing else is affected.
// - A save announces kChangedNotification (sender: this object, userInfo "key": the key as std::string)
//   once for each key whose value differs from what was stored before, so listeners learn of changes
//   however they were made.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <vector>

class PigmoraAppSettings {
public:
  static constexpr const char* kChangedNotification = "kPigmoraAppSettingsChangedNotification";
  static constexpr const char* kChangedKeyInfo = "key";
  static constexpr const char* kGroup = "PigmoraAppSettings";
  static constexpr int kKeyCount = 46;
  // The keys of the movie export options.
  static constexpr const char* kUseNativeVideoFramerateKey = "useNativeVideoFramerate";
  static constexpr const char* kVideoExportFormatKey = "videoExportFormat";

  // The shared settings over the user's file, loaded when first asked for.
  static PigmoraAppSettings& sharedInstance();
  // The INI file of the shared settings: "<organisation>/<application>.ini" in the user's configuration
  // folder ("Dabwork" where the application set no names).
  static QString userFilePath();
  // Points the shared settings at the INI file at filePath and loads them from it (tests, so that the
  // user's file is never read or written). Made over that file when no shared settings exist yet.
  static void useFileForTesting(const QString& filePath);

  // Settings of their own over the INI file at filePath, at their defaults until loadSettings.
  explicit PigmoraAppSettings(const QString& filePath);
  PigmoraAppSettings(const PigmoraAppSettings&) = delete;
  PigmoraAppSettings& operator=(const PigmoraAppSettings&) = delete;

  const QString& filePath() const { return m_filePath; }

  // Every value to its default, then every readable stored value over it.
  void loadSettings();
  // Replaces the stored group with every current value. False (and a log line) when the file cannot be
  // written; memory is unchanged either way.
  bool saveSettings();

  // The key names and their defaults, index by index, in a fixed order.
  static const QStringList& settingsKeys();
  static const QVariantList& settingsDefaultValues();

  // The value of a key (of its default's type); invalid for a key that no setting has.
  QVariant valueForKey(const QString& key) const;
  // Sets a key from a value of any kind that reads as its default's type (booleans from "true"/"false"
  // text, numbers from text, one string as a one-item list...). Memory only. False, with a log line and
  // nothing changed, for an unknown key or an unreadable value.
  bool setValueForKey(const QString& key, const QVariant& value);
  // A change made in a settings pane: sets the key as setValueForKey does, then saves (which announces
  // it). An unknown key, "version", or an invalid value does nothing.
  void applyPaneChange(const QString& key, const QVariant& value);

  // Switches of export, import and motion.
  bool saveHighResolution() const { return boolAt(SaveHighResolution); }
  void setSaveHighResolution(bool value) { store(SaveHighResolution, value); }
  bool saveOriginal() const { return boolAt(SaveOriginal); }
  void setSaveOriginal(bool value) { store(SaveOriginal, value); }
  bool useGeotagging() const { return boolAt(UseGeotagging); }
  void setUseGeotagging(bool value) { store(UseGeotagging, value); }
  bool disableMotion() const { return boolAt(DisableMotion); }
  void setDisableMotion(bool value) { store(DisableMotion, value); }
  bool resetOnNewImage() const { return boolAt(ResetOnNewImage); }
  void setResetOnNewImage(bool value) { store(ResetOnNewImage, value); }
  // Whether movies are painted at the source's own frame rate. Default: no.
  bool useNativeVideoFramerate() const { return boolAt(UseNativeVideoFramerate); }
  void setUseNativeVideoFramerate(bool value) { store(UseNativeVideoFramerate, value); }

  // The current signature (its archived points), its placement and the saved signatures.
  QByteArray signaturePoints() const { return m_values[SignaturePoints].toByteArray(); }
  void setSignaturePoints(const QByteArray& value) { store(SignaturePoints, value); }
  double signatureRotation() const { return doubleAt(SignatureRotation); }
  void setSignatureRotation(double value) { storeDouble(SignatureRotation, value); }
  double signatureScale() const { return doubleAt(SignatureScale); }
  void setSignatureScale(double value) { storeDouble(SignatureScale, value); }
  double signatureOffsetX() const { return doubleAt(SignatureOffsetX); }
  void setSignatureOffsetX(double value) { storeDouble(SignatureOffsetX, value); }
  double signatureOffsetY() const { return doubleAt(SignatureOffsetY); }
  void setSignatureOffsetY(double value) { storeDouble(SignatureOffsetY, value); }
  std::int32_t signatureOrigin() const { return intAt(SignatureOrigin); }
  void setSignatureOrigin(std::int32_t value) { store(SignatureOrigin, value); }
  bool signatureIsNormalized() const { return boolAt(SignatureIsNormalized); }
  void setSignatureIsNormalized(bool value) { store(SignatureIsNormalized, value); }
  QByteArrayList signaturePointsCollection() const { return m_values[SignaturePointsCollection].value<QByteArrayList>(); }
  void setSignaturePointsCollection(const QByteArrayList& value) { store(SignaturePointsCollection, QVariant::fromValue(value)); }
  std::uint64_t signaturePointsCollectionSelectionIndex() const {
    return m_values[SignaturePointsCollectionSelectionIndex].toULongLong();
  }
  void setSignaturePointsCollectionSelectionIndex(std::uint64_t value) {
    store(SignaturePointsCollectionSelectionIndex, QVariant::fromValue<qulonglong>(value));
  }
  bool signatureShouldShow() const { return boolAt(SignatureShouldShow); }
  void setSignatureShouldShow(bool value) { store(SignatureShouldShow, value); }

  // The signature's placement, read and written as one: rotation, scale, offset, origin and whether it is
  // stored in the normalised form.
  struct SignaturePlacement {
    double rotation = 0.0, scale = 0.0, offsetX = 0.0, offsetY = 0.0;
    std::int32_t origin = 0;
    bool normalized = false;
  };
  SignaturePlacement signaturePlacement() const;
  void setSignaturePlacement(const SignaturePlacement& placement);
  // The whole current signature: its archived points, its placement and whether it shows.
  struct CurrentSignature {
    QByteArray points;
    SignaturePlacement placement;
    bool shouldShow = false;
  };
  CurrentSignature currentSignature() const;
  void setCurrentSignature(const CurrentSignature& signature);

  // The kind of picture file written (0 JPEG, 1 PNG, 2 TIFF).
  std::int32_t saveType() const { return intAt(SaveType); }
  void setSaveType(std::int32_t value) { store(SaveType, value); }

  // Shown-once flags of the help overlays.
  bool helpShownEdit() const { return boolAt(HelpShownEdit); }
  void setHelpShownEdit(bool value) { store(HelpShownEdit, value); }
  bool helpShownShip() const { return boolAt(HelpShownShip); }
  void setHelpShownShip(bool value) { store(HelpShownShip, value); }
  bool helpShownIntro() const { return boolAt(HelpShownIntro); }
  void setHelpShownIntro(bool value) { store(HelpShownIntro, value); }
  bool helpShownSign() const { return boolAt(HelpShownSign); }
  void setHelpShownSign(bool value) { store(HelpShownSign, value); }
  bool helpShownNew() const { return boolAt(HelpShownNew); }
  void setHelpShownNew(bool value) { store(HelpShownNew, value); }
  bool helpShownNew2Point1() const { return boolAt(HelpShownNew2Point1); }
  void setHelpShownNew2Point1(bool value) { store(HelpShownNew2Point1, value); }
  bool helpShownNew3Point0() const { return boolAt(HelpShownNew3Point0); }
  void setHelpShownNew3Point0(bool value) { store(HelpShownNew3Point0, value); }
  bool helpShownNew3Point3() const { return boolAt(HelpShownNew3Point3); }
  void setHelpShownNew3Point3(bool value) { store(HelpShownNew3Point3, value); }
  bool helpShownNew3Point5() const { return boolAt(HelpShownNew3Point5); }
  void setHelpShownNew3Point5(bool value) { store(HelpShownNew3Point5, value); }
  bool helpShownNew3Point8() const { return boolAt(HelpShownNew3Point8); }
  void setHelpShownNew3Point8(bool value) { store(HelpShownNew3Point8, value); }
  bool helpShownNew3Point8Point1() const { return boolAt(HelpShownNew3Point8Point1); }
  void setHelpShownNew3Point8Point1(bool value) { store(HelpShownNew3Point8Point1, value); }
  bool helpShownNew3Point9() const { return boolAt(HelpShownNew3Point9); }
  void setHelpShownNew3Point9(bool value) { store(HelpShownNew3Point9, value); }
  bool helpShownNew3Point9Point3() const { return boolAt(HelpShownNew3Point9Point3); }
  void setHelpShownNew3Point9Point3(bool value) { store(HelpShownNew3Point9Point3, value); }
  bool helpShownEditAdjust() const { return boolAt(HelpShownEditAdjust); }
  void setHelpShownEditAdjust(bool value) { store(HelpShownEditAdjust, value); }
  bool helpShownPan() const { return boolAt(HelpShownPan); }
  void setHelpShownPan(bool value) { store(HelpShownPan, value); }
  bool helpShownUndo() const { return boolAt(HelpShownUndo); }
  void setHelpShownUndo(bool value) { store(HelpShownUndo, value); }
  bool helpShownVideo() const { return boolAt(HelpShownVideo); }
  void setHelpShownVideo(bool value) { store(HelpShownVideo, value); }

  // The version of the last what's-new sheet shown.
  QString whatsNewVersion() const { return m_values[WhatsNewVersion].toString(); }
  void setWhatsNewVersion(const QString& value) { store(WhatsNewVersion, value); }
  // The movie codec ("h264" by default).
  QString videoExportFormat() const { return m_values[VideoExportFormat].toString(); }
  void setVideoExportFormat(const QString& value) { store(VideoExportFormat, value); }
  // "dark" the normal application icon, "light" the alternate one.
  QString iconAppearance() const { return m_values[IconAppearance].toString(); }
  void setIconAppearance(const QString& value) { store(IconAppearance, value); }

  // Names of this version's new styles, colours and canvases whose "new" mark the user has cleared.
  QStringList versionSpecificBrushTypes() const { return m_values[VersionSpecificBrushTypes].toStringList(); }
  void setVersionSpecificBrushTypes(const QStringList& value) { store(VersionSpecificBrushTypes, value); }
  QStringList versionSpecificColorTypes() const { return m_values[VersionSpecificColorTypes].toStringList(); }
  void setVersionSpecificColorTypes(const QStringList& value) { store(VersionSpecificColorTypes, value); }
  QStringList versionSpecificCanvasTypes() const { return m_values[VersionSpecificCanvasTypes].toStringList(); }
  void setVersionSpecificCanvasTypes(const QStringList& value) { store(VersionSpecificCanvasTypes, value); }
  // Identifiers of the news items already seen, in the order seen.
  QStringList newsItemsShown() const { return m_values[NewsItemsShown].toStringList(); }
  void setNewsItemsShown(const QStringList& value) { store(NewsItemsShown, value); }

  bool showWelcomeScreen() const { return boolAt(ShowWelcomeScreen); }
  void setShowWelcomeScreen(bool value) { store(ShowWelcomeScreen, value); }
  bool firstLaunch() const { return boolAt(FirstLaunch); }
  void setFirstLaunch(bool value) { store(FirstLaunch, value); }

  // Favourite style, colour and canvas names.
  QStringList favoriteBrushTypes() const { return m_values[FavoriteBrushTypes].toStringList(); }
  void setFavoriteBrushTypes(const QStringList& value) { store(FavoriteBrushTypes, value); }
  QStringList favoriteColorTypes() const { return m_values[FavoriteColorTypes].toStringList(); }
  void setFavoriteColorTypes(const QStringList& value) { store(FavoriteColorTypes, value); }
  QStringList favoriteCanvasTypes() const { return m_values[FavoriteCanvasTypes].toStringList(); }
  void setFavoriteCanvasTypes(const QStringList& value) { store(FavoriteCanvasTypes, value); }

private:
  // Positions in settingsKeys.
  enum Index : int {
    SaveHighResolution, SaveOriginal, UseGeotagging, DisableMotion, ResetOnNewImage, UseNativeVideoFramerate,
    SignaturePoints, SignatureRotation, SignatureScale, SignatureOffsetX, SignatureOffsetY, SignatureOrigin,
    SignatureIsNormalized, SignaturePointsCollection, SignaturePointsCollectionSelectionIndex,
    SignatureShouldShow, SaveType, HelpShownEdit, HelpShownShip, HelpShownIntro, HelpShownSign, HelpShownNew,
    HelpShownNew2Point1, HelpShownNew3Point0, HelpShownNew3Point3, HelpShownNew3Point5, HelpShownNew3Point8,
    HelpShownNew3Point8Point1, HelpShownNew3Point9, HelpShownNew3Point9Point3, HelpShownEditAdjust,
    HelpShownPan, HelpShownUndo, HelpShownVideo, WhatsNewVersion, VideoExportFormat, IconAppearance,
    VersionSpecificBrushTypes, VersionSpecificColorTypes, VersionSpecificCanvasTypes, NewsItemsShown,
    ShowWelcomeScreen, FirstLaunch, FavoriteBrushTypes, FavoriteColorTypes, FavoriteCanvasTypes,
  };

  bool boolAt(Index index) const { return m_values[index].toBool(); }
  double doubleAt(Index index) const { return m_values[index].toDouble(); }
  std::int32_t intAt(Index index) const { return m_values[index].toInt(); }
  // Sets a value already of the key's type; returns early when nothing changes.
  void store(Index index, const QVariant& value);
  // Doubles that are not finite are refused with a log line.
  void storeDouble(Index index, double value);

  QString m_filePath;
  std::vector<QVariant> m_values;  // by Index, each of its default's type
  std::vector<QVariant> m_stored;  // the values as last loaded or saved, for the change announcements
};
