// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The two frames that are drawn once and then copied, the display field's and the keypad
// box's: whatever they are drawn from changes, the copy is drawn anew, so the control
// looks exactly like a fresh one in the same state.
#include "platform/controls/controls.h"

#include "uitest.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <functional>

namespace {

QImage look(QWidget *widget)
{
    return widget->grab().toImage();
}

class PaintCache : public testing::Test
{
protected:
    void SetUp() override
    {
        m_host.resize(640, 480);
        m_host.show();
        m_host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    }

    // A control of the same class as `original`, fresh (nothing drawn yet), with its
    // palette, font, size and direction.
    template <class W>
    W *twinOf(W *original)
    {
        auto *twin = new W(&m_host);
        twin->setPalette(original->palette());
        twin->setFont(original->font());
        twin->setLayoutDirection(original->layoutDirection());
        twin->setGeometry(QRect(QPoint(10, 250), original->size()));
        twin->show();
        return twin;
    }

    QWidget m_host;
};

struct Change
{
    const char *what;
    std::function<void(QWidget *)> apply;
};

const Change kChanges[] = {
    {"palette",
     [](QWidget *w) {
         QPalette palette = w->palette();
         for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Dark, QPalette::Mid,
                                                QPalette::Shadow, QPalette::Light, QPalette::WindowText})
             palette.setColor(role, palette.color(role).value() > 128 ? QColor(90, 20, 40) : QColor(250, 230, 120));
         w->setPalette(palette);
     }},
    {"size", [](QWidget *w) { w->resize(w->width() + 37, w->height() + 9); }},
};

TEST_F(PaintCache, DisplayFieldFrameFollowsPaletteAndSize)
{
    for (const Change &change : kChanges) {
        SCOPED_TRACE(change.what);
        auto *field = new TEdit(&m_host);
        field->setGeometry(10, 10, 209, 32);
        field->show();
        const QImage before = look(field); // draws the frame once
        change.apply(field);
        const QImage after = look(field);
        EXPECT_NE(after, before) << "the change shows";
        TEdit *twin = twinOf(field);
        EXPECT_EQ(after, look(twin));
        delete twin;
        delete field;
    }
}

// The focused frame is never the copy of the frame without focus, and the copy is right
// again once the focus has gone.
TEST_F(PaintCache, DisplayFieldFrameFollowsTheFocus)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0); // a cursor that does not blink, so pictures compare
    auto *field = new TEdit(&m_host);
    field->setGeometry(10, 10, 209, 32);
    field->show();
    TEdit *twin = twinOf(field);

    const QImage unfocused = look(field);
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    const QImage focused = look(field);
    twin->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return twin->hasFocus(); }));
    const QImage twinFocused = look(twin);
    const QImage unfocusedAgain = look(field);
    hints->setCursorFlashTime(flashTime);

    EXPECT_NE(focused, unfocused);
    EXPECT_EQ(focused, twinFocused);
    EXPECT_EQ(unfocusedAgain, unfocused);
}

TEST_F(PaintCache, KeypadBoxFollowsPaletteSizeDirectionFontTitleAndLayout)
{
    std::vector<Change> changes(std::begin(kChanges), std::end(kChanges));
    changes.push_back({"direction", [](QWidget *w) { w->setLayoutDirection(Qt::RightToLeft); }});
    changes.push_back({"font", [](QWidget *w) {
                           QFont font = w->font();
                           font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() + 6 : 20);
                           w->setFont(font);
                       }});
    changes.push_back({"title", [](QWidget *w) { static_cast<TGroupBox *>(w)->setTitle(QStringLiteral("NEVUZ")); }});
    changes.push_back({"alignment", [](QWidget *w) { static_cast<TGroupBox *>(w)->setAlignment(Qt::AlignRight); }});
    changes.push_back({"check box", [](QWidget *w) { static_cast<TGroupBox *>(w)->setCheckable(true); }});
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        auto *box = new TGroupBox(&m_host);
        box->setTitle(QStringLiteral("ZUVEN"));
        box->setGeometry(10, 10, 241, 193);
        box->show();
        const QImage before = look(box);
        change.apply(box);
        const QImage after = look(box);
        EXPECT_NE(after, before) << "the change shows";
        TGroupBox *twin = twinOf(box);
        twin->setTitle(box->title());
        twin->setAlignment(box->alignment());
        twin->setCheckable(box->isCheckable());
        EXPECT_EQ(after, look(twin));
        delete twin;
        delete box;
    }
}

} // namespace
