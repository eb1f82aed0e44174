// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "platform/look/framecache.h"

#include "platform/controls/edit.h"

#include <QGuiApplication>
#include <QScopeGuard>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

FrameLook FrameLook::of(const QStyle *style, const QStyleOption &option, qreal ratio)
{
    QStyle::State state = option.state;
    if (option.palette.isEqual(QPalette::Active, QPalette::Inactive))
        state &= ~QStyle::State_Active;
    return {style, option.palette.cacheKey(), option.rect.size(), state, option.direction, ratio};
}

void shareKeyPalette(QPalette &palette)
{
    static QPalette shared = palette;
    if (palette == shared)
        palette = shared;
    else
        shared = palette;
}

TEdit *newDisplayField(QWidget *parent)
{
    const QFont applicationFont = QGuiApplication::font();
    if (parent->font() == applicationFont)
        return new TEdit(parent);
    QGuiApplication::setFont(parent->font()); // from here on the application follows the desktop's font itself
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(applicationFont); });
    return new TEdit(parent);
}

void keepHugeTextsOutOfTheHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

} // namespace platform
