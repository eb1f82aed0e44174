// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// What a window and its controls need of the application object: the presenter of its
// boxes, dialogs and menus, and its error display. The application object is one
// (TApplication), and it is handed to each window as the window is made; nothing below
// the application includes the application's header.
#pragma once

#include "core/errors.h"

namespace platform {

class Presenter;

class Shell
{
public:
    // The presenter in use now: the replay tool and the tests put in one that records.
    virtual Presenter &presenter() = 0;

    // The error display: the error's message in the error box (TApplication says how).
    virtual void showException(const core::Exception &error) = 0;

protected:
    ~Shell() = default;
};

} // namespace platform
