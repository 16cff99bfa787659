/*
 * Checks that the started application uses Qt's offscreen platform and the Fusion style.
 */
#include "platform/qt/app_start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>

TEST(AppStart, RunsHeadlessWithTheFusionStyle) {
  ASSERT_TRUE(win::started());
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
}
