// An X display for the window tests: the one in $DISPLAY when it answers, else a private Xvfb
// started on a free display number and stopped when the tests end.
#pragma once

namespace engine::testing {

// True when a display is ready (DISPLAY then names it).
bool EnsureXDisplay();

}  // namespace engine::testing
