# The fuzz targets, read by the main build (which registers a test for each) and by fuzz/CMakeLists.txt
# (which builds them). Paths are relative to the top of the tree.
#
# QV_FUZZ_LIBRARY_SOURCES: the readers under test and what they need, compiled once for all targets.
# QV_FUZZ_LIBRARY_PACKAGES: the pkg-config modules they link.
# qv_fuzzer(NAME SOURCE [SOURCES more.cpp...] [PACKAGES modules...]): one target.

list(APPEND QV_FUZZ_LIBRARY_SOURCES
  foundation/CLog.cpp
  foundation/CImage.cpp
  foundation/CImaging.cpp
  foundation/QVPngWriter.cpp
  foundation/QVParallelRanges.cpp
  app/media/ImageDecoder.cpp
  app/media/ColorProfile.cpp
  app/media/JpegCodec.cpp
  app/media/PngCodec.cpp
  app/media/TiffCodec.cpp
  app/media/HeifCodec.cpp
  app/media/HeifDeclaredSizes.cpp
  app/media/RawCodec.cpp)
list(APPEND QV_FUZZ_LIBRARY_PACKAGES libjpeg libpng zlib libtiff-4 lcms2 libheif libraw_r)

qv_fuzzer(DabworkFuzzJpeg app/media/fuzz/FuzzJpeg.cpp)
qv_fuzzer(DabworkFuzzPng app/media/fuzz/FuzzPng.cpp)
qv_fuzzer(DabworkFuzzTiff app/media/fuzz/FuzzTiff.cpp)
qv_fuzzer(DabworkFuzzHeif app/media/fuzz/FuzzHeif.cpp)
qv_fuzzer(DabworkFuzzRaw app/media/fuzz/FuzzRaw.cpp)
# The movie reader, with the application's movie writer for its seeds.
qv_fuzzer(DabworkFuzzMovie app/media/fuzz/FuzzMovie.cpp
  SOURCES app/media/VideoFileReader.cpp app/media/MovieDemuxer.cpp foundation/QVRealTimeVideoRecorder.cpp foundation/CMovieFile.cpp foundation/CMovieAtoms.cpp foundation/QVFileUtility.cpp
  foundation/QVMovieLibraries.cpp
  PACKAGES libavformat libavcodec libavutil libswscale libswresample)
# The frame-by-frame movie reader on bytes in memory, every track read to the end.
qv_fuzzer(DabworkFuzzMovieAssetReader app/media/fuzz/FuzzMovieAssetReader.cpp
  SOURCES app/media/VideoAssetReader.cpp app/media/VideoFileReader.cpp app/media/MovieDemuxer.cpp foundation/QVRealTimeVideoRecorder.cpp foundation/CMovieFile.cpp foundation/CMovieAtoms.cpp foundation/QVFileUtility.cpp
  foundation/QVMovieLibraries.cpp
  PACKAGES libavformat libavcodec libavutil libswscale libswresample)
# The movie boxes the movie writer and the movie readers read: the rewrite of a finished movie's index, a
# track's sample description found in a movie's index, and the timed-metadata sample description and samples.
qv_fuzzer(DabworkFuzzMovieAtoms foundation/fuzz/FuzzMovieAtoms.cpp SOURCES foundation/CMovieAtoms.cpp)
# The metadata reader (exiv2), with the metadata dictionary it fills.
qv_fuzzer(DabworkFuzzMetadata app/media/fuzz/FuzzMetadata.cpp
  SOURCES app/media/ImageMetadataIO.cpp app/media/ImageMetadata.cpp
  PACKAGES exiv2 Qt6Core Qt6Gui)
# Phone motion photos: the description of the movie appended to a JPEG.
qv_fuzzer(DabworkFuzzMotionPhoto app/media/fuzz/FuzzMotionPhoto.cpp SOURCES app/media/MotionPhoto.cpp)
# Programs kept on disk between runs, as the graphics device reads them back.
qv_fuzzer(DabworkFuzzProgramBinary graphics/fuzz/FuzzProgramBinary.cpp SOURCES graphics/gl/CProgramBinaryFile.cpp)
# Stored signatures (strokes or a grey image in their CBOR schema), as projects and settings hand them over.
qv_fuzzer(DabworkFuzzSignatureStrokes app/signature/fuzz/FuzzSignatureStrokes.cpp
  SOURCES app/signature/SignatureStrokes.cpp math/CVector.cpp math/CMatrix.cpp
  PACKAGES Qt6Core)
# Project files: the ZIP container and the project archive inside, with the archive's writer for its seeds.
qv_fuzzer(DabworkFuzzProjectFile app/shell/fuzz/FuzzProjectFile.cpp
  SOURCES app/shell/ZipContainer.cpp app/shell/DocumentProjectCoder.cpp app/shell/DocumentProject.cpp app/media/ImageEncoder.cpp
  foundation/QVFileUtility.cpp
  PACKAGES zlib Qt6Core)
# The message a later start hands to the running program over its local socket.
qv_fuzzer(DabworkFuzzLaunchMessage app/shell/fuzz/FuzzLaunchMessage.cpp
  SOURCES app/shell/LaunchMessage.cpp app/shell/LaunchOptions.cpp
  PACKAGES Qt6Core)
# The adjustment data kept beside edited pictures of the photo library.
qv_fuzzer(DabworkFuzzPhotoAdjustments platform/photos/fuzz/FuzzPhotoAdjustmentSidecar.cpp
  SOURCES platform/photos/PhotoAdjustmentSidecar.cpp)
