// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The window's spoken notice: an invisible notification in the window, named by what it
// says. Each notice is sent as the notification showing, which a screen reader speaks
// at once, wherever the focus is, reading the name from the object itself.
//
// The notification lies in an invisible status bar of its own (AnnouncementBar): Orca
// speaks a notification with its role before the text ("notification 42"), except one
// in a status bar, which it speaks as the text alone, as it does the status messages of
// other programs.
//
// Why not the focused key's description or name, which a screen reader also speaks when
// it changes: Qt 6.4 sends these changes to AT-SPI with a reference to the object where
// the new text belongs, and screen readers speak what the event carries; and they say a
// changed text only, not the same result twice.
#pragma once

#include <QString>
#include <QWidget>

namespace platform {

class Announcement : public QWidget
{
    Q_OBJECT
public:
    explicit Announcement(QWidget *parent);
    void say(const QString &text);
};

// The status bar that holds the window's Announcement, shown to assistive technology
// from the first notice on and drawn never.
class AnnouncementBar : public QWidget
{
    Q_OBJECT
public:
    explicit AnnouncementBar(QWidget *parent);
    Announcement *announcement() const { return m_announcement; }

private:
    Announcement *m_announcement;
};

} // namespace platform
