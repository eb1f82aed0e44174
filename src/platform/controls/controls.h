// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The controls of a window, each a thin Qt widget with the properties and events that
// the form description sets and the key handlers use, each in files of its own; this
// header brings them all.
#pragma once

#include "platform/controls/button.h"
#include "platform/controls/checkedcast.h"
#include "platform/controls/edit.h"
#include "platform/controls/groupbox.h"
#include "platform/controls/label.h"
#include "platform/controls/menus.h"
