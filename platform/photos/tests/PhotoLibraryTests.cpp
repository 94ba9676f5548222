#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "foundation/CLog.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/tests/PhotoTestSupport.h"

namespace photos {
namespace {

using testing::PhotoTest;
using testing::waitUntil;
using testing::writePicture;

// Writes bytes that no reader takes for a picture.
void WriteJunk(const std::string& path, std::size_t size) {
  std::ofstream file(path, std::ios::binary);
  for (std::size_t i = 0; i < size; ++i) file.put(static_cast<char>(i * 31 + 7));
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

class PhotoLibraryTest : public PhotoTest {
protected:
  void SetUp() override {
    PhotoTest::SetUp();
    pictures = root + "/Pictures";
    std::filesystem::create_directories(pictures);
  }

  PhotoLibraryConfiguration configuration() const {
    PhotoLibraryConfiguration configuration;
    configuration.folders = {pictures};
    configuration.databasePath = root + "/data/dabwork/library.sqlite";
    configuration.debounce = std::chrono::milliseconds(50);
    // Only the tests of the watcher watch: elsewhere the test says when folders are indexed again.
    configuration.watchFolders = false;
    // The Live Photo identifiers the files carry, as a metadata reader would read them (by file name).
    if (!identifiers.empty() || !motionPhotos.empty())
      configuration.metadataReader = [identifiers = identifiers, motion = motionPhotos](const std::string& path,
                                                                                        PhotoAssetKind) {
        const std::string name = std::filesystem::path(path).filename().string();
        PhotoMetadataFacts facts;
        if (const auto found = identifiers.find(name); found != identifiers.end()) facts.contentIdentifier = found->second;
        facts.motionPhoto = motion.contains(name);
        return std::optional<PhotoMetadataFacts>(facts);
      };
    return configuration;
  }

  // File name -> the Live Photo identifier its metadata carries; the names of motion photos.
  std::map<std::string, std::string> identifiers;
  std::set<std::string> motionPhotos;

  // Opens the library and waits for its indexing to complete.
  // The same library, with its folders watched.
  PhotoLibraryConfiguration watchingConfiguration() const {
    PhotoLibraryConfiguration watching = configuration();
    watching.watchFolders = true;
    return watching;
  }

  PhotoIndexingResult open(PhotoLibrary& library) {
    std::optional<PhotoIndexingResult> result;
    library.open({}, [&](const PhotoIndexingResult& done) { result = done; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    return result.value_or(PhotoIndexingResult{});
  }

  PhotoIndexingResult rescan(PhotoLibrary& library, std::vector<std::string> folders) {
    std::optional<PhotoIndexingResult> result;
    library.rescanFolders(std::move(folders), [&](const PhotoIndexingResult& done) { result = done; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    return result.value_or(PhotoIndexingResult{});
  }

  static std::size_t countOf(const std::vector<PhotoAlbum>& albums, const std::string& title) {
    for (const PhotoAlbum& album : albums)
      if (album.title == title) return album.count;
    return static_cast<std::size_t>(-1);
  }

  std::string pictures;
};

TEST_F(PhotoLibraryTest, IndexesPicturesAndMoviesWithProgress) {
  ASSERT_TRUE(writePicture(pictures + "/a.png", 40, 30));
  std::filesystem::create_directories(pictures + "/Trip");
  ASSERT_TRUE(writePicture(pictures + "/Trip/b.jpg", 20, 10));
  WriteJunk(pictures + "/Trip/clip.mp4", 100);
  std::ofstream(pictures + "/notes.txt") << "not a picture";
  PhotoLibrary library(configuration());
  std::size_t lastDone = 0;
  std::size_t lastTotal = 0;
  int reports = 0;
  std::optional<PhotoIndexingResult> result;
  library.open(
      [&](std::size_t done, std::size_t total) {
        ++reports;
        lastDone = done;
        lastTotal = total;
      },
      [&](const PhotoIndexingResult& done) { result = done; });
  EXPECT_TRUE(library.isIndexing());
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->ok);
  EXPECT_EQ(result->assetCount, 3u);
  EXPECT_FALSE(library.isIndexing());
  EXPECT_GE(reports, 1);
  EXPECT_EQ(lastDone, 3u);
  EXPECT_EQ(lastTotal, 3u);

  const PhotoFetchResult all = library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  ASSERT_EQ(all.count(), 3u);
  const std::optional<PhotoAsset> a = library.index().assetAtPath(pictures + "/a.png");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->kind, PhotoAssetKind::Photo);
  EXPECT_EQ(a->pixelWidth, 40);
  EXPECT_EQ(a->pixelHeight, 30);
  EXPECT_EQ(a->folder, pictures);
  EXPECT_FALSE(a->broken);
  EXPECT_EQ(a->file.size, static_cast<std::int64_t>(std::filesystem::file_size(pictures + "/a.png")));
  EXPECT_GT(a->captureDate, 0);
  EXPECT_EQ(a->localIdentifier.size(), 32u);
  const std::optional<PhotoAsset> clip = library.index().assetAtPath(pictures + "/Trip/clip.mp4");
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(clip->kind, PhotoAssetKind::Movie);
  EXPECT_EQ(clip->pixelWidth, 0);
  // The caller fills in what the index could not read.
  EXPECT_TRUE(library.updatePixelSize(clip->localIdentifier, 640, 480));
  EXPECT_TRUE(library.updateDuration(clip->localIdentifier, 2.5));
  EXPECT_EQ(library.asset(clip->localIdentifier)->pixelWidth, 640);
  EXPECT_DOUBLE_EQ(library.asset(clip->localIdentifier)->duration, 2.5);
  EXPECT_FALSE(library.updateDuration("no such asset", 1.0));
}

TEST_F(PhotoLibraryTest, FoldersAreTakenAsTheIndexKeepsThem) {
  ASSERT_TRUE(writePicture(pictures + "/a.png", 10, 10));
  std::filesystem::create_directories(pictures + "/Sub");
  ASSERT_TRUE(writePicture(pictures + "/Sub/b.png", 10, 10));
  PhotoLibraryConfiguration odd = configuration();
  // A trailing slash, a needless step, and a folder inside another.
  odd.folders = {pictures + "/", pictures + "/./Sub"};
  for (int run = 0; run < 2; ++run) {
    PhotoLibrary library(odd);
    const PhotoIndexingResult result = open(library);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.assetCount, 2u);
    EXPECT_EQ(library.applicationAlbumFolder(), pictures + "/Dabwork");
    EXPECT_TRUE(library.index().assetAtPath(pictures + "/Sub/b.png").has_value());
  }
}

TEST_F(PhotoLibraryTest, AStillAndAMovieWithOneIdentifierAreOneLivePhoto) {
  identifiers = {{"IMG_1.JPG", "5D3E-A"}, {"IMG_1.MOV", "5D3E-A"}};
  ASSERT_TRUE(writePicture(pictures + "/IMG_1.JPG", 8, 8));
  WriteJunk(pictures + "/IMG_1.MOV", 64);
  ASSERT_TRUE(writePicture(pictures + "/IMG_2.JPG", 8, 8));
  WriteJunk(pictures + "/IMG_3.MOV", 64);
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const PhotoFetchResult all = library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  ASSERT_EQ(all.count(), 3u);
  const std::optional<PhotoAsset> live = library.index().assetAtPath(pictures + "/IMG_1.JPG");
  ASSERT_TRUE(live.has_value());
  EXPECT_EQ(live->kind, PhotoAssetKind::LivePhoto);
  EXPECT_EQ(live->moviePath, pictures + "/IMG_1.MOV");
  EXPECT_EQ(live->contentIdentifier, "5D3E-A");
  EXPECT_FALSE(library.index().assetAtPath(pictures + "/IMG_1.MOV").has_value());
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::LivePhotos)).count(), 1u);
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Movies)).count(), 1u);

  // The movie going makes the Live Photo a photo again, with its identifier kept.
  std::filesystem::remove(pictures + "/IMG_1.MOV");
  ASSERT_TRUE(rescan(library, {pictures}).ok);
  const std::optional<PhotoAsset> still = library.index().assetAtPath(pictures + "/IMG_1.JPG");
  ASSERT_TRUE(still.has_value());
  EXPECT_EQ(still->kind, PhotoAssetKind::Photo);
  EXPECT_EQ(still->localIdentifier, live->localIdentifier);
  EXPECT_TRUE(still->moviePath.empty());
}

TEST_F(PhotoLibraryTest, PairsGoByIdentifierNotByName) {
  // One name, other identifiers (or none): two assets. Other names, one identifier: a Live Photo.
  identifiers = {{"IMG_1.JPG", "ONE"}, {"IMG_1.MOV", "TWO"}, {"IMG_2.MOV", "TWO"}, {"IMG_4.JPG", "FOUR"},
                 {"clip.mov", "FOUR"}, {"IMG_5.png", "FIVE"}, {"IMG_5.MOV", "FIVE"}, {"IMG_5.JPG", "FIVE"}};
  motionPhotos = {"PXL_6.MP.jpg"};
  ASSERT_TRUE(writePicture(pictures + "/IMG_1.JPG", 8, 8));
  WriteJunk(pictures + "/IMG_1.MOV", 64);
  ASSERT_TRUE(writePicture(pictures + "/IMG_2.JPG", 8, 8));
  WriteJunk(pictures + "/IMG_2.MOV", 64);
  ASSERT_TRUE(writePicture(pictures + "/IMG_4.JPG", 8, 8));
  WriteJunk(pictures + "/clip.mov", 64);
  // Two stills of one identifier: the first in name order takes the movie.
  ASSERT_TRUE(writePicture(pictures + "/IMG_5.JPG", 8, 8));
  ASSERT_TRUE(writePicture(pictures + "/IMG_5.png", 8, 8));
  WriteJunk(pictures + "/IMG_5.MOV", 64);
  ASSERT_TRUE(writePicture(pictures + "/PXL_6.MP.jpg", 8, 8));
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const PhotoLibraryIndex& index = library.index();
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_1.JPG")->kind, PhotoAssetKind::Photo);
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_1.MOV")->kind, PhotoAssetKind::Movie);
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_2.JPG")->kind, PhotoAssetKind::Photo);
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_2.MOV")->kind, PhotoAssetKind::Movie);
  const std::optional<PhotoAsset> paired = index.assetAtPath(pictures + "/IMG_4.JPG");
  ASSERT_TRUE(paired.has_value());
  EXPECT_EQ(paired->kind, PhotoAssetKind::LivePhoto);
  EXPECT_EQ(paired->moviePath, pictures + "/clip.mov");
  EXPECT_FALSE(index.assetAtPath(pictures + "/clip.mov").has_value());
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_5.JPG")->moviePath, pictures + "/IMG_5.MOV");
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_5.png")->kind, PhotoAssetKind::Photo);
  // A motion photo is a Live Photo whose movie is inside its still.
  const std::optional<PhotoAsset> motion = index.assetAtPath(pictures + "/PXL_6.MP.jpg");
  ASSERT_TRUE(motion.has_value());
  EXPECT_EQ(motion->kind, PhotoAssetKind::LivePhoto);
  EXPECT_TRUE(motion->moviePath.empty());
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::LivePhotos)).count(), 3u);

  // Unchanged files keep their pairing when scanned again.
  ASSERT_TRUE(rescan(library, {pictures}).ok);
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_4.JPG")->moviePath, pictures + "/clip.mov");
  EXPECT_EQ(index.assetAtPath(pictures + "/PXL_6.MP.jpg")->kind, PhotoAssetKind::LivePhoto);
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::LivePhotos)).count(), 3u);
}

TEST_F(PhotoLibraryTest, AStillAndAMovieWithoutIdentifiersPairByName) {
  // Neither carries an identifier: one name in one folder is one Live Photo.
  struct Case {
    const char* still;
    const char* movie;
    bool oneAsset;
  };
  const Case cases[] = {
      {"IMG_1.JPG", "IMG_1.MOV", true},       // as a phone copies them
      {"IMG_2.png", "IMG_2.mp4", true},       // other kinds of still and movie
      {"IMG_3.JPG", "IMG_3b.MOV", false},     // other names
      {"IMG_4.JPG", "Sub/IMG_4.MOV", false},  // other folders
      {"IMG_5.JPG", "IMG_5.MOV", false},      // the movie carries an identifier
      {"IMG_6.JPG", "IMG_6.MOV", false},      // the still carries one
      {"PXL_7.MP.jpg", "PXL_7.MP.mov", false},  // a motion photo has its movie inside
  };
  identifiers = {{"IMG_5.MOV", "FIVE"}, {"IMG_6.JPG", "SIX"}};
  motionPhotos = {"PXL_7.MP.jpg"};
  std::filesystem::create_directories(pictures + "/Sub");
  for (const Case& c : cases) {
    ASSERT_TRUE(writePicture(pictures + "/" + c.still, 8, 8)) << c.still;
    WriteJunk(pictures + "/" + c.movie, 64);
  }
  // A second still of one name stays alone: the first in name order takes the movie.
  ASSERT_TRUE(writePicture(pictures + "/IMG_1.png", 8, 8));
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const PhotoLibraryIndex& index = library.index();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.still);
    const std::optional<PhotoAsset> still = index.assetAtPath(pictures + "/" + c.still);
    ASSERT_TRUE(still.has_value());
    const std::optional<PhotoAsset> movie = index.assetAtPath(pictures + "/" + c.movie);
    if (c.oneAsset) {
      EXPECT_EQ(still->kind, PhotoAssetKind::LivePhoto);
      EXPECT_EQ(still->moviePath, pictures + "/" + c.movie);
      EXPECT_FALSE(movie.has_value());
    } else {
      EXPECT_TRUE(still->moviePath.empty());
      ASSERT_TRUE(movie.has_value());
      EXPECT_EQ(movie->kind, PhotoAssetKind::Movie);
    }
  }
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_1.png")->kind, PhotoAssetKind::Photo);
  // The two pairs and the motion photo.
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::LivePhotos)).count(), 3u);

  // Scanned again, the pairs stay; a pair's movie going leaves its still a photo.
  ASSERT_TRUE(rescan(library, {pictures}).ok);
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_2.png")->moviePath, pictures + "/IMG_2.mp4");
  std::filesystem::remove(pictures + "/IMG_1.MOV");
  ASSERT_TRUE(rescan(library, {pictures}).ok);
  EXPECT_EQ(index.assetAtPath(pictures + "/IMG_1.JPG")->kind, PhotoAssetKind::Photo);
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::LivePhotos)).count(), 2u);
}

TEST_F(PhotoLibraryTest, SmartAlbumsComeInOrderWithTheirCounts) {
  identifiers = {{"IMG_5.png", "5"}, {"IMG_5.mov", "5"}};
  ASSERT_TRUE(writePicture(pictures + "/wide.png", 300, 100));
  ASSERT_TRUE(writePicture(pictures + "/IMG_5.png", 10, 10));
  WriteJunk(pictures + "/IMG_5.mov", 10);
  WriteJunk(pictures + "/movie.mp4", 10);
  std::filesystem::create_directories(pictures + "/Sub/Deeper");
  ASSERT_TRUE(writePicture(pictures + "/Sub/Deeper/x.png", 10, 10));
  std::filesystem::create_directories(pictures + "/Empty");
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const std::vector<PhotoAlbum> albums = library.albums();
  std::vector<std::string> titles;
  for (const PhotoAlbum& album : albums) titles.push_back(album.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Library", "Favourites", "Videos", "Selfies", "Live Photos", "Panoramas",
                                              "Time-lapse", "Slo-mo", "Portrait", "Dabwork", "Pictures", "Deeper"}));
  EXPECT_EQ(countOf(albums, "Library"), 4u);
  EXPECT_EQ(countOf(albums, "Favourites"), 0u);
  EXPECT_EQ(countOf(albums, "Videos"), 1u);
  EXPECT_EQ(countOf(albums, "Live Photos"), 1u);
  EXPECT_EQ(countOf(albums, "Panoramas"), 1u);
  EXPECT_EQ(countOf(albums, "Dabwork"), 0u);
  EXPECT_EQ(countOf(albums, "Pictures"), 3u);
  EXPECT_EQ(countOf(albums, "Deeper"), 1u);
  EXPECT_TRUE(albums[9].isApplicationAlbum);
  EXPECT_EQ(albums[9].folder, pictures + "/Dabwork");

  // Without movies the movie albums go, and so do the movies.
  PhotoLibraryConfiguration stills = configuration();
  stills.includeMovies = false;
  PhotoLibrary stillLibrary(stills);
  ASSERT_TRUE(open(stillLibrary).ok);
  const std::vector<PhotoAlbum> stillAlbums = stillLibrary.albums();
  EXPECT_EQ(stillAlbums.size(), 9u);
  EXPECT_EQ(countOf(stillAlbums, "Library"), 3u);
  EXPECT_EQ(countOf(stillAlbums, "Videos"), static_cast<std::size_t>(-1));
}

TEST_F(PhotoLibraryTest, FavouritesAreKeptAndReported) {
  ASSERT_TRUE(writePicture(pictures + "/a.png", 10, 10));
  ASSERT_TRUE(writePicture(pictures + "/b.png", 10, 10));
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const std::string id = library.index().assetAtPath(pictures + "/b.png")->localIdentifier;
  std::optional<PhotoLibraryChange> notice;
  library.addChangeObserver([&](const PhotoLibraryChange& change) { notice = change; });
  const PhotoFetchResult before = library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Favorites));
  std::optional<PhotoRequestResult> result;
  library.setFavorite(id, true, [&](const PhotoRequestResult& done) { result = done; });
  ASSERT_TRUE(waitUntil([&] { return result.has_value() && notice.has_value(); }));
  EXPECT_TRUE(result->ok);
  EXPECT_EQ(notice->changed, (std::unordered_set<std::string>{id}));
  PhotoFetchResult after;
  const std::optional<PhotoChange> details = library.changeDetails(*notice, before, &after);
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(details->insertedIndexes(), (PhotoIndexSet{0}));
  EXPECT_EQ(after.count(), 1u);
  EXPECT_TRUE(library.asset(id)->favorite);

  result.reset();
  library.setFavorite("nobody", true, [&](const PhotoRequestResult& done) { result = done; });
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->ok);
  EXPECT_FALSE(result->error.empty());
}

TEST_F(PhotoLibraryTest, ReopeningReadsOnlyFilesWhoseSizeOrTimeChanged) {
  ASSERT_TRUE(writePicture(pictures + "/same.png", 10, 10));
  ASSERT_TRUE(writePicture(pictures + "/grows.png", 10, 10));
  ASSERT_TRUE(writePicture(pictures + "/goes.png", 10, 10));
  std::string sameId;
  std::string growsId;
  {
    PhotoLibrary library(configuration());
    ASSERT_TRUE(open(library).ok);
    sameId = library.index().assetAtPath(pictures + "/same.png")->localIdentifier;
    growsId = library.index().assetAtPath(pictures + "/grows.png")->localIdentifier;
  }
  // same.png gets other bytes of the same length and its old time back: not read again, so its size stays.
  struct stat before {};
  ASSERT_EQ(::stat((pictures + "/same.png").c_str(), &before), 0);
  const std::uintmax_t length = std::filesystem::file_size(pictures + "/same.png");
  {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(pictures + "/other.png")));
  }
  std::filesystem::resize_file(pictures + "/other.png", length);
  std::filesystem::rename(pictures + "/other.png", pictures + "/same.png");
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (pictures + "/same.png").c_str(), times, 0), 0);
  ASSERT_TRUE(writePicture(pictures + "/grows.png", 64, 32));
  std::filesystem::remove(pictures + "/goes.png");
  ASSERT_TRUE(writePicture(pictures + "/new.png", 10, 10));

  PhotoLibrary library(configuration());
  std::optional<PhotoLibraryChange> notice;
  library.addChangeObserver([&](const PhotoLibraryChange& change) { notice = change; });
  ASSERT_TRUE(open(library).ok);
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->changed, (std::unordered_set<std::string>{growsId}));
  EXPECT_EQ(notice->removed.size(), 1u);
  EXPECT_EQ(notice->inserted.size(), 1u);
  const std::optional<PhotoAsset> same = library.index().assetAtPath(pictures + "/same.png");
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->localIdentifier, sameId);
  // The inode changed with the rename, yet size and time decide: the row was not read again.
  EXPECT_EQ(same->pixelWidth, 10);
  const std::optional<PhotoAsset> grows = library.index().assetAtPath(pictures + "/grows.png");
  EXPECT_EQ(grows->localIdentifier, growsId);
  EXPECT_EQ(grows->pixelWidth, 64);
  EXPECT_FALSE(library.index().assetAtPath(pictures + "/goes.png").has_value());
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library)).count(), 3u);
}

// What the index held can be read the moment open() returns, on any thread: a gallery that fetches its
// album at once, on a queue of its own, finds the pictures of an unchanged library (no change notice would
// come to correct an empty fetch).
TEST_F(PhotoLibraryTest, AReopenedLibraryCanBeReadAsSoonAsItIsOpened) {
  ASSERT_TRUE(writePicture(pictures + "/a.png", 10, 10));
  ASSERT_TRUE(writePicture(pictures + "/b.png", 10, 10));
  {
    PhotoLibrary library(configuration());
    ASSERT_TRUE(open(library).ok);
  }
  PhotoLibrary library(configuration());
  int notices = 0;
  library.addChangeObserver([&](const PhotoLibraryChange&) { ++notices; });
  std::optional<PhotoIndexingResult> result;
  library.open({}, [&](const PhotoIndexingResult& done) { result = done; });
  std::size_t fetchedElsewhere = 0;
  std::thread reader([&] { fetchedElsewhere = library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library)).count(); });
  reader.join();
  EXPECT_EQ(fetchedElsewhere, 2u);
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library)).count(), 2u);
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->ok);
  EXPECT_EQ(notices, 0);
}

TEST_F(PhotoLibraryTest, ARenamedFileKeepsItsIdentifierAndFavourite) {
  ASSERT_TRUE(writePicture(pictures + "/before.png", 10, 10));
  std::filesystem::create_directories(pictures + "/Other");
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const std::string id = library.index().assetAtPath(pictures + "/before.png")->localIdentifier;
  std::optional<PhotoRequestResult> favourite;
  library.setFavorite(id, true, [&](const PhotoRequestResult& done) { favourite = done; });
  ASSERT_TRUE(waitUntil([&] { return favourite.has_value(); }));
  std::filesystem::rename(pictures + "/before.png", pictures + "/Other/after.png");
  std::optional<PhotoLibraryChange> notice;
  library.addChangeObserver([&](const PhotoLibraryChange& change) { notice = change; });
  ASSERT_TRUE(rescan(library, {pictures}).ok);
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->changed, (std::unordered_set<std::string>{id}));
  EXPECT_TRUE(notice->removed.empty());
  EXPECT_TRUE(notice->inserted.empty());
  const std::optional<PhotoAsset> moved = library.asset(id);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->path, pictures + "/Other/after.png");
  EXPECT_EQ(moved->folder, pictures + "/Other");
  EXPECT_TRUE(moved->favorite);
}

TEST_F(PhotoLibraryTest, ATruncatedFileIsABrokenItemLoggedOnce) {
  ASSERT_TRUE(writePicture(pictures + "/whole.png", 64, 64));
  ASSERT_TRUE(writePicture(pictures + "/cut.png", 64, 64));
  std::filesystem::resize_file(pictures + "/cut.png", std::filesystem::file_size(pictures + "/cut.png") / 2);
  ASSERT_TRUE(writePicture(pictures + "/cut.jpg", 64, 64));
  std::filesystem::resize_file(pictures + "/cut.jpg", std::filesystem::file_size(pictures + "/cut.jpg") - 40);
  WriteJunk(pictures + "/junk.jpg", 500);
  std::ofstream(pictures + "/empty.png");
  const std::vector<std::uint8_t> cutBytes = FileBytes(pictures + "/cut.png");
  QV::Foundation::CLogCapture log;
  {
    PhotoLibrary library(configuration());
    ASSERT_TRUE(open(library).ok);
    for (const char* name : {"cut.png", "cut.jpg", "junk.jpg", "empty.png"}) {
      const std::optional<PhotoAsset> asset = library.index().assetAtPath(pictures + "/" + name);
      ASSERT_TRUE(asset.has_value()) << name;
      EXPECT_TRUE(asset->broken) << name;
    }
    EXPECT_FALSE(library.index().assetAtPath(pictures + "/whole.png")->broken);
  }
  PhotoLibrary again(configuration());
  ASSERT_TRUE(open(again).ok);
  EXPECT_EQ(log.Count("cut.png"), 1);
  EXPECT_EQ(log.Count("junk.jpg"), 1);
  EXPECT_EQ(log.Count("whole.png"), 0);
  // Indexing read the file and left it as it was.
  EXPECT_EQ(FileBytes(pictures + "/cut.png"), cutBytes);
}

TEST_F(PhotoLibraryTest, ADamagedIndexIsRebuiltFromTheFolders) {
  ASSERT_TRUE(writePicture(pictures + "/a.png", 10, 10));
  ASSERT_TRUE(writePicture(pictures + "/b.png", 10, 10));
  const std::vector<std::uint8_t> picture = FileBytes(pictures + "/a.png");
  {
    PhotoLibrary library(configuration());
    ASSERT_TRUE(open(library).ok);
  }
  // The database file is overwritten from its middle on.
  {
    std::fstream file(configuration().databasePath, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0);
    for (int i = 0; i < 2048; ++i) file.put(static_cast<char>(i * 13));
  }
  std::filesystem::remove(configuration().databasePath + "-wal");
  PhotoLibrary library(configuration());
  const PhotoIndexingResult result = open(library);
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(result.rebuilt);
  EXPECT_EQ(result.assetCount, 2u);
  EXPECT_EQ(FileBytes(pictures + "/a.png"), picture);
  EXPECT_FALSE(library.index().setAsidePath().empty());
}

TEST_F(PhotoLibraryTest, CancellingStopsIndexingWithoutWriting) {
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(writePicture(pictures + "/p" + std::to_string(i) + ".png", 8, 8));
  PhotoLibrary library(configuration());
  // The scan waits until the cancel has been asked for: cancelling must reach an indexing under way.
  std::promise<void> cancelAsked;
  std::shared_future<void> cancelAskedFuture = cancelAsked.get_future().share();
  library.setScanStartForTesting([cancelAskedFuture] { cancelAskedFuture.wait(); });
  std::optional<PhotoIndexingResult> result;
  library.open({}, [&](const PhotoIndexingResult& done) { result = done; });
  library.cancelIndexing();
  cancelAsked.set_value();
  library.setScanStartForTesting({});
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->cancelled);
  EXPECT_FALSE(result->ok);
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library)).count(), 0u);
  // A later opening indexes everything.
  EXPECT_EQ(open(library).assetCount, 50u);
}

TEST_F(PhotoLibraryTest, AFolderRemovedWhileOpenEmptiesItsAlbum) {
  std::filesystem::create_directories(pictures + "/Trip");
  ASSERT_TRUE(writePicture(pictures + "/Trip/a.png", 10, 10));
  ASSERT_TRUE(writePicture(pictures + "/Trip/b.png", 10, 10));
  ASSERT_TRUE(writePicture(pictures + "/keep.png", 10, 10));
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const PhotoAlbum trip = PhotoAlbum::forFolder(pictures + "/Trip");
  const PhotoFetchResult before = library.fetchAssets(trip);
  ASSERT_EQ(before.count(), 2u);
  std::optional<PhotoLibraryChange> notice;
  library.addChangeObserver([&](const PhotoLibraryChange& change) { notice = change; });
  std::filesystem::remove_all(pictures + "/Trip");
  // What the watcher reports for a removed folder: the folder and its parent.
  library.folderChanged(pictures + "/Trip");
  library.folderChanged(pictures);
  library.flushChangedFolders();
  ASSERT_TRUE(waitUntil([&] { return notice.has_value(); }));
  EXPECT_EQ(notice->removed.size(), 2u);
  const std::optional<PhotoChange> details = library.changeDetails(*notice, before);
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(details->removedIndexes(), (PhotoIndexSet{0, 1}));
  EXPECT_EQ(library.fetchAssets(trip).count(), 0u);
  EXPECT_EQ(countOf(library.albums(), "Trip"), static_cast<std::size_t>(-1));
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library)).count(), 1u);
}

TEST_F(PhotoLibraryTest, AFileCopiedInWhileOpenIsNoticed) {
  ASSERT_TRUE(writePicture(pictures + "/first.png", 10, 10));
  PhotoLibrary library(watchingConfiguration());
  ASSERT_TRUE(open(library).ok);
  EXPECT_EQ(library.watchedFolders(), (std::vector<std::string>{pictures}));
  const PhotoAlbum all = PhotoAlbum::smart(PhotoSmartAlbum::Library);
  const PhotoFetchResult before = library.fetchAssets(all);
  std::optional<PhotoLibraryChange> notice;
  library.addChangeObserver([&](const PhotoLibraryChange& change) { notice = change; });
  // Written elsewhere, then moved in whole, as a file manager's copy ends.
  ASSERT_TRUE(writePicture(root + "/copied.png", 10, 10));
  std::filesystem::rename(root + "/copied.png", pictures + "/copied.png");
  ASSERT_TRUE(waitUntil([&] { return notice.has_value(); }));
  EXPECT_EQ(notice->inserted.size(), 1u);
  PhotoFetchResult after;
  const std::optional<PhotoChange> details = library.changeDetails(*notice, before, &after);
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(details->insertedIndexes().count(), 1u);
  EXPECT_FALSE(details->needsFullReload(true));
  EXPECT_EQ(after.count(), 2u);
  EXPECT_EQ(library.asset(*notice->inserted.begin())->path, pictures + "/copied.png");
}

TEST_F(PhotoLibraryTest, AFileWrittenFurtherAfterItAppearedIsReadAgain) {
  PhotoLibrary library(watchingConfiguration());
  ASSERT_TRUE(open(library).ok);
  std::vector<PhotoLibraryChange> notices;
  library.addChangeObserver([&](const PhotoLibraryChange& change) { notices.push_back(change); });
  // The first half of a picture appears (as a copy that is still running), and is indexed as broken.
  ASSERT_TRUE(writePicture(root + "/whole.png", 48, 24));
  const std::vector<std::uint8_t> whole = FileBytes(root + "/whole.png");
  {
    std::ofstream half(pictures + "/copy.png", std::ios::binary);
    half.write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size() / 2));
  }
  ASSERT_TRUE(waitUntil([&] { return !notices.empty(); }));
  ASSERT_EQ(notices[0].inserted.size(), 1u);
  const std::string id = *notices[0].inserted.begin();
  // The rest is written in place, which the folder's watcher does not report: the settling look finds it.
  {
    std::ofstream rest(pictures + "/copy.png", std::ios::binary | std::ios::app);
    rest.write(reinterpret_cast<const char*>(whole.data() + whole.size() / 2),
               static_cast<std::streamsize>(whole.size() - whole.size() / 2));
  }
  ASSERT_TRUE(waitUntil([&] { return library.asset(id).has_value() && !library.asset(id)->broken; }));
  EXPECT_EQ(library.asset(id)->pixelWidth, 48);
  EXPECT_EQ(library.asset(id)->file.size, static_cast<std::int64_t>(whole.size()));
}

TEST_F(PhotoLibraryTest, ANewSubFolderIsWatchedOnceIndexed) {
  PhotoLibrary library(watchingConfiguration());
  ASSERT_TRUE(open(library).ok);
  std::optional<PhotoLibraryChange> notice;
  library.addChangeObserver([&](const PhotoLibraryChange& change) { notice = change; });
  std::filesystem::create_directories(pictures + "/New");
  ASSERT_TRUE(waitUntil([&] { return library.watchedFolders().size() == 2; }));
  ASSERT_TRUE(writePicture(root + "/x.png", 10, 10));
  std::filesystem::rename(root + "/x.png", pictures + "/New/x.png");
  ASSERT_TRUE(waitUntil([&] { return notice.has_value(); }));
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::forFolder(pictures + "/New")).count(), 1u);
}

TEST_F(PhotoLibraryTest, SavingAddsAFileToTheApplicationAlbum) {
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  ASSERT_TRUE(writePicture(root + "/painting.png", 30, 20));
  const std::vector<std::uint8_t> bytes = FileBytes(root + "/painting.png");
  std::unordered_set<std::string> noticed;
  library.addChangeObserver(
      [&](const PhotoLibraryChange& change) { noticed.insert(change.inserted.begin(), change.inserted.end()); });
  std::vector<PhotoSaveResult> saved;
  library.saveNewAsset(bytes, "../My painting.png", [&](const PhotoSaveResult& done) { saved.push_back(done); });
  library.saveNewAsset(bytes, "My painting.png", [&](const PhotoSaveResult& done) { saved.push_back(done); });
  ASSERT_TRUE(waitUntil([&] { return saved.size() == 2 && noticed.size() == 2; }));
  ASSERT_TRUE(saved[0].ok) << saved[0].error;
  ASSERT_TRUE(saved[1].ok) << saved[1].error;
  EXPECT_EQ(saved[0].asset.path, pictures + "/Dabwork/My painting.png");
  EXPECT_EQ(saved[1].asset.path, pictures + "/Dabwork/My painting1.png");
  EXPECT_EQ(FileBytes(saved[1].asset.path), bytes);
  EXPECT_EQ(saved[0].asset.pixelWidth, 30);
  EXPECT_EQ(library.applicationAlbum().count, 2u);
  EXPECT_EQ(library.fetchAssets(library.applicationAlbum()).assets.front().localIdentifier,
            saved[0].asset.localIdentifier);
  EXPECT_TRUE(noticed.contains(saved[0].asset.localIdentifier));
  EXPECT_TRUE(noticed.contains(saved[1].asset.localIdentifier));
  // Only the two pictures: no partial files are left behind.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(pictures + "/Dabwork")) ++files;
  EXPECT_EQ(files, 2u);
}

TEST_F(PhotoLibraryTest, SavingFailsWithAnErrorWhenTheAlbumCannotBeMade) {
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  // A file where the album's folder would go.
  std::ofstream(pictures + "/Dabwork") << "in the way";
  std::optional<PhotoSaveResult> saved;
  library.saveNewAsset({1, 2, 3}, "x.png", [&](const PhotoSaveResult& done) { saved = done; });
  ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
  EXPECT_FALSE(saved->ok);
  EXPECT_FALSE(saved->error.empty());
}

TEST_F(PhotoLibraryTest, SavingBeforeOpeningFailsWithAnError) {
  PhotoLibrary library(configuration());
  std::optional<PhotoSaveResult> saved;
  library.saveNewAsset({1, 2, 3}, "x.png", [&](const PhotoSaveResult& done) { saved = done; });
  ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
  EXPECT_FALSE(saved->ok);
}

TEST_F(PhotoLibraryTest, AnEditIsSavedBesideTheOriginalWithItsAdjustmentData) {
  ASSERT_TRUE(writePicture(pictures + "/IMG_7.png", 20, 20));
  const std::vector<std::uint8_t> original = FileBytes(pictures + "/IMG_7.png");
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const std::string id = library.index().assetAtPath(pictures + "/IMG_7.png")->localIdentifier;
  ASSERT_TRUE(writePicture(root + "/edited.jpg", 20, 20, QColor(10, 200, 30)));
  const PhotoAdjustmentData adjustment{"com.quorvane.dabwork", "1.0", "", {9, 8, 7}};
  std::optional<PhotoSaveResult> saved;
  library.saveEditedVersion(id, FileBytes(root + "/edited.jpg"), "jpg", adjustment,
                            [&](const PhotoSaveResult& done) { saved = done; });
  ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
  ASSERT_TRUE(saved->ok) << saved->error;
  EXPECT_EQ(saved->asset.path, pictures + "/IMG_7 (edited).jpg");
  EXPECT_EQ(FileBytes(pictures + "/IMG_7.png"), original);
  const std::optional<PhotoAdjustmentData> readBack = library.adjustmentData(saved->asset);
  ASSERT_TRUE(readBack.has_value());
  EXPECT_EQ(readBack->data, adjustment.data);
  EXPECT_EQ(readBack->formatVersion, "1.0");
  EXPECT_EQ(readBack->originalFileName, "IMG_7.png");
  EXPECT_FALSE(library.adjustmentData(*library.asset(id)).has_value());
  // The sidecar is no asset; the edited version is one of its own.
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library)).count(), 2u);

  // A damaged sidecar reads as none.
  std::filesystem::resize_file(saved->asset.path + PhotoAdjustmentSidecar::kSuffix, 10);
  EXPECT_FALSE(library.adjustmentData(saved->asset).has_value());

  std::optional<PhotoSaveResult> missing;
  library.saveEditedVersion("nobody", {1}, "jpg", adjustment, [&](const PhotoSaveResult& done) { missing = done; });
  ASSERT_TRUE(waitUntil([&] { return missing.has_value(); }));
  EXPECT_FALSE(missing->ok);
}

TEST_F(PhotoLibraryTest, TheStandardLibraryIsTheUsersPicturesAndDataFolders) {
  const PhotoLibraryConfiguration standard = PhotoLibraryConfiguration::standard({"/media/photos", "/media/photos"});
  ASSERT_EQ(standard.folders.size(), 2u);
  EXPECT_EQ(standard.folders[1], "/media/photos");
  EXPECT_EQ(standard.picturesFolder, standard.folders[0]);
  const std::string data = std::getenv("XDG_DATA_HOME");
  EXPECT_EQ(standard.databasePath, data + "/dabwork/library.sqlite");
}

TEST(PhotoLibraryNamesTest, SanitisesDisplayNames) {
  EXPECT_EQ(PhotoLibrary::sanitizedFileName("Sunset.png"), "Sunset.png");
  EXPECT_EQ(PhotoLibrary::sanitizedFileName("../../etc/passwd"), "passwd.jpg");
  EXPECT_EQ(PhotoLibrary::sanitizedFileName("..hidden.jpg"), "hidden.jpg");
  EXPECT_EQ(PhotoLibrary::sanitizedFileName("a\nb\tc:d.jpg"), "abc_d.jpg");
  EXPECT_EQ(PhotoLibrary::sanitizedFileName(""), "Painting.jpg");
  EXPECT_EQ(PhotoLibrary::sanitizedFileName("...", "png"), "Painting.png");
  EXPECT_EQ(PhotoLibrary::sanitizedFileName("C:\\Users\\me\\x.tiff"), "x.tiff");
  const std::string longName = PhotoLibrary::sanitizedFileName(std::string(300, 'a') + ".jpg");
  EXPECT_EQ(longName.size(), 120u);
  EXPECT_TRUE(longName.ends_with(".jpg"));
  // A long name of two-byte characters is never cut inside one.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
  const std::string cut = PhotoLibrary::sanitizedFileName(accents + ".png");
  EXPECT_LE(cut.size(), 120u);
  EXPECT_EQ((cut.size() - 4) % 2, 0u);
}

// --- Saving anew, reverting ---

// Whether a file whose name starts with stem lies in a trash of the user: the home trash or the one at the
// top of the file system that holds folder.
bool InTrash(const std::string& folder, const std::string& stem) {
  const std::string home = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files";
  const std::string top = QStorageInfo(QString::fromStdString(folder)).rootPath().toStdString() + "/.Trash-" +
                          std::to_string(getuid()) + "/files";
  for (const std::string& trash : {home, top}) {
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(trash, code))
      if (entry.path().filename().string().starts_with(stem)) return true;
  }
  return false;
}

// Saves an edit of the asset at path: a small green picture with the data {1, 2}.
PhotoSaveResult SaveEdit(PhotoLibrary& library, const std::string& path) {
  QImage edit(20, 20, QImage::Format_RGB32);
  edit.fill(QColor(10, 200, 30));
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  edit.save(&buffer, "JPG");
  std::optional<PhotoSaveResult> saved;
  library.saveEditedVersion(library.index().assetAtPath(path)->localIdentifier,
                            std::vector<std::uint8_t>(encoded.begin(), encoded.end()), "jpg",
                            PhotoAdjustmentData{"com.quorvane.dabwork", "1.0", "", {1, 2}},
                            [&](const PhotoSaveResult& done) { saved = done; });
  EXPECT_TRUE(waitUntil([&] { return saved.has_value(); }));
  return saved.value_or(PhotoSaveResult{});
}

PhotoSaveResult Revert(PhotoLibrary& library, const std::string& identifier) {
  std::optional<PhotoSaveResult> reverted;
  library.revertToOriginal(identifier, [&](const PhotoSaveResult& done) { reverted = done; });
  EXPECT_TRUE(waitUntil([&] { return reverted.has_value(); }));
  return reverted.value_or(PhotoSaveResult{});
}

TEST_F(PhotoLibraryTest, RevertingMovesTheEditAndItsSidecarToTheTrashAndTheOriginalStays) {
  ASSERT_TRUE(writePicture(pictures + "/Revert_1.png", 20, 20));
  const std::vector<std::uint8_t> original = FileBytes(pictures + "/Revert_1.png");
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const std::string id = library.index().assetAtPath(pictures + "/Revert_1.png")->localIdentifier;
  const PhotoSaveResult edit = SaveEdit(library, pictures + "/Revert_1.png");
  ASSERT_TRUE(edit.ok) << edit.error;
  EXPECT_EQ(library.editedVersions(*library.asset(id)), std::vector<std::string>{edit.asset.path});
  // The edited version answers the same family.
  EXPECT_EQ(library.editedVersions(edit.asset), std::vector<std::string>{edit.asset.path});
  std::vector<PhotoLibraryChange> notices;
  library.addChangeObserver([&](const PhotoLibraryChange& change) { notices.push_back(change); });

  const PhotoSaveResult reverted = Revert(library, id);
  ASSERT_TRUE(reverted.ok) << reverted.error;
  EXPECT_EQ(reverted.asset.localIdentifier, id);
  EXPECT_FALSE(std::filesystem::exists(edit.asset.path));
  EXPECT_FALSE(std::filesystem::exists(edit.asset.path + PhotoAdjustmentSidecar::kSuffix));
  EXPECT_TRUE(InTrash(pictures, "Revert_1 (edited).jpg"));
  EXPECT_TRUE(InTrash(pictures, "Revert_1 (edited).jpg.adjustments"));
  EXPECT_EQ(FileBytes(pictures + "/Revert_1.png"), original);
  EXPECT_TRUE(library.editedVersions(*library.asset(id)).empty());
  // The index forgot the edited version, and the observers hear it.
  EXPECT_FALSE(library.asset(edit.asset.localIdentifier).has_value());
  ASSERT_TRUE(waitUntil([&] { return !notices.empty(); }));
  EXPECT_TRUE(notices.front().removed.contains(edit.asset.localIdentifier));
}

TEST_F(PhotoLibraryTest, RevertingAnEditedVersionShowsItsOriginalAgain) {
  ASSERT_TRUE(writePicture(pictures + "/Revert_2.png", 20, 20));
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const PhotoSaveResult edit = SaveEdit(library, pictures + "/Revert_2.png");
  ASSERT_TRUE(edit.ok) << edit.error;
  const PhotoSaveResult reverted = Revert(library, edit.asset.localIdentifier);
  ASSERT_TRUE(reverted.ok) << reverted.error;
  EXPECT_EQ(reverted.asset.path, pictures + "/Revert_2.png");
  EXPECT_EQ(library.fetchAssets(PhotoAlbum::smart(PhotoSmartAlbum::Library)).count(), 1u);
}

TEST_F(PhotoLibraryTest, RevertingAnAssetWithoutAnEditFailsAndTouchesNothing) {
  ASSERT_TRUE(writePicture(pictures + "/Plain.png", 20, 20));
  // A sidecar that names another file is no edit of this one.
  ASSERT_TRUE(writePicture(pictures + "/Other.png", 20, 20));
  const std::optional<std::vector<std::uint8_t>> stray =
      PhotoAdjustmentSidecar::encode(PhotoAdjustmentData{"com.quorvane.dabwork", "1.0", "Elsewhere.png", {3}});
  ASSERT_TRUE(stray);
  std::ofstream(pictures + "/Other.png" + PhotoAdjustmentSidecar::kSuffix, std::ios::binary)
      .write(reinterpret_cast<const char*>(stray->data()), static_cast<std::streamsize>(stray->size()));
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const PhotoSaveResult plain = Revert(library, library.index().assetAtPath(pictures + "/Plain.png")->localIdentifier);
  EXPECT_FALSE(plain.ok);
  EXPECT_FALSE(plain.transient);
  EXPECT_EQ(plain.error, "the asset has no edit");
  const PhotoSaveResult other = Revert(library, library.index().assetAtPath(pictures + "/Other.png")->localIdentifier);
  EXPECT_FALSE(other.ok);
  EXPECT_TRUE(std::filesystem::exists(pictures + "/Other.png"));
  EXPECT_TRUE(std::filesystem::exists(pictures + "/Other.png" + PhotoAdjustmentSidecar::kSuffix));
  EXPECT_FALSE(Revert(library, "nobody").ok);
}

TEST_F(PhotoLibraryTest, AFileSavedAnewIsCopiedIntoTheApplicationsAlbumWithItsEditBeside) {
  ASSERT_TRUE(writePicture(root + "/Unpainted.png", 30, 20));
  const std::vector<std::uint8_t> unpainted = FileBytes(root + "/Unpainted.png");
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const std::vector<std::uint8_t> painting = FileBytes(root + "/Unpainted.png");
  std::optional<PhotoSaveResult> saved;
  library.saveNewAssetFromFile(root + "/Unpainted.png",
                               PhotoEditedContent{painting, "png", {"com.quorvane.dabwork", "1.0", "", {4, 5}}},
                               [&](const PhotoSaveResult& done) { saved = done; });
  ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
  ASSERT_TRUE(saved->ok) << saved->error;
  EXPECT_EQ(saved->asset.path, library.applicationAlbumFolder() + "/Unpainted.png");
  EXPECT_EQ(FileBytes(saved->asset.path), unpainted);
  EXPECT_TRUE(std::filesystem::exists(root + "/Unpainted.png")) << "the source stays";
  ASSERT_TRUE(saved->editedVersion);
  EXPECT_EQ(saved->editedVersion->path, library.applicationAlbumFolder() + "/Unpainted (edited).png");
  const std::optional<PhotoAdjustmentData> adjustment = library.adjustmentData(*saved->editedVersion);
  ASSERT_TRUE(adjustment);
  EXPECT_EQ(adjustment->data, (std::vector<std::uint8_t>{4, 5}));
  EXPECT_EQ(adjustment->originalFileName, "Unpainted.png");
  EXPECT_EQ(library.editedVersions(saved->asset), std::vector<std::string>{saved->editedVersion->path});
  EXPECT_EQ(library.applicationAlbum().count, 2u);

  // Without an edit, the file alone; a second save of the same name takes a new one.
  std::optional<PhotoSaveResult> again;
  library.saveNewAssetFromFile(root + "/Unpainted.png", std::nullopt, [&](const PhotoSaveResult& done) { again = done; });
  ASSERT_TRUE(waitUntil([&] { return again.has_value(); }));
  ASSERT_TRUE(again->ok) << again->error;
  EXPECT_NE(again->asset.path, saved->asset.path);
  EXPECT_FALSE(again->editedVersion);
}

TEST_F(PhotoLibraryTest, ASaveOfAMissingFileFailsForGoodAndAFailedWriteMayPass) {
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  std::optional<PhotoSaveResult> missing;
  library.saveNewAssetFromFile(root + "/Gone.png", std::nullopt, [&](const PhotoSaveResult& done) { missing = done; });
  ASSERT_TRUE(waitUntil([&] { return missing.has_value(); }));
  EXPECT_FALSE(missing->ok);
  EXPECT_FALSE(missing->transient);

  ASSERT_TRUE(writePicture(root + "/Busy.png", 10, 10));
  PhotoLibrary::setWriteFaultForTesting([](const std::string&) { return EIO; });
  std::optional<PhotoSaveResult> busy;
  library.saveNewAssetFromFile(root + "/Busy.png", std::nullopt, [&](const PhotoSaveResult& done) { busy = done; });
  ASSERT_TRUE(waitUntil([&] { return busy.has_value(); }));
  PhotoLibrary::setWriteFaultForTesting({});
  EXPECT_FALSE(busy->ok);
  EXPECT_TRUE(busy->transient);
  // Nothing of the failed save is left in the album.
  std::error_code code;
  EXPECT_TRUE(!std::filesystem::exists(library.applicationAlbumFolder()) ||
              std::filesystem::is_empty(library.applicationAlbumFolder(), code));
  EXPECT_TRUE(PhotoLibrary::isTransientFileError(EAGAIN));
  EXPECT_FALSE(PhotoLibrary::isTransientFileError(ENOENT));
  EXPECT_FALSE(PhotoLibrary::isTransientFileError(EACCES));
}


TEST_F(PhotoLibraryTest, ALivePhotoIsSavedAsBothFilesOrNeither) {
  ASSERT_TRUE(writePicture(root + "/Pair.jpg", 30, 20));
  WriteJunk(root + "/Pair.mov", 200);
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  std::optional<PhotoSaveResult> saved;
  library.saveLivePhoto(root + "/Pair.jpg", root + "/Pair.mov", [&](const PhotoSaveResult& done) { saved = done; });
  ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
  ASSERT_TRUE(saved->ok) << saved->error;
  EXPECT_EQ(saved->asset.path, library.applicationAlbumFolder() + "/Pair.jpg");
  ASSERT_TRUE(saved->pairedVideo);
  EXPECT_EQ(saved->pairedVideo->path, library.applicationAlbumFolder() + "/Pair.mov");
  EXPECT_EQ(FileBytes(saved->pairedVideo->path), FileBytes(root + "/Pair.mov"));
  EXPECT_TRUE(library.index().assetAtPath(saved->asset.path).has_value());
  EXPECT_TRUE(library.index().assetAtPath(saved->pairedVideo->path).has_value());
  EXPECT_TRUE(std::filesystem::exists(root + "/Pair.mov")) << "the sources stay";

  // A movie that cannot be written takes the still's copy with it.
  PhotoLibrary::setWriteFaultForTesting([](const std::string& path) { return path.ends_with(".mov") ? EIO : 0; });
  std::optional<PhotoSaveResult> failed;
  library.saveLivePhoto(root + "/Pair.jpg", root + "/Pair.mov", [&](const PhotoSaveResult& done) { failed = done; });
  ASSERT_TRUE(waitUntil([&] { return failed.has_value(); }));
  PhotoLibrary::setWriteFaultForTesting({});
  EXPECT_FALSE(failed->ok);
  EXPECT_TRUE(failed->transient);
  std::vector<std::string> album;
  for (const auto& entry : std::filesystem::directory_iterator(library.applicationAlbumFolder()))
    album.push_back(entry.path().filename().string());
  std::sort(album.begin(), album.end());
  EXPECT_EQ(album, (std::vector<std::string>{"Pair.jpg", "Pair.mov"}));

  // Two stills, or a missing movie, are no Live Photo.
  std::optional<PhotoSaveResult> wrong;
  library.saveLivePhoto(root + "/Pair.jpg", root + "/Pair.jpg", [&](const PhotoSaveResult& done) { wrong = done; });
  ASSERT_TRUE(waitUntil([&] { return wrong.has_value(); }));
  EXPECT_FALSE(wrong->ok);
  std::optional<PhotoSaveResult> missing;
  library.saveLivePhoto(root + "/Pair.jpg", root + "/Gone.mov", [&](const PhotoSaveResult& done) { missing = done; });
  ASSERT_TRUE(waitUntil([&] { return missing.has_value(); }));
  EXPECT_FALSE(missing->ok);
  EXPECT_FALSE(missing->transient);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(library.applicationAlbumFolder()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(PhotoLibraryTest, ALivePhotoEditIsSavedBesideItsOriginalWholeOrNotAtAll) {
  identifiers = {{"IMG_9.jpg", "OLD"}, {"IMG_9.mov", "OLD"}};
  ASSERT_TRUE(writePicture(pictures + "/IMG_9.jpg", 30, 20));
  WriteJunk(pictures + "/IMG_9.mov", 200);
  ASSERT_TRUE(writePicture(root + "/edit.jpg", 30, 20, QColor(10, 200, 30)));
  WriteJunk(root + "/edit.mov", 300);
  const std::vector<std::uint8_t> originalStill = FileBytes(pictures + "/IMG_9.jpg");
  const std::vector<std::uint8_t> originalMovie = FileBytes(pictures + "/IMG_9.mov");
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const std::string id = library.index().assetAtPath(pictures + "/IMG_9.jpg")->localIdentifier;
  const PhotoAdjustmentData adjustment{"com.quorvane.dabwork", "1.0", "", {4, 5, 6}};
  const auto folder = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto save = [&](const std::string& still, const std::string& movie) {
    std::optional<PhotoSaveResult> saved;
    int calls = 0;
    library.saveEditedLivePhoto(id, still, movie, adjustment, [&](const PhotoSaveResult& done) {
      saved = done;
      ++calls;
    });
    EXPECT_TRUE(waitUntil([&] { return saved.has_value(); }));
    QV::Foundation::CMainQueue::Shared().RunPending();
    EXPECT_EQ(calls, 1);
    return saved.value_or(PhotoSaveResult{});
  };

  // A write that fails at any of the three files leaves nothing of the edit, staged files included.
  for (const char* failing : {".jpg", ".mov", ".adjustments"}) {
    SCOPED_TRACE(failing);
    PhotoLibrary::setWriteFaultForTesting(
        [failing](const std::string& path) { return path.ends_with(failing) ? ENOSPC : 0; });
    const PhotoSaveResult failed = save(root + "/edit.jpg", root + "/edit.mov");
    PhotoLibrary::setWriteFaultForTesting({});
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_EQ(folder(), (std::vector<std::string>{"IMG_9.jpg", "IMG_9.mov"}));
  }
  // Not a still and a movie, or an unknown asset: refused, nothing written.
  EXPECT_FALSE(save(root + "/edit.mov", root + "/edit.jpg").ok);
  std::optional<PhotoSaveResult> unknown;
  library.saveEditedLivePhoto("nobody", root + "/edit.jpg", root + "/edit.mov", adjustment,
                              [&](const PhotoSaveResult& done) { unknown = done; });
  ASSERT_TRUE(waitUntil([&] { return unknown.has_value(); }));
  EXPECT_FALSE(unknown->ok);
  EXPECT_EQ(folder(), (std::vector<std::string>{"IMG_9.jpg", "IMG_9.mov"}));

  // The whole edit: the still and its movie beside the original, the sidecar naming the original.
  const PhotoSaveResult saved = save(root + "/edit.jpg", root + "/edit.mov");
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.asset.path, pictures + "/IMG_9 (edited).jpg");
  ASSERT_TRUE(saved.pairedVideo.has_value());
  EXPECT_EQ(saved.pairedVideo->path, pictures + "/IMG_9 (edited).mov");
  EXPECT_EQ(folder(), (std::vector<std::string>{"IMG_9 (edited).jpg", "IMG_9 (edited).jpg.adjustments",
                                                "IMG_9 (edited).mov", "IMG_9.jpg", "IMG_9.mov"}));
  EXPECT_EQ(FileBytes(saved.asset.path), FileBytes(root + "/edit.jpg"));
  EXPECT_EQ(FileBytes(saved.pairedVideo->path), FileBytes(root + "/edit.mov"));
  EXPECT_EQ(FileBytes(pictures + "/IMG_9.jpg"), originalStill);
  EXPECT_EQ(FileBytes(pictures + "/IMG_9.mov"), originalMovie);
  const std::optional<PhotoAdjustmentData> readBack = library.adjustmentData(saved.asset);
  ASSERT_TRUE(readBack.has_value());
  EXPECT_EQ(readBack->originalFileName, "IMG_9.jpg");
  EXPECT_EQ(readBack->data, adjustment.data);
  EXPECT_EQ(library.editedVersions(*library.asset(id)), std::vector<std::string>{saved.asset.path});
  EXPECT_TRUE(std::filesystem::exists(root + "/edit.mov")) << "the sources stay";
}

TEST_F(PhotoLibraryTest, TheMetadataReaderGivesDatePlaceSizeAndDuration) {
  ASSERT_TRUE(writePicture(pictures + "/shot.jpg", 40, 30));
  ASSERT_TRUE(writePicture(pictures + "/plain.png", 20, 10));
  std::ofstream(pictures + "/shot.heic") << "not read by the headers here";
  WriteJunk(pictures + "/clip.mp4", 100);
  PhotoLibraryConfiguration withReader = configuration();
  std::mutex mutex;
  std::vector<std::pair<std::string, PhotoAssetKind>> asked;
  withReader.metadataReader = [&](const std::string& path, PhotoAssetKind kind) -> std::optional<PhotoMetadataFacts> {
    {
      std::lock_guard lock(mutex);
      asked.emplace_back(std::filesystem::path(path).filename().string(), kind);
    }
    PhotoMetadataFacts facts;
    const std::string name = std::filesystem::path(path).filename().string();
    if (name == "shot.jpg") {
      facts.captureDate = 1500000000;
      facts.latitude = 48.5;
      facts.longitude = -3.25;
    } else if (name == "shot.heic") {
      facts.pixelWidth = 4032;
      facts.pixelHeight = 3024;
    } else if (name == "clip.mp4") {
      facts.duration = 2.5;
      facts.pixelWidth = 320;
      facts.pixelHeight = 240;
    } else {
      return std::nullopt;
    }
    return facts;
  };
  PhotoLibrary library(withReader);
  ASSERT_TRUE(open(library).ok);
  const std::optional<PhotoAsset> shot = library.index().assetAtPath(pictures + "/shot.jpg");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->captureDate, 1500000000000LL);
  EXPECT_EQ(shot->latitude, 48.5);
  EXPECT_EQ(shot->longitude, -3.25);
  EXPECT_EQ(shot->pixelWidth, 40);
  const std::optional<PhotoAsset> heic = library.index().assetAtPath(pictures + "/shot.heic");
  ASSERT_TRUE(heic.has_value());
  EXPECT_EQ(heic->pixelWidth, 4032);
  EXPECT_EQ(heic->pixelHeight, 3024);
  const std::optional<PhotoAsset> clip = library.index().assetAtPath(pictures + "/clip.mp4");
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(clip->duration, 2.5);
  EXPECT_EQ(clip->pixelWidth, 320);
  // A file whose metadata says nothing keeps the file's time and its header's size, and no place.
  const std::optional<PhotoAsset> plain = library.index().assetAtPath(pictures + "/plain.png");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->captureDate, plain->file.modificationTime / 1000000);
  EXPECT_EQ(plain->pixelWidth, 20);
  EXPECT_FALSE(plain->latitude.has_value());
  EXPECT_FALSE(plain->longitude.has_value());
  std::lock_guard lock(mutex);
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(std::string("clip.mp4"), PhotoAssetKind::Movie)),
            asked.end());
}

TEST_F(PhotoLibraryTest, WithoutAMetadataReaderTheFileTimeIsTheCaptureDate) {
  ASSERT_TRUE(writePicture(pictures + "/a.jpg", 40, 30));
  std::ofstream(pictures + "/b.heic") << "x";
  PhotoLibrary library(configuration());
  ASSERT_TRUE(open(library).ok);
  const std::optional<PhotoAsset> a = library.index().assetAtPath(pictures + "/a.jpg");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->captureDate, a->file.modificationTime / 1000000);
  EXPECT_EQ(a->pixelWidth, 40);
  EXPECT_FALSE(a->latitude.has_value());
  EXPECT_EQ(library.index().assetAtPath(pictures + "/b.heic")->pixelWidth, 0);
}

TEST_F(PhotoLibraryTest, ABrokenFileStaysBrokenWhenTheReaderSaysNothing) {
  WriteJunk(pictures + "/junk.jpg", 500);
  PhotoLibraryConfiguration withReader = configuration();
  withReader.metadataReader = [](const std::string&, PhotoAssetKind) { return std::optional<PhotoMetadataFacts>(); };
  PhotoLibrary library(withReader);
  ASSERT_TRUE(open(library).ok);
  const std::optional<PhotoAsset> junk = library.index().assetAtPath(pictures + "/junk.jpg");
  ASSERT_TRUE(junk.has_value());
  EXPECT_TRUE(junk->broken);
  EXPECT_EQ(junk->pixelWidth, 0);
}

TEST_F(PhotoLibraryTest, AFileReadAgainTakesItsNewMetadata) {
  ASSERT_TRUE(writePicture(pictures + "/a.png", 40, 30));
  std::atomic<std::int64_t> date{1000};
  PhotoLibraryConfiguration withReader = configuration();
  withReader.metadataReader = [&date](const std::string&, PhotoAssetKind) {
    PhotoMetadataFacts facts;
    facts.captureDate = date.load();
    return std::optional<PhotoMetadataFacts>(facts);
  };
  PhotoLibrary library(withReader);
  ASSERT_TRUE(open(library).ok);
  EXPECT_EQ(library.index().assetAtPath(pictures + "/a.png")->captureDate, 1000000);
  date = 2000;
  ASSERT_TRUE(writePicture(pictures + "/a.png", 41, 30));
  ASSERT_TRUE(rescan(library, {pictures}).ok);
  EXPECT_EQ(library.index().assetAtPath(pictures + "/a.png")->captureDate, 2000000);
}

}  // namespace
}  // namespace photos
