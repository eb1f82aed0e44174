// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// A window whose contents come from a form description: its controls, context menu and
// event wiring. Subclasses publish their handlers by name.
#pragma once

#include "events.h"

#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QSize>

#include <string_view>
#include <unordered_map>
#include <utility>

class TPopupMenu;

namespace platform {

class Shell;

// The handler named `name` among a window's `handlers` (its member functions by name),
// bound to `form`; an empty handler for a name not among them.
template <class Handler, class Form, class Member>
Handler boundHandler(Form *form, const std::unordered_map<std::string_view, Member> &handlers, std::string_view name)
{
    const auto found = handlers.find(name);
    if (found == handlers.end())
        return {};
    return [form, member = found->second](auto &&...arguments) {
        (form->*member)(std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace platform

// The window. It scrolls when it is smaller than its controls, and its controls keep
// their place when it grows. A right-button release anywhere in it opens PopupMenu.
class TForm : public QScrollArea
{
    Q_OBJECT
public:
    // A window of the application object `shell`, which shows its boxes, dialogs and
    // menus and its errors.
    explicit TForm(platform::Shell &shell, QWidget *parent = nullptr);
    ~TForm() override;

    platform::Shell &shell() const { return m_shell; }

    // The client area, the parent of the window's own controls.
    QWidget *client() const { return m_client; }

    // The handlers that the description may name, bound to this window (boundHandler
    // above); an empty handler for any other name. The builder looks them up
    // (formbuilder.h).
    virtual TNotifyEvent clickHandler(std::string_view name) = 0;
    virtual TKeyPressEvent keyPressHandler(std::string_view name) = 0;

    TPopupMenu *PopupMenu = nullptr;
    void popupContextMenu(const QPoint &globalPos);

    // The outer rectangle, frame included. Where a window manager or Qt's own decoration
    // adds a frame, the client area takes what the frame leaves of it (and on X11 its
    // place follows from the frame), whenever the frame is learnt or changes, until the
    // window is sized in another way (by the user, say). Where the frame leaves less room than
    // the controls take, the window grows just enough to show them all.
    // Qt knows the frame as the window's frame margins: on X11 those the window manager
    // publishes, on Wayland those of the decoration Qt draws itself. A Wayland compositor
    // that draws the frame tells its size to nobody; there the client keeps the size.
    void setOuterGeometry(const QRect &rect);
    // The control that takes the focus as the window first opens.
    void setFirstTabStop(QWidget *control) { m_firstTabStop = control; }

    // Says `text` through the window's spoken notice (announcement.h), made on first use.
    void announce(const QString &text);

signals:
    // What the window's spoken notice has just said: what a screen reader is told.
    void announced(const QString &text);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    platform::Shell &m_shell;
    QWidget *m_client;
    void fitOuterSize();

    QRect m_outer;
    // The client sizes that the outer size has given so far: a size not among them was
    // chosen elsewhere, and from then on the window keeps it.
    QList<QSize> m_fittedSizes;
    QWidget *m_firstTabStop = nullptr;
    bool m_focusPlaced = false;
};
