// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The controls of a window, each a thin Qt widget with the properties and events that
// the form description sets and the key handlers use: one header each, all of them here.
#pragma once

#include "button.h"
#include "core/errors.h"
#include "edit.h"
#include "groupbox.h"
#include "label.h"
#include "menus.h"

// The checked class cast: the control itself when it is a T (or derived from it), else
// EInvalidCast.
template <class T>
T *checkedCast(QObject *object)
{
    if (object == nullptr)
        return nullptr;
    if (T *cast = qobject_cast<T *>(object))
        return cast;
    throw core::EInvalidCast(std::string(core::kInvalidCastMessage));
}
