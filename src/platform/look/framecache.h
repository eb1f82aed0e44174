// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Controls' frames drawn once and copied: the look a frame is drawn from, and the cache
// that keeps the picture while that look stays.
#pragma once

#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QStyle>
#include <QStyleOption>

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
// Gain, measured by taking it out alone: 1.9 million instructions per key click (0.45
// million instead of 2.35 million; callgrind over the replay tool clicking "1" and "+"),
// 0.8 million at start-up (`make bench-startup`).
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

} // namespace platform
