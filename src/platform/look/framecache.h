// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// What keeps the window quick to open and to repaint and small with a huge text, in one
// place. Each measure gives its gain as measured by taking it out alone: instructions to
// the window's first idle moment (`make bench-startup`, callgrind; 82.9 million with all of
// them, 68.3 million for the one-button floor), per key click (callgrind over the replay
// tool clicking "1" and "+"), or memory (`make bench-latency`, the 10 MB paste). The PNG
// reader built into the program is the one measure that lives elsewhere, as a plugin
// must (pngreader.cpp): 1.5 million instructions at start-up.
#pragma once

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QStyle>
#include <QStyleOption>

class QWidget;
class TEdit;

namespace platform {

// What a control's frame is drawn from, as every control has it: the style, the palette
// by Qt's own cache key (a new one for every change of a colour), the size, the state,
// the direction and the device pixel ratio. Where the palette gives an active window the
// same colours as an inactive one, the style draws both alike, so the window's first
// paint, which comes before it is activated, still serves after that.
struct FrameLook
{
    const QStyle *style = nullptr;
    qint64 palette = 0;
    QSize size;
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    qreal ratio = 0;
    bool operator==(const FrameLook &) const = default;

    static FrameLook of(const QStyle *style, const QStyleOption &option, qreal ratio);
};

// A control's frame drawn once into a picture and copied from it while neither its look
// nor the control's own `Details` (what else the control hands the style) change. Only
// the display field's and the keypad box's frames are kept so: each is an antialiased
// outline that costs the style more than what is drawn on it, and each is repainted
// with every key (the display for its text, the box behind a key going down and up).
// Gain: 1.9 million instructions per key click (0.45 million instead of 2.35 million),
// 0.8 million at start-up.
template <class Details>
class FrameCache
{
public:
    // The picture for `look` and `details`, drawn anew by `draw(painter)` on a
    // transparent picture of the look's size when either differs from the last one.
    template <class Draw>
    const QPixmap &picture(const FrameLook &look, const Details &details, Draw &&draw)
    {
        if (m_picture.isNull() || !(look == m_look) || !(details == m_details)) {
            m_picture = QPixmap(look.size * look.ratio);
            m_picture.setDevicePixelRatio(look.ratio);
            m_picture.fill(Qt::transparent);
            QPainter painter(&m_picture);
            draw(painter);
            m_look = look;
            m_details = details;
        }
        return m_picture;
    }

private:
    QPixmap m_picture;
    FrameLook m_look;
    Details m_details{};
};

// The keys' palettes, each a copy of the window's, become one palette where their
// colours are the same. The style keeps a key's drawn face under its palette's cache
// key among others; with a palette each it would draw the same face anew for every one
// of the 28 keys. Gain: 4.4 million instructions at start-up.
void shareKeyPalette(QPalette &palette);

// Qt's line edit lays out its empty text in the application's font while it is built,
// before any font of its own reaches it. Nothing in the window shows that font, so the
// layout would load a font only for that: a fontconfig match and a FreeType size set up
// for nothing. While the field is built the application's font is its parent's, which
// the window loads anyway; then the application's font is put back, and the application
// follows the desktop's font itself from then on (TApplication::followDesktopFont).
// Gain: 4.6 million instructions at start-up.
TEdit *newDisplayField(QWidget *parent);

// Blocks of 4 MiB and more, which only a display text of some million characters and its
// copies need, come straight from the system and go straight back when freed. By default
// glibc raises that limit as such blocks are freed and then keeps them in its heap, where
// the way they happen to fit decides the peak and what stays behind. Gain: with a 10 MB
// paste and three keys on it, a peak of 65.4 MB instead of 74.9 MB, and 27.3 MB instead of
// 46.5 MB once "C" has cleared it; nothing at start-up either way.
void keepHugeTextsOutOfTheHeap();

} // namespace platform
