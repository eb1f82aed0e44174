// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The error box and the credit dialog as the program shows them: long text wrapped
// within the screen and scrolled where taller than it, the text kept exactly as given
// (for the clipboard and for assistive technology alike), one OK centred below the
// text, and a fixed dialog of the calculator window without minimise or maximise.
#include "uitest.h"

#include "platform/application/application.h"
#include "platform/dialogs/messagebox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <cmath>

using platform::MessageBox;
using platform::MessageText;
using uitest::FormTest;

namespace {

QString lineText(const MessageText &text, const MessageText::Line &line)
{
    return text.text().mid(line.start, line.length);
}

// The lines put back together, with a line feed wherever the text had one between them.
QString rejoined(const MessageText &text)
{
    QString joined;
    for (const MessageText::Line &line : text.lines()) {
        if (line.start > 0 && text.text().at(line.start - 1) == QLatin1Char('\n'))
            joined += QLatin1Char('\n');
        joined += lineText(text, line);
    }
    return joined;
}

// Lines lie a whole number of pixels apart and never closer than the font's line spacing.
// Where that spacing has a fraction (as Windows' fonts have) it is rounded up, where
// QFontMetrics rounds to the nearest.
int linePitch(const MessageText &text)
{
    return int(std::ceil(QFontMetricsF(text.font()).lineSpacing()));
}

TEST(MessageText, WrapsAtSpacesAndInsideRunsWithoutOneAndKeepsEveryCharacter)
{
    const QString words = QStringLiteral("one two three four five six seven eight nine ten ").repeated(12);
    const QString run = QString(600, QLatin1Char('1')) + QLatin1Char('a');
    const struct
    {
        const char *name;
        QString text;
        QStringList firstLines; // empty: not checked
        bool breaksOnlyAtSpaces;
    } cases[] = {
        {"a run without a space",
         QLatin1Char('\'') + run + QStringLiteral("' is not a valid floating point value."),
         {},
         false},
        {"words", words, {}, true},
        {"line feeds", QStringLiteral("a\nb\n\nc"), {"a", "b", "", "c"}, true},
        {"a run among words",
         QStringLiteral("ab ") + QString(300, QLatin1Char('x')) + QStringLiteral(" cd"),
         {"ab "},
         false},
        {"empty", QString(), {""}, true},
    };
    constexpr int kWidth = 200;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageText text(c.text);
        text.wrapTo(kWidth);
        const QFontMetricsF metrics(text.font());
        EXPECT_EQ(rejoined(text), c.text);
        EXPECT_LE(text.textSize().width(), kWidth + 2);
        for (std::size_t i = 0; i < text.lines().size(); ++i) {
            const QString shown = lineText(text, text.lines()[i]);
            EXPECT_LE(metrics.horizontalAdvance(shown.trimmed()), text.textSize().width()) << shown.toStdString();
            if (c.breaksOnlyAtSpaces && i + 1 < text.lines().size() && !shown.isEmpty()
                && c.text.at(text.lines()[i + 1].start - 1) != QLatin1Char('\n')) {
                EXPECT_TRUE(shown.endsWith(QLatin1Char(' '))) << shown.toStdString();
            }
        }
        for (int i = 0; i < c.firstLines.size(); ++i) {
            ASSERT_LT(std::size_t(i), text.lines().size());
            EXPECT_EQ(lineText(text, text.lines()[std::size_t(i)]), c.firstLines[i]);
        }
        if (c.text.size() > 100) {
            EXPECT_GT(text.lines().size(), 1u);
        }
        EXPECT_EQ(text.textSize().height(), int(text.lines().size()) * linePitch(text));
    }
}

// Its own lines only: a text taller than the screen scrolls, and the box stays within it.
TEST(MessageBoxLayout, TextTallerThanTheScreenScrollsInsideIt)
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QString text = lines.join(QLatin1Char('\n'));
    MessageBox box(MessageBox::Icon::Stop, QStringLiteral("kalkulator"), text, nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_NE(box.scrollArea(), nullptr);
    EXPECT_LE(box.height(), available.height());
    EXPECT_LE(box.width(), available.width());
    EXPECT_EQ(box.textWidget()->textSize().height(), 400 * linePitch(*box.textWidget()));
    EXPECT_EQ(box.text(), text);

    MessageBox shortBox(MessageBox::Icon::Stop, QStringLiteral("kalkulator"), QStringLiteral("x"), nullptr);
    EXPECT_EQ(shortBox.scrollArea(), nullptr);
}

class BoxTest : public FormTest
{
protected:
    struct Seen
    {
        bool open = false;
        QRect available, frame, client, text, ok;
        QString text_, spoken, copied;
        Qt::WindowFlags flags;
        bool active = false, transientForTheWindow = false, fixedSize = false, scrolls = false, okFocused = false;
        int icons = 0;
    };

    // Records what the box that opens shows, once it is the active window and its OK has
    // taken the focus (which follows the activation; each is waited for, and recorded as
    // false when it does not come), copies its text with Ctrl+C and closes it.
    std::unique_ptr<uitest::ModalWatch> watchBox(Seen &seen)
    {
        return uitest::whenOpen<MessageBox>([this, &seen](MessageBox *box) {
            seen.open = true;
            seen.active = QTest::qWaitForWindowActive(box);
            seen.available = box->screen()->availableGeometry();
            seen.frame = box->frameGeometry();
            seen.client = box->rect();
            QWidget *shown = box->scrollArea() ? static_cast<QWidget *>(box->scrollArea()) : box->textWidget();
            seen.text = QRect(shown->mapTo(box, QPoint(0, 0)), shown->size());
            seen.ok = QRect(box->okButton()->mapTo(box, QPoint(0, 0)), box->okButton()->size());
            seen.text_ = box->text();
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box->textWidget());
            seen.spoken = face ? face->text(QAccessible::Name) : QString();
            QGuiApplication::clipboard()->clear();
            seen.okFocused = QTest::qWaitFor([box] { return box->focusWidget() == box->okButton(); });
            // To the focused OK, as the user's keys go; the box takes what it leaves.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_C, Qt::ControlModifier);
            seen.copied = QGuiApplication::clipboard()->text();
            seen.flags = box->windowFlags();
            seen.transientForTheWindow = box->windowHandle()->transientParent() == form().windowHandle();
            seen.fixedSize = box->minimumSize() == box->maximumSize() && box->size() == box->minimumSize();
            seen.scrolls = box->scrollArea() != nullptr;
            for (QLabel *label : box->findChildren<QLabel *>())
                seen.icons += !label->pixmap().isNull();
            QTest::keyClick(box, Qt::Key_Return);
        });
    }

    static void expectDialogOfTheWindow(const Seen &seen)
    {
        EXPECT_TRUE(seen.active);
        EXPECT_TRUE(seen.transientForTheWindow);
        EXPECT_EQ(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_FALSE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(seen.flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(seen.fixedSize);
        EXPECT_TRUE(seen.okFocused);
        // One OK, centred below the text.
        EXPECT_GE(seen.ok.top(), seen.text.bottom());
        EXPECT_LE(std::abs(seen.ok.center().x() - seen.client.center().x()), 1);
        EXPECT_TRUE(seen.available.contains(seen.frame))
            << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x" << seen.frame.height();
    }
};

// 600 "1" and an "a", then "+": the box wraps the message within the screen, every
// character of it inside the box, and what is copied or read out is the message itself.
TEST_F(BoxTest, LongErrorMessageIsWrappedWhole)
{
    uitest::PresenterGuard real(std::make_unique<platform::WidgetPresenter>());
    const QString typed = QString(600, QLatin1Char('1')) + QLatin1Char('a');
    const QString message = QLatin1Char('\'') + typed + QStringLiteral("' is not a valid floating point value.");
    form().Edit1->setText(typed);
    Seen seen;
    const auto watch = watchBox(seen);
    click(QStringLiteral("+"));

    ASSERT_TRUE(watch->finished());
    EXPECT_EQ(seen.text_, message);
    EXPECT_EQ(seen.spoken, message);
    EXPECT_EQ(seen.copied, message);
    EXPECT_FALSE(seen.scrolls);
    EXPECT_EQ(seen.icons, 1);
    EXPECT_TRUE(seen.client.contains(seen.text));
    EXPECT_GT(seen.text.height(), 2 * QFontMetrics(QApplication::font()).lineSpacing()) << "not wrapped";
    expectDialogOfTheWindow(seen);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form()));
    EXPECT_EQ(focused(), form().Button13);
}

// The credit dialog: no room kept for an icon, its OK centred, the dialog centred on the
// screen rather than on the window.
TEST_F(BoxTest, CreditDialogIsCentredOnTheScreenWithItsOkCentredBelowTheText)
{
    uitest::PresenterGuard real(std::make_unique<platform::WidgetPresenter>());
    Seen seen;
    const auto watch = watchBox(seen);
    form().Oprogramie1->trigger();

    ASSERT_TRUE(watch->finished());
    EXPECT_EQ(seen.icons, 0);
    EXPECT_LE(seen.text.left(), 2 * QApplication::style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
    EXPECT_LE((seen.frame.center() - seen.available.center()).manhattanLength(), 2);
    EXPECT_EQ(seen.copied, seen.text_);
    expectDialogOfTheWindow(seen);
}

// A box that opens while no window of the program is active (a press that a screen reader
// asks for while the user is in another program) is still a dialog of the calculator
// window, as it is when the window is active.
TEST_F(BoxTest, BoxOpenedWhileNoWindowIsActiveBelongsToTheWindow)
{
    uitest::PresenterGuard real(std::make_unique<platform::WidgetPresenter>());
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const QWidget *owner = nullptr;
    const auto watch = uitest::whenOpen<MessageBox>([&owner](MessageBox *box) {
        owner = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Return);
    });
    form().Oprogramie1->trigger();

    ASSERT_TRUE(watch->finished());
    EXPECT_EQ(owner, &form());
}

} // namespace
