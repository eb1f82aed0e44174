// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "accessible.h"

#include "announcement.h"
#include "controls.h"
#include "form.h"
#include "messagebox.h"
#include "useraction.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QRegularExpression>

namespace platform {
namespace {

// The offset that stands for the text cursor's: IAccessible2's IA2_TEXT_OFFSET_CARET,
// which Qt's Windows bridge hands on as it comes.
constexpr int kCursorOffset = -2;

// How far from the text cursor a character's place is measured, in characters: further
// away it lies far outside the field, which shows some 20 digits, and measuring up to it
// would lay out that much of a long text for every character asked.
constexpr int kMeasuredReach = 1000;

// The menus of `owner` that are open now: a context menu is a window of its own, which
// would otherwise be nowhere in the tree while the user is in it.
QList<QWidget *> openMenus(const QWidget *owner)
{
    QList<QWidget *> menus;
    for (QObject *child : owner->children()) {
        if (auto *menu = qobject_cast<QMenu *>(child); menu && menu->isVisible())
            menus.append(menu);
    }
    return menus;
}

// The interface of the child at `index` in `children`, and the index of `child` in them:
// the window's and the display field's children are lists of widgets, made as asked.
QAccessibleInterface *listedChild(const QList<QWidget *> &children, int index)
{
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int indexAmong(const QList<QWidget *> &children, const QAccessibleInterface *child)
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(children.indexOf(static_cast<QWidget *>(child->object())));
}

// A control of a window: where it lies in the window's client area, its parent is the
// window itself, as the window shows no container in between.
class ControlAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessibleInterface *parent() const override
    {
        QWidget *parent = widget()->parentWidget();
        auto *form = parent ? qobject_cast<TForm *>(parent->window()) : nullptr;
        if (form && parent == form->client())
            return QAccessible::queryAccessibleInterface(form);
        return QAccessibleWidget::parent();
    }

    // Nothing is done through a control behind a modal box: no press, no focus.
    void doAction(const QString &action) final
    {
        if (widget()->isEnabled() && !outOfReach(widget()))
            act(action);
    }

protected:
    virtual void act(const QString &action) { QAccessibleWidget::doAction(action); }
};

// The window: a frame named by its caption, holding its controls and its open menus.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(TForm *form) : QAccessibleWidget(form, QAccessible::Window) {}

    TForm *form() const { return static_cast<TForm *>(widget()); }

    // The controls, then the notices' status bar once there is a notice, then the open
    // menus.
    QList<QWidget *> shown() const
    {
        QList<QWidget *> children;
        AnnouncementBar *bar = nullptr;
        for (QObject *child : form()->client()->children()) {
            if (auto *notices = qobject_cast<AnnouncementBar *>(child))
                bar = notices;
            else if (auto *control = qobject_cast<QWidget *>(child); control && !control->isWindow())
                children.append(control);
        }
        if (bar && !bar->announcement()->accessibleName().isEmpty())
            children.append(bar);
        children.append(openMenus(form()));
        return children;
    }

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override { return listedChild(shown(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override { return indexAmong(shown(), child); }
    QAccessibleInterface *focusChild() const override
    {
        QWidget *focus = form()->focusWidget();
        if (!focus || !form()->client()->isAncestorOf(focus))
            return nullptr;
        return QAccessible::queryAccessibleInterface(focus);
    }
};

class KeyAccessible : public ControlAccessible
{
public:
    explicit KeyAccessible(TButton *key) : ControlAccessible(key, QAccessible::Button) {}

    TButton *key() const { return static_cast<TButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? key()->text() : widget()->accessibleName();
        return ControlAccessible::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        state.pressed = key()->isDown();
        state.defaultButton = key()->isDefault();
        return state;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + ControlAccessible::actionNames(); }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    // Pressed as a click would press it: the key's action runs on the click
    // (the action path), shown pressed for a moment before.
    void act(const QString &action) override
    {
        if (action == pressAction())
            key()->animateClick();
        else
            ControlAccessible::act(action);
    }
};

// The memory indicator and any other label: its name says what it shows, and a change of
// its caption is a change of its name (TLabel::setCaption).
class LabelAccessible : public ControlAccessible
{
public:
    explicit LabelAccessible(TLabel *label) : ControlAccessible(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const QString caption = static_cast<TLabel *>(widget())->Caption();
        if (t != QAccessible::Name)
            return ControlAccessible::text(t);
        const QString name = widget()->accessibleName();
        if (name.isEmpty())
            return caption;
        return name + QStringLiteral(": ") + (caption.isEmpty() ? QStringLiteral("empty") : caption);
    }
};

class GroupAccessible : public ControlAccessible
{
public:
    explicit GroupAccessible(TGroupBox *group) : ControlAccessible(group, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<TGroupBox *>(widget())->title();
        return ControlAccessible::text(t);
    }
};

// The display field: its whole text, however long, read and edited through the text
// interfaces; no edit while a modal box is open; its own editing menu while open.
class DisplayAccessible : public ControlAccessible,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit DisplayAccessible(TEdit *edit) : ControlAccessible(edit, QAccessible::EditableText) {}

    TEdit *edit() const { return static_cast<TEdit *>(widget()); }
    bool editable() const { return !edit()->isReadOnly() && edit()->isEnabled() && !outOfReach(edit()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return ControlAccessible::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        return ControlAccessible::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value)
            ControlAccessible::setText(t, text);
        else if (editable())
            edit()->setText(text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        return state;
    }

    int childCount() const override { return int(openMenus(edit()).size()); }
    QAccessibleInterface *child(int index) const override { return listedChild(openMenus(edit()), index); }
    int indexOfChild(const QAccessibleInterface *child) const override { return indexAmong(openMenus(edit()), child); }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + int(edit()->selectedText().size());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0 && !outOfReach(edit()))
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0 && !outOfReach(edit()))
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override
    {
        if (!outOfReach(edit()))
            edit()->setCursorPosition(position);
    }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(offset == kCursorOffset ? cursorPosition() : offset, type,
                                                          start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QAccessibleTextInterface::textAfterOffset(offset == kCursorOffset ? cursorPosition() : offset, type,
                                                         start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QAccessibleTextInterface::textAtOffset(offset == kCursorOffset ? cursorPosition() : offset, type, start,
                                                      end);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    // Measured from the text cursor, whose place the field knows, and only near it.
    QRect characterRect(int offset) const override
    {
        const QString text = edit()->text();
        const int cursor = edit()->cursorPosition();
        if (offset < 0 || offset >= text.size() || qAbs(offset - cursor) > kMeasuredReach)
            return QRect();
        const QFontMetrics metrics(edit()->font());
        const QRect cursorRect = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = offset >= cursor
                          ? cursorRect.center().x() + metrics.horizontalAdvance(text.mid(cursor, offset - cursor))
                          : cursorRect.center().x() - metrics.horizontalAdvance(text.mid(offset, cursor - offset));
        const QRect rect(x, cursorRect.top(), metrics.horizontalAdvance(text.at(offset)), cursorRect.height());
        return QRect(edit()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        setCursorPosition(endIndex);
        setCursorPosition(startIndex);
    }
    // Plain text: one run without attributes over the whole text, so that a screen reader
    // that reads the text run by run reads all of it.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = length;
        return QString();
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (!editable() || startOffset < 0 || startOffset > endOffset)
            return;
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }
};

// Shown to assistive technology as a notification from its first notice on, though the
// window draws nothing of it.
class AnnouncementAccessible : public ControlAccessible
{
public:
    explicit AnnouncementAccessible(Announcement *announcement)
        : ControlAccessible(announcement, QAccessible::Notification)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        state.invisible = widget()->accessibleName().isEmpty();
        state.focusable = false;
        return state;
    }
    QStringList actionNames() const override { return {}; }
};

// The status bar that holds the notification: invisible, named, and the notification's
// parent, so that a screen reader speaks the notices as status messages, without a role.
class AnnouncementBarAccessible : public ControlAccessible
{
public:
    explicit AnnouncementBarAccessible(AnnouncementBar *bar) : ControlAccessible(bar, QAccessible::StatusBar) {}

    AnnouncementBar *bar() const { return static_cast<AnnouncementBar *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("announcements");
        return ControlAccessible::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    QStringList actionNames() const override { return {}; }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(bar()->announcement()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == bar()->announcement() ? 0 : -1;
    }
};

// The error box and the credit dialog are alerts: a screen reader reads the title and the
// message out as they open, the message from the box's text label (a description as
// well would have it said twice).
class MessageBoxAccessible : public QAccessibleWidget
{
public:
    explicit MessageBoxAccessible(MessageBox *box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *box = static_cast<const MessageBox *>(widget());
        switch (t) {
        case QAccessible::Name: return box->windowTitle();
        case QAccessible::Description: return QString();
        default: return QAccessibleWidget::text(t);
        }
    }
};

// A box's message: a label named by the message as it is to be said.
class MessageTextAccessible : public QAccessibleWidget
{
public:
    explicit MessageTextAccessible(MessageText *text) : QAccessibleWidget(text, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return spokenMessageText(static_cast<const MessageText *>(widget())->text());
        return QAccessibleWidget::text(t);
    }
};

// Qt asks once for each class of the object's ancestry, its own first, by the class's name:
// matched here by each class's meta-object, so that a renamed class keeps its interface.
template <class Widget, class Interface>
QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(Widget::staticMetaObject.className()))
        return new Interface(static_cast<Widget *>(object));
    return nullptr;
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    for (auto *make : {interfaceFor<MessageBox, MessageBoxAccessible>, interfaceFor<MessageText, MessageTextAccessible>,
                       interfaceFor<Announcement, AnnouncementAccessible>,
                       interfaceFor<AnnouncementBar, AnnouncementBarAccessible>, interfaceFor<TForm, FormAccessible>,
                       interfaceFor<TButton, KeyAccessible>, interfaceFor<TEdit, DisplayAccessible>,
                       interfaceFor<TLabel, LabelAccessible>, interfaceFor<TGroupBox, GroupAccessible>}) {
        if (QAccessibleInterface *face = make(className, object))
            return face;
    }
    return nullptr;
}

} // namespace

QString spokenMessageText(const QString &text)
{
    // Two quotes that quote nothing: at the start or after a space, and before a space,
    // a punctuation mark or the end.
    static const QRegularExpression emptyQuote(QStringLiteral("(?<!\\S)''(?=[\\s.,;:!?]|$)"));
    QString spoken = text;
    return spoken.replace(emptyQuote, QStringLiteral("empty text"));
}

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace platform
