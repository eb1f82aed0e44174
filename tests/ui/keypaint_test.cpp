// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// What the keys and the keypad's box draw from their caches is what the style would draw:
// a key looks as Qt draws a push button, pixel for pixel, whatever its colours and state and
// whatever keys were drawn before it (keys share the palette they hand the style only where
// the colours are the same); the box drawn before its window was activated is drawn again
// once it is, unless the palette has the same colours for both.
#include "platform/controls/controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

struct KeyCase
{
    const char *name;
    QColor button; // invalid: the application's palette as it is
    QColor window;
    QSize size;
    bool isDefault;
    bool down;
};

QImage drawn(QPushButton &button)
{
    return button.grab().toImage();
}

TEST(KeyPainting, KeysLookLikeQtPushButtonsInEveryPaletteSizeAndState)
{
    const KeyCase cases[] = {
        {"plain", {}, {}, {25, 25}, false, false},
        {"silver keypad", {}, QColor(192, 192, 192), {25, 25}, false, false},
        {"red face", QColor(200, 40, 40), {}, {25, 25}, false, false},
        {"green face, same size", QColor(40, 160, 40), {}, {25, 25}, false, false},
        {"plain again after other colours", {}, {}, {25, 25}, false, false},
        {"wide", {}, {}, {33, 25}, false, false},
        {"focused (default frame)", {}, {}, {25, 25}, true, false},
        {"pressed", {}, {}, {25, 25}, false, true},
        {"red face pressed", QColor(200, 40, 40), {}, {33, 25}, false, true},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget holder;
        QPalette palette = QApplication::palette();
        if (c.window.isValid())
            palette.setColor(QPalette::Window, c.window);
        if (c.button.isValid())
            palette.setColor(QPalette::Button, c.button);
        holder.setPalette(palette);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(19);
        holder.setFont(font);

        TButton key(&holder);
        QPushButton reference(&holder);
        for (QPushButton *button : {static_cast<QPushButton *>(&key), &reference}) {
            button->setText(QStringLiteral("7"));
            button->setAutoDefault(false);
            button->resize(c.size);
            button->setDefault(c.isDefault);
            button->setDown(c.down);
        }
        const QImage expected = drawn(reference);
        const QImage actual = drawn(key);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_TRUE(actual == expected);
        // The colours reach the picture: a red or green face is not the plain one.
        if (c.button.isValid()) {
            QPushButton plain;
            plain.setText(QStringLiteral("7"));
            plain.setFont(font);
            plain.resize(c.size);
            plain.setDown(c.down);
            EXPECT_FALSE(actual == drawn(plain));
        }
    }
}

// A style that draws a key's face white whatever the palette, as Windows' visual styles
// draw it from the theme, or, where `light` is false, in the palette's colour for it.
class FaceStyle : public QProxyStyle
{
public:
    explicit FaceStyle(bool light) : m_light(light) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_PushButtonBevel)
            painter->fillRect(option->rect, m_light ? QColor(Qt::white) : option->palette.color(QPalette::Button));
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    bool m_light;
};

// A dark palette's light caption, which would not read on a face the style draws light
// whatever the palette, is drawn black there; where the style draws the palette's face,
// the caption keeps the palette's colour.
TEST(KeyPainting, CaptionStaysReadableOnAFaceTheStyleDrawsLight)
{
    FaceStyle light(true), paletteFace(false);
    struct StyleCase
    {
        const char *name;
        QStyle *style;
        QColor caption; // as it is to be drawn
    } cases[] = {
        {"light face", &light, Qt::black},
        {"the palette's face", &paletteFace, QColor(230, 230, 230)},
    };
    for (const StyleCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget holder;
        QPalette dark = QApplication::palette();
        dark.setColor(QPalette::Button, QColor(40, 40, 40));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        holder.setPalette(dark);
        TButton key(&holder);
        QPushButton reference(&holder);
        QPalette expected = dark;
        expected.setColor(QPalette::ButtonText, c.caption);
        reference.setPalette(expected);
        for (QPushButton *button : {static_cast<QPushButton *>(&key), &reference}) {
            button->setStyle(c.style);
            button->setText(QStringLiteral("7"));
            button->setAutoDefault(false);
            button->resize(25, 25);
        }
        EXPECT_TRUE(drawn(key) == drawn(reference));
    }
}

// Makes `window` the active one, and no other window, for the application and for the
// platform alike, asking again while it is not. A widget asks the platform too whether its
// window is active (on Windows, the foreground window), and under Wine a window manager's
// activation of a window just mapped, or of the next one when the active one goes away,
// can arrive after the request (3 runs in 20 of the Windows tests on a loaded machine).
void activate(QWidget &window)
{
    const auto onlyThisOne = [&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.begin(), windows.end(), [&](const QWidget *each) {
            return each != &window && each->isVisible() && each->isActiveWindow();
        });
    };
    const bool active = QTest::qWaitFor([&] {
        if (QApplication::activeWindow() == &window && window.windowHandle()->isActive() && window.isActiveWindow()
            && onlyThisOne())
            return true;
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        return false;
    });
    ASSERT_TRUE(active) << "the window did not become the only active one";
}

TEST(KeyPainting, KeypadBoxFollowsTheWindowsActivationWhereTheColoursDiffer)
{
    struct Case
    {
        const char *name;
        QColor inactiveText; // the title's colour in an inactive window
        bool changes;
    };
    const Case cases[] = {
        {"same colours active and inactive", QColor(0, 0, 0), false},
        {"a grey title while inactive", QColor(128, 128, 128), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPalette palette = QApplication::palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::WindowText, QColor(0, 0, 0));
            palette.setColor(group, QPalette::Window, QColor(192, 192, 192));
        }
        palette.setColor(QPalette::Inactive, QPalette::WindowText, c.inactiveText);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(19);
        auto makeBox = [&] {
            auto box = std::make_unique<TGroupBox>();
            box->setTitle(QStringLiteral("ZUVEN"));
            box->setPalette(palette);
            box->setFont(font);
            box->setGeometry(40, 40, 241, 193);
            return box;
        };
        QWidget other;
        other.setGeometry(400, 40, 50, 50);

        // Drawn first in an inactive window, then in an active one.
        auto box = makeBox();
        box->show();
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        activate(other);
        ASSERT_FALSE(box->isActiveWindow());
        const QImage inactive = box->grab().toImage();
        activate(*box);
        const QImage active = box->grab().toImage();

        // A box that has only ever been drawn active.
        auto fresh = makeBox();
        fresh->show();
        activate(*fresh);
        const QImage freshActive = fresh->grab().toImage();

        EXPECT_TRUE(active == freshActive);
        EXPECT_EQ(active != inactive, c.changes);
    }
}

} // namespace
