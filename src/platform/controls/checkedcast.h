// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The checked class cast of the handlers: a control as the class it must be.
#pragma once

#include "core/errors.h"

#include <QObject>

#include <string>

namespace platform {

// The control itself when it is a T (or derived from it), else EInvalidCast; nullptr
// for nullptr.
template <class T>
T *checkedCast(QObject *object)
{
    if (object == nullptr)
        return nullptr;
    if (T *cast = qobject_cast<T *>(object))
        return cast;
    throw core::EInvalidCast(std::string(core::kInvalidCastMessage));
}

} // namespace platform
