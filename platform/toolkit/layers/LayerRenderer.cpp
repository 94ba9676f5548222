#include "platform/toolkit/layers/LayerRenderer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/animation/LayerTransition.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/services/Clock.h"

namespace tk {

namespace {

// Larger images are refused rather than risking memory for a bad size.
constexpr double kMaximumPixels = 16384.0 * 16384.0;

// A transparent image of size × scale pixels at that pixel ratio (a scale that is not positive and finite
// counts as 1). Null, with a log line saying what the image was for, when the size has no pixel or more
// than the renderer draws, or when memory is short.
QImage transparentImage(const Size& size, double scale, const char* purpose) {
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  const double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
  if (!(w >= 1 && h >= 1) || w * h > kMaximumPixels) {
    QV::Foundation::CLog::Format("Layer renderer: cannot %s %lld x %lld pixels", purpose, static_cast<long long>(w),
                                 static_cast<long long>(h));
    return {};
  }
  QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    QV::Foundation::CLog::Line("Layer renderer: no memory for the image");
    return {};
  }
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  return image;
}

// Above this standard deviation (pixels) blurs work on a reduced copy.
constexpr double kLargestDirectSigma = 3.0;

struct Context {
  TraitCollection traits;
  double time = 0.0;
  QImage* target = nullptr;  // the device when it is an image: group effects need one
  std::vector<const QImage*> groups;  // the group images being drawn, outermost first
};

// The renders under way, innermost last (a view may render another tree while it draws).
std::vector<Context*>& activeContexts() {
  static std::vector<Context*> contexts;
  return contexts;
}

class ActiveContext {
public:
  explicit ActiveContext(Context& ctx) { activeContexts().push_back(&ctx); }
  ~ActiveContext() { activeContexts().pop_back(); }
  ActiveContext(const ActiveContext&) = delete;
  ActiveContext& operator=(const ActiveContext&) = delete;
};

QImage blankLike(const QImage& target) {
  QImage image(target.size(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(target.devicePixelRatio());
  image.fill(Qt::transparent);
  return image;
}

// The smallest rectangle holding every pixel of image that is not fully transparent (premultiplied: every
// such pixel is zero); empty when the image is transparent.
QRect coveredPixels(const QImage& image) {
  const int w = image.width(), h = image.height();
  // Most of a window's rows are empty: they are read a block of pixels at a time.
  auto rowEmpty = [&](int y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    constexpr int kBlock = 32;
    int x = 0;
    for (; x + kBlock <= w; x += kBlock) {
      QRgb any = 0;
      for (int k = 0; k < kBlock; ++k) any |= row[x + k];
      if (any != 0) return false;
    }
    for (; x < w; ++x)
      if (row[x] != 0) return false;
    return true;
  };
  int top = 0;
  while (top < h && rowEmpty(top)) ++top;
  if (top == h) return {};
  int bottom = h - 1;
  while (bottom > top && rowEmpty(bottom)) --bottom;
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < left; ++x)
      if (row[x] != 0) {
        left = x;
        break;
      }
    for (int x = w - 1; x > right; --x)
      if (row[x] != 0) {
        right = x;
        break;
      }
  }
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A part of a picture drawn on its own is grown by this many transparent pixels (within the picture), so
// that what samples its edge reads the same transparent pixels as drawing the whole picture would.
constexpr int kPartMargin = 2;
QRect withPartMargin(const QRect& pixels, const QRect& within) {
  return pixels.adjusted(-kPartMargin, -kPartMargin, kPartMargin, kPartMargin).intersected(within);
}

// Transparent pictures the size of a render's target, kept between renders: a group (a layer drawn apart
// for its opacity, mask or shadow) takes one, draws into it, and gives it back cleared where it was drawn
// on, so that a repaint allocates and clears only what it covers, not whole windows.
class ScratchPictures {
public:
  static ScratchPictures& shared() {
    static ScratchPictures pictures;
    return pictures;
  }

  QImage take(const QImage& target) {
    const Key key{target.size(), target.devicePixelRatio()};
    for (auto& shelf : m_shelves)
      if (shelf.key == key && !shelf.pictures.empty()) {
        QImage picture = std::move(shelf.pictures.back());
        shelf.pictures.pop_back();
        return picture;
      }
    return blankLike(target);
  }

  // covered: where picture may have been drawn on (outside it, it is transparent).
  void giveBack(QImage&& picture, const QRect& covered) {
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied) return;
    const QRect clear = covered.intersected(picture.rect());
    for (int y = clear.top(); y <= clear.bottom() && !clear.isEmpty(); ++y)
      std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)) + clear.left(), clear.width(), QRgb(0));
    const Key key{picture.size(), picture.devicePixelRatio()};
    auto shelf = std::find_if(m_shelves.begin(), m_shelves.end(), [&](const Shelf& s) { return s.key == key; });
    if (shelf == m_shelves.end()) {
      // The sizes used least lately go first.
      if (m_shelves.size() >= kSizes) m_shelves.erase(m_shelves.begin());
      m_shelves.push_back({key, {}});
      shelf = m_shelves.end() - 1;
    } else if (shelf != m_shelves.end() - 1) {
      std::rotate(shelf, shelf + 1, m_shelves.end());
      shelf = m_shelves.end() - 1;
    }
    if (shelf->pictures.size() < kPerSize) shelf->pictures.push_back(std::move(picture));
  }

private:
  struct Key {
    QSize size;
    double scale = 1.0;
    bool operator==(const Key& other) const { return size == other.size && scale == other.scale; }
  };
  struct Shelf {
    Key key;
    std::vector<QImage> pictures;
  };
  // Windows of a few sizes, groups nested a few deep.
  static constexpr std::size_t kSizes = 4, kPerSize = 4;
  std::vector<Shelf> m_shelves;
};

// A scratch picture for as long as it is in scope, given back cleared where it was covered.
class ScratchPicture {
public:
  explicit ScratchPicture(const QImage& target) : image(ScratchPictures::shared().take(target)) {}
  ~ScratchPicture() {
    if (!m_covered) m_covered = coveredPixels(image);
    ScratchPictures::shared().giveBack(std::move(image), *m_covered);
  }
  ScratchPicture(const ScratchPicture&) = delete;
  ScratchPicture& operator=(const ScratchPicture&) = delete;
  // Where it is drawn on, found once it is drawn (nothing drawn later).
  const QRect& covered() {
    if (!m_covered) m_covered = coveredPixels(image);
    return *m_covered;
  }
  QImage image;

private:
  std::optional<QRect> m_covered;
};

// Draws the part of picture (of the target's size and scale) within pixels at its place, as drawing the whole
// picture at the origin would: outside pixels it is transparent.
void drawPart(QPainter& p, const QImage& picture, const QRect& covered) {
  if (covered.isEmpty()) return;
  const QRect pixels = withPartMargin(covered, picture.rect());
  const double dpr = picture.devicePixelRatio();
  const QRectF place(pixels.x() / dpr, pixels.y() / dpr, pixels.width() / dpr, pixels.height() / dpr);
  p.drawImage(place, picture, QRectF(pixels));
}

void prepare(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPainterPath roundedBounds(const Rect& bounds, double radius) {
  QPainterPath path;
  const QRectF r = bounds.toQt();
  const double limit = std::min(r.width(), r.height()) / 2.0;
  const double rr = std::clamp(radius, 0.0, limit);
  if (rr > 0)
    path.addRoundedRect(r, rr, rr);
  else
    path.addRect(r);
  return path;
}

// The radius of each box pass that approximates a Gaussian of standard deviation sigma (0 for none): the
// box width of each pass is sqrt(12 sigma^2 / 3 + 1); its radius is half of one less.
int blurRadius(double sigma) {
  if (!(sigma > 0.0)) return 0;
  const double boxWidth = std::sqrt(4.0 * sigma * sigma + 1.0);
  return std::max(1, static_cast<int>(std::lround((boxWidth - 1.0) / 2.0)));
}

// Three passes of a box blur along each axis approximate a Gaussian of standard deviation sigma. Outside
// the plane counts as zero, or as the nearest edge value with extendEdges.
void blurPlane(std::vector<float>& alpha, int width, int height, double sigma, bool extendEdges = false) {
  if (sigma <= 0.0 || width <= 0 || height <= 0) return;
  const int radius = blurRadius(sigma);
  std::vector<float> line;
  auto pass = [&](int count, int length, auto at) {
    line.resize(static_cast<std::size_t>(length));
    for (int n = 0; n < count; ++n) {
      for (int repeat = 0; repeat < 3; ++repeat) {
        for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = at(n, i);
        auto sample = [&](int i) -> double {
          if (i >= 0 && i < length) return line[static_cast<std::size_t>(i)];
          return extendEdges ? line[static_cast<std::size_t>(std::clamp(i, 0, length - 1))] : 0.0;
        };
        double sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += sample(i);
        const double norm = 1.0 / (2 * radius + 1);
        for (int i = 0; i < length; ++i) {
          at(n, i) = static_cast<float>(sum * norm);
          sum += sample(i + radius + 1) - sample(i - radius);
        }
      }
    }
  };
  pass(height, width, [&](int y, int x) -> float& { return alpha[static_cast<std::size_t>(y) * width + x]; });
  pass(width, height, [&](int x, int y) -> float& { return alpha[static_cast<std::size_t>(y) * width + x]; });
}

// The shadow of source's alpha, blurred, in the shadow colour: a picture of the rectangle the blur can reach
// from the source's covered pixels (three passes of the radius beyond them and a margin of transparent
// pixels, within the image's edge), with that rectangle. Outside it the blur of the whole image is zero (to
// within rounding), and inside it the same sums are made in the same order, so the shadow is the one of the
// whole image at a fraction of the cost for a small layer in a large window.
struct Shadow {
  QImage picture;  // at the source's pixel ratio
  QRect pixels;    // where it lies in the source's pixels
};

Shadow makeShadow(const QImage& source, const QRect& covered, const QColor& color, double sigma) {
  if (covered.isEmpty()) return {};
  const int reach = 3 * blurRadius(sigma);
  const QRect area = covered.adjusted(-reach, -reach, reach, reach).intersected(source.rect());
  const int x0 = area.left(), y0 = area.top(), cw = area.width(), ch = area.height();
  std::vector<float> alpha(static_cast<std::size_t>(cw) * ch);
  for (int y = 0; y < ch; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y0 + y)) + x0;
    for (int x = 0; x < cw; ++x) alpha[static_cast<std::size_t>(y) * cw + x] = qAlpha(row[x]) / 255.0f;
  }
  blurPlane(alpha, cw, ch, sigma);
  // The picture holds the blurred area and a margin of transparent pixels around it.
  const QRect pixels = withPartMargin(area, source.rect());
  Shadow shadow{QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), pixels};
  if (shadow.picture.isNull()) {
    QV::Foundation::CLog::Line("Layer renderer: no memory for a shadow");
    return {};
  }
  shadow.picture.fill(Qt::transparent);
  shadow.picture.setDevicePixelRatio(source.devicePixelRatio());
  const double ca = color.alphaF();
  const int red = color.red(), green = color.green(), blue = color.blue();
  for (int y = 0; y < ch; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(shadow.picture.scanLine(y0 - pixels.top() + y)) + (x0 - pixels.left());
    for (int x = 0; x < cw; ++x) {
      const double a = std::clamp(double(alpha[static_cast<std::size_t>(y) * cw + x]) * ca, 0.0, 1.0);
      row[x] = qRgba(int(std::lround(red * a)), int(std::lround(green * a)), int(std::lround(blue * a)),
                     int(std::lround(255 * a)));
    }
  }
  return shadow;
}

void drawLayer(Context& ctx, QPainter& p, Layer& layer, const QTransform& parentWorld, double opacity);

// A layer's last shadow, kept with the layer: the blur is made again only when what the shadow is made of
// changes (the alpha of what casts it, how far the blur may reach within the picture, the blur, the colour).
// The same shadow moved with its layer is only put down elsewhere.
struct ShadowMemo {
  std::uint64_t digest = 0;
  QSize covered;
  QRect pixelsFromCovered;  // the shadow's picture relative to the covered rectangle's top left
  double sigma = 0.0, scale = 1.0;
  quint64 color = 0;  // at the colour's own precision
  Shadow shadow;
};

const void* shadowMemoKey() {
  static const char key = 0;
  return &key;
}

// A digest of the alpha of source within covered.
std::uint64_t alphaDigest(const QImage& source, const QRect& covered) {
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = covered.top(); y <= covered.bottom(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = covered.left(); x <= covered.right(); ++x) {
      hash ^= std::uint64_t(qAlpha(row[x]));
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

// makeShadow for layer, from its memo when the same shadow was made last time.
Shadow layerShadow(Layer& layer, const QImage& source, const QRect& covered, const QColor& color, double sigma) {
  if (covered.isEmpty()) return {};
  const int reach = 3 * blurRadius(sigma);
  const QRect pixels =
      withPartMargin(covered.adjusted(-reach, -reach, reach, reach).intersected(source.rect()), source.rect());
  const QRect relative = pixels.translated(-covered.topLeft());
  const std::uint64_t digest = alphaDigest(source, covered);
  const double scale = source.devicePixelRatio();
  auto* memo = layer.associatedValue<std::shared_ptr<ShadowMemo>>(shadowMemoKey());
  if (memo != nullptr && *memo != nullptr) {
    const ShadowMemo& m = **memo;
    if (m.digest == digest && m.covered == covered.size() && m.pixelsFromCovered == relative && m.sigma == sigma &&
        m.scale == scale && m.color == quint64(color.rgba64()) && !m.shadow.picture.isNull())
      return {m.shadow.picture, pixels};
  }
  auto made = std::make_shared<ShadowMemo>();
  made->digest = digest;
  made->covered = covered.size();
  made->pixelsFromCovered = relative;
  made->sigma = sigma;
  made->scale = scale;
  made->color = quint64(color.rgba64());
  made->shadow = makeShadow(source, covered, color, sigma);
  layer.setAssociatedValue(shadowMemoKey(), made);
  return made->shadow;
}


// The layer itself and its sublayers, without group effects.
void drawBody(Context& ctx, QPainter& p, Layer& layer, const LayerState& s, const QTransform& world, double alpha) {
  p.save();
  p.setWorldTransform(world);
  p.setOpacity(alpha);
  const QPainterPath shape = roundedBounds(s.bounds, s.cornerRadius);
  const QColor background = s.backgroundColor.toQt(ctx.traits);
  if (background.alpha() > 0 || s.backgroundColor.model() == Color::Model::Pattern)
    p.fillPath(shape, s.backgroundColor.toBrush(ctx.traits));
  if (layer.masksToBounds()) p.setClipPath(shape, Qt::IntersectClip);
  p.save();
  layer.drawContents(p, s, ctx.traits);
  p.restore();
  for (const LayerPtr& sublayer : std::vector<LayerPtr>(layer.sublayers())) drawLayer(ctx, p, *sublayer, world, alpha);
  if (s.borderWidth > 0) {
    const QColor border = s.borderColor.toQt(ctx.traits);
    if (border.alpha() > 0) {
      p.setWorldTransform(world);
      p.setOpacity(alpha);
      const double half = s.borderWidth / 2.0;
      const Rect inner = s.bounds.standardized().insetBy(half, half);
      if (!inner.isNull()) {
        QPen pen(s.borderColor.toBrush(ctx.traits), s.borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.strokePath(roundedBounds(inner, std::max(0.0, s.cornerRadius - half)), pen);
      }
    }
  }
  p.restore();
}

// The transition running over a layer and its progress (0...1), or null.
const LayerTransition* transitionOf(Layer& layer, const LayerState& s, double& progress) {
  const auto* attached = layer.associatedValue<std::shared_ptr<LayerTransition>>(LayerTransition::associationKey());
  if (attached == nullptr || *attached == nullptr || (*attached)->before.isNull()) return nullptr;
  auto it = s.custom.find(LayerTransition::kProgressKey);
  if (it == s.custom.end() || !std::holds_alternative<double>(it->second)) return nullptr;
  progress = std::clamp(std::get<double>(it->second), 0.0, 1.0);
  return attached->get();
}

// The old picture of a transition, in the layer's bounds as world places them.
void drawBefore(QPainter& q, const LayerTransition& t, const QTransform& world, double opacity) {
  q.save();
  q.setWorldTransform(world);
  q.setOpacity(opacity);
  q.drawImage(t.bounds.toQt(), t.before);
  q.restore();
}

// The layer's body mixed with the old picture of its transition (see LayerTransition), at full opacity.
void drawTransition(Context& ctx, QPainter& q, Layer& layer, const LayerState& s, const QTransform& world,
                    const LayerTransition& t, double progress) {
  using Style = LayerTransition::Style;
  const Rect b = t.bounds;
  switch (t.style) {
    case Style::CrossDissolve: {
      QImage after = blankLike(*ctx.target);
      {
        QPainter a(&after);
        prepare(a);
        drawBody(ctx, a, layer, s, world, 1.0);
      }
      // Plus clamps before it applies the painter's opacity: each side is faded on its own first.
      QImage before = blankLike(*ctx.target);
      {
        QPainter b(&before);
        prepare(b);
        drawBefore(b, t, world, 1.0 - progress);
      }
      q.save();
      q.resetTransform();
      q.setOpacity(progress);
      q.drawImage(QPointF(0, 0), after);
      q.setOpacity(1.0);
      q.setCompositionMode(QPainter::CompositionMode_Plus);
      q.drawImage(QPointF(0, 0), before);
      q.restore();
      return;
    }
    case Style::FlipFromLeft:
    case Style::FlipFromRight:
    case Style::FlipFromTop:
    case Style::FlipFromBottom: {
      // The old picture turns away to the edge-on position, then the new side turns in from the other
      // edge-on position; the viewer stands twice the larger side away.
      const bool first = progress < 0.5;
      const double quarter = std::numbers::pi / 2;
      const double angle = first ? progress * 2 * quarter : (progress * 2 - 2) * quarter;
      const bool vertical = t.style == Style::FlipFromTop || t.style == Style::FlipFromBottom;
      const double sign = (t.style == Style::FlipFromLeft || t.style == Style::FlipFromBottom) ? 1.0 : -1.0;
      Transform3D perspective;
      perspective.m34 = -1.0 / (2.0 * std::max({b.width(), b.height(), 1.0}));
      const Transform3D turn = Transform3D::makeRotation(sign * angle, vertical ? 1 : 0, vertical ? 0 : 1, 0)
                                   .concat(perspective);
      const Point c = b.center();
      const QTransform turned =
          QTransform::fromTranslate(-c.x, -c.y) * turn.toQt() * QTransform::fromTranslate(c.x, c.y) * world;
      if (first)
        drawBefore(q, t, turned, 1.0);
      else
        drawBody(ctx, q, layer, s, turned, 1.0);
      return;
    }
    case Style::CurlUp:
    case Style::CurlDown: {
      const bool up = t.style == Style::CurlUp;
      const double edge = up ? b.minY() + (1.0 - progress) * b.height() : b.minY() + progress * b.height();
      const Rect top(b.minX(), b.minY(), b.width(), edge - b.minY());
      const Rect bottom(b.minX(), edge, b.width(), b.maxY() - edge);
      q.save();
      q.setWorldTransform(world);
      q.setClipRect((up ? bottom : top).toQt(), Qt::IntersectClip);
      drawBody(ctx, q, layer, s, world, 1.0);
      q.restore();
      q.save();
      q.setWorldTransform(world);
      q.setClipRect((up ? top : bottom).toQt(), Qt::IntersectClip);
      drawBefore(q, t, world, 1.0);
      q.restore();
      // The shadow of the lifted page on what lies below its edge, strongest half way through.
      const double band = std::max(6.0, 0.08 * b.height());
      const double strength = 0.45 * std::sin(std::numbers::pi * progress);
      if (strength > 0 && b.height() > 0) {
        QLinearGradient shade(QPointF(0, edge), QPointF(0, edge + band));
        shade.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, float(strength)));
        shade.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, 0));
        q.save();
        q.setWorldTransform(world);
        q.fillRect(QRectF(b.minX(), edge, b.width(), std::min(band, b.maxY() - edge)), shade);
        q.restore();
      }
      return;
    }
  }
}

void drawLayerAt(Context& ctx, QPainter& p, Layer& layer, const LayerState& s, const QTransform& world,
                 const QTransform& parentWorld, double opacity) {
  const double alpha = opacity * std::clamp(s.opacity, 0.0, 1.0);
  const QColor shadowColor = s.shadowColor.toQt(ctx.traits);
  const bool shadow = !layer.masksToBounds() && s.shadowOpacity > 0 && shadowColor.alpha() > 0;
  double progress = 0.0;
  const LayerTransition* transition = transitionOf(layer, s, progress);
  const bool group = (s.opacity < 1.0 && !layer.sublayers().empty()) || layer.mask() != nullptr || shadow ||
                     transition != nullptr;
  if (!group || ctx.target == nullptr) {
    drawBody(ctx, p, layer, s, world, alpha);
    return;
  }
  // The group is drawn apart on a picture the target's size and put down where it covered: only what it
  // covers is cleared, masked, blurred and composited.
  ScratchPicture content(*ctx.target);
  {
    QPainter q(&content.image);
    prepare(q);
    ctx.groups.push_back(&content.image);
    if (transition != nullptr)
      drawTransition(ctx, q, layer, s, world, *transition, progress);
    else
      drawBody(ctx, q, layer, s, world, 1.0);
    ctx.groups.pop_back();
    if (layer.mask() && !content.covered().isEmpty()) {
      ScratchPicture maskImage(*ctx.target);
      {
        QPainter m(&maskImage.image);
        prepare(m);
        drawLayer(ctx, m, *layer.mask(), world, 1.0);
      }
      q.resetTransform();
      q.setOpacity(1.0);
      q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      drawPart(q, maskImage.image, content.covered());
    }
  }
  const QRect covered = content.covered();
  p.save();
  p.resetTransform();
  if (shadow) {
    const double dpr = ctx.target->devicePixelRatio();
    // Offset and blur are measured in the superlayer, so they scale with it.
    const QPointF origin = parentWorld.map(QPointF(0, 0));
    const QPointF offset = parentWorld.map(QPointF(s.shadowOffset.width, s.shadowOffset.height)) - origin;
    const double parentScale = std::sqrt(std::fabs(parentWorld.determinant()));
    QColor color = shadowColor;
    color.setAlphaF(float(std::clamp(shadowColor.alphaF() * s.shadowOpacity, 0.0, 1.0)));
    const double sigma = s.shadowRadius / 2.0 * parentScale * dpr;
    Shadow shadowPicture;
    if (layer.shadowPath()) {
      ScratchPicture source(*ctx.target);
      {
        QPainter q(&source.image);
        prepare(q);
        q.setWorldTransform(world);
        q.fillPath(*layer.shadowPath(), Qt::black);
      }
      shadowPicture = layerShadow(layer, source.image, source.covered(), color, sigma);
    } else {
      shadowPicture = layerShadow(layer, content.image, covered, color, sigma);
    }
    if (!shadowPicture.picture.isNull()) {
      p.setOpacity(opacity);
      p.drawImage(offset + QPointF(shadowPicture.pixels.x() / dpr, shadowPicture.pixels.y() / dpr),
                  shadowPicture.picture);
    }
  }
  p.setOpacity(alpha);
  drawPart(p, content.image, covered);
  p.restore();
}

void drawLayer(Context& ctx, QPainter& p, Layer& layer, const QTransform& parentWorld, double opacity) {
  if (layer.isHidden()) return;
  const LayerState s = layer.presentationAt(ctx.time);
  if (s.opacity <= 0.0) return;
  const QTransform world = Layer::transformToSuperlayer(s) * parentWorld;
  drawLayerAt(ctx, p, layer, s, world, parentWorld, opacity);
}

}  // namespace

const void* LayerTransition::associationKey() {
  static const char key = 0;
  return &key;
}

void LayerRenderer::renderInContext(QPainter& painter, Layer& layer, const TraitCollection& traits) {
  renderInContext(painter, layer, traits, Clock::shared().now());
}

void LayerRenderer::renderInContext(QPainter& painter, Layer& layer, const TraitCollection& traits, double time) {
  Context ctx;
  ctx.traits = traits;
  ctx.time = time;
  if (painter.device() != nullptr && painter.device()->devType() == QInternal::Image)
    ctx.target = static_cast<QImage*>(painter.device());
  ActiveContext active(ctx);
  TraitCollection::Scope scope(traits);
  layer.markPresented();
  painter.save();
  prepare(painter);
  const LayerState s = layer.presentationAt(time);
  if (!layer.isHidden() && s.opacity > 0.0) {
    const QTransform base = painter.worldTransform();
    const QTransform world = QTransform::fromTranslate(-s.bounds.origin.x, -s.bounds.origin.y) * base;
    drawLayerAt(ctx, painter, layer, s, world, base, 1.0);
  }
  painter.restore();
}

QImage LayerRenderer::renderContentToImage(Layer& layer, double scale, const TraitCollection& traits) {
  const LayerState s = layer.presentation();
  const Rect bounds = s.bounds.standardized();
  QImage image = transparentImage(bounds.size, scale, "picture a layer in");
  if (image.isNull()) return image;
  Context ctx;
  ctx.traits = traits;
  ctx.time = Clock::shared().now();
  ctx.target = &image;
  TraitCollection::Scope scope(traits);
  layer.markPresented();
  QPainter painter(&image);
  prepare(painter);
  const QTransform world = QTransform::fromTranslate(-bounds.origin.x, -bounds.origin.y);
  double progress = 0.0;
  // A transition already running shows as it is seen now.
  if (const LayerTransition* transition = transitionOf(layer, s, progress))
    drawTransition(ctx, painter, layer, s, world, *transition, progress);
  else
    drawBody(ctx, painter, layer, s, world, 1.0);
  painter.end();
  return image;
}

QImage LayerRenderer::renderToImage(Layer& layer, const Size& size, double scale, const TraitCollection& traits) {
  QImage image = transparentImage(size, scale, "render into");
  if (image.isNull()) return image;
  QPainter painter(&image);
  renderInContext(painter, layer, traits);
  painter.end();
  return image;
}

QImage LayerRenderer::backdrop(const QPainter& painter, QRect& deviceRect) {
  const QPaintDevice* device = painter.device();
  if (device == nullptr || device->devType() != QInternal::Image) return {};
  const auto* image = static_cast<const QImage*>(device);
  deviceRect = deviceRect.intersected(image->rect());
  if (deviceRect.isEmpty()) return {};
  auto plainCopy = [&](const QImage& source) {
    QImage part = source.copy(deviceRect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    part.setDevicePixelRatio(1.0);
    return part;
  };
  // The innermost render that draws into this image, as its target or as one of its groups.
  const auto& contexts = activeContexts();
  for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
    const Context& ctx = **it;
    if (ctx.target == nullptr) continue;
    const auto group = std::find(ctx.groups.begin(), ctx.groups.end(), image);
    if (ctx.target != image && group == ctx.groups.end()) continue;
    QImage result = plainCopy(*ctx.target);
    if (ctx.target != image) {
      QPainter q(&result);
      for (auto g = ctx.groups.begin(); g != group + 1; ++g) q.drawImage(QPoint(0, 0), plainCopy(**g));
    }
    return result;
  }
  return plainCopy(*image);
}

double LayerRenderer::pixelScale(const QPainter& painter) {
  return std::max(1.0, std::sqrt(std::abs(painter.deviceTransform().determinant())));
}

QImage LayerRenderer::pictureApart(const Size& size, double scale) {
  const QSize pixels(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)));
  if (pixels.width() > kLargestApartSide || pixels.height() > kLargestApartSide) return {};
  QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  return picture;
}

double LayerRenderer::blurMargin(double sigma) { return std::ceil(sigma * 3.0) + 1.0; }

void LayerRenderer::drawBlurredApart(QPainter& painter, const QImage& picture, double sigma, double scale,
                                     const QPointF& topLeft) {
  QImage shadow = sigma > 0.0 ? blurred(picture, sigma * scale) : picture;
  shadow.setDevicePixelRatio(scale);
  painter.save();
  painter.drawImage(topLeft, shadow);
  painter.restore();
}

QImage LayerRenderer::blurred(const QImage& image, double sigma) {
  if (image.isNull()) return {};
  QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double dpr = source.devicePixelRatio();
  source.setDevicePixelRatio(1.0);
  if (!(sigma > 0.0) || !std::isfinite(sigma)) {
    source.setDevicePixelRatio(dpr);
    return source;
  }
  // A large blur loses nothing worth keeping at a reduced size.
  const double reduction = std::max(1.0, sigma / kLargestDirectSigma);
  QImage work = reduction > 1.0 ? source.scaled(std::max(1, int(std::lround(source.width() / reduction))),
                                                std::max(1, int(std::lround(source.height() / reduction))),
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                : source;
  const int w = work.width(), h = work.height();
  std::vector<float> planes[4];
  for (auto& plane : planes) plane.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(work.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      planes[0][i] = float(qRed(row[x]));
      planes[1][i] = float(qGreen(row[x]));
      planes[2][i] = float(qBlue(row[x]));
      planes[3][i] = float(qAlpha(row[x]));
    }
  }
  for (auto& plane : planes) blurPlane(plane, w, h, sigma / reduction, true);
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(work.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      auto channel = [&](int c) { return std::clamp(int(std::lround(planes[c][i])), 0, 255); };
      const int a = channel(3);
      row[x] = qRgba(std::min(channel(0), a), std::min(channel(1), a), std::min(channel(2), a), a);
    }
  }
  if (reduction > 1.0) work = work.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  work.setDevicePixelRatio(dpr);
  return work;
}

}  // namespace tk
