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
// Why not the focused key's description or name, which a screen reader also speaks when
// it changes: Qt 6.4 sends these changes to AT-SPI with a reference to the object where
// the new text belongs, and screen readers speak what the event carries.
class Announcement : public QWidget
{
    Q_OBJECT
public:
    explicit Announcement(QWidget *parent);
    void say(const QString &text);
};

// How a screen reader hears what a key did: the texts of the window's display fields and
// indicators are noted as the key's action starts, and what has changed when it ends is
// said by the window's Announcement. A display field with the focus speaks its own text
// changes, so nothing more is said then.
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

// What the announcement says of one display field's text, or of an indicator.
QString spokenDisplayText(const QString &text);

} // namespace platform
