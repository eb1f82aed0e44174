// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "windowframe.h"

#include <QWindow>

namespace platform {

QMargins outerFrameMargins(QWindow *window)
{
    return window->frameMargins();
}

} // namespace platform
