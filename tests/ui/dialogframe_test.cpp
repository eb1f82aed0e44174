// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The boxes' own frame, as they draw it on Wayland where Qt would draw its own: a window
// without Qt's frame, a title bar with the whole title centred and a close box only, the
// dialog as wide as the title needs, the close box and Escape closing it, still a modal
// dialog of its owner. Where Qt draws no frame (here, offscreen), a box keeps the frame
// of the window system.
#include "uitest.h"

#include "platform/dialogs/dialogframe.h"

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

using platform::DialogTitleBar;

namespace {

// The runs of columns of `image` between `top` and `bottom` that hold a pixel other than
// the one at (1, top), joined across gaps of up to three columns.
std::vector<std::pair<int, int>> inkRuns(const QImage &image, int top, int bottom)
{
    const QRgb background = image.pixel(1, top);
    std::vector<std::pair<int, int>> runs;
    for (int x = 1; x < image.width() - 1; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = image.pixel(x, y) != background;
        if (!ink)
            continue;
        if (!runs.empty() && x - runs.back().second <= 4)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

TEST(DialogFrame, NotWantedWhereQtDrawsNoFrame)
{
    QWidget owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    EXPECT_FALSE(platform::ownDialogFrameWanted(&owner)) << QGuiApplication::platformName().toStdString();
    EXPECT_FALSE(platform::ownDialogFrameWanted(nullptr));
}

TEST(DialogFrame, TitleBarShowsTheWholeTitleCentredAndACloseBoxOnly)
{
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    const struct
    {
        const char *name;
        QString title;
    } cases[] = {
        {"shorter than the text", QStringLiteral("kalkulator")},
        {"longer than the text", QStringLiteral("kalkulator-with-a-title-wider-than-its-text")},
        {"wider than the screen", QStringLiteral("k").repeated(screenWidth / 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        dialog.setWindowTitle(c.title);
        auto *contents = new QVBoxLayout;
        contents->addWidget(new QLabel(QStringLiteral("Autor: student II roku")));
        const QMargins frame = platform::frameDialog(&dialog, contents);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
        auto *bar = dialog.findChild<DialogTitleBar *>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(frame.top(), 1 + bar->height());
        EXPECT_EQ(bar->width(), dialog.width() - 2);
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a dialog of a fixed size";
        const int needed = bar->fontMetrics().horizontalAdvance(c.title);
        const QRect title = bar->titleRect();
        if (needed < screenWidth / 2) {
            EXPECT_GT(title.width(), needed) << "the dialog is as wide as its title needs";
        } else {
            EXPECT_LE(dialog.width(), screenWidth) << "no wider than the screen";
        }
        EXPECT_NEAR(title.center().x(), bar->rect().center().x(), 1) << "centred";
        EXPECT_GT(bar->closeBox()->geometry().left(), title.right());

        // As drawn: the title and the close box, nothing beside them, the title clear of
        // the dialog's edges by as much as the close box is of its right edge.
        const QImage image = dialog.grab().toImage();
        const auto runs = inkRuns(image, 1, frame.top() - 1);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_GE(runs[0].first, image.width() - 1 - runs[1].second);
        EXPECT_NEAR((runs[0].first + runs[0].second) / 2.0, (image.width() - 1) / 2.0, 1.5);
        if (needed < screenWidth / 2) {
            EXPECT_GE(runs[0].second - runs[0].first + 1, needed * 9 / 10) << "the title whole";
        }
    }
}

TEST(DialogFrame, CloseBoxAndEscapeCloseTheDialog)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "the close box");
        QWidget owner;
        QDialog dialog(&owner);
        dialog.setWindowTitle(QStringLiteral("kalkulator"));
        dialog.setWindowModality(Qt::ApplicationModal);
        auto *contents = new QVBoxLayout;
        contents->addWidget(new QLabel(QStringLiteral("Autor")));
        platform::frameDialog(&dialog, contents);
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(dialog.parentWidget(), &owner) << "a dialog of its owner still";
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        if (byEscape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<DialogTitleBar *>()->closeBox(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace
