#include "controls.h"

#include "form.h"
#include "presenter.h"
#include "application.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    // Tab and the arrows focus a key; the mouse does so only with the left button (below).
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            platform::invokeHandler([this] { OnClick(this); });
    });
}

void TButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    QPushButton::mousePressEvent(event);
}

void TButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other: two clicks in all.
    mousePressEvent(event);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();

    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (auto *group = qobject_cast<TGroupBox *>(parentWidget())) {
            const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
            if (TButton *next = group->adjacentKey(this, forward))
                next->setFocus(Qt::TabFocusReason);
        }
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab moves the focus before this handler is reached; Ctrl+Tab does nothing.
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            click();
            return;
        }
        if (modifiers & Qt::AltModifier)
            return;
        // Shift+Enter types a carriage return, Ctrl+Enter a line feed.
        deliverCharacters(QString(QChar(modifiers & Qt::ControlModifier ? '\n' : '\r')));
        return;
    case Qt::Key_Delete:
        return; // a key without a character
    default:
        break;
    }

    if (modifiers & Qt::AltModifier)
        return;
    deliverCharacters(event->text());
    if (key == Qt::Key_Space)
        QPushButton::keyPressEvent(event); // pressed now, clicked on release
}

// The focused key is drawn with the heavier frame of a default button.
void TButton::focusInEvent(QFocusEvent *event)
{
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent *event)
{
    setDefault(false);
    QPushButton::focusOutEvent(event);
}

void TButton::deliverCharacters(const QString &text)
{
    if (!OnKeyPress)
        return;
    for (const QChar c : text) {
        // An 8-bit character code; what has none arrives as '?'.
        char key = c.unicode() <= 0xFF ? char(c.unicode()) : '?';
        platform::invokeHandler([this, &key] { OnKeyPress(this, key); });
    }
}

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

} // namespace

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    auto *style = new DisplayFieldStyle;
    style->setParent(this);
    setStyle(style);
    setFocusPolicy(Qt::StrongFocus);
    // No maximum length: whatever is typed or pasted stays whole (Qt would cut at 32767).
    setMaxLength(std::numeric_limits<int>::max());
    // Laying out and painting a text takes up to about 90 bytes per character, in blocks
    // that the C library keeps for reuse once they are freed. When a text of half a
    // million characters or more has gone from the field, that memory goes back to the
    // system: a pasted megabyte would otherwise leave some 40 MB behind.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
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

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // From the mouse the menus open on the button's release (below); from the keyboard
    // only the field's own editing menu opens.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    QMenu *menu = createStandardContextMenu();
    Application->presenter().popupMenu(menu, event->globalPos(), platform::MenuKind::Edit);
    delete menu;
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const QPoint globalPos = event->globalPosition().toPoint();
    QMenu *menu = createStandardContextMenu();
    Application->presenter().popupMenu(menu, globalPos, platform::MenuKind::Edit);
    delete menu;
    if (auto *form = qobject_cast<TForm *>(window()))
        form->popupContextMenu(globalPos);
}

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true); // painted in the window's colour, not transparent
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TLabel::setCaption(const QString &caption)
{
    setText(caption);
    // A screen reader speaks the label's name; what it shows goes in its description.
    setAccessibleDescription(caption);
    if (AutoSize)
        fitToCaption();
}

void TLabel::fitToCaption()
{
    // As wide as the caption, or as one space when it is empty; the left edge stays.
    const QFontMetrics metrics(font());
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(metrics.horizontalAdvance(measured), metrics.height());
}

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

namespace {

// Whether the style would draw the two group boxes alike.
bool sameLook(const QStyleOptionGroupBox &a, const QStyleOptionGroupBox &b)
{
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction
           && a.palette.cacheKey() == b.palette.cacheKey() && a.subControls == b.subControls
           && a.activeSubControls == b.activeSubControls && a.features == b.features && a.lineWidth == b.lineWidth
           && a.midLineWidth == b.midLineWidth && a.textAlignment == b.textAlignment && a.textColor == b.textColor
           && a.text == b.text;
}

} // namespace

void TGroupBox::paintEvent(QPaintEvent *)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    if (m_frame.isNull() || m_frameKey.ratio != ratio || m_frameKey.font != font()
        || !sameLook(m_frameKey.option, option)) {
        // Drawn as the widget itself is drawn: its background, then the style's box, with
        // the painter set up as on the widget.
        m_frame = QPixmap(option.rect.size() * ratio);
        m_frame.setDevicePixelRatio(ratio);
        m_frame.fill(Qt::transparent);
        QPainter painter(&m_frame);
        painter.setPen(palette().color(foregroundRole()));
        painter.setBrush(palette().brush(backgroundRole()));
        painter.setFont(font());
        painter.setLayoutDirection(layoutDirection());
        if (autoFillBackground())
            painter.fillRect(option.rect, palette().brush(backgroundRole()));
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
        m_frameKey = {ratio, option, font()};
    }
    QPainter(this).drawPixmap(0, 0, m_frame);
}

TButton *TGroupBox::adjacentKey(const TButton *from, bool forward) const
{
    std::vector<TButton *> keys;
    for (QWidget *control : m_controls) {
        if (auto *key = qobject_cast<TButton *>(control); key && key->focusPolicy() != Qt::NoFocus)
            keys.push_back(key);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TButton *a, const TButton *b) { return a->TabOrder < b->TabOrder; });
    const auto at = std::find(keys.begin(), keys.end(), from);
    if (at == keys.end())
        return nullptr;
    const std::size_t index = std::size_t(at - keys.begin());
    const std::size_t count = keys.size();
    return keys[forward ? (index + 1) % count : (index + count - 1) % count];
}

TMenuItem::TMenuItem(QObject *parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick)
            platform::invokeHandler([this] { OnClick(this); });
    });
}

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent) {}
