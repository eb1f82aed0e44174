// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "events.h"

#include "application.h"
#include "core/fpu.h"

namespace platform {

void invokeHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const core::Exception &error) {
        core::fpu::restoreStartupState(); // the next key computes normally
        Application->ShowException(error);
    }
}

} // namespace platform
