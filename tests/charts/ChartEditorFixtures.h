#pragma once
// What the chart editor tests share: the application, scripted answers to the editors' questions, keys
// typed as the user types them, and a fixture that opens editors and closes them after each test.
#include "HeldInput.h"

#include "charts/WinDefineChartEmisMon.h"
#include "charts/WinDefineChartSheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace kv::test {

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "chart-editor-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets' statics may still need it while the program ends.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class ScriptedDialogs : public ChartEditorDialogs {
public:
    std::deque<QString> opens, saves;
    std::deque<SaveChoice> answers;
    std::deque<bool> confirms;
    QStringList messages, questions;
    QString proposed;

    QString chooseChartToOpen(QWidget*) override { return Take(opens); }
    QString chooseChartToSave(QWidget*, const QString& name) override
    {
        proposed = name;
        return Take(saves);
    }
    SaveChoice askSaveChanges(QWidget*, const QString& message, const QString&) override
    {
        questions << message;
        EXPECT_FALSE(answers.empty());
        const SaveChoice c = answers.empty() ? SaveChoice::Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return c;
    }
    bool confirm(QWidget*, const QString& message, const QString&, const ConfirmButtons&) override
    {
        questions << message;
        const bool yes = !confirms.empty() && confirms.front();
        if (!confirms.empty())
            confirms.pop_front();
        return yes;
    }
    void showMessage(QWidget*, const QString& message) override { messages << message; }

private:
    static QString Take(std::deque<QString>& q)
    {
        if (q.empty())
            return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

// A key typed into the widget, as the user types it.
inline void TypeX(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(w, &press);
}

inline std::vector<std::string> Ids(const std::vector<ChartFilePatch>& patches)
{
    std::vector<std::string> ids;
    for (const auto& p : patches)
        ids.push_back(p.id);
    return ids;
}

// A digit typed into the widget.
inline void TypeDigit(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QApplication::sendEvent(w, &press);
}

// Return typed into the widget, then the queued work it starts.
inline void TypeReturn(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
}

class ChartEditorTest : public testing::Test {
public:
    void SetUp() override
    {
        TestApp();
        dialogs = std::make_shared<ScriptedDialogs>();
        ASSERT_TRUE(dir.isValid());
    }

    template <class W>
    W* New()
    {
        auto* w = new W;
        w->setDialogs(dialogs);
        w->show();
        windows.push_back(w);
        return w;
    }
    WinDefineChartRefl* NewRefl() { return New<WinDefineChartRefl>(); }
    void TearDown() override
    {
        for (auto& w : windows)
            if (w) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                delete w.data();
            }
        LetGoOfKeys();
    }
    // Types a size and leaves the field, as the user does.
    static void TypeSize(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        emit field->editingFinished();
    }
    void FillArray(WinDefineChartSheet* w, int columns, int rows)
    {
        TypeSize(w->FldChartSizeH, QStringLiteral("21"));
        TypeSize(w->FldChartSizeV, QStringLiteral("29.7"));
        w->FldRectNumH->setText(QString::number(columns));
        w->FldRectNumV->setText(QString::number(rows));
        w->FldRectSizeW->setText(QStringLiteral("1"));
        w->FldRectSizeH->setText(QStringLiteral("1"));
        w->FldRectSpaceH->setText(QStringLiteral("0.5"));
    }

    std::shared_ptr<ScriptedDialogs> dialogs;
    std::vector<QPointer<QWidget>> windows;
    QTemporaryDir dir;
};


} // namespace kv::test
