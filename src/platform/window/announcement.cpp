// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "announcement.h"

#include <QAccessible>

namespace platform {

Announcement::Announcement(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("announcement"));
    setFocusPolicy(Qt::NoFocus);
    hide(); // never drawn, also not when the window is shown
}

AnnouncementBar::AnnouncementBar(QWidget *parent) : QWidget(parent), m_announcement(new Announcement(this))
{
    setObjectName(QStringLiteral("announcements"));
    setFocusPolicy(Qt::NoFocus);
    hide(); // never drawn
}

void Announcement::say(const QString &text)
{
    setAccessibleName(text);
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

} // namespace platform
