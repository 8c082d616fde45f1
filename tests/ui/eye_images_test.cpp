/*
 * Checks the two eye icons, index 0 closed and 1 open: each is kEyeImageSize square with an alpha
 * channel, has transparent corners, and differs from the other. Sample pixels at the centre and
 * above the lid tell them apart; (47, 47) is the far corner only while the size is 48.
 */
#include "ui/eye_images.h"

#include <gtest/gtest.h>

#include <QImage>

namespace durnmark {
namespace {

TEST(EyeImages, TwoDifferentImagesOf48PixelsOnATransparentGround) {
  const QImage closed = ui::EyeImage(0).toImage();
  const QImage open = ui::EyeImage(1).toImage();
  for (const QImage& image : {closed, open}) {
    EXPECT_EQ(image.size(), QSize(ui::kEyeImageSize, ui::kEyeImageSize));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corners are transparent";
    EXPECT_EQ(qAlpha(image.pixel(47, 47)), 0);
  }
  EXPECT_NE(closed, open);
  EXPECT_GT(qAlpha(open.pixel(24, 24)), 0) << "the open eye has its pupil in the middle";
  EXPECT_EQ(qAlpha(closed.pixel(24, 10)), 0) << "the closed eye has nothing above its lid";
}

}  // namespace
}  // namespace durnmark
