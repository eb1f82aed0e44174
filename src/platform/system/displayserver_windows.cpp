// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// On Windows there is one display, the desktop of the user's session, and one Qt
// platform for it: nothing to choose and nothing to diagnose.
#include "displayserver.h"

namespace platform {

QStringList displayPlatforms()
{
    return {QStringLiteral("windows")};
}

void chooseDisplayPlatform() {}

std::string displayFailureReason(const QStringList &)
{
    return std::string();
}

} // namespace platform
