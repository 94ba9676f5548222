#pragma once

// The GPU geometry of one stroke of the line pass, and how it is built and drawn.
//
// A stroke of three or more points becomes a dense curve (quadratic pieces through the midpoints between
// its points, 32 to 128 steps a piece), a triangle strip of varying width around the curve (left edge
// alpha 0, right edge alpha 255) and two semicircular caps; a stroke of one point with a known width
// becomes a disc (a dot). Two points, or one point whose width is still pending, draw nothing.
//
// Records are 16-byte StrokeVertex values. In line style 1 a drawn vertex j takes its position and colour
// from record j + 1 and its neighbours from records j and j + 2 (the shaders measure edge distances from
// them), so the body's first and last records and the last record of each cap and dot are written twice:
// a body of m curve points has 2m + 2 records, a cap 67, a dot 131 (66 and 130 in line style 2). In draw
// mode 5 the alpha of caps and dots is a ramp across the stroke instead of the side flag.
//
// Rules: one SegmentGeometry per stroke, made and deleted with it on the thread whose device is current.
// A record is rebuilt only when it is dirty (any change of its stroke's points), or when the draw mode
// moves into or out of mode 5 (the ramp lives in the records).

#include <cstdint>
#include <optional>
#include <vector>

#include "app/signature/SignatureStrokes.h"
#include "graphics/IDevice.h"
#include "math/CVector.h"

struct StrokeLinePrograms;

// One vertex record; the colour bytes are 0 but for alpha, the side flag or ramp value. The four reserved
// bytes are never read.
struct StrokeVertex {
  float x = 0.0f;
  float y = 0.0f;
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  std::uint8_t reserved[4] = {0, 0, 0, 0};
};
static_assert(sizeof(StrokeVertex) == 16, "a stroke vertex record is 16 bytes");

struct SegmentGeometry {
  QV::Math::CVector2<double> boundsMin{kNoBound, kNoBound};
  QV::Math::CVector2<double> boundsMax{-kNoBound, -kNoBound};
  int bodyVertexCount = 0;
  int capVertexCount = 0;
  int startCapFirst = 0;
  int endCapFirst = 0;
  int dotVertexCount = 0;
  bool dirty = true;
  bool builtAsRamp = false;  // built in draw mode 5
  QV::Graphics::IVertexArrayObject* vertexArrayObject = nullptr;
  QV::Graphics::IVertexBuffer* vertexBuffer = nullptr;

  static constexpr double kNoBound = 1.7976931348623157e308;  // DBL_MAX
  // The box of no record.
  void ResetBounds();
  bool HasBounds() const { return boundsMin.x != kNoBound && boundsMax.x != -kNoBound; }
  void Grow(float x, float y);
};

namespace StrokeGeometry {

// Records of a cap and a dot, by line style.
int CapRecordCount(int lineStyle);
int DotRecordCount(int lineStyle);
// Two curve points closer than this (squared) are one: the 32-bit float just below 2e-8.
inline constexpr float kMergeDistanceSquared = 1.9999998e-8f;

// The steps of one curve piece between its start and end: floor(distance × 512) within 32..128.
int CurveSteps(const QV::Math::CVector2<float>& start, const QV::Math::CVector2<float>& end);
// The dense curve through a stroke's points; nothing for fewer than three points. The stroke is unchanged.
std::optional<std::vector<LinePoint>> InterpolateSegment(const PointSegment& segment);

// The records of a stroke's dense curve: body, start cap, end cap, into records; the counts and the box
// into geometry. False (records empty) when the curve has fewer than two points.
bool BuildSegmentRecords(const std::vector<LinePoint>& curve, int lineStyle, bool ramp, SegmentGeometry& geometry,
                         std::vector<StrokeVertex>& records);
// Appends the records of a half-disc about centre from rim point first (angle step ±π/32, 33 rim points)
// to rim point last, and grows the box by each.
void BuildCap(const QV::Math::CVector2<float>& centre, const QV::Math::CVector2<float>& first,
              const QV::Math::CVector2<float>& last, float step, float radius, int lineStyle, bool ramp,
              SegmentGeometry& geometry, std::vector<StrokeVertex>& records);
// The records of a disc of the point's width about its position; the box is set from them.
void BuildDotRecords(const LinePoint& point, int lineStyle, bool ramp, SegmentGeometry& geometry,
                     std::vector<StrokeVertex>& records);

// A new record: empty box, counts 0, dirty, an empty dynamic buffer and its vertex layout for the style.
// False (with a log line) when there is no device or it refuses the objects.
bool Create(int lineStyle, SegmentGeometry& geometry);
// Deletes the record's buffer and layout through the current device.
void Delete(SegmentGeometry& geometry);

// Draws one stroke with the programs for the style and draw mode, rebuilding the record first when it is
// dirty: body and caps for three or more points, a dot for one point with a known width, nothing
// otherwise (the record is then marked clean).
void Draw(QV::Graphics::IDevice* device, const PointSegment& segment, int lineStyle, int drawMode,
          const StrokeLinePrograms& programs, SegmentGeometry& geometry);

}  // namespace StrokeGeometry
