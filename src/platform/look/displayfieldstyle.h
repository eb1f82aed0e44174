// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The style of the display field: the application's own, except that the field's frame is
// drawn once and copied (framecache.h). Only the frame without the focus is copied:
// the focused one adds a translucent line over the field, which blended through a
// picture could come out one shade off.
#pragma once

#include "framecache.h"

#include <QProxyStyle>

namespace platform {

class DisplayFieldStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

private:
    // What a line edit's frame adds to its look.
    struct FrameDetails
    {
        int lineWidth = 0, midLineWidth = 0, features = 0, shape = 0;
        bool operator==(const FrameDetails &) const = default;
    };

    mutable FrameCache<FrameDetails> m_frame;
};

} // namespace platform
