// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "events.h"

#include "application.h"
#include "core/fpu.h"

#include <QApplication>

namespace platform {

void invokeHandler(const std::function<void()> &handler)
{
    // While a box or dialog is open, the window is out of reach: no action starts,
    // whatever asked for it (a click that was already under way, say).
    if (QApplication::activeModalWidget())
        return;
    try {
        handler();
    } catch (const core::Exception &error) {
        core::fpu::restoreStartupState(); // the next key computes normally
        Application->ShowException(error);
    }
}

} // namespace platform
