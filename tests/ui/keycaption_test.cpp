// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Every key shows its caption whole in the window as it is built, on this system and in
// its style: the caption's drawn pixels cover all that the same caption covers drawn at
// the same place without any clipping, and that lies inside the key, clear of its
// outermost pixels.
#include "uitest.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cstdlib>

namespace {

struct Ink
{
    int left = -1, right = -1, top = -1, bottom = -1;
    bool any() const { return left >= 0; }
    int width() const { return any() ? right - left + 1 : 0; }
};

void include(Ink &ink, int x, int y)
{
    ink.left = ink.left < 0 ? x : std::min(ink.left, x);
    ink.right = std::max(ink.right, x);
    ink.top = ink.top < 0 ? y : std::min(ink.top, y);
    ink.bottom = std::max(ink.bottom, y);
}

// The caption alone, drawn in the key's font where the key's style puts it, with no
// clipping at all: where its glyphs cover at least half a pixel, in the key's coordinates.
Ink unclipped(const TButton &key)
{
    QStyleOptionButton option;
    option.initFrom(&key);
    option.text = key.text();
    if (key.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    const QRect room = key.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &key);
    const int pad = key.width(); // room enough on every side for any caption that a key could hold
    QImage image(key.size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(key.font());
    painter.setPen(Qt::black);
    painter.drawText(room.translated(pad, pad), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip, key.text());
    painter.end();
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) >= 128)
                include(ink, x - pad, y - pad);
        }
    }
    return ink;
}

// The caption as the key draws it: the pixels that the key with its caption draws
// otherwise than the same key without one.
Ink drawn(TButton &key)
{
    const QString caption = key.text();
    const QImage with = key.grab().toImage().convertToFormat(QImage::Format_RGB32);
    key.setText(QString());
    const QImage without = key.grab().toImage().convertToFormat(QImage::Format_RGB32);
    key.setText(caption);
    Ink ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            const int difference =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (difference >= 64)
                include(ink, x, y);
        }
    }
    return ink;
}

class KeyCaptions : public uitest::FormTest
{
};

TEST_F(KeyCaptions, EveryCaptionIsDrawnWhole)
{
    const auto keys = form().GroupBox1->findChildren<TButton *>();
    ASSERT_EQ(keys.size(), 28);
    for (TButton *key : keys) {
        SCOPED_TRACE(key->text().toStdString() + " at " + std::to_string(key->font().pixelSize()) + " pixels");
        const Ink whole = unclipped(*key);
        const Ink shown = drawn(*key);
        ASSERT_TRUE(whole.any());
        ASSERT_TRUE(shown.any());
        // Drawn where the style puts it, every column and row of it that the unclipped
        // caption has.
        EXPECT_LE(shown.left, whole.left) << "cut on the left";
        EXPECT_GE(shown.right, whole.right) << "cut on the right";
        EXPECT_LE(shown.top, whole.top) << "cut at the top";
        EXPECT_GE(shown.bottom, whole.bottom) << "cut at the bottom";
        // Inside the key, clear of its outermost pixels.
        EXPECT_GT(whole.left, 0);
        EXPECT_LT(whole.right, key->width() - 1);
        EXPECT_GT(whole.top, 0);
        EXPECT_LT(whole.bottom, key->height() - 1);
    }
}

} // namespace
