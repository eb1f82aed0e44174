// The display field with texts too long for the conversion error to quote, up to a paste
// of 10 MB: the keys that need a number fail with the right message, the text stays whole,
// and the window goes on working. How long it takes is measured by bench_huge_input.
#include "core/fpu.h"
#include "core/numbertext.h"
#include "form/unit1.h"
#include "platform/application.h"
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QTest>

// Readable failure messages, with long texts cut short.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << (text.size() > 80 ? text.left(80).toStdString() + "...\" (" + std::to_string(text.size()) + " characters)"
                                    : text.toStdString() + '"');
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (const QString &text : list) {
        PrintTo(text, os);
        *os << ' ';
    }
    *os << ']';
}

namespace {

class RecordingPresenter : public platform::Presenter
{
public:
    void errorBox(const QString &, const QString &text) override { errors.push_back(text); }
    void messageDialog(const QString &, const QString &) override {}
    void popupMenu(QMenu *, const QPoint &, platform::MenuKind) override {}
    QStringList errors;
};

const QString kTooLong = QStringLiteral("Format result longer than 4096 characters.");

class HugeInput : public testing::Test
{
protected:
    void SetUp() override
    {
        Unit1::OperationCode.clear();
        Unit1::StoredOperand = Unit1::ResultValue = Unit1::MemoryValue = 0.0L;
        Unit1::CommaEntered = false;
        core::setDecimalSeparator(',');
        auto owned = std::make_unique<RecordingPresenter>();
        recorder = owned.get();
        Application->setPresenter(std::move(owned));
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        Application->setPresenter(std::make_unique<platform::WidgetPresenter>());
        QGuiApplication::clipboard()->clear();
    }

    // Pastes `text` into the display field as the user does: focus it, paste.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        form->Edit1->setFocus();
        form->Edit1->selectAll();
        form->Edit1->paste();
    }

    void click(TButton *key)
    {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, key->mapTo(form.get(), key->rect().center()));
    }

    QString display() const { return form->Edit1->text(); }

    std::unique_ptr<TForm1> form;
    RecordingPresenter *recorder = nullptr;
};

// Up to 4058 characters the message quotes the text; from 4059 on it would pass 4096
// characters, and the formatting's own error takes its place.
TEST_F(HugeInput, ConversionErrorQuotesTheTextOnlyWhileTheMessageFits)
{
    const struct {
        qsizetype length;
        bool quoted;
    } cases[] = {{4058, true}, {4059, false}, {100000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        const QString text(c.length, QLatin1Char('x'));
        recorder->errors.clear();
        paste(text);
        click(form->Button13); // "+"
        const QString expected = c.quoted ? QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value.")
                                          : kTooLong;
        EXPECT_EQ(recorder->errors, QStringList{expected});
        EXPECT_EQ(display(), text);
    }
}

TEST_F(HugeInput, TenMegabytePasteFailsWithTheMessageStaysWholeAndTheWindowGoesOn)
{
    const QString huge(10'000'000, QLatin1Char('7'));
    paste(huge);
    ASSERT_EQ(display().size(), huge.size()); // no length limit cuts the paste
    ASSERT_EQ(form->Edit1->hasFocus(), true);

    // Each key that needs a number fails once, with one box, and writes nothing.
    for (TButton *key : {form->Button13, form->Button21, form->Button19, form->Button28}) { // + sqrt x=>M log
        SCOPED_TRACE(key->Caption().toStdString());
        recorder->errors.clear();
        click(key);
        EXPECT_EQ(recorder->errors, QStringList{kTooLong});
        EXPECT_EQ(display().size(), huge.size());
    }
    EXPECT_TRUE(Unit1::OperationCode.empty());
    EXPECT_EQ(form->Label1->text(), QString());

    // A digit still appends to it, and "C" clears it.
    click(form->Button1);
    EXPECT_EQ(display().size(), huge.size() + 1);
    EXPECT_TRUE(display().endsWith(QLatin1String("71")));
    click(form->Button23);
    EXPECT_EQ(display(), QString());

    // The window computes as before: 2 + 3 = 5.
    recorder->errors.clear();
    for (TButton *key : {form->Button2, form->Button13, form->Button3, form->Button20})
        click(key);
    EXPECT_EQ(display(), QStringLiteral("5"));
    EXPECT_TRUE(recorder->errors.isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    core::fpu::restoreStartupState();
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
