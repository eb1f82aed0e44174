// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#pragma once

#include "actionpath.h"
#include "events.h"

#include <QAction>
#include <QMenu>

// A window's context menu and its items.
class TMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMenuItem(QObject *parent = nullptr);
    TNotifyEvent OnClick;

    // The path on which the item's click runs (the window's, set by the builder).
    void setActionPath(const platform::ActionPath *path) { m_actionPath = path; }

private:
    const platform::ActionPath *m_actionPath = nullptr;
};

class TPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget *parent = nullptr);
    bool AutoPopup = true;
};
