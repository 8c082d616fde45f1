/*
 * Paints the main window's two eye icons by hand onto transparent, anti-aliased 48 x 48 pixmaps,
 * anew on every call. EyeImage gives the closed eye for any index other than 1.
 */
#include "ui/eye_images.h"

#include <QPainter>
#include <QPainterPath>

namespace durnmark::ui {

namespace {

const QColor kInk(45, 45, 45);
const QColor kIris(38, 110, 190);

QPixmap ClosedEye() {
  QPixmap image(kEyeImageSize, kEyeImageSize);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
  // The lowered lid, an arc that sags in the middle, with its lashes.
  QPainterPath lid;
  lid.moveTo(5, 20);
  // The control point at y 40 bends the lid downward; the four lashes are mirrored about x 24.
  lid.quadTo(24, 40, 43, 20);
  painter.drawPath(lid);
  painter.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(12, 27.5), QPointF(8, 34));
  painter.drawLine(QPointF(19, 30.5), QPointF(17.5, 38));
  painter.drawLine(QPointF(29, 30.5), QPointF(30.5, 38));
  painter.drawLine(QPointF(36, 27.5), QPointF(40, 34));
  return image;
}

QPixmap OpenEye() {
  QPixmap image(kEyeImageSize, kEyeImageSize);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.moveTo(4, 24);
  outline.quadTo(24, 4, 44, 24);
  // Two curves mirrored about y 24 form the almond between the corners at x 4 and x 44.
  outline.quadTo(24, 44, 4, 24);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPath(outline);
  painter.setBrush(kIris);
  painter.drawEllipse(QPointF(24, 24), 8.5, 8.5);
  painter.setBrush(kInk);
  painter.drawEllipse(QPointF(24, 24), 4, 4);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(26.5, 21.5), 1.8, 1.8);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The outline is stroked last so it covers the edge of the white fill and the iris.
  painter.drawPath(outline);
  return image;
}

}  // namespace

QPixmap EyeImage(int index) { return index == 1 ? OpenEye() : ClosedEye(); }

}  // namespace durnmark::ui
