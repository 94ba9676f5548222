#pragma once

// Constants shared by the foundation's tests.

namespace QV::Foundation::TestSupport {

// Pi in single precision, for the hue angles of the colour and histogram tests.
inline constexpr float kPI = 3.14159265f;

}  // namespace QV::Foundation::TestSupport
