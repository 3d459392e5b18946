// The names of the executable's resources, which src/app/ defines. Other programs, the unit tests among them, have
// none.
#pragma once

namespace tavrix {

// The version resource: the file version is major.minor.build, and its strings include "Release DateTime".
inline constexpr int kVersionResourceId = 1;

// The default icon of windows and of the tray.
inline constexpr char kIconResource[] = "SMALL";

// The event id whose message is "%1\r\n", so that an entry shows its one string.
inline constexpr int kEventMessageId = 0;

}  // namespace tavrix
