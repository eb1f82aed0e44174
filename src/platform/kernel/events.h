// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The events of a window's controls, as the form description wires them to the window's
// handlers. Nothing here knows how a handler runs (see window/useraction.h).
#pragma once

#include <QObject>

#include <functional>

using TObject = QObject;

// OnClick: the sender only. OnKeyPress: the sender and the typed 8-bit character, by
// reference, as the handler may consume it by setting it to 0.
using TNotifyEvent = std::function<void(TObject *sender)>;
using TKeyPressEvent = std::function<void(TObject *sender, char &key)>;
