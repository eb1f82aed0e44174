// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#pragma once

#include "platform/kernel/events.h"

#include <QAction>
#include <QMenu>

// A window's context menu and its items.
class TMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMenuItem(QObject *parent = nullptr);
    TNotifyEvent OnClick;
};

class TPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget *parent = nullptr);
    bool AutoPopup = true;
};
