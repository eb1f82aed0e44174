// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Qt's own texts in the user's language, the program's own as they are. This program runs
// once per language, started in that language's locale (tests/ui/CMakeLists.txt), since
// the application object loads Qt's translation as it starts: KALKULATOR_QT_TEXTS names
// the language the test is to find, "pl" or "en".
#include "uitest.h"

#include "platform/controls/edit.h"
#include "platform/system/qttranslations.h"
#include "unavailable.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <cstdlib>
#include <string>

namespace {

struct Expected
{
    const char *language;
    QStringList editMenu; // the labels, without their shortcuts
    QString cut, undo, paste;
};

const Expected kExpected[] = {
    {"pl",
     {QStringLiteral("&Cofnij"), QStringLiteral("&Przywróć"), QStringLiteral("W&ytnij"), QStringLiteral("S&kopiuj"),
      QStringLiteral("&Wklej"), QStringLiteral("Usuń"), QStringLiteral("Zaznacz wszystko")},
     QStringLiteral("W&ytnij"),
     QStringLiteral("&Cofnij"),
     QStringLiteral("&Wklej")},
    {"en",
     {QStringLiteral("&Undo"), QStringLiteral("&Redo"), QStringLiteral("Cu&t"), QStringLiteral("&Copy"),
      QStringLiteral("&Paste"), QStringLiteral("Delete"), QStringLiteral("Select All")},
     QStringLiteral("Cu&t"),
     QStringLiteral("&Undo"),
     QStringLiteral("&Paste")},
};

const Expected *expected()
{
    const char *language = std::getenv("KALKULATOR_QT_TEXTS");
    for (const Expected &each : kExpected) {
        if (language && std::string(language) == each.language)
            return &each;
    }
    return nullptr;
}

class QtTexts : public uitest::FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_expected = expected();
        ASSERT_NE(m_expected, nullptr) << "KALKULATOR_QT_TEXTS names no language this test knows (pl, en)";
        const QString file =
            platform::qtTranslationsFolder() + QStringLiteral("/qtbase_%1.qm").arg(QLatin1String(m_expected->language));
        if (!QFileInfo::exists(file))
            KALKULATOR_UNAVAILABLE(file.toStdString() << " is missing (make deps installs qt6-translations-l10n)");
    }

    // The display field's edit menu, opened with the mouse: its labels without their
    // shortcuts and separators; `choose`, when given, is triggered as the user's choice.
    QStringList editMenu(const QString &choose = {})
    {
        QStringList labels;
        recorder().onMenu = [&](QMenu *menu, platform::MenuKind kind) {
            if (kind != platform::MenuKind::Edit)
                return;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
                labels << label;
                if (label == choose)
                    chosen = action;
            }
            if (chosen && chosen->isEnabled())
                chosen->trigger();
            else if (!choose.isEmpty())
                ADD_FAILURE() << "no enabled entry " << choose.toStdString() << " in the edit menu";
        };
        rightClick(form().Edit1, {10, form().Edit1->height() / 2});
        recorder().onMenu = nullptr;
        return labels;
    }

    const Expected *m_expected = nullptr;
};

TEST_F(QtTexts, EditMenuSpeaksTheUsersLanguage)
{
    form().Edit1->setText(QStringLiteral("12,5"));
    EXPECT_EQ(editMenu(), m_expected->editMenu);
}

// The field's own work on a long text hangs on the menu's entries being found under
// their translated labels.
TEST_F(QtTexts, EditMenuWorksOnALongText)
{
    const QString prefix = QString(TEdit::kLongText + 10, QLatin1Char('7')) + QLatin1Char(' ');
    form().Edit1->setText(prefix + QStringLiteral("tail"));
    ASSERT_TRUE(form().Edit1->holdsLongText());
    form().Edit1->setFocus();
    QTest::keyClick(form().Edit1, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(form().Edit1->selectedText(), QStringLiteral("tail"));
    editMenu(m_expected->cut);
    EXPECT_EQ(form().Edit1->text(), prefix);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("tail"));
    editMenu(m_expected->undo);
    EXPECT_EQ(form().Edit1->text(), prefix + QStringLiteral("tail"));
    editMenu(m_expected->paste);
    EXPECT_EQ(form().Edit1->text(), prefix + QStringLiteral("tailtail"));
}

// What the program says itself stays in its own words whatever the language.
TEST_F(QtTexts, ProgramsOwnTextsStayAsTheyAre)
{
    EXPECT_EQ(key(QStringLiteral("sqrt"))->text(), QStringLiteral("sqrt"));
    QStringList windowMenu;
    recorder().onMenu = [&](QMenu *menu, platform::MenuKind kind) {
        if (kind == platform::MenuKind::Window) {
            for (QAction *action : menu->actions())
                windowMenu << action->text();
        }
    };
    rightClick(&form(), {5, 5});
    recorder().onMenu = nullptr;
    EXPECT_EQ(windowMenu, QStringList{QStringLiteral("O autorze")});
    click(QStringLiteral("+")); // on the empty display
    EXPECT_EQ(recorder().errors, QStringList{QStringLiteral("'' is not a valid floating point value.")});
}

} // namespace
