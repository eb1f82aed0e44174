// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "framecache.h"

namespace platform {

// Builds the key that decides whether a cached frame still serves, dropping the active flag where
// the palette's active and inactive colours are equal.
FrameLook FrameLook::of(const QStyle *style, const QStyleOption &option, qreal ratio)
{
    QStyle::State state = option.state;
    if (option.palette.isEqual(QPalette::Active, QPalette::Inactive))
        state &= ~QStyle::State_Active;
    return {style, option.palette.cacheKey(), option.rect.size(), state, option.direction, ratio};
}

} // namespace platform
