// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The controls of a window, each a thin Qt widget with the properties and events that
// the form description sets and the key handlers use: one header each, all of them here.
#pragma once

#include "platform/controls/button.h"
#include "core/errors.h"
#include "platform/controls/edit.h"
#include "platform/controls/groupbox.h"
#include "platform/controls/label.h"
#include "platform/controls/menus.h"

#include <algorithm>
#include <vector>

// A control's place in the tab chain: a key's, the display field's or a group box's
// TabOrder; -1 for a control that has none.
int tabOrderOf(const QWidget *control);

// Sorts `controls` by tab order; those of equal order stay in the order given.
template <class Control>
void sortByTabOrder(std::vector<Control *> &controls)
{
    std::stable_sort(controls.begin(), controls.end(),
                     [](const Control *a, const Control *b) { return tabOrderOf(a) < tabOrderOf(b); });
}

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
