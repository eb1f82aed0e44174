// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// What assistive technology sees of a window and its controls, and what it may do to them.
//
// The window is one frame, titled as the window, with its controls straight beneath it
// (the scrolling machinery in between is not shown) and its context menu while that is
// open. A key is a push button with a press action, the display field an editable text,
// the memory indicator a label whose name says what it shows. While a modal box or dialog
// is open over the window, nothing asked through these interfaces acts on its controls.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace platform {

// Installs the interfaces for the window and its controls; once is enough.
void installAccessibility();

// Whether a modal box or dialog keeps the user away from the widget's window.
bool behindModal(const QWidget *widget);

// The window's spoken notices: an invisible notification in the window, named by what it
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

// How a screen reader hears what a key did: the texts of the window's display fields and
// indicators are noted as the key's action starts, and what has changed when it ends is
// said by the window's Announcement, wherever the focus is: a display field with the
// focus speaks the changes typed into it, not those a key makes.
class KeyActionAnnouncer
{
public:
    explicit KeyActionAnnouncer(QWidget *key);
    ~KeyActionAnnouncer();
    KeyActionAnnouncer(const KeyActionAnnouncer &) = delete;
    KeyActionAnnouncer &operator=(const KeyActionAnnouncer &) = delete;

private:
    struct Shown
    {
        QPointer<QWidget> control;
        QString text;
    };
    QPointer<QWidget> m_window;
    std::vector<Shown> m_before;
};

// What the announcement says of one display field's text: the text itself, "empty" for
// none, the start of a very long one.
QString spokenDisplayText(const QString &text);

// What the announcement says of the memory indicator's caption: "memory stored" while it
// shows "M", "memory empty" while it shows nothing.
QString spokenIndicatorText(const QString &caption);

// A box's message as a screen reader is to say it: a quoted empty text ('') is said as
// "empty text", where a speech synthesiser would say nothing at all for the two quotes.
// What the box shows and copies stays the message itself.
QString spokenMessageText(const QString &text);

} // namespace platform
