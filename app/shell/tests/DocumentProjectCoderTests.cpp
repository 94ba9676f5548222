#include <QCborArray>
#include <QCborValue>

#include <functional>
#include <string>

#include "app/media/ImageEncoder.h"
#include "app/shell/DocumentProjectCoder.h"
#include "app/shell/tests/DocumentTestSupport.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using QV::Foundation::CLogCapture;
using dabwork::testing::FakeStateSchema;
using dabwork::testing::sampleProject;

class DocumentProjectCoderTest : public tk::testing::ToolkitTest {
protected:
  // The project map inside an archive, changed by edit, as an archive again.
  static QByteArray edited(const QByteArray& archive, const std::function<void(QCborMap&)>& edit) {
    QCborMap root = QCborValue::fromCbor(archive).toMap();
    QCborMap project = root.value(QStringLiteral("DocumentProject")).toMap();
    edit(project);
    root.insert(QStringLiteral("DocumentProject"), project);
    return QCborValue(root).toCbor();
  }
  FakeStateSchema schema;
};

TEST_F(DocumentProjectCoderTest, ARoundTripGivesAnEqualProjectWithEveryField) {
  const DocumentProject project = sampleProject();
  const QByteArray archive = DocumentProjectCoder::encode(project);
  ASSERT_FALSE(archive.isEmpty());
  std::string error;
  const std::optional<DocumentProject> read = DocumentProjectCoder::decode(archive, schema, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->isEqualToProject(project));
  EXPECT_TRUE(read->image.SamePixels(project.image));
  EXPECT_EQ(read->state, project.state);
  EXPECT_EQ(read->video, project.video);
  EXPECT_EQ(read->metadata, project.metadata);
  EXPECT_EQ(read->imageName, project.imageName);
  EXPECT_EQ(read->cropRelativeCropRect, project.cropRelativeCropRect);
  EXPECT_EQ(read->signaturePoints, project.signaturePoints);
  EXPECT_EQ(read->signatureColor, project.signatureColor);
  EXPECT_EQ(read->signatureOrigin, 2);
  EXPECT_EQ(read->appVersion, "5.2");
  EXPECT_FALSE(read->imageData);
}

TEST_F(DocumentProjectCoderTest, SourceFileBytesAreStoredAsThePictureAndNullsStayAbsent) {
  DocumentProject project = sampleProject();
  const std::vector<std::uint8_t> png = ImageEncoder::encode(project.image, ImageFileFormat::PNG, {});
  project.imageData = QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
  project.video.reset();
  project.metadata.reset();
  project.imageName.reset();
  project.signatureColor.reset();
  const QByteArray archive = DocumentProjectCoder::encode(project);
  const QCborMap stored = QCborValue::fromCbor(archive).toMap().value(QStringLiteral("DocumentProject")).toMap();
  EXPECT_EQ(stored.value(QStringLiteral("image")).toByteArray(), *project.imageData);
  EXPECT_EQ(stored.value(QStringLiteral("imageData")).toByteArray(), *project.imageData);
  EXPECT_TRUE(stored.value(QStringLiteral("video")).isNull());
  const std::optional<DocumentProject> read = DocumentProjectCoder::decode(archive, schema);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->imageData, project.imageData);
  EXPECT_FALSE(read->video);
  EXPECT_FALSE(read->metadata);
  EXPECT_FALSE(read->imageName);
  EXPECT_FALSE(read->signatureColor);
  EXPECT_TRUE(read->isEqualToProject(project));
}

TEST_F(DocumentProjectCoderTest, AKeyThatAnOlderArchiveLacksReadsAsItsDefault) {
  const QByteArray archive = edited(DocumentProjectCoder::encode(sampleProject()), [](QCborMap& project) {
    QCborMap state = project.value(QStringLiteral("state")).toMap();
    state.remove(QStringLiteral("adjustmentShininess"));
    project.insert(QStringLiteral("state"), state);
    for (const char* key : {"signatureColor", "signatureOrigin", "cropRelativeCropRect", "imageName", "appVersion"}) {
      project.remove(QString::fromLatin1(key));
    }
  });
  std::string error;
  const std::optional<DocumentProject> read = DocumentProjectCoder::decode(archive, schema, &error);
  ASSERT_TRUE(read) << error;
  // The default of the stored style (3), not of the first style or zero.
  EXPECT_DOUBLE_EQ(read->state.at("adjustmentShininess"), 0.8);
  EXPECT_DOUBLE_EQ(read->state.at("adjustmentEdge"), 0.75);
  EXPECT_FALSE(read->signatureColor);
  EXPECT_EQ(read->signatureOrigin, 0);
  EXPECT_TRUE(read->cropRelativeCropRect.isNull());
  EXPECT_FALSE(read->imageName);
  EXPECT_EQ(read->appVersion, "");
}

TEST_F(DocumentProjectCoderTest, AVersion40PackageOpensWithFiveAdjustmentsBackAtTheStylesDefaults) {
  // The older layout, made here: the edit state in its own coding under "state".
  auto olderPackage = [&](const char* version, const QCborValue& stateValue) {
    return edited(DocumentProjectCoder::encode(sampleProject()), [&](QCborMap& project) {
      project.insert(QStringLiteral("state"), stateValue);
      project.insert(QStringLiteral("appVersion"), QString::fromLatin1(version));
    });
  };
  QCborMap fields;
  fields.insert(QStringLiteral("brushEditSelection"), 3);
  fields.insert(QStringLiteral("detailLevel"), 4);
  fields.insert(QStringLiteral("adjustmentEdge"), 0.9);
  fields.insert(QStringLiteral("adjustmentShininess"), 0.1);
  QCborMap coded;
  coded.insert(QStringLiteral("State"), fields);

  std::string error;
  const std::optional<DocumentProject> read = DocumentProjectCoder::decode(olderPackage("4.0", coded), schema, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_DOUBLE_EQ(read->state.at("detailLevel"), 4.0) << "other fields keep their stored values";
  EXPECT_DOUBLE_EQ(read->state.at("brushEditSelection"), 3.0);
  EXPECT_DOUBLE_EQ(read->state.at("adjustmentEdge"), 0.25) << "edge comes back at the style's default";
  EXPECT_DOUBLE_EQ(read->state.at("adjustmentShininess"), 0.8) << "Sheen comes back at the style's default";
  EXPECT_EQ(read->appVersion, "4.0");
  EXPECT_TRUE(read->image.SamePixels(sampleProject().image));

  CLogCapture log;
  // Only a package marked "4.0" may hold the older layout.
  for (const char* version : {"4.1", "4", ""}) {
    std::string refusal;
    EXPECT_FALSE(DocumentProjectCoder::decode(olderPackage(version, coded), schema, &refusal)) << version;
    EXPECT_NE(refusal.find("unknown entry \"State\""), std::string::npos) << refusal;
  }
  // A 4.0 package whose state is neither layout is refused with the current layout's reason.
  QCborMap broken;
  broken.insert(QStringLiteral("State"), QStringLiteral("not a state"));
  std::string refusal;
  EXPECT_FALSE(DocumentProjectCoder::decode(olderPackage("4.0", broken), schema, &refusal));
  EXPECT_NE(refusal.find("\"State\""), std::string::npos) << refusal;
}

TEST_F(DocumentProjectCoderTest, ArchivesOutsideTheSchemaAreRefusedWithAClearError) {
  const QByteArray good = DocumentProjectCoder::encode(sampleProject());
  auto with = [&](const char* key, const QCborValue& value) {
    return edited(good, [&](QCborMap& project) { project.insert(QString::fromLatin1(key), value); });
  };
  auto stateWith = [&](const char* key, const QCborValue& value) {
    return edited(good, [&](QCborMap& project) {
      QCborMap state = project.value(QStringLiteral("state")).toMap();
      state.insert(QString::fromLatin1(key), value);
      project.insert(QStringLiteral("state"), state);
    });
  };
  QCborMap twoRoots;
  twoRoots.insert(QStringLiteral("DocumentProject"), QCborMap());
  twoRoots.insert(QStringLiteral("Other"), 1);
  struct Row {
    const char* name;
    QByteArray archive;
    const char* says;
  };
  const Row rows[] = {
      {"empty", QByteArray(), "empty"},
      {"truncated", good.left(good.size() / 2), "ends early"},
      {"cut at the last byte", good.left(good.size() - 1), "ends early"},
      {"trailing bytes", good + QByteArray("x"), "after its end"},
      {"garbage", QByteArray("\xff\xfe not cbor at all", 19), "not a project archive"},
      {"garbage that starts a map", QByteArray("\xbf\xfe not cbor at all", 19), "damaged"},
      {"not a map", QCborValue(QCborArray{1, 2}).toCbor(), "not a project archive"},
      {"zeros", QByteArray(65536, '\0'), "filled with zeros"},
      {"one zero", QByteArray(1, '\0'), "filled with zeros"},
      {"two roots", QCborValue(twoRoots).toCbor(), "one \"DocumentProject\" map"},
      {"unknown key", with("brushColor", 1), "unknown entry \"brushColor\""},
      {"wrong type", with("cropRotationAngle", QStringLiteral("ninety")), "\"cropRotationAngle\" is not a number"},
      {"boolean as number", with("signatureShouldShow", 1), "\"signatureShouldShow\" is not a boolean"},
      {"not finite", with("signatureScale", qInf()), "not a finite number"},
      {"origin out of range", with("signatureOrigin", qint64(1) << 40), "signed 32-bit"},
      {"rect of three", with("cropRelativeCropRect", QCborArray{0.0, 0.0, 1.0}), "four numbers"},
      {"colour of text", with("signatureColor", QStringLiteral("red")), "four numbers"},
      {"long name", with("imageName", QString(5000, QLatin1Char('a'))), "too long"},
      {"video as text", with("video", QStringLiteral("movie")), "neither bytes nor null"},
      {"no picture", edited(good, [](QCborMap& p) { p.remove(QStringLiteral("image")); }), "no picture"},
      {"damaged picture", with("image", QByteArray("\x89PNG\r\n\x1a\n broken", 15)), "picture cannot be read"},
      {"state not a map", with("state", 3), "\"state\" is not a map"},
      {"unknown state entry", stateWith("adjustmentGlow", 0.5), "unknown entry \"adjustmentGlow\""},
      {"state text", stateWith("adjustmentEdge", QStringLiteral("soft")), "not a number"},
      {"negative selection", stateWith("brushEditSelection", -1), "unsigned 32-bit"},
  };
  for (const Row& row : rows) {
    QV::Foundation::CLogCapture log;
    std::string error;
    EXPECT_FALSE(DocumentProjectCoder::decode(row.archive, schema, &error)) << row.name;
    EXPECT_NE(error.find(row.says), std::string::npos) << row.name << ": " << error;
    EXPECT_EQ(log.Count("the project archive is refused"), 1) << row.name;
  }
}

TEST_F(DocumentProjectCoderTest, TheStartOfAnArchiveShowsWhetherItCanBeAProject) {
  const QByteArray good = DocumentProjectCoder::encode(sampleProject());
  const QByteArray start = good.left(qsizetype(DocumentProjectCoder::kArchiveStartBytes));
  std::string error;
  EXPECT_TRUE(DocumentProjectCoder::mayBeginArchive(start.constData(), std::size_t(start.size()), &error)) << error;
  struct Row {
    const char* name;
    QByteArray start;
    const char* says;
  };
  const Row rows[] = {
      {"nothing", QByteArray(), "The project cannot be read: the archive is empty."},
      {"zeros", QByteArray(4096, '\0'), "The project cannot be read: the archive is filled with zeros (it holds no project)."},
      {"an array", QCborValue(QCborArray{1, 2}).toCbor(),
       "The project cannot be read: the archive is not a project archive (its bytes are not the project's CBOR map)."},
      {"text", QByteArray("PK\3\4 a container inside"),
       "The project cannot be read: the archive is not a project archive (its bytes are not the project's CBOR map)."},
  };
  for (const Row& row : rows) {
    QV::Foundation::CLogCapture log;
    EXPECT_FALSE(DocumentProjectCoder::mayBeginArchive(row.start.constData(), std::size_t(row.start.size()), &error)) << row.name;
    EXPECT_EQ(error, row.says) << row.name;
    EXPECT_EQ(log.Count("the project archive is refused"), 1) << row.name;
  }
}

TEST_F(DocumentProjectCoderTest, APictureAboveThePixelCapIsRefusedBeforeDecoding) {
  DocumentProject project = sampleProject();
  project.image = dabwork::testing::samplePicture(64, 64);
  DocumentProjectCoder::Limits limits;
  limits.maximumPixelCount = 64 * 63;
  QV::Foundation::CLogCapture log;
  std::string error;
  EXPECT_FALSE(DocumentProjectCoder::decode(DocumentProjectCoder::encode(project), schema, limits, &error));
  EXPECT_NE(error.find("picture cannot be read"), std::string::npos) << error;
  limits.maximumPixelCount = 64 * 64;
  EXPECT_TRUE(DocumentProjectCoder::decode(DocumentProjectCoder::encode(project), schema, limits, &error)) << error;
}

TEST_F(DocumentProjectCoderTest, AProjectWithoutAPictureIsNotWritten) {
  DocumentProject project = sampleProject();
  project.image = {};
  std::string error;
  QV::Foundation::CLogCapture log;
  EXPECT_TRUE(DocumentProjectCoder::encode(project, &error).isEmpty());
  EXPECT_FALSE(error.empty());
}

TEST_F(DocumentProjectCoderTest, EqualityIgnoresFileDetailsAndHiddenSignatures) {
  const DocumentProject base = sampleProject();
  struct Row {
    const char* name;
    std::function<void(DocumentProject&)> change;
    bool equal;
  };
  const Row rows[] = {
      {"metadata", [](DocumentProject& p) { p.metadata.reset(); }, true},
      {"name", [](DocumentProject& p) { p.imageName = "Other"; }, true},
      {"file bytes", [](DocumentProject& p) { p.imageData = QByteArray("x"); }, true},
      {"version", [](DocumentProject& p) { p.appVersion = "9"; }, true},
      {"sheen", [](DocumentProject& p) { p.state["adjustmentShininess"] = 0.5; }, false},
      {"picture", [](DocumentProject& p) { p.image.Pixel(0, 0)[0] ^= 1; }, false},
      {"movie", [](DocumentProject& p) { p.video.reset(); }, false},
      {"crop rect", [](DocumentProject& p) { p.cropRelativeCropRect.setWidth(0.6250000001); }, false},
      {"crop angle", [](DocumentProject& p) { p.cropRotationOffsetAngle = 0; }, false},
      {"signature colour", [](DocumentProject& p) { p.signatureColor.reset(); }, false},
      {"signature origin", [](DocumentProject& p) { p.signatureOrigin = 1; }, false},
      {"signature hidden", [](DocumentProject& p) { p.signatureShouldShow = false; }, false},
      {"signature emptied", [](DocumentProject& p) { p.signaturePoints = QByteArray(); }, false},
  };
  for (const Row& row : rows) {
    DocumentProject changed = base;
    row.change(changed);
    EXPECT_EQ(changed.isEqualToProject(base), row.equal) << row.name;
    EXPECT_EQ(base.isEqualToProject(changed), row.equal) << row.name;
  }
  // Hidden on both sides: placement and points do not matter.
  DocumentProject a = base, b = base;
  a.signatureShouldShow = b.signatureShouldShow = false;
  b.signatureScale = 3;
  b.signaturePoints = QByteArray("other strokes");
  EXPECT_TRUE(a.isEqualToProject(b));
}

}  // namespace
