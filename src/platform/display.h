// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Which display the program opens, and why it could not open one: the start-up failure
// names the display and the reason, not merely that no platform plugin started.
#pragma once

#include <QStringList>

#include <string>

namespace platform {

// The Qt platforms that start-up tries, in order: QT_QPA_PLATFORM when set, else the
// session's kind (XDG_SESSION_TYPE) before X11. Where neither DISPLAY nor QT_QPA_PLATFORM
// is set but WAYLAND_DISPLAY is, X11 cannot work and Wayland is the one to try;
// `preferWaylandWithoutX` makes start-up do so.
QStringList displayPlatforms();
void preferWaylandWithoutX();

// Why the displays of these platforms cannot be opened, one clause per platform, e.g.
//   Cannot open the Wayland display "wayland-9": no compositor listens at
//   /run/user/0/wayland-9 (No such file or directory)
std::string displayFailureReason(const QStringList &platforms);

} // namespace platform
