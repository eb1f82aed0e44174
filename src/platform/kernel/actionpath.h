// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// How a control's events reach their handlers. A control is handed the path of its window
// (window/useraction.h) by the builder, which wires every control; the control knows
// nothing of what the path does on the way.
#pragma once

#include <functional>

namespace platform {

class ActionPath
{
public:
    // Runs `handler` as the action of a control; returns whether a box or dialog took
    // the keyboard meanwhile.
    virtual bool run(const std::function<void()> &handler) const = 0;

protected:
    ~ActionPath() = default;
};

// Runs `handler` on `path`, or, for a control that no window has wired, as it is.
inline bool runAction(const ActionPath *path, const std::function<void()> &handler)
{
    if (path)
        return path->run(handler);
    handler();
    return false;
}

} // namespace platform
