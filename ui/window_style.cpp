#include "ui/window_style.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace durnmark::ui {

QFont WindowFont(double points) {
  static const QString family = [] {
    const QString wanted = QStringLiteral("Segoe UI");
    if (QFontDatabase::families().contains(wanted)) return wanted;
    QFont fallback;
    fallback.setStyleHint(QFont::SansSerif);
    return QFontInfo(fallback).family();
  }();
  QFont font(family);
  font.setPointSizeF(points);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace durnmark::ui
