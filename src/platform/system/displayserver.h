// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Which display the program opens, and why it could not open one: the start-up failure
// names the display and the reason, not merely that no platform plugin started.
#pragma once

#include <QStringList>

#include <string>

namespace platform {

// The Qt platforms that start-up tries, in order: QT_QPA_PLATFORM when the user set it;
// else X11 wherever there is an X server (DISPLAY), Wayland after it where there is a
// compositor as well; Wayland alone where there is no X server. A Wayland session that
// offers an X server (Xwayland, as GNOME's and Plasma's do) so runs the window through
// it: there the window manager places it where asked, tells the frame's size and draws
// the desktop's own frame around the window and its boxes, none of which a Wayland
// client can have. `chooseDisplayPlatform` makes start-up try them so.
QStringList displayPlatforms();
void chooseDisplayPlatform();

// Why the displays of these platforms cannot be opened, one clause per platform, e.g.
//   Cannot open the Wayland display "wayland-9": no compositor listens at
//   /run/user/0/wayland-9 (No such file or directory)
std::string displayFailureReason(const QStringList &platforms);

} // namespace platform
