// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "form.h"

#include "accessible.h"
#include "application.h"
#include "controls.h"
#include "formdescription.h"
#include "framewatch.h"
#include "windowframe.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QMouseEvent>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Positions, sizes and font heights in a description hold for a screen of 96 dots per
// inch, on which the window's font measures `TextHeight` pixels (13 for a character
// height of 11).
constexpr int kDesignedDpi = 96;

std::string describe(const platform::FormNode &node)
{
    return node.name + " (" + node.className + ")";
}

[[noreturn]] void fail(const platform::FormNode &node, const std::string &what, int line)
{
    throw EReadError("Form description, line " + std::to_string(line) + ": " + describe(node) + ": " + what);
}

// The sans-serif families to use where the designed one is missing, narrow ones first so
// that captions fit the small keys at the designed pixel heights. The list starts at the
// first of them that is installed: Qt would otherwise ask fontconfig for the fallbacks of
// a missing family before it tries the next one, only to find that one first anyway.
// Where one of them is installed, the font names that one alone: with more than one
// family Qt asks fontconfig for the fallbacks of the first as it loads each size, though
// they serve only characters the font lacks; with one, it asks the first time such a
// character is drawn.
QFont makeFont(const QString &family, int pixelHeight)
{
    static QHash<QString, QStringList> listFor;
    auto known = listFor.find(family);
    if (known == listFor.end()) {
        QStringList candidates{family, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                               QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")};
        const QStringList installed = QFontDatabase::families();
        const auto first = std::find_if(candidates.cbegin(), candidates.cend(), [&](const QString &candidate) {
            return installed.contains(candidate, Qt::CaseInsensitive);
        });
        if (first != candidates.cend())
            candidates = QStringList{*first};
        known = listFor.insert(family, candidates);
    }
    QFont font;
    font.setFamilies(*known);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, pixelHeight));
    return font;
}

// Set once the application's font has been set by the window: Qt then no longer takes the
// desktop's font when the desktop changes it, and the window does that itself (TForm::event).
bool followDesktopFont = false;

// Qt's line edit lays out its empty text in the application's font while it is built,
// before any font of its own reaches it. Nothing in the window shows that font, so the
// layout would load a font only for that: a fontconfig match and a FreeType size set up
// for nothing. While the field is built the application's font is its parent's, which
// the window loads anyway; then the application's font is put back.
TEdit *newEdit(QWidget *parent)
{
    const QFont applicationFont = QGuiApplication::font();
    QGuiApplication::setFont(parent->font());
    followDesktopFont = true;
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(applicationFont); });
    return new TEdit(parent);
}

QColor namedColor(const std::string &name, const QPalette &palette)
{
    if (name == "clBtnFace")
        return palette.color(QPalette::Button);
    if (name == "clWindow")
        return palette.color(QPalette::Base);
    if (name == "clWindowText")
        return palette.color(QPalette::WindowText);
    if (name == "clSilver")
        return QColor(192, 192, 192);
    if (name == "clWhite")
        return QColor(255, 255, 255);
    if (name == "clBlack")
        return QColor(0, 0, 0);
    return {};
}

// Relative luminance and contrast ratio of two colours, as the WCAG 2 defines them.
double luminance(const QColor &color)
{
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A background of a fixed colour (the keypad's silver) does not follow the user's
// palette, but the text drawn on it does: under a dark theme it would be light on light.
// Where the palette's text colour does not read on the background (a contrast below
// 4.5:1), black or white, whichever reads better, takes its place.
void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    const QColor black(0, 0, 0), white(255, 255, 255);
    const QColor readable = contrast(black, color) >= contrast(white, color) ? black : white;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
            if (contrast(palette.color(group, role), color) < 4.5)
                palette.setColor(group, role, readable);
        }
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// One property as given: its values and where, with checked accessors.
class Property
{
public:
    Property(const platform::FormNode &node, const platform::FormProperty &property)
        : m_node(node), m_property(property)
    {}

    const std::string &name() const { return m_property.name; }
    int line() const { return m_property.line; }
    std::size_t count() const { return m_property.values.size(); }

    long long integer(std::size_t index = 0) const
    {
        if (const auto *value = std::get_if<long long>(&at(index)))
            return *value;
        invalid();
    }
    QString string(std::size_t index = 0) const
    {
        if (const auto *value = std::get_if<std::string>(&at(index)))
            return QString::fromStdString(*value);
        invalid();
    }
    const std::string &identifier(std::size_t index = 0) const
    {
        if (const auto *value = std::get_if<platform::FormIdentifier>(&at(index)))
            return value->name;
        invalid();
    }
    bool boolean() const
    {
        const std::string &value = identifier();
        if (value != "true" && value != "false")
            invalid();
        return value == "true";
    }
    void expectCount(std::size_t n) const
    {
        if (count() != n)
            invalid();
    }
    [[noreturn]] void invalid() const { fail(m_node, "invalid value of property " + name(), m_property.line); }

private:
    const platform::FormValue &at(std::size_t index) const
    {
        if (index >= count())
            invalid();
        return m_property.values[index];
    }

    const platform::FormNode &m_node;
    const platform::FormProperty &m_property;
};

// The designed geometry and own font height of each control, kept for layout scaling.
struct Designed
{
    QWidget *widget;
    QRect bounds;
    int fontHeight; // 0 when the control uses its parent's font
};

class FormBuilder
{
public:
    explicit FormBuilder(TForm *form) : m_form(form) {}

    void build(const platform::FormNode &root)
    {
        if (root.className != m_form->metaObject()->className())
            fail(root, "the description is for another window class", root.line);
        m_form->setObjectName(QString::fromStdString(root.name));
        applyFormProperties(root);
        for (const platform::FormNode &child : root.children)
            create(child, m_form->client());
        resolveReferences();
        scaleLayout();
        chainTabOrder();
    }

private:
    using Setter = std::function<void(const Property &)>;

    void applyFormProperties(const platform::FormNode &node)
    {
        for (const platform::FormProperty &given : node.properties) {
            const Property property(node, given);
            const std::string &name = given.name;
            if (name == "Caption") {
                m_form->setWindowTitle(property.string());
            } else if (name == "Left") {
                m_formGeometry.moveLeft(int(property.integer()));
            } else if (name == "Top") {
                m_formGeometry.moveTop(int(property.integer()));
            } else if (name == "Width") {
                m_formGeometry.setWidth(int(property.integer()));
            } else if (name == "Height") {
                m_formGeometry.setHeight(int(property.integer()));
            } else if (name == "BorderStyle") {
                if (property.identifier() != "sizeable")
                    property.invalid();
            } else if (name == "AutoScroll") {
                const auto policy = property.boolean() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
                m_form->setHorizontalScrollBarPolicy(policy);
                m_form->setVerticalScrollBarPolicy(policy);
            } else if (name == "Color") {
                m_formColor = colorOf(property);
            } else if (name == "Font") {
                property.expectCount(2);
                m_formFontFamily = property.string(0);
                m_formFontHeight = int(property.integer(1));
            } else if (name == "PopupMenu") {
                m_popupMenuName = QString::fromStdString(property.identifier());
            } else if (name == "KeyPreview") {
                if (property.boolean())
                    property.invalid(); // the window never looks at keys first
            } else if (name == "PixelsPerInch") {
                m_pixelsPerInch = int(property.integer());
            } else if (name == "TextHeight") {
                m_textHeight = int(property.integer());
            } else {
                fail(node, "unknown property " + name, given.line);
            }
        }
        m_form->move(m_formGeometry.topLeft());
        m_form->resize(m_formGeometry.size());
        m_form->setOuterGeometry(m_formGeometry);
        if (m_formColor.isValid()) {
            setBackground(m_form->client(), m_formColor);
            setBackground(m_form->viewport(), m_formColor);
            setBackground(m_form, m_formColor);
        }
        // The screen's resolution scales the window's own font.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const qreal dpi = screen->logicalDotsPerInchY();
            if (qRound(dpi) != m_pixelsPerInch)
                m_formFontHeight = qRound(m_formFontHeight * dpi / m_pixelsPerInch);
        }
        m_form->setFont(makeFont(m_formFontFamily, m_formFontHeight));
    }

    QColor colorOf(const Property &property) const
    {
        const QColor color = namedColor(property.identifier(), QApplication::palette());
        if (!color.isValid())
            property.invalid();
        return color;
    }

    void create(const platform::FormNode &node, QWidget *parent)
    {
        const std::string &cls = node.className;
        QObject *object = nullptr;
        std::map<std::string, Setter> setters;
        Designed designed{nullptr, {}, 0};

        // What a screen reader speaks for the control, where its caption is a symbol or
        // an abbreviation ("+/-", "sqrt") or it has none; the caption stays as it is.
        auto accessibleName = [](QWidget *widget) -> Setter {
            return [widget](const Property &p) { widget->setAccessibleName(p.string()); };
        };
        auto widgetSetters = [&](QWidget *widget) {
            designed.widget = widget;
            setters["Bounds"] = [&designed](const Property &p) {
                p.expectCount(4);
                designed.bounds = QRect(int(p.integer(0)), int(p.integer(1)), int(p.integer(2)), int(p.integer(3)));
            };
            setters["Left"] = [&designed](const Property &p) { designed.bounds.moveLeft(int(p.integer())); };
            setters["Top"] = [&designed](const Property &p) { designed.bounds.moveTop(int(p.integer())); };
            setters["Width"] = [&designed](const Property &p) { designed.bounds.setWidth(int(p.integer())); };
            setters["Height"] = [&designed](const Property &p) { designed.bounds.setHeight(int(p.integer())); };
            setters["Font"] = [&designed, widget](const Property &p) {
                p.expectCount(2);
                designed.fontHeight = int(p.integer(1));
                widget->setProperty("fontFamily", p.string(0));
            };
            setters["ParentFont"] = [&designed](const Property &p) {
                if (p.boolean())
                    designed.fontHeight = 0;
            };
            setters["Color"] = [this, widget](const Property &p) { setBackground(widget, colorOf(p)); };
        };

        if (cls == "TButton") {
            auto *button = new TButton(parent);
            object = button;
            widgetSetters(button);
            setters["Caption"] = [button](const Property &p) { button->setText(p.string()); };
            setters["AccessibleName"] = accessibleName(button);
            setters["TabOrder"] = [button](const Property &p) { button->TabOrder = int(p.integer()); };
            setters["TabStop"] = [button](const Property &p) {
                button->setFocusPolicy(p.boolean() ? Qt::TabFocus : Qt::NoFocus);
            };
            setters["OnClick"] = [this, button, &node](const Property &p) { button->OnClick = clickHandler(node, p); };
            setters["OnKeyPress"] = [this, button, &node](const Property &p) {
                button->OnKeyPress = keyPressHandler(node, p);
            };
        } else if (cls == "TEdit") {
            auto *edit = newEdit(parent);
            object = edit;
            widgetSetters(edit);
            setters["Text"] = [edit](const Property &p) { edit->setText(p.string()); };
            setters["AccessibleName"] = accessibleName(edit);
            setters["TabOrder"] = [edit](const Property &p) { edit->TabOrder = int(p.integer()); };
            setters["AutoSelect"] = [](const Property &p) {
                if (!p.boolean())
                    p.invalid(); // the field selects its text when tabbed into, as fields do
            };
        } else if (cls == "TLabel") {
            auto *label = new TLabel(parent);
            object = label;
            widgetSetters(label);
            setters["Caption"] = [label](const Property &p) { label->setText(p.string()); };
            setters["AccessibleName"] = accessibleName(label);
            setters["AutoSize"] = [label](const Property &p) { label->AutoSize = p.boolean(); };
            setters["Transparent"] = [label](const Property &p) { label->setAutoFillBackground(!p.boolean()); };
        } else if (cls == "TGroupBox") {
            auto *group = new TGroupBox(parent);
            object = group;
            widgetSetters(group);
            setters["Caption"] = [group](const Property &p) { group->setTitle(p.string()); };
            setters["TabOrder"] = [group](const Property &p) { group->TabOrder = int(p.integer()); };
            setters["TabStop"] = [group](const Property &p) { group->TabStop = p.boolean(); };
        } else if (cls == "TPopupMenu") {
            auto *menu = new TPopupMenu(m_form);
            object = menu;
            setters["AutoPopup"] = [menu](const Property &p) { menu->AutoPopup = p.boolean(); };
        } else if (cls == "TMenuItem") {
            auto *menu = qobject_cast<TPopupMenu *>(m_currentMenu);
            if (!menu)
                fail(node, "a menu item belongs in a menu", node.line);
            auto *item = new TMenuItem(menu);
            menu->addAction(item);
            object = item;
            setters["Caption"] = [item](const Property &p) { item->setText(p.string()); };
            setters["Enabled"] = [item](const Property &p) { item->setEnabled(p.boolean()); };
            setters["OnClick"] = [this, item, &node](const Property &p) { item->OnClick = clickHandler(node, p); };
        } else {
            fail(node, "unknown class " + cls, node.line);
        }

        object->setObjectName(QString::fromStdString(node.name));
        if (auto *group = qobject_cast<TGroupBox *>(parent); group && designed.widget)
            group->insertControl(designed.widget);

        for (const platform::FormProperty &given : node.properties) {
            const auto setter = setters.find(given.name);
            if (setter == setters.end())
                fail(node, "unknown property " + given.name, given.line);
            setter->second(Property(node, given));
        }

        if (designed.widget) {
            if (designed.fontHeight > 0) {
                designed.widget->setFont(
                    makeFont(designed.widget->property("fontFamily").toString(), designed.fontHeight));
            }
            designed.widget->setGeometry(designed.bounds);
            m_designed.push_back(designed);
        }

        QObject *previousMenu = m_currentMenu;
        if (qobject_cast<TPopupMenu *>(object))
            m_currentMenu = object;
        // A group box holds controls, a menu holds menu items, nothing else holds anything.
        const bool holdsItems = qobject_cast<TPopupMenu *>(object) != nullptr;
        const bool holdsControls = qobject_cast<TGroupBox *>(object) != nullptr;
        for (const platform::FormNode &child : node.children) {
            if (holdsItems ? child.className != "TMenuItem" : !holdsControls)
                fail(child, "a " + cls + " cannot hold it", child.line);
            create(child, qobject_cast<QWidget *>(object));
        }
        m_currentMenu = previousMenu;
    }

    TNotifyEvent clickHandler(const platform::FormNode &node, const Property &property)
    {
        TNotifyEvent handler = m_form->clickHandler(property.identifier());
        if (!handler)
            fail(node, "unknown event handler " + property.identifier(), property.line());
        return handler;
    }

    TKeyPressEvent keyPressHandler(const platform::FormNode &node, const Property &property)
    {
        TKeyPressEvent handler = m_form->keyPressHandler(property.identifier());
        if (!handler)
            fail(node, "unknown event handler " + property.identifier(), property.line());
        return handler;
    }

    void resolveReferences()
    {
        if (m_popupMenuName.isEmpty())
            return;
        m_form->PopupMenu = m_form->findChild<TPopupMenu *>(m_popupMenuName);
        if (!m_form->PopupMenu)
            throw EReadError("Form description: the window's PopupMenu " + m_popupMenuName.toStdString()
                             + " is not in it");
    }

    // Where the window's font is not as tall as designed, every control's position and
    // size, and every font a control sets itself, grow or shrink by the same ratio.
    void scaleLayout()
    {
        // Measured as the system measures a font: ascent and descent together, rounded up.
        const int measured = int(std::ceil(QFontMetricsF(m_form->font()).height() - 1e-6));
        const bool scale = measured != m_textHeight && m_textHeight > 0;
        auto scaled = [&](int value) {
            return scale ? int((qint64(value) * measured + m_textHeight / 2) / m_textHeight) : value;
        };
        for (const Designed &designed : m_designed) {
            const QRect &b = designed.bounds;
            const int left = scaled(b.left());
            const int top = scaled(b.top());
            designed.widget->setGeometry(left, top, scaled(b.left() + b.width()) - left,
                                         scaled(b.top() + b.height()) - top);
            if (scale && designed.fontHeight > 0) {
                designed.widget->setFont(
                    makeFont(designed.widget->property("fontFamily").toString(), scaled(designed.fontHeight)));
            }
            if (auto *label = qobject_cast<TLabel *>(designed.widget); label && label->AutoSize)
                label->fitToCaption();
        }
        // The client area extends to the farthest control: beyond it the window scrolls.
        QRect extent;
        for (const Designed &designed : m_designed) {
            if (designed.widget->parentWidget() == m_form->client())
                extent |= designed.widget->geometry();
        }
        m_form->client()->resize(extent.right() + 1, extent.bottom() + 1);
    }

    // The tab order: the window's controls by TabOrder, a group's keys in its place.
    void chainTabOrder()
    {
        std::vector<QWidget *> chain;
        collectTabOrder(m_form->client(), chain);
        for (std::size_t i = 1; i < chain.size(); ++i)
            QWidget::setTabOrder(chain[i - 1], chain[i]);
        m_form->setFirstTabStop(chain.empty() ? nullptr : chain.front());
    }

    static int tabOrderOf(QWidget *widget)
    {
        if (auto *button = qobject_cast<TButton *>(widget))
            return button->TabOrder;
        if (auto *edit = qobject_cast<TEdit *>(widget))
            return edit->TabOrder;
        if (auto *group = qobject_cast<TGroupBox *>(widget))
            return group->TabOrder;
        return -1;
    }

    void collectTabOrder(QWidget *container, std::vector<QWidget *> &chain)
    {
        std::vector<QWidget *> children;
        for (const Designed &designed : m_designed) {
            if (designed.widget->parentWidget() == container && tabOrderOf(designed.widget) >= 0)
                children.push_back(designed.widget);
        }
        std::stable_sort(children.begin(), children.end(),
                         [](QWidget *a, QWidget *b) { return tabOrderOf(a) < tabOrderOf(b); });
        for (QWidget *child : children) {
            if (qobject_cast<TGroupBox *>(child))
                collectTabOrder(child, chain);
            else if (child->focusPolicy() != Qt::NoFocus)
                chain.push_back(child);
        }
    }

    TForm *m_form;
    QRect m_formGeometry{0, 0, 260, 297};
    QColor m_formColor;
    QString m_formFontFamily = QStringLiteral("MS Sans Serif");
    int m_formFontHeight = 11;
    int m_pixelsPerInch = kDesignedDpi;
    int m_textHeight = 13;
    QString m_popupMenuName;
    QObject *m_currentMenu = nullptr;
    std::vector<Designed> m_designed;
};

} // namespace

TForm::TForm(QWidget *parent) : QScrollArea(parent), m_client(new QWidget)
{
    platform::installAccessibility();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidgetResizable(false);
    setWidget(m_client);
    m_client->setObjectName(QStringLiteral("client"));
    qApp->installEventFilter(this);
    platform::watchWindowProperties();
}

TForm::~TForm()
{
    qApp->removeEventFilter(this);
}

void TForm::loadFromDescription(const QString &description)
{
    FormBuilder(this).build(platform::parseFormDescription(description.toStdString()));
}

void TForm::popupContextMenu(const QPoint &globalPos)
{
    if (PopupMenu && PopupMenu->AutoPopup)
        Application->presenter().popupMenu(PopupMenu, globalPos, platform::MenuKind::Window);
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    // The right button belongs to the window's context menu wherever it is pressed: it
    // focuses nothing and clicks nothing, and its release opens the menu. The display
    // field opens its own menu first and then hands over (TEdit). Only the event as it
    // first arrives counts; the copies passed on to the parents do not.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        && event->spontaneous()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (mouse->button() == Qt::RightButton && widget && widget->window() == this && !qobject_cast<TEdit *>(widget)
            && !qobject_cast<QScrollBar *>(widget)) {
            mouse->accept();
            if (type == QEvent::MouseButtonRelease)
                popupContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TForm::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (!m_focusPlaced) {
        // The first control in tab order takes the focus as the window opens.
        m_focusPlaced = true;
        if (m_firstTabStop)
            m_firstTabStop->setFocus(Qt::ActiveWindowFocusReason);
    }
    fitOuterSize();
}

bool TForm::event(QEvent *event)
{
    const bool handled = QScrollArea::event(event);
    switch (event->type()) {
    // A window manager frames a window after it is mapped, and may change the frame later
    // on: it publishes the frame's extents in a property of the window, and moves the
    // window within its frame.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::PlatformSurface: fitOuterSize(); break;
    // What Qt does on a change of the desktop's theme while the application's font is
    // its own: menus and boxes opened from now on take the desktop's font.
    case QEvent::ThemeChange:
        if (followDesktopFont)
            QGuiApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        break;
    default:
        if (event->type() == platform::windowPropertyChangeEvent())
            fitOuterSize();
        break;
    }
    return handled;
}

void TForm::setOuterGeometry(const QRect &rect)
{
    m_outer = rect;
    m_fittedSizes = {rect.size()};
}

void TForm::fitOuterSize()
{
    if (!m_outer.isValid() || !isVisible() || !windowHandle())
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (!m_fittedSizes.contains(size())) {
        m_outer = QRect(); // sized by the user or the window manager: theirs from now on
        return;
    }
    // Scroll bars are for a window the user made smaller: where the frame leaves less room
    // than the controls take, the window opens just large enough to show them all.
    const QMargins frame = platform::outerFrameMargins(windowHandle());
    const QSize client = m_outer.size().shrunkBy(frame).expandedTo(m_client->size()).expandedTo(QSize(1, 1));
    if (client == size())
        return;
    if (!m_fittedSizes.contains(client))
        m_fittedSizes.push_back(client);
    // On X11 the client's place goes with its size, worked out from the frame as now
    // known: a resize alone repeats the place Qt last knew of the client, which may be
    // from before the window manager framed it, and so put the frame that much too high.
    // On Windows Qt placed the frame without its invisible sizing borders where the outer
    // rectangle belongs. Elsewhere the place is not the program's to keep.
    const QPoint place = m_outer.topLeft() + QPoint(frame.left(), frame.top());
    const QString system = QGuiApplication::platformName();
    if ((system == QLatin1String("xcb") || system == QLatin1String("windows")) && geometry().topLeft() != place)
        setGeometry(QRect(place, client));
    else
        resize(client);
}
