#include "app/signature/StrokeGeometry.h"

#include <algorithm>
#include <cmath>

#include "app/signature/EngineNames.h"
#include "app/signature/StrokeLinePrograms.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IVertexArray.h"
#include "math/CConstants.h"

using Vec2 = QV::Math::CVector2<float>;

void SegmentGeometry::ResetBounds() {
  boundsMin = QV::Math::CVector2<double>(kNoBound, kNoBound);
  boundsMax = QV::Math::CVector2<double>(-kNoBound, -kNoBound);
}

void SegmentGeometry::Grow(float x, float y) {
  boundsMin.x = std::min(boundsMin.x, double(x));
  boundsMin.y = std::min(boundsMin.y, double(y));
  boundsMax.x = std::max(boundsMax.x, double(x));
  boundsMax.y = std::max(boundsMax.y, double(y));
}

namespace StrokeGeometry {

namespace {

constexpr float kPi = float(QV::Math::CConstants::PI);

int Extra(int lineStyle) { return lineStyle == 1 ? 1 : 0; }

StrokeVertex Record(const Vec2& p, std::uint8_t alpha) {
  StrokeVertex v;
  v.x = p.x;
  v.y = p.y;
  v.alpha = alpha;
  return v;
}

// The records a range of the record list draws, and the draw. Line style 1 draws count - 2 vertices (the
// neighbours of the ends are records too); too few records draw nothing.
void DrawRange(IDevice* device, IShaderProgram* program, const SegmentGeometry& geometry, int lineStyle, int first,
               int count) {
  if (program == nullptr) return;
  if (lineStyle == 1) {
    if (count < 3) return;
    device->Draw(program, geometry.vertexArrayObject, EMode::TriangleStrip, first, count - 2);
  } else {
    if (count < 1) return;
    device->Draw(program, geometry.vertexArrayObject, EMode::TriangleStrip, first, count);
  }
}

void Upload(SegmentGeometry& geometry, const std::vector<StrokeVertex>& records) {
  if (geometry.vertexBuffer && !records.empty())
    geometry.vertexBuffer->Replace(unsigned(records.size()), records.data());
}

void AddCurvePoints(const LinePoint& a, const LinePoint& b, const LinePoint& c, bool first, bool last,
                    std::vector<LinePoint>& curve) {
  const Vec2 p0 = a.position, p1 = b.position, p2 = c.position;
  const Vec2 start = first ? p0 : (p0 + p1) * 0.5f;
  const Vec2 end = last ? p2 : (p1 + p2) * 0.5f;
  const double startW = first ? a.width : (a.width + b.width) / 2.0;
  const double endW = last ? c.width : (b.width + c.width) / 2.0;
  const int steps = CurveSteps(start, end);
  auto append = [&curve](const Vec2& p, double w) {
    if (!curve.empty() && (p - curve.back().position).MagnitudeSquared() < kMergeDistanceSquared) return;
    curve.push_back(LinePoint{p, w});
  };
  if (first) curve.push_back(LinePoint{start, a.width});
  const float dt = 1.0f / float(steps);
  float t = 0.0f;
  for (int i = 1; i < steps; ++i) {
    t += dt;
    const float u = 1.0f - t;
    const Vec2 point = start * (u * u) + p1 * (2.0f * t * u) + end * (t * t);
    const double width = double(u * u) * startW + double(2.0f * t * u) * b.width + double(t * t) * endW;
    append(point, width);
  }
  append(end, endW);
}

}  // namespace

int CapRecordCount(int lineStyle) { return 66 + Extra(lineStyle); }
int DotRecordCount(int lineStyle) { return 130 + Extra(lineStyle); }

int CurveSteps(const Vec2& start, const Vec2& end) {
  const float length = (end - start).Magnitude();
  const float scaled = std::floor(length * 512.0f);
  if (!(scaled >= 32.0f)) return 32;  // NaN too
  return scaled > 128.0f ? 128 : int(scaled);
}

std::optional<std::vector<LinePoint>> InterpolateSegment(const PointSegment& segment) {
  const std::size_t n = segment.points.size();
  if (n < 3) return std::nullopt;
  std::vector<LinePoint> curve;
  curve.reserve((n - 2) * 128 + 1);
  for (std::size_t k = 2; k < n; ++k)
    AddCurvePoints(segment.points[k - 2], segment.points[k - 1], segment.points[k], k == 2, k == n - 1, curve);
  return curve;
}

void BuildCap(const Vec2& centre, const Vec2& first, const Vec2& last, float step, float radius, int lineStyle,
              bool ramp, SegmentGeometry& geometry, std::vector<StrokeVertex>& records) {
  Vec2 towards = first - centre;
  towards.Normalize();
  float theta0 = std::acos(std::clamp(towards.x, -1.0f, 1.0f));
  if (towards.y < 0.0f) theta0 = 2.0f * kPi - theta0;
  const std::uint8_t centreAlpha = ramp ? 128 : 0;
  auto push = [&](const Vec2& p, std::uint8_t alpha) {
    records.push_back(Record(p, alpha));
    geometry.Grow(p.x, p.y);
  };
  push(centre, centreAlpha);
  push(first, 255);
  const Vec2 direction0(std::cos(theta0), std::sin(theta0));
  for (int k = 1; k <= 31; ++k) {
    const float theta = theta0 + float(k) * step;
    const Vec2 direction(std::cos(theta), std::sin(theta));
    std::uint8_t alpha = 255;
    if (ramp) alpha = std::uint8_t((direction0.Dot(direction) + 1.0f) * 127.5f);
    push(centre, centreAlpha);
    push(centre + direction * radius, alpha);
  }
  push(centre, centreAlpha);
  push(last, ramp ? 0 : 255);
  if (lineStyle == 1) push(last, ramp ? 0 : 255);
}

bool BuildSegmentRecords(const std::vector<LinePoint>& curve, int lineStyle, bool ramp, SegmentGeometry& geometry,
                         std::vector<StrokeVertex>& records) {
  records.clear();
  geometry.ResetBounds();
  const std::size_t m = curve.size();
  if (m <= 1) return false;
  const int s = Extra(lineStyle);
  records.reserve(2 * m + 132 + 4 * std::size_t(s));

  std::vector<Vec2> a(m), b(m);
  Vec2 previousNormal(0.0f, 0.0f), vertexNormal(0.0f, 0.0f);
  for (std::size_t i = 0; i < m; ++i) {
    if (i + 1 < m) {
      Vec2 d = curve[i + 1].position - curve[i].position;
      d.Normalize();
      const Vec2 normal(-d.y, d.x);
      vertexNormal = previousNormal + normal;
      vertexNormal.Normalize();
      previousNormal = normal;
    }
    const Vec2 p = curve[i].position;
    const float half = float(curve[i].width / 2.0);
    a[i] = p + vertexNormal * half;
    b[i] = p - vertexNormal * half;
    records.push_back(Record(a[i], 0));
    if (i == 0 && s) records.push_back(Record(a[i], 0));
    records.push_back(Record(b[i], 255));
    if (i + 1 == m && s) records.push_back(Record(b[i], 255));
    geometry.Grow(a[i].x, a[i].y);
    geometry.Grow(b[i].x, b[i].y);
  }
  geometry.bodyVertexCount = int(records.size());

  const float step = kPi / 32.0f;
  const Vec2 p0 = curve.front().position, pm = curve.back().position;
  BuildCap(p0, b.front(), a.front(), -step, (b.front() - p0).Magnitude(), lineStyle, ramp, geometry, records);
  BuildCap(pm, b.back(), a.back(), step, (b.back() - pm).Magnitude(), lineStyle, ramp, geometry, records);
  geometry.capVertexCount = CapRecordCount(lineStyle);
  geometry.startCapFirst = geometry.bodyVertexCount;
  geometry.endCapFirst = geometry.bodyVertexCount + geometry.capVertexCount;
  return true;
}

void BuildDotRecords(const LinePoint& point, int lineStyle, bool ramp, SegmentGeometry& geometry,
                     std::vector<StrokeVertex>& records) {
  records.clear();
  geometry.ResetBounds();
  const Vec2 c = point.position;
  const float r = float(point.width / 2.0);
  const std::uint8_t centreAlpha = ramp ? 128 : 0;
  auto push = [&](const Vec2& p, std::uint8_t alpha) {
    records.push_back(Record(p, alpha));
    geometry.Grow(p.x, p.y);
  };
  auto rimAlpha = [ramp](float theta) -> std::uint8_t {
    return ramp ? std::uint8_t((std::cos(theta) + 1.0f) * 127.5f) : 255;
  };
  push(c, centreAlpha);
  push(c + Vec2(r, 0.0f), rimAlpha(0.0f));
  for (int k = 1; k <= 63; ++k) {
    const float theta = float(k) * kPi / 32.0f;
    push(c, centreAlpha);
    push(c + Vec2(std::cos(theta), std::sin(theta)) * r, rimAlpha(theta));
  }
  push(c, centreAlpha);
  push(c + Vec2(r, 0.0f), rimAlpha(0.0f));
  if (lineStyle == 1) push(c + Vec2(r, 0.0f), rimAlpha(0.0f));
  geometry.dotVertexCount = int(records.size());
}

bool Create(int lineStyle, SegmentGeometry& geometry) {
  geometry = SegmentGeometry{};
  IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("StrokeGeometry::Create: no device is current; the stroke has no geometry");
    return false;
  }
  geometry.vertexBuffer = device->CreateVertexBuffer(false, 0, sizeof(StrokeVertex), nullptr);
  geometry.vertexArrayObject = device->CreateVertexArrayObject();
  if (!geometry.vertexBuffer || !geometry.vertexArrayObject) {
    CLog::Line("StrokeGeometry::Create: the device made no vertex buffer or layout");
    Delete(geometry);
    return false;
  }
  auto add = [&](unsigned location, int components, EDataType type, bool normalised, std::size_t offset) {
    geometry.vertexArrayObject->AddAttribute(geometry.vertexBuffer, location, components, type, normalised,
                                             int(sizeof(StrokeVertex)), reinterpret_cast<void*>(offset), 0);
  };
  if (lineStyle == 1) {
    add(0, 2, EDataType::Float, false, 0);
    add(1, 2, EDataType::Float, false, 16);
    add(2, 2, EDataType::Float, false, 32);
    add(3, 4, EDataType::UnsignedByte, true, 24);
  } else {
    add(0, 2, EDataType::Float, false, 0);
    add(1, 4, EDataType::UnsignedByte, true, 8);
  }
  return true;
}

void Delete(SegmentGeometry& geometry) {
  IDevice* device = IDevice::Instance();
  if (device) {
    if (geometry.vertexArrayObject) device->Delete(geometry.vertexArrayObject);
    if (geometry.vertexBuffer) device->Delete(geometry.vertexBuffer);
  } else if (geometry.vertexArrayObject || geometry.vertexBuffer) {
    CLog::Line("StrokeGeometry::Delete: no device is current; a stroke's geometry is left behind");
  }
  geometry.vertexArrayObject = nullptr;
  geometry.vertexBuffer = nullptr;
}

void Draw(IDevice* device, const PointSegment& segment, int lineStyle, int drawMode, const StrokeLinePrograms& programs,
          SegmentGeometry& geometry) {
  if (device == nullptr || geometry.vertexArrayObject == nullptr) return;
  const bool ramp = drawMode == 5;
  if (geometry.builtAsRamp != ramp) geometry.dirty = true;
  const std::size_t n = segment.points.size();
  const bool dot = n == 1 && segment.points[0].width != LinePoint::kPendingWidth;
  if (n >= 3) {
    if (geometry.dirty) {
      std::vector<StrokeVertex> records;
      const std::optional<std::vector<LinePoint>> curve = InterpolateSegment(segment);
      const bool built = curve && BuildSegmentRecords(*curve, lineStyle, ramp, geometry, records);
      geometry.dirty = false;
      geometry.builtAsRamp = ramp;
      if (!built) {
        geometry.bodyVertexCount = geometry.capVertexCount = 0;
        return;
      }
      Upload(geometry, records);
    }
    IShaderProgram* body = programs.stroke;
    IShaderProgram* cap = programs.cap;
    if (lineStyle == 1) {
      if (drawMode == 5) body = cap = programs.ramp;
      if (drawMode == 4) body = programs.strokeMask, cap = programs.capMask;
    } else {
      cap = programs.stroke;
    }
    DrawRange(device, body, geometry, lineStyle, 0, geometry.bodyVertexCount);
    DrawRange(device, cap, geometry, lineStyle, geometry.startCapFirst, geometry.capVertexCount);
    DrawRange(device, cap, geometry, lineStyle, geometry.endCapFirst, geometry.capVertexCount);
  } else if (dot) {
    if (geometry.dirty) {
      std::vector<StrokeVertex> records;
      BuildDotRecords(segment.points[0], lineStyle, ramp, geometry, records);
      Upload(geometry, records);
      geometry.dirty = false;
      geometry.builtAsRamp = ramp;
    }
    IShaderProgram* program = programs.stroke;
    if (lineStyle == 1) program = drawMode == 5 ? programs.ramp : drawMode == 4 ? programs.capMask : programs.cap;
    DrawRange(device, program, geometry, lineStyle, 0, geometry.dotVertexCount);
  } else if (geometry.dirty) {
    geometry.ResetBounds();
    geometry.dirty = false;
  }
}

}  // namespace StrokeGeometry
