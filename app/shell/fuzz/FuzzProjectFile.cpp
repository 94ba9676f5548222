// Fuzz target: project files as they come from outside. The bytes are read as the project file's ZIP
// container (ZipReader), every entry is read within a limit, and the project archive inside is decoded
// (DocumentProjectCoder) as opening a project does, its start looked at first. Whatever is accepted must
// keep the reader's promises: plain names only, each entry exactly its size, its start the first bytes
// of the whole, and an archive whose start is refused is never accepted whole.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "app/shell/DocumentProjectCoder.h"
#include "app/shell/ZipContainer.h"
#include "fuzz/FuzzTarget.h"

namespace {

constexpr std::uint64_t kEntryLimit = 8u << 20;
constexpr std::size_t kStartBytes = DocumentProjectCoder::kArchiveStartBytes;

// Defaults for every style, and the 4.0 coding of a state refused.
class FuzzSchema : public DocumentStateSchema {
public:
  DocumentStateValues defaultValuesForBrushEditSelection(std::uint32_t selection) const override {
    return {{"brushEditSelection", double(selection)}, {"detailLevel", 2}, {"adjustmentEdge", 0.25}};
  }
  std::optional<DocumentStateValues> valuesOfArchivedState(const QCborValue&) const override { return std::nullopt; }
};

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

// A container as other tools write it again: one deflated entry. declaredSize, when given, is the size its
// headers give instead of the true one; unixMode, when given, the file mode they give (a symbolic link, say).
Bytes DeflatedContainer(const std::string& name, const Bytes& plain, std::optional<std::uint32_t> declaredSize = {},
                        std::uint32_t unixMode = 0) {
  Bytes packed(compressBound(uLong(plain.size())) + 64);
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = const_cast<Bytef*>(plain.data());
  stream.avail_in = uInt(plain.size());
  stream.next_out = packed.data();
  stream.avail_out = uInt(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  const std::uint32_t crc = ZipWriter::crc32(plain.data(), plain.size());
  Bytes out;
  auto header = [&](bool central) {
    Put32(out, central ? 0x02014b50 : 0x04034b50);
    if (central) Put16(out, unixMode != 0 ? (3u << 8) | 20u : 20u);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 8);
    Put16(out, 0);
    Put16(out, 0x21);
    Put32(out, crc);
    Put32(out, std::uint32_t(packed.size()));
    Put32(out, declaredSize.value_or(std::uint32_t(plain.size())));
    Put16(out, std::uint32_t(name.size()));
    Put16(out, 0);
    if (central) {
      for (int i = 0; i < 4; ++i) Put16(out, 0);
      Put32(out, unixMode << 16);
      Put32(out, 0);
    }
    out.insert(out.end(), name.begin(), name.end());
  };
  header(false);
  out.insert(out.end(), packed.begin(), packed.end());
  const std::uint32_t directoryOffset = std::uint32_t(out.size());
  header(true);
  const std::uint32_t directorySize = std::uint32_t(out.size()) - directoryOffset;
  Put32(out, 0x06054b50);
  Put32(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, directorySize);
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

Bytes Stored(const std::vector<std::pair<std::string, Bytes>>& entries) {
  Bytes out;
  ZipWriter zip([&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
    return true;
  });
  for (const auto& [name, bytes] : entries) zip.add(name, bytes.data(), bytes.size());
  zip.finish();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZipReader zip;
  if (!zip.openBytes(data, size)) return 0;
  for (const ZipReader::Entry& entry : zip.entries()) {
    if (!ZipReader::isPlainName(entry.name)) std::abort();
    const std::optional<std::string> bytes = zip.read(entry, kEntryLimit);
    if (bytes && bytes->size() != entry.size) std::abort();
    const std::optional<std::string> start = zip.readStart(entry, kStartBytes, kEntryLimit);
    if (bytes && (!start || start->size() != std::min(bytes->size(), kStartBytes) || bytes->compare(0, start->size(), *start) != 0)) {
      std::abort();
    }
  }
  const ZipReader::Entry* contents = zip.find("Contents.dat");
  if (!contents) return 0;
  const std::optional<std::string> start = zip.readStart(*contents, kStartBytes, kEntryLimit);
  const bool mayBegin = start && DocumentProjectCoder::mayBeginArchive(start->data(), start->size());
  const std::optional<std::string> archive = zip.read(*contents, kEntryLimit);
  if (!archive) return 0;
  DocumentProjectCoder::Limits limits;
  limits.maximumPixelCount = 1u << 16;
  FuzzSchema schema;
  const std::optional<DocumentProject> project =
      DocumentProjectCoder::decode(QByteArray::fromStdString(*archive), schema, limits);
  if (project && project->image.Empty()) std::abort();
  if (project && !mayBegin) std::abort();
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  DocumentProject project;
  project.state = {{"brushEditSelection", 3}, {"detailLevel", 1}, {"adjustmentEdge", 0.5}};
  project.image = QV::Foundation::CImage(4, 3, QV::Foundation::CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) {
      std::uint8_t* p = project.image.Pixel(x, y);
      p[0] = std::uint8_t(60 * x), p[1] = std::uint8_t(80 * y), p[2] = 40, p[3] = 255;
    }
  project.imageName = "Seed";
  project.signaturePoints = QByteArray("strokes");
  project.appVersion = "5.0";
  const QByteArray encoded = DocumentProjectCoder::encode(project);
  const Bytes archive(encoded.begin(), encoded.end());
  const Bytes preview = {0xff, 0xd8, 0xff, 0xd9};
  const Bytes whole = Stored({{"Contents.dat", archive}, {"QuickLook/Thumbnail.jpg", preview}});
  // A movie project signed in a colour of its own (the movie's bytes are kept as they come).
  project.video = QByteArray("\x00\x00\x00\x14" "ftypqt  \x00\x00\x02\x00qt  ", 20);
  project.signatureColor = DocumentColor{0.25, 0.5, 0.75, 1.0};
  const QByteArray movieEncoded = DocumentProjectCoder::encode(project);
  const Bytes movieArchive(movieEncoded.begin(), movieEncoded.end());
  // Bombs: zeros that inflate far beyond what their headers say or the reader takes, a link, an archive of zeros.
  const Bytes zeros(256u << 10, 0);
  const bool hostile = fuzzsupport::writeSeed(folder, "bomb.dabwork", DeflatedContainer("Contents.dat", zeros, 0xF0000000u)) &&
                       fuzzsupport::writeSeed(folder, "lying.dabwork", DeflatedContainer("Contents.dat", zeros, 16)) &&
                       fuzzsupport::writeSeed(folder, "zeros.dabwork", DeflatedContainer("Contents.dat", zeros)) &&
                       fuzzsupport::writeSeed(folder, "link.dabwork", DeflatedContainer("Contents.dat", Bytes{'/', 'e', 't', 'c'}, {}, 0120777));
  return hostile && !archive.empty() && !movieArchive.empty() && fuzzsupport::writeSeed(folder, "project.dabwork", whole) &&
         fuzzsupport::writeSeed(folder, "movie.dabwork", Stored({{"Contents.dat", movieArchive}})) &&
         fuzzsupport::writeSeed(folder, "deflated.dabwork", DeflatedContainer("Contents.dat", archive)) &&
         fuzzsupport::writeSeed(folder, "nested.dabwork", Stored({{"Contents.dat", archive}, {"a/b.jpg", preview}})) &&
         fuzzsupport::writeSeed(folder, "cut.dabwork", Bytes(whole.begin(), whole.begin() + whole.size() / 2));
}
