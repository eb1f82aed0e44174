// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The boxes' own frame on Wayland, where Qt draws the frames itself.
//
// A Wayland compositor that draws no frames around its clients' windows (GNOME's mutter)
// leaves them to Qt, whose frame puts minimise and maximise buttons on every window,
// dialogs of a fixed size included, whatever the window's flags say, and cuts a title
// that is longer than the room left beside those buttons. A box there gets a frame of its
// own instead, drawn inside its window, which Qt then leaves without one: a title bar
// with the whole title, by which the box is moved, and a close box. Where the compositor
// draws the frames (KWin) or a window manager does (X11), Qt's or the desktop's frame
// stays.
#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QWidget>

class QDialog;
class QLayout;

namespace platform {

// Whether a box of `owner` needs a frame of its own: on Wayland, where Qt frames the
// application's windows itself (it counts its frame in their frame margins; the
// compositor's it does not).
bool ownDialogFrameWanted(const QWidget *owner);

// Frames `dialog` with a title bar and a border around `contents`, which becomes what
// the dialog's layout holds, and leaves its window without Qt's frame. The dialog is at
// least as wide as its title needs (short of the screen's width). Returns what the frame
// takes around the contents.
QMargins frameDialog(QDialog *dialog, QLayout *contents);

// The close box of the title bar: a cross that closes the dialog as its window's close
// box would.
class DialogCloseBox : public QAbstractButton
{
    Q_OBJECT
public:
    explicit DialogCloseBox(QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The title bar: the dialog's title centred in the application's font, in bold, the close
// box at the right. Pressing the mouse on it moves the dialog.
class DialogTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit DialogTitleBar(QDialog *dialog);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    DialogCloseBox *closeBox() const { return m_close; }
    // Where the title is drawn: clear of the close box by as much on either side.
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int padding() const;
    int widest() const; // the screen's width, less the border

    QDialog *m_dialog;
    DialogCloseBox *m_close;
};

} // namespace platform
