// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#pragma once

#include "framecache.h"

#include <QFont>
#include <QGroupBox>
#include <QString>

#include <vector>

class TButton;

// A framed group of controls. Its children are kept in creation order, which is the
// order of the form description. ControlCount, Controls and TabOrder are the design's
// names, which the handlers and the description use; the rest is the program's own.
class TGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TGroupBox(QWidget *parent = nullptr);

    int ControlCount() const { return int(m_controls.size()); }
    QWidget *Controls(int index) const { return m_controls.at(std::size_t(index)); }
    // Adds `control` to the controls; the arrow keys on a key among them move the focus to
    // the next or previous key (adjacentKey).
    void insertControl(QWidget *control);
    // The first push button among the controls with this caption, or nullptr: how tests,
    // tools and benchmarks find a key (by what it shows, never by its place).
    TButton *keyCaptioned(const QString &caption) const;

    // The next or previous key in tab order, with wrap-around (the arrow keys).
    TButton *adjacentKey(const TButton *from, bool forward) const;

    int TabOrder = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QWidget *> m_controls;
    // The frame and title as last drawn (FrameCache, look/framecache.h), with what the
    // box adds to its look. The style even loads its frame image anew for every paint.
    struct FrameDetails
    {
        QFont font;
        QString title;
        Qt::Alignment alignment;
        bool flat = false, checkable = false;
        bool operator==(const FrameDetails &) const = default;
    };
    platform::FrameCache<FrameDetails> m_frame;
};
