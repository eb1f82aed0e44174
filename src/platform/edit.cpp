// The display field: Qt's line edit, with the edit menu of a Windows-style field, a frame
// drawn from an image, and texts of any length.
#include "controls.h"

#include "application.h"
#include "form.h"
#include "presenter.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The style of the display field: the application's own, except that the field's frame,
// an antialiased rounded outline that takes the style longer to stroke than the text
// takes to draw, is drawn once into an image and copied from it while nothing that it
// depends on changes. The display is repainted after every key that changes it.
// Only the frame without the focus is copied: the focused one adds a translucent line
// over the field, which blended through an image could come out one shade off.
class DisplayFieldStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameLineEdit || (option->state & State_HasFocus)
            || painter->transform().type() != QTransform::TxNone) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const Key key = keyOf(*option, painter->device()->devicePixelRatioF());
        if (m_frame.isNull() || !(key == m_key)) {
            if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option))
                render(element, atOrigin(*frame), key.ratio, widget);
            else
                render(element, atOrigin(*option), key.ratio, widget);
            m_key = key;
        }
        painter->drawPixmap(option->rect.topLeft(), m_frame);
    }

private:
    struct Key
    {
        QRect rect;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        qreal ratio = 0;
        int lineWidth = 0, midLineWidth = 0, features = 0, shape = 0;
        bool operator==(const Key &) const = default;
    };

    static Key keyOf(const QStyleOption &option, qreal ratio)
    {
        Key key{option.rect, option.state, option.direction, option.palette.cacheKey(), ratio};
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(&option)) {
            key.lineWidth = frame->lineWidth;
            key.midLineWidth = frame->midLineWidth;
            key.features = int(frame->features);
            key.shape = int(frame->frameShape);
        }
        return key;
    }

    template <class Option>
    static Option atOrigin(Option option)
    {
        option.rect.moveTopLeft(QPoint(0, 0));
        return option;
    }

    void render(PrimitiveElement element, const QStyleOption &option, qreal ratio, const QWidget *widget) const
    {
        m_frame = QPixmap(option.rect.size() * ratio);
        m_frame.setDevicePixelRatio(ratio);
        m_frame.fill(Qt::transparent);
        QPainter painter(&m_frame);
        QProxyStyle::drawPrimitive(element, &option, &painter, widget);
    }

    mutable QPixmap m_frame;
    mutable Key m_key;
};

// How many characters of a long text are laid out at a time: the cursor stays within the
// first three quarters of them, and a quarter is far more than the field shows.
constexpr qsizetype kWindow = 1024;

// Where a word begins and ends when Ctrl and an arrow move over words, as in Qt's line
// edit: a run of punctuation is a word of its own.
bool isWordSeparator(QChar c)
{
    static constexpr std::string_view kSeparators = ".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    return c.unicode() < 0x80 && kSeparators.find(char(c.unicode())) != std::string_view::npos;
}

} // namespace

struct TEdit::View
{
    qsizetype first = 0; // the text's index of the layout's first character
    std::unique_ptr<QTextLayout> layout;
    QPointF origin;      // where the layout is drawn
};

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    auto *style = new DisplayFieldStyle;
    style->setParent(this);
    setStyle(style);
    setFocusPolicy(Qt::StrongFocus);
    // No maximum length: whatever is typed or pasted stays whole (Qt would cut at 32767).
    setMaxLength(std::numeric_limits<int>::max());
    // Qt's own edits (typing, deleting) can carry the text across kLongText too.
    // When a text of half a million characters or more has gone from the field, the
    // memory that held it and its copies goes back to the system.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        followLength(text.size());
        constexpr qsizetype kHugeText = 1 << 19; // characters
        m_longestText = std::max(m_longestText, text.size());
        if (m_longestText >= kHugeText && text.size() < m_longestText / 4) {
            m_longestText = text.size();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
        }
    });
}

void TEdit::setText(const QString &text)
{
    m_canUndo = m_canRedo = false;
    m_undoText.clear();
    if (text.size() > kLongText)
        followLength(text.size()); // before Qt would lay it out
    QLineEdit::setText(text);
}

void TEdit::paste()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (isReadOnly())
        return;
    if (becomesLong(clip.size()))
        replaceSelection(clip);
    else
        QLineEdit::paste();
}

// Hides a long text from Qt's layout, or shows a short one to it again.
void TEdit::followLength(qsizetype length)
{
    const bool longText = length > kLongText;
    if (longText == m_long)
        return;
    m_long = longText;
    m_canUndo = m_canRedo = false;
    m_undoText.clear();
    m_first = 0;
    m_scroll = 0;
    setEchoMode(longText ? QLineEdit::NoEcho : QLineEdit::Normal);
    if (longText && hasFocus())
        restartBlink();
    else
        m_blink.stop();
}

void TEdit::restartBlink()
{
    m_cursorShown = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (flashTime >= 2)
        m_blink.start(flashTime / 2, this);
    else
        m_blink.stop();
    update();
}

void TEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blink.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    m_cursorShown = !m_cursorShown;
    update();
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_long)
        restartBlink();
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    m_blink.stop();
    QLineEdit::focusOutEvent(event);
}

// Whether putting `inserted` characters in place of the selection leaves a long text.
bool TEdit::becomesLong(qsizetype inserted) const
{
    return m_long || text().size() - selectionLength() + inserted > kLongText;
}

qsizetype TEdit::selectionEnd() const
{
    return hasSelectedText() ? selectionStart() + selectionLength() : cursorPosition();
}

// The end of the selection that stays put while Shift and the cursor keys extend it.
qsizetype TEdit::anchor() const
{
    if (!hasSelectedText())
        return cursorPosition();
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

void TEdit::moveTo(qsizetype position, bool select)
{
    position = std::clamp<qsizetype>(position, 0, text().size());
    if (select) {
        const qsizetype from = anchor();
        setSelection(int(from), int(position - from));
    } else {
        setCursorPosition(int(position));
    }
}

// Every edit of a long text: the text is put together again and set whole, which keeps no
// step per character; the text before it is kept for one undo.
void TEdit::replace(qsizetype from, qsizetype to, const QString &with)
{
    QString edited = text();
    QString before = edited;
    const qsizetype cursor = cursorPosition();
    edited.replace(from, to - from, with);
    setText(edited);
    setCursorPosition(int(from + with.size()));
    if (m_long) {
        m_undoText = std::move(before);
        m_undoCursor = cursor;
        m_canUndo = true;
    }
}

void TEdit::replaceSelection(const QString &with)
{
    const qsizetype from = hasSelectedText() ? selectionStart() : cursorPosition();
    replace(from, selectionEnd(), with);
}

void TEdit::removeSelection()
{
    if (hasSelectedText())
        replace(selectionStart(), selectionEnd(), QString());
}

void TEdit::copySelection(QClipboard::Mode mode) const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText(), mode);
}

// Undo swaps the text with the one kept; redo swaps it back.
void TEdit::undoLong(bool redo)
{
    if (redo ? !m_canRedo : !m_canUndo)
        return;
    QString other = std::move(m_undoText);
    const qsizetype otherCursor = m_undoCursor;
    QString now = text();
    const qsizetype cursor = cursorPosition();
    setText(other);
    setCursorPosition(int(otherCursor));
    if (m_long) {
        m_undoText = std::move(now);
        m_undoCursor = cursor;
        m_canUndo = redo;
        m_canRedo = !redo;
    }
}

// Where Ctrl and an arrow go from `from`: past the run of word characters or of
// punctuation there and the spaces after it, or back over spaces and such a run.
qsizetype TEdit::wordStart(qsizetype from, bool forward) const
{
    const QString text = this->text();
    const qsizetype size = text.size();
    qsizetype at = from;
    auto space = [&](qsizetype i) { return text.at(i).isSpace(); };
    auto separator = [&](qsizetype i) { return isWordSeparator(text.at(i)); };
    if (forward) {
        while (at < size && space(at))
            ++at;
        if (at < size && separator(at)) {
            while (at < size && separator(at))
                ++at;
        } else {
            while (at < size && !space(at) && !separator(at))
                ++at;
        }
        while (at < size && space(at))
            ++at;
    } else {
        while (at > 0 && space(at - 1))
            --at;
        if (at > 0 && separator(at - 1)) {
            while (at > 0 && separator(at - 1))
                --at;
        } else {
            while (at > 0 && !space(at - 1) && !separator(at - 1))
                --at;
        }
    }
    return at;
}

// The keys on a long text, as Qt's line edit handles them on a short one.
bool TEdit::longTextKey(QKeyEvent *event)
{
    const QString text = this->text();
    const qsizetype cursor = cursorPosition();
    // One character, or a surrogate pair, forward or back.
    auto next = [&](qsizetype i) {
        return i < text.size() ? i + (text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1) : i;
    };
    auto previous = [&](qsizetype i) {
        return i > 0 ? i - (text.at(i - 1).isLowSurrogate() && i > 1 ? 2 : 1) : i;
    };
    const bool writable = !isReadOnly();

    if (event == QKeySequence::Undo) {
        undoLong(false);
    } else if (event == QKeySequence::Redo) {
        undoLong(true);
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copySelection(QClipboard::Clipboard);
    } else if (event == QKeySequence::Paste) {
        if (writable)
            paste();
    } else if (event == QKeySequence::Cut) {
        if (writable) {
            copySelection(QClipboard::Clipboard);
            removeSelection();
        }
    } else if (event == QKeySequence::MoveToStartOfLine || event == QKeySequence::MoveToStartOfBlock) {
        moveTo(0, false);
    } else if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::MoveToEndOfBlock) {
        moveTo(text.size(), false);
    } else if (event == QKeySequence::SelectStartOfLine || event == QKeySequence::SelectStartOfBlock) {
        moveTo(0, true);
    } else if (event == QKeySequence::SelectEndOfLine || event == QKeySequence::SelectEndOfBlock) {
        moveTo(text.size(), true);
    } else if (event == QKeySequence::MoveToNextChar) {
        moveTo(next(cursor), false);
    } else if (event == QKeySequence::MoveToPreviousChar) {
        moveTo(previous(cursor), false);
    } else if (event == QKeySequence::SelectNextChar) {
        moveTo(next(cursor), true);
    } else if (event == QKeySequence::SelectPreviousChar) {
        moveTo(previous(cursor), true);
    } else if (event == QKeySequence::MoveToNextWord || event == QKeySequence::SelectNextWord) {
        moveTo(wordStart(cursor, true), event == QKeySequence::SelectNextWord);
    } else if (event == QKeySequence::MoveToPreviousWord || event == QKeySequence::SelectPreviousWord) {
        moveTo(wordStart(cursor, false), event == QKeySequence::SelectPreviousWord);
    } else if (event == QKeySequence::Delete) {
        if (writable)
            hasSelectedText() ? removeSelection() : replace(cursor, next(cursor), QString());
    } else if (event == QKeySequence::DeleteEndOfWord || event == QKeySequence::DeleteStartOfWord) {
        if (writable) {
            if (!hasSelectedText())
                moveTo(wordStart(cursor, event == QKeySequence::DeleteEndOfWord), true);
            removeSelection();
        }
    } else if (event == QKeySequence::DeleteEndOfLine) {
        if (writable) {
            moveTo(text.size(), true);
            copySelection(QClipboard::Clipboard);
            removeSelection();
        }
    } else if (event == QKeySequence::DeleteCompleteLine) {
        if (writable) {
            selectAll();
            copySelection(QClipboard::Clipboard);
            removeSelection();
        }
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & Qt::ControlModifier)) {
        if (writable)
            hasSelectedText() ? removeSelection() : replace(previous(cursor), cursor, QString());
    } else {
        // Typed text: printable characters without Ctrl or Alt.
        const QString typed = event->text();
        const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
            return c.isPrint() || c.isSurrogate();
        });
        if (!printable || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !writable)
            return false;
        replaceSelection(typed);
    }
    return true;
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 opens the field's editing menu, as the context-menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint at = inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, mapToGlobal(at), event->modifiers());
        contextMenuEvent(&menuEvent);
        event->accept();
        return;
    }
    if (m_long ? longTextKey(event) : (event == QKeySequence::Paste && !isReadOnly()
                                       && becomesLong(QGuiApplication::clipboard()->text().size()))) {
        if (!m_long)
            paste();
        event->accept();
        if (m_long)
            restartBlink();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_long && event->preeditString().isEmpty() && event->replacementLength() == 0) {
        if (!event->commitString().isEmpty() && !isReadOnly())
            replaceSelection(event->commitString());
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

// Qt's edit menu, with Paste able to make a text long, and on a long text every entry
// doing its work on it.
QMenu *TEdit::editMenu()
{
    QMenu *menu = createStandardContextMenu();
    // The entries are known by their labels (Qt's own translations) and named for it.
    static constexpr std::pair<const char *, const char *> kEntries[] = {
        {"&Undo", "edit-undo"}, {"&Redo", "edit-redo"}, {"Cu&t", "edit-cut"},      {"&Copy", "edit-copy"},
        {"&Paste", "edit-paste"}, {"Delete", "edit-delete"}, {"Select All", "select-all"}};
    for (QAction *action : menu->actions()) {
        for (const auto &[label, name] : kEntries) {
            const QString translated = QLineEdit::tr(label);
            if (action->text() == translated || action->text().startsWith(translated + QLatin1Char('\t')))
                action->setObjectName(QLatin1String(name));
        }
    }
    auto redirect = [this, menu](const char *name, bool enabled, auto work) {
        if (QAction *action = menu->findChild<QAction *>(QLatin1String(name))) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, work);
            action->setEnabled(enabled);
        }
    };
    const bool writable = !isReadOnly();
    const bool canPaste = writable && !QGuiApplication::clipboard()->text().isEmpty();
    redirect("edit-paste", canPaste, [this] { paste(); });
    if (m_long) {
        redirect("edit-undo", writable && m_canUndo, [this] { undoLong(false); });
        redirect("edit-redo", writable && m_canRedo, [this] { undoLong(true); });
        redirect("edit-cut", writable && hasSelectedText(), [this] {
            copySelection(QClipboard::Clipboard);
            removeSelection();
        });
        redirect("edit-copy", hasSelectedText(), [this] { copySelection(QClipboard::Clipboard); });
        redirect("edit-delete", writable && hasSelectedText(), [this] { removeSelection(); });
    }
    return menu;
}
void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // From the mouse the menus open on the button's release (below); from the keyboard
    // only the field's own editing menu opens.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    QMenu *menu = editMenu();
    Application->presenter().popupMenu(menu, event->globalPos(), platform::MenuKind::Edit);
    delete menu;
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (!m_long) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    moveTo(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    m_dragAnchor = event->button() == Qt::LeftButton ? anchor() : -1;
    event->accept();
    restartBlink();
}

void TEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_long) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && m_dragAnchor >= 0) {
        const qsizetype at = positionAt(event->position().toPoint());
        setSelection(int(m_dragAnchor), int(at - m_dragAnchor));
        update();
    }
    event->accept();
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        const QPoint globalPos = event->globalPosition().toPoint();
        QMenu *menu = editMenu();
        Application->presenter().popupMenu(menu, globalPos, platform::MenuKind::Edit);
        delete menu;
        if (auto *form = qobject_cast<TForm *>(window()))
            form->popupContextMenu(globalPos);
        return;
    }
    // The middle button pastes the selection, where the system keeps one.
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool middlePaste = event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()
                             && rect().contains(event->position().toPoint());
    if (!m_long && !(middlePaste && becomesLong(clipboard->text(QClipboard::Selection).size()))) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    if (middlePaste) {
        const QString selection = clipboard->text(QClipboard::Selection);
        deselect();
        replaceSelection(selection);
    } else if (event->button() == Qt::LeftButton) {
        m_dragAnchor = -1;
        if (clipboard->supportsSelection())
            copySelection(QClipboard::Selection);
    }
    event->accept();
    update();
}

// A double click selects the word under the pointer, without the spaces after it.
void TEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_long || event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    const QString text = this->text();
    const qsizetype start = wordStart(wordStart(at, true), false);
    qsizetype end = wordStart(start, true);
    while (end > at && text.at(end - 1).isSpace())
        --end;
    setSelection(int(start), int(end - start));
    m_dragAnchor = -1;
    event->accept();
    update();
}

void TEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data->hasText() || isReadOnly() || !becomesLong(data->text().size())) {
        QLineEdit::dropEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    deselect();
    setCursorPosition(int(at));
    replaceSelection(data->text());
    event->acceptProposedAction();
    update();
}

// Where Qt's line edit draws its line of text within the field.
QRect TEdit::lineRect() const
{
    constexpr int kHorizontalMargin = 2;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const int height = fontMetrics().height();
    return QRect(contents.x() + kHorizontalMargin, contents.y() + (contents.height() - height + 1) / 2,
                 contents.width() - 2 * kHorizontalMargin, height);
}

// The window of a long text in view, laid out, and where it goes: scrolled by the rules
// of Qt's line edit, so that the cursor stays in view.
TEdit::View TEdit::view()
{
    const QString text = this->text();
    const qsizetype size = text.size();
    const qsizetype cursor = cursorPosition();
    const QRect line = lineRect();
    const int width = line.width();

    // A cursor outside the window's first three quarters starts a new window, the cursor
    // shown at the edge it went past.
    enum { Keep, AtLeft, AtRight } place = Keep;
    if (cursor < m_first)
        place = AtLeft;
    else if (m_first > size || cursor > m_first + kWindow * 3 / 4)
        place = AtRight;
    if (place != Keep) {
        m_first = std::max<qsizetype>(0, cursor - (place == AtLeft ? kWindow / 4 : kWindow / 2));
        if (m_first > 0 && text.at(m_first).isLowSurrogate())
            --m_first;
    }

    View view;
    view.first = m_first;
    view.layout = std::make_unique<QTextLayout>(text.mid(m_first, kWindow), font());
    QTextOption option = view.layout->textOption();
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    view.layout->setTextOption(option);
    view.layout->beginLayout();
    const QTextLine textLine = view.layout->createLine();
    view.layout->endLayout();

    const QFontMetrics metrics = fontMetrics();
    const int cix = qRound(textLine.cursorToX(int(cursor - m_first)));
    const int widthUsed = qRound(textLine.naturalTextWidth()) + 1 + std::max(0, -metrics.minLeftBearing())
                          + std::max(0, -metrics.minRightBearing());
    const bool reachesEnd = m_first + kWindow >= size;
    if (place == AtLeft)
        m_scroll = cix;
    else if (place == AtRight || cix - m_scroll >= width)
        m_scroll = cix - width + 1;
    else if (cix - m_scroll < 0)
        m_scroll = cix;
    else if (reachesEnd && widthUsed - m_scroll < width)
        m_scroll = widthUsed - width + 1;
    if (m_first == 0)
        m_scroll = std::max(0, m_scroll);

    view.origin = QPointF(line.x() - m_scroll, line.y() - (qRound(textLine.ascent()) - metrics.ascent()));
    return view;
}

qsizetype TEdit::positionAt(const QPoint &point)
{
    if (!m_long)
        return cursorPositionAt(point);
    const View view = this->view();
    const int inWindow = view.layout->lineAt(0).xToCursor(point.x() - view.origin.x());
    return std::clamp<qsizetype>(view.first + inWindow, 0, text().size());
}

void TEdit::paintEvent(QPaintEvent *event)
{
    if (!m_long) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    painter.setClipRect(contents);

    const View view = this->view();
    const QPalette palette = this->palette();
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const qsizetype windowSize = view.layout->text().size();
        const qsizetype from = std::clamp<qsizetype>(selectionStart() - view.first, 0, windowSize);
        const qsizetype to = std::clamp<qsizetype>(selectionEnd() - view.first, 0, windowSize);
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = int(from);
            range.length = int(to - from);
            range.format.setBackground(palette.brush(QPalette::Highlight));
            range.format.setForeground(palette.brush(QPalette::HighlightedText));
            selections.push_back(range);
        }
    }
    painter.setPen(palette.text().color());
    view.layout->draw(&painter, view.origin, selections, contents);
    if (hasFocus() && !isReadOnly() && m_cursorShown) {
        view.layout->drawCursor(&painter, view.origin, int(cursorPosition() - view.first),
                                style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    }
}
