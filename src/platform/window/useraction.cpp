// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "platform/window/useraction.h"

#include "platform/application/application.h"
#include "platform/controls/controls.h"
#include "platform/kernel/errorboundary.h"
#include "platform/window/form.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace platform {
namespace {

// Past this many characters a notice is cut: a pasted text of millions of characters is
// not read out at every key.
constexpr qsizetype kSpokenLength = 200;

// What a screen reader is told of an action: the texts of the window's display fields
// and indicators as the action starts, and what has changed of them when it ends.
class ShownTexts
{
public:
    explicit ShownTexts(QWidget *window) : m_window(window)
    {
        for (TEdit *edit : window->findChildren<TEdit *>())
            m_before.push_back({edit, edit->text()});
        for (TLabel *label : window->findChildren<TLabel *>())
            m_before.push_back({label, label->Caption()});
    }

    // The changes as said: the display's new text, what the indicator now means.
    QString changes() const
    {
        QStringList heard;
        for (const Shown &shown : m_before) {
            if (!shown.control)
                continue;
            if (auto *edit = qobject_cast<TEdit *>(shown.control.data())) {
                if (edit->text() != shown.text)
                    heard.append(spokenDisplayText(edit->text()));
            } else if (auto *label = qobject_cast<TLabel *>(shown.control.data());
                       label && label->Caption() != shown.text) {
                heard.append(spokenIndicatorText(label->Caption()));
            }
        }
        return heard.join(QStringLiteral(", "));
    }

    void announce() const
    {
        // Said also while the display field has the focus: Orca speaks a field's own text
        // changes only where the user typed them, and so says nothing of a key's.
        auto *form = qobject_cast<TForm *>(m_window.data());
        if (!form)
            return;
        if (const QString said = changes(); !said.isEmpty())
            form->announce(said);
    }

private:
    struct Shown
    {
        QPointer<QWidget> control;
        QString text;
    };
    QPointer<QWidget> m_window;
    std::vector<Shown> m_before;
};

} // namespace

bool runUserAction(QWidget *window, const std::function<void()> &handler)
{
    if (outOfReach(window))
        return false;
    // Noting and saying are a courtesy: where memory runs out for them, the action still
    // runs, and nothing is said.
    std::unique_ptr<ShownTexts> before;
    try {
        if (window)
            before = std::make_unique<ShownTexts>(window);
    } catch (...) {
    }
    const unsigned boxes = Application->presenter().boxesShown();
    runInsideErrorBoundary(handler, *Application);
    const bool boxShown = Application->presenter().boxesShown() != boxes;
    try {
        if (before)
            before->announce();
    } catch (...) {
    }
    return boxShown;
}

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

bool outOfReach(const QWidget *widget)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && (!widget || widget->window() != modal);
}

QString spokenDisplayText(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("empty");
    if (text.size() > kSpokenLength)
        return text.left(kSpokenLength) + QChar(0x2026);
    return text;
}

QString spokenIndicatorText(const QString &caption)
{
    return caption.isEmpty() ? QStringLiteral("memory empty") : QStringLiteral("memory stored");
}

QString spokenMessageText(const QString &text)
{
    // Two quotes that quote nothing: at the start or after a space, and before a space,
    // a punctuation mark or the end.
    static const QRegularExpression emptyQuote(QStringLiteral("(?<!\\S)''(?=[\\s.,;:!?]|$)"));
    QString spoken = text;
    return spoken.replace(emptyQuote, QStringLiteral("empty text"));
}

} // namespace platform
