#pragma once
// The program's version, as the splash and about windows show it and
// `lorvane --version` prints it.

inline constexpr const char* kProgramVersion = "2011β";
