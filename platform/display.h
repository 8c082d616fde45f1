#pragma once

namespace durnmark {

// Whether a window could be shown: an X11 or Wayland display, or a Qt
// platform chosen explicitly (such as offscreen). Decided before any GUI
// library is started, because starting one without a display aborts.
bool DisplayAvailable();

}  // namespace durnmark
