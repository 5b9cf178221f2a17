// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for the whole test program, on Qt's offscreen platform unless another is
// asked for, so that the tests need no display.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
