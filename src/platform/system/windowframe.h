// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The frame around a top-level window as the system counts it in the window's outer
// rectangle. On X11 and Wayland that is what Qt knows of the window manager's frame. On
// Windows it is the frame that GetWindowRect includes, its sizing borders among them,
// which Qt leaves out of the frame it reports wherever Windows draws those borders
// invisible. windowframe_posix.cpp and windowframe_windows.cpp each give it.
#pragma once

#include <QMargins>

class QWindow;

namespace platform {

// The frame of `window`, which must exist on the screen, in Qt's pixels.
QMargins outerFrameMargins(QWindow *window);

} // namespace platform
