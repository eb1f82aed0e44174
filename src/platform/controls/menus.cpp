// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "menus.h"

TMenuItem::TMenuItem(QObject *parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick)
            platform::runAction(m_actionPath, [this] { OnClick(this); });
    });
}

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent)
{
    setAccessibleName(QStringLiteral("context menu")); // it has no title to be known by
}
