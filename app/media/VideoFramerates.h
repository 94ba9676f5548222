#pragma once

// The frame rates a movie is previewed and painted at when its own rate is not used: timelapses faster
// than other movies.

inline constexpr double kTimelapseFramerate = 30.0;
inline constexpr double kDefaultFramerate = 15.0;
