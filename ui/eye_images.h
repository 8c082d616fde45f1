#pragma once

#include <QPixmap>

namespace durnmark::ui {

// The image list of the main window: 48 x 48 pixels with transparency,
// index 0 a closed eye, index 1 an open eye.
constexpr int kEyeImageSize = 48;
QPixmap EyeImage(int index);

}  // namespace durnmark::ui
