// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The one way a user's action runs: a key's click or typed character, a menu item, a
// press through the accessibility interfaces (which clicks the key), and so also every
// step of the replay tool, which drives the window by its keys and menus.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace platform {

// Runs `handler` as the action of a control of `window`, in this order:
// 1. refuses while a modal box or dialog keeps the user away from the window (a click
//    that was already under way, say): nothing runs, nothing is said;
// 2. notes what the window's display fields and indicators show;
// 3. runs the handler inside the error boundary (errorboundary.h), which puts the x87
//    unit back in its start-up state and shows the error when the handler throws;
// 4. learns whether a box or dialog was shown meanwhile;
// 5. says what changed through the window's spoken notice (TForm::announce), wherever the
//    focus is: a display field with the focus speaks the changes typed into it, not those
//    a key makes.
// Returns whether a box or dialog was shown: it took the keyboard while it was open, so
// the key whose press started the action never sees its release.
bool runUserAction(QWidget *window, const std::function<void()> &handler);

// Whether a modal box or dialog keeps the user away from the widget's window (any window,
// for nullptr): then no action runs, and nothing asked through the accessibility
// interfaces acts on the window's controls.
bool outOfReach(const QWidget *widget);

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

// What the spoken notice says of one display field's text: the text itself, "empty" for
// none, or a long text's first 200 characters and an ellipsis.
QString spokenDisplayText(const QString &text);

// What the spoken notice says of the memory indicator's caption: "memory stored" while it
// shows "M", "memory empty" while it shows nothing.
QString spokenIndicatorText(const QString &caption);

// A box's message as a screen reader is to say it: a quoted empty text ('') is said as
// "empty text", where a speech synthesiser would say nothing at all for the two quotes.
// What the box shows and copies stays the message itself.
QString spokenMessageText(const QString &text);

} // namespace platform
