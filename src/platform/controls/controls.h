// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The controls of a window, each a thin Qt widget with the properties and events that
// the form description sets and the key handlers use, each in files of its own; this
// header brings them all.
#pragma once

#include "button.h"
#include "checkedcast.h"
#include "edit.h"
#include "groupbox.h"
#include "label.h"
#include "menus.h"
