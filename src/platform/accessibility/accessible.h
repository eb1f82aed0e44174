// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// What assistive technology sees of a window and its controls, and what it may do to them.
//
// The window is one frame, titled as the window, with its controls straight beneath it
// (the scrolling machinery in between is not shown) and its context menu while that is
// open, and its spoken notice (window/announcement.h) once that has said something. A key is a
// push button with a press action, the display field an editable text, the memory
// indicator a label whose name says what it shows. While a modal box or dialog is open
// over the window, nothing asked through these interfaces acts on its controls.
#pragma once

#include <QString>

namespace platform {

// Installs the interfaces for the window and its controls; once is enough.
void installAccessibility();

// A box's message as a screen reader is to say it: a quoted empty text ('') is said as
// "empty text", where a speech synthesiser would say nothing at all for the two quotes.
// What the box shows and copies stays the message itself.
QString spokenMessageText(const QString &text);

} // namespace platform
