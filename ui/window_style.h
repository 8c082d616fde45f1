#pragma once

#include <QFont>

namespace durnmark::ui {

// "Segoe UI" where the machine has it, otherwise the platform's sans-serif
// (a fresh Linux machine has only DejaVu).
QFont WindowFont(double points = 9);

// The windows were laid out at 120 dpi (125 %); Qt's logical pixels are
// 96-dpi pixels, which Qt scales to the screen itself.
constexpr int From120Dpi(int pixels) { return (pixels * 96 + 60) / 120; }

}  // namespace durnmark::ui
