// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Every text of the window reads on its own background, under the default palette and
// under a dark one: the keypad keeps its fixed silver whatever the palette, so its caption
// must not take a dark palette's light text.
#include "uitest.h"

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <functional>

using uitest::FormTest;

namespace {

double luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a widget's text against its own background, as drawn: the widget is
// grabbed with its text and without it; where the two pictures differ the text lies, and
// its strongest pixel against the background under it is the text's contrast. 0 when the
// text draws nothing.
double drawnContrast(QWidget *widget, const std::function<void(bool shown)> &showText)
{
    const QImage with = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    showText(false);
    const QImage without = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    showText(true);
    double best = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                best = std::max(best, contrast(with.pixel(x, y), without.pixel(x, y)));
        }
    }
    return best;
}

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(55, 55, 55));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Light, QColor(80, 80, 80));
    dark.setColor(QPalette::Midlight, QColor(70, 70, 70));
    dark.setColor(QPalette::Mid, QColor(40, 40, 40));
    dark.setColor(QPalette::Dark, QColor(20, 20, 20));
    dark.setColor(QPalette::Shadow, QColor(0, 0, 0));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return dark;
}

class PaletteTest : public FormTest
{
protected:
    void TearDown() override
    {
        FormTest::TearDown();
        QApplication::setPalette(m_saved);
    }

    const QPalette m_saved = QApplication::palette();
};

TEST_F(PaletteTest, EveryTextReadsOnItsBackgroundUnderLightAndDarkPalettes)
{
    const struct
    {
        const char *name;
        QPalette palette;
    } palettes[] = {{"default", m_saved}, {"dark", darkPalette()}};

    for (const auto &p : palettes) {
        SCOPED_TRACE(p.name);
        QApplication::setPalette(p.palette);
        openForm(QString()); // the colours are taken as the window is built
        for (const QString &caption : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
            click(caption);
        click(QStringLiteral("x=>M"));
        ASSERT_EQ(display(), QStringLiteral("123"));
        ASSERT_EQ(form().Label1->text(), QStringLiteral("M"));

        TGroupBox *keypad = form().GroupBox1;
        for (int i = 0; i < keypad->ControlCount(); ++i) {
            auto *key = qobject_cast<TButton *>(keypad->Controls(i));
            const QString caption = key->text();
            EXPECT_GE(drawnContrast(key, [&](bool shown) { key->setText(shown ? caption : QString()); }), 4.5)
                << "key " << caption.toStdString();
        }
        EXPECT_GE(drawnContrast(keypad, [&](bool shown) { keypad->setTitle(shown ? "ZUVEN" : QString()); }), 4.5)
            << "keypad caption";
        TEdit *field = form().Edit1;
        EXPECT_GE(drawnContrast(field, [&](bool shown) { field->setText(shown ? "123" : QString()); }), 4.5)
            << "display text";
        TLabel *indicator = form().Label1;
        EXPECT_GE(drawnContrast(indicator, [&](bool shown) { indicator->QLabel::setText(shown ? "M" : QString()); }),
                  4.5)
            << "memory indicator";
    }
}

} // namespace
