// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Where a window manager frames the windows, it publishes the frame's extents in a
// property of each window (_NET_FRAME_EXTENTS), and may do so only after the window has
// been mapped, or change it later. Qt reads the extents anew when asked, but tells no
// widget that they changed; this watch does: a top-level widget receives an event of
// the type below, after Qt has seen the change, whenever a property of its window
// changed on the X server.
#pragma once

#include <QEvent>

namespace platform {

QEvent::Type windowPropertyChangeEvent();

// Installs the watch (once; later calls do nothing). Without X11 it never fires.
void watchWindowProperties();

} // namespace platform
