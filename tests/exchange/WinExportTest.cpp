// The export dialog: its rules per format, its presets, and exports of a real collection window through
// the dialog, with the file chooser and the messages answered by the test.
#include "exchange/WinExport.h"

#include "ExchangeTestSupport.h"
#include "ReturnKey.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "files/ExchangeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kv {
namespace {

using Q = ExchangeQuantities;

class ExportDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::EnsureApplication();
        BuildReferenceTables();
    }
    void SetUp() override
    {
        WinExport::SetHooks({[this](QWidget*, const QString& proposed, const QString&) {
                                 proposals << proposed;
                                 return answer;
                             },
                             [this](QWidget*, const QString& text) { messages << text; },
                             [this] { return front; }});
    }
    void TearDown() override { WinExport::SetHooks({}); }

    QString answer;
    QStringList proposals, messages;
    WinCollection* front = nullptr;
};

TEST_F(ExportDialog, RulesFollowTheChosenFormat)
{
    WinExport dialog;
    struct Case {
        ExportFormat format;
        bool quantities, chart, dataFormat, specimens;
        std::vector<bool Q::*> shown, hidden;
    };
    const std::vector<Case> cases{
        {ExportFormat::Kelvandrite5, true, false, false, true, {&Q::luv, &Q::ri, &Q::indices, &Q::statusT}, {}},
        {ExportFormat::Kelvandrite3, true, false, false, true, {&Q::luv, &Q::indices, &Q::icct}, {&Q::ri}},
        {ExportFormat::CGATS17, true, false, true, true, {&Q::xyz, &Q::labch}, {&Q::spectralSum, &Q::luv, &Q::ri}},
        {ExportFormat::MeasureTool, false, false, false, true, {}, {}},
        {ExportFormat::XRiteCGATS, false, true, false, true, {}, {}},
        {ExportFormat::SpreadsheetTab, false, false, false, true, {}, {}},
        {ExportFormat::DataOnly, false, false, false, true, {}, {}},
        {ExportFormat::InCamera, false, false, false, false, {}, {}},
    };
    dialog.show();
    for (const auto& c : cases) {
        dialog.chooseFormat(c.format);
        const std::string name(RowOfFormat(c.format).name);
        EXPECT_EQ(dialog.GrpDataToExport->isVisibleTo(&dialog), c.quantities) << name;
        EXPECT_EQ(dialog.PagePanel1->currentIndex(), c.chart ? 1 : 0) << name;
        EXPECT_EQ(dialog.GrpDataFormat->isVisibleTo(&dialog), c.dataFormat) << name;
        EXPECT_EQ(dialog.GrpSpecimensToExport->isVisibleTo(&dialog), c.specimens) << name;
        for (auto option : c.shown)
            EXPECT_TRUE(dialog.box(option)->isVisibleTo(dialog.GrpDataToExport)) << name;
        for (auto option : c.hidden)
            EXPECT_FALSE(dialog.box(option)->isVisibleTo(dialog.GrpDataToExport)) << name;
        EXPECT_EQ(dialog.findChild<QRadioButton*>(QStringLiteral("RdoRelative")), nullptr);
    }
    // Hiding keeps a tick; the formats that write spectra tick Spectrum again.
    dialog.chooseFormat(ExportFormat::Kelvandrite5);
    dialog.box(&Q::luv)->setChecked(true);
    dialog.box(&Q::spectrum)->setChecked(false);
    dialog.chooseFormat(ExportFormat::DataOnly);
    EXPECT_FALSE(dialog.box(&Q::spectrum)->isChecked());
    dialog.chooseFormat(ExportFormat::CGATS17);
    EXPECT_TRUE(dialog.box(&Q::luv)->isChecked());
    EXPECT_TRUE(dialog.box(&Q::spectrum)->isChecked());
}

TEST_F(ExportDialog, PresetsTickTheCombinedGroups)
{
    WinExport dialog;
    dialog.box(&Q::lab)->setChecked(true);
    dialog.box(&Q::ri)->setChecked(true);
    dialog.BtnAll->click();
    const ExchangeQuantities all = dialog.choice().quantities;
    EXPECT_TRUE(all.spectrum && all.xyz && all.labch && all.luvchs && all.jchab && all.statusT && all.icct);
    EXPECT_FALSE(all.lab || all.lchab || all.luv || all.lchuv || all.jch || all.jab);
    EXPECT_TRUE(all.ri);       // left as it was
    EXPECT_FALSE(all.indices); // left as it was
    dialog.BtnReset->click();
    const ExchangeQuantities reset = dialog.choice().quantities;
    EXPECT_TRUE(reset.spectrum && reset.ri);
    EXPECT_FALSE(reset.xyz || reset.labch || reset.statusT || reset.icct);
}

// The proposed file is named for the collection as its title is written, a "/" (which would name a folder)
// replaced.
TEST_F(ExportDialog, TheProposedNameIsTheTitleAsWritten)
{
    auto window = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->addSpecimen(test::Sampled("r1", SpectrumType::Reflective, 50.0));
    window->setDocumentTitle(QStringLiteral("<b>BIG</b>"));
    front = window.get();
    WinExport dialog;
    dialog.showFor(window.get());
    dialog.chooseFormat(ExportFormat::Kelvandrite5);
    answer.clear(); // the dialog cancelled
    dialog.BtnExport->click();
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals[0], QStringLiteral("<b>BIG<_b>.txt"));
    front = nullptr;
}

TEST_F(ExportDialog, ExportsTheRowsOfTheFrontCollection)
{
    QTemporaryDir dir;
    auto* window = new WinCollection(std::make_shared<CollectionDocument>());
    window->addSpecimen(test::Sampled("r1", SpectrumType::Reflective, 50.0));
    window->addSpecimen(test::Sampled("t1", SpectrumType::Transmissive, 20.0));
    window->addSpecimen(test::Sampled("r2", SpectrumType::Reflective, 30.0));

    WinExport dialog;
    // No collection: nothing to export, the button says so.
    dialog.showFor(nullptr);
    EXPECT_FALSE(dialog.BtnExport->isEnabled());

    front = window;
    dialog.showFor(window);
    ASSERT_TRUE(dialog.BtnExport->isEnabled());
    answer = dir.filePath(QStringLiteral("out.txt"));
    dialog.chooseFormat(ExportFormat::Kelvandrite5);
    dialog.BtnExport->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_TRUE(proposals[0].endsWith(QStringLiteral(".txt")));
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto read = ReadExchangeText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), {});
    ASSERT_TRUE(read.document) << read.message;
    ASSERT_EQ(read.document->count(), 3u);
    EXPECT_EQ(read.document->specimens()[1]->Id1, "t1");
    EXPECT_EQ(read.document->specimens()[1]->Type, SpectrumType::Transmissive);

    // Selected rows only: the MeasureTool check looks at them, not at the whole collection.
    window->selectRows({1});
    dialog.RdoSelected->setChecked(true);
    dialog.chooseFormat(ExportFormat::MeasureTool);
    answer = dir.filePath(QStringLiteral("mt.txt"));
    dialog.BtnExport->click();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(kExportNoReflective.data())});
    EXPECT_FALSE(QFile::exists(answer));

    // X-Rite charts count reflective rows only.
    messages.clear();
    dialog.RdoAll->setChecked(true);
    dialog.chooseFormat(ExportFormat::XRiteCGATS);
    dialog.FldNumColumns->setText(QStringLiteral("3"));
    dialog.FldNumRows->setText(QStringLiteral("1"));
    dialog.BtnExport->click();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(kExportChartMismatch.data())});
    messages.clear();
    dialog.FldNumColumns->setText(QStringLiteral("2"));
    answer = dir.filePath(QStringLiteral("xrite.txt"));
    dialog.BtnExport->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    EXPECT_TRUE(QFile::exists(answer));

    // A cancelled file choice writes nothing.
    answer.clear();
    dialog.chooseFormat(ExportFormat::SpreadsheetComma);
    dialog.BtnExport->click();
    EXPECT_TRUE(proposals.last().endsWith(QStringLiteral(".csv")));
    EXPECT_TRUE(messages.isEmpty());

    front = nullptr;
    dialog.showFor(window);
    EXPECT_FALSE(dialog.BtnExport->isEnabled());
    window->markImported(); // nothing to save: close without a question
    delete window;
}

// Return and keypad Enter press Export from the radio buttons, the check boxes, the popups and the chart
// fields, as a click does: the file is asked for and the dialog put away. While Export is disabled (no
// collection) neither key asks for anything.
TEST_F(ExportDialog, ReturnPressesExportFromEveryKindOfControl)
{
    auto window = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->addSpecimen(test::Sampled("r1", SpectrumType::Reflective, 50.0));
    WinExport dialog;
    struct Case {
        const char* name;
        ExportFormat format;
        std::function<QWidget*()> control;
    };
    const std::vector<Case> cases{
        {"All", ExportFormat::Kelvandrite5, [&] { return dialog.RdoAll; }},
        {"Selected", ExportFormat::Kelvandrite5, [&] { return dialog.RdoSelected; }},
        {"a quantity's check box", ExportFormat::Kelvandrite5, [&] { return dialog.box(&Q::xyz); }},
        {"the data format's radio", ExportFormat::CGATS17, [&] { return dialog.RdoPct; }},
        {"the format popup", ExportFormat::SpreadsheetTab, [&] { return dialog.PopFileFormat; }},
        {"the chart popup", ExportFormat::XRiteCGATS, [&] { return dialog.PopChartOrSpot; }},
        {"the columns field", ExportFormat::XRiteCGATS, [&] { return dialog.FldNumColumns; }},
    };
    answer.clear(); // each file choice cancelled: nothing written, the dialog put away all the same
    front = window.get();
    dialog.FldNumColumns->setText(QStringLiteral("1")); // one patch: the chart's one reflective specimen
    dialog.FldNumRows->setText(QStringLiteral("1"));
    for (const Case& c : cases) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(std::string(c.name) + ", " + test::NameOf(key));
            dialog.showFor(window.get());
            dialog.chooseFormat(c.format);
            ASSERT_TRUE(dialog.BtnExport->isEnabled());
            const qsizetype before = proposals.size();
            ASSERT_TRUE(test::PressIn(c.control(), key));
            EXPECT_EQ(proposals.size(), before + 1);
            EXPECT_FALSE(dialog.isVisible());
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();

    front = nullptr;
    dialog.showFor(nullptr);
    dialog.chooseFormat(ExportFormat::Kelvandrite5);
    ASSERT_FALSE(dialog.BtnExport->isEnabled());
    const qsizetype before = proposals.size();
    for (QWidget* control : std::initializer_list<QWidget*>{dialog.RdoAll, dialog.box(&Q::xyz), dialog.PopFileFormat})
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
            ASSERT_TRUE(test::PressIn(control, key));
    EXPECT_EQ(proposals.size(), before);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

// Opened by the collection's Export command, the dialog has the keyboard in its first control: Return and
// keypad Enter given at once press Export, once (the file asked for, the choice cancelled, the dialog put
// away). Cancel reached by Tab takes Return itself: no file is asked for.
TEST_F(ExportDialog, ReturnInTheFreshlyOpenedDialogPressesExport)
{
    auto window = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->addSpecimen(test::Sampled("r1", SpectrumType::Reflective, 50.0));
    front = window.get();
    const QPointer<WinExport> dialog(WinExportInstance());
    struct Gone {
        const QPointer<WinExport>& dialog;
        ~Gone() { delete dialog.data(); }
    } gone{dialog};
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        ShowExportDialog(*window);
        test::InFront(dialog); // the test platform gives a window shown again no keyboard by itself
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        ASSERT_EQ(QApplication::focusWidget()->window(), dialog.data());
        ASSERT_TRUE(dialog->BtnExport->isEnabled());
        EXPECT_TRUE(dialog->BtnExport->isDefault());
        const qsizetype before = proposals.size();
        test::Press(dialog, key);
        EXPECT_EQ(proposals.size(), before + 1);
        EXPECT_FALSE(dialog->isVisible());

        ShowExportDialog(*window);
        ASSERT_TRUE(test::KeyboardIn(dialog->BtnCancel)); // by Tab
        EXPECT_TRUE(dialog->BtnCancel->isDefault());
        test::Press(dialog, key);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(proposals.size(), before + 1) << "Cancel asks for no file";
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

// With the keyboard on All, Reset or Cancel, Return and keypad Enter press that button, as a click does,
// and never Export: All and Reset set the boxes and the dialog stays, Cancel puts it away; no file is asked
// for.
TEST_F(ExportDialog, ReturnOnAnotherButtonPressesThatButtonNotExport)
{
    auto window = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->addSpecimen(test::Sampled("r1", SpectrumType::Reflective, 50.0));
    front = window.get();
    WinExport dialog;
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        dialog.showFor(window.get());
        dialog.chooseFormat(ExportFormat::Kelvandrite5);
        ASSERT_TRUE(dialog.BtnExport->isEnabled());
        dialog.box(&Q::uv)->setChecked(false);
        ASSERT_TRUE(test::PressIn(dialog.BtnAll, key));
        EXPECT_TRUE(dialog.box(&Q::uv)->isChecked());
        EXPECT_TRUE(dialog.isVisible());
        dialog.box(&Q::spectrum)->setChecked(false);
        ASSERT_TRUE(test::PressIn(dialog.BtnReset, key));
        EXPECT_FALSE(dialog.box(&Q::uv)->isChecked());
        EXPECT_TRUE(dialog.box(&Q::spectrum)->isChecked());
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_TRUE(test::PressIn(dialog.BtnCancel, key));
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(proposals.isEmpty()) << proposals.value(0).toStdString();
    EXPECT_TRUE(messages.isEmpty());

    // A click on All or Reset sets the boxes and leaves the keyboard where it was: the next Return or keypad
    // Enter presses Export, once (the file choice cancelled, the dialog put away all the same).
    for (QPushButton* clicked : {dialog.BtnAll, dialog.BtnReset}) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(clicked->text().toStdString() + ", " + test::NameOf(key));
            dialog.showFor(window.get());
            dialog.chooseFormat(ExportFormat::Kelvandrite5);
            dialog.box(&Q::uv)->setChecked(clicked == dialog.BtnReset);
            ASSERT_TRUE(test::KeyboardIn(dialog.box(&Q::xyz)));
            QTest::mouseClick(clicked, Qt::LeftButton);
            EXPECT_EQ(dialog.box(&Q::uv)->isChecked(), clicked == dialog.BtnAll);
            EXPECT_EQ(QApplication::focusWidget(), dialog.box(&Q::xyz));
            const qsizetype before = proposals.size();
            test::Press(&dialog, key);
            EXPECT_EQ(proposals.size(), before + 1);
            EXPECT_FALSE(dialog.isVisible());
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

// A specimen the format cannot write whole is left out of the file, and the user is told which once the
// file is written.
TEST_F(ExportDialog, WhatAnExportLeavesOutIsSaidOnceTheFileIsWritten)
{
    QTemporaryDir dir;
    auto* window = new WinCollection(std::make_shared<CollectionDocument>());
    window->addSpecimen(test::Sampled("r1", SpectrumType::Reflective, 0.5));
    auto coarse = test::Sampled("coarse", SpectrumType::Reflective, 0.4);
    coarse->DataInc = 20;
    coarse->ResizeSampledData(21);
    window->addSpecimen(coarse);
    front = window;
    WinExport dialog;
    dialog.showFor(window);
    dialog.RdoAll->setChecked(true);
    dialog.chooseFormat(ExportFormat::MeasureTool);
    answer = dir.filePath(QStringLiteral("mt.txt"));
    dialog.BtnExport->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toStdString(), NamedSpecimens(kExportLeftOut, {"coarse"}));
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\"r1\""));
    EXPECT_FALSE(bytes.contains("coarse"));
    front = nullptr;
    window->markImported();
    delete window;
}

} // namespace
} // namespace kv
