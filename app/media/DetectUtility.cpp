#include "app/media/DetectUtility.h"

#include <QPainter>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>

#include "foundation/CLog.h"

using QV::Foundation::CLog;
using QV::Math::CVector2;

namespace {

constexpr const char* kFaceCascade = "haarcascade_frontalface_default.xml";
constexpr const char* kEyeCascade = "haarcascade_eye.xml";
constexpr const char* kMouthCascade = "haarcascade_smile.xml";
// Pictures are searched at most this many pixels on their longer side (faces smaller than a few
// hundredths of the picture are not wanted); positions are scaled back.
constexpr double kSearchSide = 1280.0;

const char* const kStandardDirectories[] = {
    "/usr/share/opencv4/haarcascades",
    "/usr/share/opencv/haarcascades",
    "/usr/local/share/opencv4/haarcascades",
};

struct CascadePlace {
  std::mutex mutex;
  std::string directory;  // empty: the standard places
};

CascadePlace& cascadePlace() {
  static CascadePlace* const place = new CascadePlace;
  return *place;
}

// A detector: the three cascades and how hard it searches.
class Detector {
public:
  explicit Detector(bool thorough) : m_thorough(thorough) {
    const std::string directory = DetectUtility::cascadeDirectory();
    if (directory.empty() || !load(m_face, directory + "/" + kFaceCascade)) {
      CLog::Format("DetectUtility: no face cascade (%s) found; no faces are detected", kFaceCascade);
      return;
    }
    load(m_eye, directory + "/" + kEyeCascade);
    load(m_mouth, directory + "/" + kMouthCascade);
  }

  std::vector<sFaceFeature> detect(const QImage& picture) {
    std::vector<sFaceFeature> result;
    if (m_face.empty() || picture.isNull()) return result;
    const double factor = std::min(1.0, kSearchSide / std::max(picture.width(), picture.height()));
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (factor < 1.0)
      grey = grey.scaled(std::max(1, int(grey.width() * factor)), std::max(1, int(grey.height() * factor)),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (grey.isNull()) return result;
    try {
      const cv::Mat wrapped(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                            std::size_t(grey.bytesPerLine()));
      cv::Mat equalized;
      cv::equalizeHist(wrapped, equalized);
      const int smallest = std::max(24, std::min(grey.width(), grey.height()) / 20);
      std::vector<cv::Rect> faces;
      m_face.detectMultiScale(equalized, faces, m_thorough ? 1.05 : 1.2, m_thorough ? 5 : 3, 0,
                              cv::Size(smallest, smallest));
      const double back = 1.0 / factor;
      for (const cv::Rect& face : faces) {
        const cv::Mat region = equalized(face);
        const std::vector<tk::Rect> eyes = parts(m_eye, region, face, back, face.width / 8);
        const std::vector<tk::Rect> mouths = parts(m_mouth, region, face, back, face.width / 5);
        result.push_back(DetectUtility::faceFeatureFromDetections(scaled(face, {0, 0}, back), eyes, mouths,
                                                                  picture.height()));
      }
    } catch (const std::exception& error) {  // OpenCV's errors (cv::Exception) among them
      CLog::Format("DetectUtility: the face search failed: %s", error.what());
      result.clear();
    }
    return result;
  }

private:
  static bool load(cv::CascadeClassifier& cascade, const std::string& path) {
    if (!std::filesystem::exists(path)) return false;
    try {
      if (cascade.load(path)) return true;
    } catch (const std::exception& error) {  // OpenCV's errors (cv::Exception) among them
      CLog::Format("DetectUtility: %s: %s", path.c_str(), error.what());
    }
    CLog::Format("DetectUtility: the cascade %s cannot be read", path.c_str());
    return false;
  }

  static tk::Rect scaled(const cv::Rect& r, const cv::Point& origin, double factor) {
    return {(origin.x + r.x) * factor, (origin.y + r.y) * factor, r.width * factor, r.height * factor};
  }

  std::vector<tk::Rect> parts(cv::CascadeClassifier& cascade, const cv::Mat& region, const cv::Rect& face,
                              double back, int smallest) {
    std::vector<tk::Rect> result;
    if (cascade.empty()) return result;
    std::vector<cv::Rect> found;
    cascade.detectMultiScale(region, found, m_thorough ? 1.05 : 1.2, m_thorough ? 5 : 3, 0,
                             cv::Size(std::max(8, smallest), std::max(8, smallest)));
    for (const cv::Rect& r : found) result.push_back(scaled(r, face.tl(), back));
    return result;
  }

  bool m_thorough;
  cv::CascadeClassifier m_face;
  cv::CascadeClassifier m_eye;
  cv::CascadeClassifier m_mouth;
};

std::unique_ptr<Detector>& movieDetector() {
  static std::unique_ptr<Detector>* const detector = new std::unique_ptr<Detector>;
  return *detector;
}

double area(const tk::Rect& r) { return r.width() * r.height(); }

// The box centre in bottom-up coordinates.
CVector2<double> centreUp(const tk::Rect& r, double pictureHeight) {
  return {r.midX(), pictureHeight - r.midY()};
}

// Strokes a w × h box centred on centre, turned by angle about the centre.
void strokeTurned(QPainter& painter, const QPointF& centre, double w, double h, double angle) {
  painter.save();
  painter.translate(centre);
  painter.rotate(angle * 180.0 / M_PI);
  painter.drawRect(QRectF(-w / 2, -h / 2, w, h));
  painter.restore();
}

}  // namespace

std::vector<sFaceFeature> DetectUtility::detectFaceFeaturesInImage(const tk::ImagePtr& image) {
  if (!image || image->isEmpty()) {
    CLog::Line("DetectUtility: faces asked of no picture");
    return {};
  }
  Detector detector(true);
  return detector.detect(image->pixels());
}

void DetectUtility::beginDetectFaceFeaturesInAsset() {
  finishDetectFaceFeaturesInAsset();
  movieDetector() = std::make_unique<Detector>(false);
}

std::optional<std::vector<sFaceFeature>> DetectUtility::detectFaceFeaturesInAssetImageBuffer(const QImage& frame) {
  if (!movieDetector()) return std::nullopt;
  return movieDetector()->detect(frame);
}

void DetectUtility::finishDetectFaceFeaturesInAsset() { movieDetector().reset(); }

bool DetectUtility::isDetectingAsset() { return movieDetector() != nullptr; }

double DetectUtility::faceRotationForFeature(const sFaceFeature& feature, bool useAllPositions) {
  if (!feature.leftEyePosition || !feature.rightEyePosition) return 0.0;
  const float lx = float(feature.leftEyePosition->x), ly = float(feature.leftEyePosition->y);
  const float rx = float(feature.rightEyePosition->x), ry = float(feature.rightEyePosition->y);
  if (useAllPositions && feature.mouthPosition) {
    const float ex = 0.5f * (lx + rx), ey = 0.5f * (ly + ry);
    const float dx = float(feature.mouthPosition->x) - ex, dy = float(feature.mouthPosition->y) - ey;
    return double(std::atan2(dy, dx) - std::atan2(dy, 0.0f));
  }
  return double(std::atan2(ly - ry, lx - rx));
}

double DetectUtility::faceRotationForFeature(const sFaceFeature& feature) {
  return faceRotationForFeature(feature, true);
}

tk::ImagePtr DetectUtility::showFaceFeaturesInImage(const tk::ImagePtr& image) {
  if (!image || image->isEmpty()) {
    CLog::Line("DetectUtility: no picture to show faces in");
    return nullptr;
  }
  const std::vector<sFaceFeature> faces = detectFaceFeaturesInImage(image);
  const tk::Size size = image->size();
  QImage bitmap(std::max(1, int(size.width)), std::max(1, int(size.height)), QImage::Format_RGBA8888_Premultiplied);
  if (bitmap.isNull()) {
    CLog::Format("DetectUtility: no memory for a %g x %g picture", size.width, size.height);
    return nullptr;
  }
  bitmap.fill(Qt::transparent);
  QPainter painter(&bitmap);
  image->draw(painter, tk::Rect(0, 0, bitmap.width(), bitmap.height()));
  // Feature coordinates count from the bottom.
  painter.translate(0, bitmap.height());
  painter.scale(1, -1);
  painter.setPen(QPen(QColor::fromRgbF(1, 0, 0, 1), 4));
  painter.setBrush(Qt::NoBrush);
  for (const sFaceFeature& face : faces) {
    const double roll = faceRotationForFeature(face);
    CLog::Format("%f", roll * 57.2957795);
    const double w = face.bounds.z, h = face.bounds.w;
    strokeTurned(painter, QPointF(face.bounds.x + w / 2, face.bounds.y + h / 2), w, h, roll);
    for (const auto* eye : {&face.leftEyePosition, &face.rightEyePosition})
      if (eye->has_value()) strokeTurned(painter, QPointF((*eye)->x, (*eye)->y), 0.2 * w, 0.1 * h, roll);
    if (face.mouthPosition)
      strokeTurned(painter, QPointF(face.mouthPosition->x, face.mouthPosition->y), 0.5 * w, 0.2 * h, roll);
  }
  painter.end();
  return tk::Image::make(bitmap);
}

sFaceFeature DetectUtility::faceFeatureFromDetections(const tk::Rect& face, const std::vector<tk::Rect>& eyes,
                                                      const std::vector<tk::Rect>& mouths, double pictureHeight) {
  sFaceFeature feature;
  feature.bounds = {face.minX(), pictureHeight - face.maxY(), face.width(), face.height()};

  std::vector<tk::Rect> upper;
  for (const tk::Rect& eye : eyes)
    if (eye.midY() < face.minY() + 0.6 * face.height() && eye.midY() >= face.minY() && eye.midX() >= face.minX() &&
        eye.midX() <= face.maxX())
      upper.push_back(eye);
  std::stable_sort(upper.begin(), upper.end(), [](const tk::Rect& a, const tk::Rect& b) { return area(a) > area(b); });
  if (upper.size() > 2) upper.resize(2);
  if (upper.size() == 2) {
    const bool firstIsRight = upper[0].midX() > upper[1].midX();
    feature.leftEyePosition = centreUp(upper[firstIsRight ? 0 : 1], pictureHeight);
    feature.rightEyePosition = centreUp(upper[firstIsRight ? 1 : 0], pictureHeight);
  } else if (upper.size() == 1) {
    if (upper[0].midX() > face.midX())
      feature.leftEyePosition = centreUp(upper[0], pictureHeight);
    else
      feature.rightEyePosition = centreUp(upper[0], pictureHeight);
  }

  const tk::Rect* mouth = nullptr;
  for (const tk::Rect& candidate : mouths)
    if (candidate.midY() >= face.minY() + 0.6 * face.height() && candidate.midY() <= face.maxY() &&
        candidate.midX() >= face.minX() && candidate.midX() <= face.maxX() && (!mouth || area(candidate) > area(*mouth)))
      mouth = &candidate;
  if (mouth) feature.mouthPosition = centreUp(*mouth, pictureHeight);
  return feature;
}

void DetectUtility::setCascadeDirectory(const std::string& directory) {
  CascadePlace& place = cascadePlace();
  std::lock_guard lock(place.mutex);
  place.directory = directory;
}

std::string DetectUtility::cascadeDirectory() {
  std::vector<std::string> candidates;
  {
    CascadePlace& place = cascadePlace();
    std::lock_guard lock(place.mutex);
    if (!place.directory.empty()) candidates.push_back(place.directory);
  }
  if (candidates.empty()) candidates.assign(std::begin(kStandardDirectories), std::end(kStandardDirectories));
  std::error_code error;
  for (const std::string& directory : candidates)
    if (std::filesystem::is_regular_file(std::filesystem::path(directory) / kFaceCascade, error)) return directory;
  return {};
}
