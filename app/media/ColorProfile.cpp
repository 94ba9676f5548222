#include "app/media/ColorProfile.h"

#include <lcms2.h>

#include <cmath>
#include <mutex>

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;

namespace {

void silenceLittleCms() {
  static std::once_flag once;
  std::call_once(once, [] { cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {}); });
}

// Closes a profile or transform when it goes.
struct ProfileHandle {
  cmsHPROFILE profile = nullptr;
  explicit ProfileHandle(cmsHPROFILE p) : profile(p) {}
  ~ProfileHandle() {
    if (profile != nullptr) cmsCloseProfile(profile);
  }
  ProfileHandle(const ProfileHandle&) = delete;
  ProfileHandle& operator=(const ProfileHandle&) = delete;
};

enum class Primaries { SRGB, DisplayP3 };

cmsHPROFILE makeRGBProfile(Primaries primaries, bool linear, const char* description) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};  // D65
  const cmsCIExyYTRIPLE srgb = {{0.640, 0.330, 1.0}, {0.300, 0.600, 1.0}, {0.150, 0.060, 1.0}};
  const cmsCIExyYTRIPLE p3 = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  // The sRGB curve: linear below 0.04045, then ((x + 0.055) / 1.055)^2.4.
  const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsToneCurve* curve = linear ? cmsBuildGamma(nullptr, 1.0) : cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
  if (curve == nullptr) return nullptr;
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, primaries == Primaries::SRGB ? &srgb : &p3, curves);
  cmsFreeToneCurve(curve);
  if (profile == nullptr) return nullptr;
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", description);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
  cmsMLUsetASCII(text, "en", "US", "No copyright, use freely");
  cmsWriteTag(profile, cmsSigCopyrightTag, text);
  cmsMLUfree(text);
  return profile;
}

cmsHPROFILE makeGreyProfile(bool linear, const char* description) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, linear ? 1.0 : 2.2);
  if (curve == nullptr) return nullptr;
  cmsHPROFILE profile = cmsCreateGrayProfile(&white, curve);
  cmsFreeToneCurve(curve);
  if (profile == nullptr) return nullptr;
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", description);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
  return profile;
}

std::vector<std::uint8_t> saveProfile(cmsHPROFILE profile) {
  std::vector<std::uint8_t> bytes;
  if (profile == nullptr) return bytes;
  cmsUInt32Number length = 0;
  if (cmsSaveProfileToMem(profile, nullptr, &length) && length > 0) {
    bytes.resize(length);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &length)) bytes.clear();
  }
  cmsCloseProfile(profile);
  // lcms2 dates a new profile with the current time; ours carry one fixed date instead, so that a colour
  // space always gives the same bytes and a file written twice from the same picture is the same file.
  constexpr std::size_t kDateOffset = 24;  // six big-endian 16-bit numbers: year, month, day, h, m, s
  if (bytes.size() >= kDateOffset + 12) {
    for (std::size_t i = 0; i < 6; ++i) {
      bytes[kDateOffset + 2 * i] = std::uint8_t(ColorProfile::kCreationDate[i] >> 8);
      bytes[kDateOffset + 2 * i + 1] = std::uint8_t(ColorProfile::kCreationDate[i] & 0xFF);
    }
  }
  return bytes;
}

struct KnownSpace {
  std::string_view name;
  Primaries primaries;
  bool linear;
};
constexpr KnownSpace kKnownSpaces[] = {
    {CColorSpaceName::SRGB, Primaries::SRGB, false},
    {CColorSpaceName::DisplayP3, Primaries::DisplayP3, false},
    {CColorSpaceName::LinearSRGB, Primaries::SRGB, true},
    {CColorSpaceName::LinearDisplayP3, Primaries::DisplayP3, true},
};

// Whether two RGB profiles have the same colourants, white and curves (within what 8-bit pixels show).
bool sameRGBSpace(cmsHPROFILE a, cmsHPROFILE b) {
  const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  for (cmsTagSignature tag : colorants) {
    const auto* x = static_cast<const cmsCIEXYZ*>(cmsReadTag(a, tag));
    const auto* y = static_cast<const cmsCIEXYZ*>(cmsReadTag(b, tag));
    if (x == nullptr || y == nullptr) return false;
    if (std::fabs(x->X - y->X) > 0.003 || std::fabs(x->Y - y->Y) > 0.003 || std::fabs(x->Z - y->Z) > 0.003) {
      return false;
    }
  }
  const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (cmsTagSignature tag : curves) {
    const auto* x = static_cast<const cmsToneCurve*>(cmsReadTag(a, tag));
    const auto* y = static_cast<const cmsToneCurve*>(cmsReadTag(b, tag));
    if (x == nullptr || y == nullptr) return false;
    for (float v : {0.02f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
      if (std::fabs(cmsEvalToneCurveFloat(x, v) - cmsEvalToneCurveFloat(y, v)) > 0.002f) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> ColorProfile::profileForColorSpace(std::string_view name, bool grey) {
  silenceLittleCms();
  if (grey) {
    if (name == CColorSpaceName::LinearGrey) return saveProfile(makeGreyProfile(true, "Linear Grey"));
    return saveProfile(makeGreyProfile(false, "Grey Gamma 2.2"));
  }
  if (name.empty() || name == CColorSpaceName::SRGB) return saveProfile(makeRGBProfile(Primaries::SRGB, false, "sRGB"));
  if (name == CColorSpaceName::GenericLinearRGB) {
    return saveProfile(makeRGBProfile(Primaries::SRGB, true, "Generic Linear RGB"));
  }
  for (const KnownSpace& space : kKnownSpaces) {
    if (space.name == name) {
      const std::string description(space.name);
      return saveProfile(makeRGBProfile(space.primaries, space.linear, description.c_str()));
    }
  }
  return {};
}

std::string ColorProfile::colorSpaceOfProfile(const std::vector<std::uint8_t>& bytes) {
  silenceLittleCms();
  if (bytes.empty()) return {};
  ProfileHandle profile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
  if (profile.profile == nullptr || cmsGetColorSpace(profile.profile) != cmsSigRgbData) return {};
  for (const KnownSpace& space : kKnownSpaces) {
    ProfileHandle known(makeRGBProfile(space.primaries, space.linear, "known"));
    if (known.profile != nullptr && sameRGBSpace(profile.profile, known.profile)) return std::string(space.name);
  }
  return {};
}

bool ColorProfile::convertToSRGB(CImage& image, const std::vector<std::uint8_t>& bytes, std::string* error) {
  silenceLittleCms();
  auto fail = [&](const char* reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (image.Empty() || image.Format() != CImage::EFormat::RGBA8) return fail("only RGBA pictures are converted");
  ProfileHandle source(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
  if (source.profile == nullptr) return fail("the profile cannot be read");
  if (cmsGetColorSpace(source.profile) != cmsSigRgbData) return fail("the profile is not an RGB profile");
  ProfileHandle target(cmsCreate_sRGBProfile());
  cmsHTRANSFORM transform = cmsCreateTransform(source.profile, TYPE_RGBA_8, target.profile, TYPE_RGBA_8,
                                               INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
  if (transform == nullptr) return fail("the profile cannot be used for a conversion");
  for (std::uint32_t y = 0; y < image.Height(); ++y) {
    cmsDoTransform(transform, image.Row(y), image.Row(y), image.Width());
  }
  cmsDeleteTransform(transform);
  return true;
}
