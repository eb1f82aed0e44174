// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The style of the display field: the application's own, except that the field's frame,
// an antialiased rounded outline that takes the style longer to stroke than the text
// takes to draw, is drawn once into an image and copied from it while nothing that it
// depends on changes. The display is repainted after every key that changes it.
// Only the frame without the focus is copied: the focused one adds a translucent line
// over the field, which blended through an image could come out one shade off.
#pragma once

#include <QPixmap>
#include <QProxyStyle>

class DisplayFieldStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

private:
    // What the frame was drawn from: a change of any of it draws the frame anew.
    struct Key
    {
        QRect rect;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        qreal ratio = 0;
        int lineWidth = 0, midLineWidth = 0, features = 0, shape = 0;
        bool operator==(const Key &) const = default;
    };

    static Key keyOf(const QStyleOption &option, qreal ratio);
    void render(PrimitiveElement element, const QStyleOption &option, qreal ratio, const QWidget *widget) const;

    mutable QPixmap m_frame;
    mutable Key m_key;
};
