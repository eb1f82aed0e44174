// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The window's outer rectangle on Windows is GetWindowRect's: its place and size in the
// form description are those of that rectangle, the invisible sizing borders included.
#include "windowframe.h"

#include <QWindow>

#include <cmath>

#include <windows.h>

namespace platform {

QMargins outerFrameMargins(QWindow *window)
{
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    RECT outer = {};
    RECT client = {};
    POINT origin = {0, 0};
    if (!::GetWindowRect(handle, &outer) || !::GetClientRect(handle, &client) || !::ClientToScreen(handle, &origin))
        return window->frameMargins();
    // Windows counts in the screen's pixels, Qt in its own where the screen is scaled.
    const qreal ratio = window->devicePixelRatio();
    const auto qtPixels = [ratio](LONG pixels) { return int(std::lround(qreal(pixels) / ratio)); };
    return QMargins(qtPixels(origin.x - outer.left), qtPixels(origin.y - outer.top),
                    qtPixels(outer.right - (origin.x + client.right)),
                    qtPixels(outer.bottom - (origin.y + client.bottom)));
}

} // namespace platform
