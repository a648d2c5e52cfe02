#include "ReturnKey.h"
#include "StartedApplication.h"
#include "calculator/WinCalculate.h"

#include "collection/FrontCollection.h"
#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "model/CollectionDocument.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"
#include "SampledSpecimen.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// A reflective specimen sampled every 10 nm, flat at `level`.
std::shared_ptr<Specimen> Flat(const std::string& id, double level, SpectrumType type = SpectrumType::Reflective)
{
    return test::SampledSpecimen(id, type, [level](double) { return level; });
}

class WinCalculateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureStartedApplication();
        WinCalculate::SetDefaultHooks({[this](QWidget*, const QString& text) { messages.push_back(text); },
                                       [this] { ++beeps; }});
        SetFrontCollectionProvider([this](bool) -> WinCollection* { return front.data(); });
        calc = WinCalculateInstance();
    }
    void TearDown() override
    {
        delete WinCalculateIfOpen();
        for (auto& w : windows)
            delete w.data();
        SetFrontCollectionProvider({});
    }
    WinCollection* open(const QString& title, const std::vector<std::shared_ptr<Specimen>>& specimens)
    {
        auto* w = new WinCollection(std::make_shared<CollectionDocument>());
        w->setDocumentTitle(title);
        for (const auto& s : specimens)
            w->addSpecimen(s);
        w->show();
        windows.emplace_back(w);
        return w;
    }
    bool drop(int list, WinCollection* from, std::vector<std::size_t> indices)
    {
        std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(from->specimenSourceId(), indices, QString()));
        return calc->dropOnList(list, mime.get());
    }

    std::vector<QPointer<WinCollection>> windows;
    QPointer<WinCollection> front;
    WinCalculate* calc = nullptr;
    std::vector<QString> messages;
    int beeps = 0;
};

TEST_F(WinCalculateTest, ADragFromOneOfTwoCollectionsCalculatesIntoTheFrontOneAndChangesNeither)
{
    WinCollection* paints = open("Paints", {Flat("Red", 0.5), Flat("Blue", 0.25)});
    WinCollection* inks = open("Inks", {Flat("White", 0.8)});
    front = paints;
    // Both drags name their window: the list takes what was dragged, not the front window's rows.
    ASSERT_TRUE(drop(1, paints, {1, 0}));
    ASSERT_TRUE(drop(2, inks, {0}));
    EXPECT_EQ(calc->listRowText(1, 0), "Blue");
    EXPECT_EQ(calc->listRowText(2, 0), "White");
    EXPECT_NE(calc->list(1)[0], paints->document()->specimen(1)) << "the calculator keeps copies";
    EXPECT_TRUE(calc->PopOp1->isVisibleTo(calc));
    EXPECT_TRUE(calc->BtnCalculate->isEnabled());

    calc->chooseOperation(ListOperation::Divide);
    ASSERT_TRUE(calc->BtnCalculate_Action()) << (messages.empty() ? "" : messages.back().toStdString());
    ASSERT_EQ(paints->document()->count(), 4u);
    EXPECT_EQ(paints->document()->specimen(2)->Id1, "Blue/White");
    EXPECT_EQ(paints->document()->specimen(3)->Id1, "Red/White");
    EXPECT_EQ(paints->document()->specimen(3)->Copy1nm()[100], 0.5 / 0.8);
    EXPECT_EQ(inks->document()->count(), 1u);
    EXPECT_EQ(inks->document()->specimen(0)->Copy1nm()[100], 0.8);
    EXPECT_EQ(paints->document()->specimen(0)->Id1, "Red");
    EXPECT_TRUE(messages.empty());
}

// The calculator opens with the keyboard in List 1, where its tab order starts, and Calculate disabled
// there being nothing to calculate: Return and keypad Enter given at once press nothing (no button, no
// result); with List 1 filled they press Calculate, once each.
TEST_F(WinCalculateTest, ReturnInTheFreshlyOpenedWindowPressesCalculateOnlyOnceItIsEnabled)
{
    WinCollection* paints = open("Paints", {Flat("Red", 0.5)});
    front = paints;
    int pressed = 0;
    for (QPushButton* b : calc->findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, [&pressed] { ++pressed; });
    test::InFront(calc);
    ASSERT_EQ(QApplication::focusWidget(), calc->Lst[0]);
    ASSERT_FALSE(calc->BtnCalculate->isEnabled());
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
        test::Press(calc, key);
    EXPECT_EQ(pressed, 0);
    ASSERT_TRUE(drop(1, paints, {0}));
    calc->chooseOperation(ListOperation::ScaleBy);
    calc->FldVal1->setText(QStringLiteral("2"));
    ASSERT_TRUE(calc->BtnCalculate->isEnabled());
    std::size_t count = 1;
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        test::Press(calc, key);
        EXPECT_EQ(paints->document()->count(), ++count) << test::NameOf(key);
    }
    EXPECT_EQ(pressed, 2);
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
}

// Calculate is disabled until a list is filled: Return and keypad Enter then press nothing. Once it is
// enabled they press it from the Factor field, List 1 and the operation popup, as a click does: the result
// added to the front collection, under the factor typed just before the key.
TEST_F(WinCalculateTest, ReturnPressesCalculateOnceItIsEnabled)
{
    WinCollection* paints = open("Paints", {Flat("Red", 0.5)});
    front = paints;
    ASSERT_FALSE(calc->BtnCalculate->isEnabled());
    ASSERT_FALSE(calc->PopOp1->isVisibleTo(calc)); // List 1 is all there is until it is filled
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
        ASSERT_TRUE(test::PressIn(calc->Lst[0], key));
    EXPECT_EQ(paints->document()->count(), 1u);
    EXPECT_TRUE(messages.empty());

    ASSERT_TRUE(drop(1, paints, {0}));
    calc->chooseOperation(ListOperation::ScaleBy);
    ASSERT_TRUE(calc->BtnCalculate->isEnabled());
    struct Case {
        QWidget* control;
        const char* factor; // typed in the Factor field before the key, when given
        double value;       // of the result at 480 nm
    };
    const Case cases[] = {
        {calc->FldVal1, "2", 1.0}, {calc->FldVal1, "3", 1.5}, {calc->Lst[0], nullptr, 1.5},
        {calc->PopOp1, nullptr, 1.5},
    };
    std::size_t count = 1;
    for (const Case& c : cases) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(c.control->objectName().toStdString() + ", " + test::NameOf(key));
            ASSERT_TRUE(test::KeyboardIn(c.control));
            if (c.factor != nullptr) {
                calc->FldVal1->selectAll();
                QTest::keyClicks(calc->FldVal1, QString::fromLatin1(c.factor));
            }
            test::Press(calc, key);
            ASSERT_EQ(paints->document()->count(), ++count) << (messages.empty() ? "" : messages.back().toStdString());
            EXPECT_DOUBLE_EQ(paints->document()->specimen(count - 1)->Copy1nm()[100], c.value);
        }
    }
    EXPECT_TRUE(messages.empty());
}

// With the keyboard on Clear List 2 or Clear All Lists, Return and keypad Enter press that button and not
// Calculate: the lists are emptied and no result is added.
TEST_F(WinCalculateTest, ReturnOnAClearButtonClearsAndCalculatesNothing)
{
    WinCollection* paints = open("Paints", {Flat("Red", 0.5), Flat("Blue", 0.3)});
    front = paints;
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        ASSERT_TRUE(drop(1, paints, {0}));
        ASSERT_TRUE(drop(2, paints, {1}));
        calc->chooseOperation(ListOperation::Add);
        ASSERT_TRUE(calc->BtnCalculate->isEnabled());
        ASSERT_TRUE(test::PressIn(calc->BtnClearList[1], key));
        EXPECT_EQ(calc->Lst[1]->model()->rowCount(), 0);
        EXPECT_EQ(calc->Lst[0]->model()->rowCount(), 1);
        ASSERT_TRUE(test::PressIn(calc->BtnClearAll, key));
        EXPECT_EQ(calc->Lst[0]->model()->rowCount(), 0);
    }
    EXPECT_EQ(paints->document()->count(), 2u);
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
}

// A click on Calculate takes the factor typed just before it; a click on Clear List 2 empties that list and
// leaves the keyboard in the Factor field, so the next Return or keypad Enter presses Calculate, once, on
// List 1; after a click on Clear All Lists Calculate is disabled and the keys add nothing.
TEST_F(WinCalculateTest, AClickTakesTheTypedFactorAndLeavesTheKeyboardWhereItWas)
{
    WinCollection* paints = open("Paints", {Flat("Red", 0.5), Flat("Blue", 0.3)});
    front = paints;
    std::size_t count = 2;
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        ASSERT_TRUE(drop(1, paints, {0}));
        ASSERT_TRUE(drop(2, paints, {1}));
        calc->chooseOperation(ListOperation::ScaleBy);
        ASSERT_TRUE(test::KeyboardIn(calc->FldVal1));
        calc->FldVal1->selectAll();
        QTest::keyClicks(calc->FldVal1, QStringLiteral("3"));
        QTest::mouseClick(calc->BtnCalculate, Qt::LeftButton);
        ASSERT_EQ(paints->document()->count(), ++count) << (messages.empty() ? "" : messages.back().toStdString());
        EXPECT_DOUBLE_EQ(paints->document()->specimen(count - 1)->Copy1nm()[100], 1.5) << "the typed factor";
        EXPECT_EQ(QApplication::focusWidget(), calc->FldVal1);

        QTest::mouseClick(calc->BtnClearList[1], Qt::LeftButton);
        EXPECT_EQ(calc->Lst[1]->model()->rowCount(), 0);
        EXPECT_EQ(QApplication::focusWidget(), calc->FldVal1);
        ASSERT_TRUE(calc->BtnCalculate->isEnabled());
        test::Press(calc, key);
        ASSERT_EQ(paints->document()->count(), ++count) << (messages.empty() ? "" : messages.back().toStdString());
        EXPECT_DOUBLE_EQ(paints->document()->specimen(count - 1)->Copy1nm()[100], 1.5);

        QTest::mouseClick(calc->BtnClearAll, Qt::LeftButton);
        EXPECT_EQ(calc->Lst[0]->model()->rowCount(), 0);
        // The Factor field goes with the operation; where Calculate still stands, the key presses it, once,
        // and it asks for an operation.
        int calculates = 0;
        const auto counted = QObject::connect(calc->BtnCalculate, &QPushButton::clicked, [&] { ++calculates; });
        const bool enabled = calc->BtnCalculate->isEnabled();
        test::Press(calc, key);
        QObject::disconnect(counted);
        EXPECT_EQ(calculates, enabled ? 1 : 0);
        EXPECT_EQ(paints->document()->count(), count);
        EXPECT_EQ(messages.size(), calculates);
        messages.clear();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(WinCalculateTest, RefusalsSayWhyAndAddNothing)
{
    WinCollection* paints = open("Paints", {Flat("A", 0.5), Flat("B", 0.5), Flat("C", 0.5)});
    ASSERT_TRUE(drop(1, paints, {0}));
    // The first press with only list 1 filled under an arithmetic choice: counted afresh, refused.
    calc->chooseOperation(ListOperation::Add);
    front = paints;
    EXPECT_FALSE(calc->BtnCalculate_Action());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back(), "List 2 holds no specimens: add, subtract, multiply and divide combine two to four lists.");

    // Lists 1 and 3 filled, list 2 empty.
    ASSERT_TRUE(drop(3, paints, {2}));
    calc->chooseOperation2(ListOperation::Add);
    EXPECT_FALSE(calc->BtnCalculate_Action());
    EXPECT_EQ(messages.back(), "List 2 holds no specimens while List 3 does: fill the lists from the left, without a gap.");

    calc->clearFrom(2);
    calc->chooseOperation(ListOperation::ScaleBy);
    calc->setValueText("0");
    EXPECT_FALSE(calc->BtnCalculate_Action());
    EXPECT_EQ(messages.back(), kScaleFactorMessage);

    calc->setValueText("2");
    front = nullptr;
    EXPECT_FALSE(calc->BtnCalculate_Action());
    EXPECT_EQ(messages.back(), kNoCollectionMessage);
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(paints->document()->count(), 3u);

    front = paints;
    ASSERT_TRUE(calc->BtnCalculate_Action());
    ASSERT_EQ(paints->document()->count(), 4u);
    EXPECT_EQ(paints->document()->specimen(3)->Id1, "A scaled by 2");
}

TEST_F(WinCalculateTest, CopyPasteCopyGivesTheSameTextAndPastedEntriesKeepTheirConditions)
{
    auto lamp = Flat("Lamp", 1.0, SpectrumType::EmissiveLight);
    lamp->IlluminantIndex = 4;
    lamp->CIECAM02La = 60.0;
    lamp->CIECAM02ccoef = 0.59;
    lamp->CIECAM02Nc = 0.9;
    lamp->CIECAM02F = 0.9;
    const std::string text = SpecimenClipboardText(std::vector<std::shared_ptr<Specimen>>{Flat("Tile", 0.3), lamp});

    calc->setSelectedList(2);
    calc->ProcessPasteString(QString::fromStdString(text));
    ASSERT_EQ(calc->listRowCount(2), 2);
    ASSERT_EQ(calc->list(2).size(), 2u);
    const Specimen& pasted = *calc->list(2)[1];
    EXPECT_EQ(pasted.IlluminantIndex, 4);
    EXPECT_EQ(pasted.CIECAM02La, 60.0);
    EXPECT_EQ(pasted.CIECAM02Nc, 0.9);
    EXPECT_TRUE(pasted.ResultsAvailable);

    calc->selectListRows(2, {0, 1});
    const QString copied = calc->ProcessCopyString();
    EXPECT_EQ(copied.toStdString(), text);
    calc->setSelectedList(3);
    calc->ProcessPasteString(copied);
    calc->selectListRows(3, {0, 1});
    EXPECT_EQ(calc->ProcessCopyString(), copied);

    // A text with one record refused adds none of its records.
    std::string bad = SpecimenClipboardRecord(*Flat("Bad", 0.5));
    bad.replace(bad.find("\t41\t"), 4, "\t5000\t");
    calc->setSelectedList(4);
    calc->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Good", 0.5)) + bad));
    EXPECT_EQ(calc->listRowCount(4), 0);
    EXPECT_TRUE(calc->list(4).empty());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(WinCalculateTest, AClearButtonComesBackWithItsList)
{
    WinCollection* paints = open("Paints", {Flat("A", 0.5)});
    ASSERT_TRUE(drop(1, paints, {0}));
    ASSERT_TRUE(drop(2, paints, {0}));
    EXPECT_TRUE(calc->BtnClearList[1]->isEnabled());
    calc->clearFrom(2);
    EXPECT_FALSE(calc->BtnClearList[1]->isEnabled());
    EXPECT_EQ(calc->listRowCount(2), 0);
    EXPECT_EQ(calc->listRowCount(1), 1);
    ASSERT_TRUE(drop(2, paints, {0}));
    EXPECT_TRUE(calc->BtnClearList[1]->isEnabled());
    EXPECT_TRUE(calc->BtnClearList[1]->isVisibleTo(calc));
    calc->BtnClearAll_Action();
    EXPECT_EQ(calc->listRowCount(1), 0);
    EXPECT_EQ(calc->PopOp1->currentIndex(), -1);
    EXPECT_FALSE(calc->Grp[1]->isVisibleTo(calc));
    // The specimens stay in their collection.
    EXPECT_EQ(paints->document()->count(), 1u);
}

TEST_F(WinCalculateTest, OperationChoiceShowsTheListsItNeeds)
{
    calc->chooseOperation(ListOperation::RowAverage3);
    EXPECT_TRUE(calc->Grp[1]->isVisibleTo(calc));
    EXPECT_TRUE(calc->Grp[2]->isVisibleTo(calc));
    EXPECT_FALSE(calc->Grp[3]->isVisibleTo(calc));
    EXPECT_FALSE(calc->PopOp2->isVisibleTo(calc));
    calc->chooseOperation(ListOperation::Average);
    EXPECT_FALSE(calc->Grp[1]->isVisibleTo(calc));
    EXPECT_TRUE(calc->Grp[2]->isVisibleTo(calc)); // left as the earlier choice showed it
    calc->chooseOperation(ListOperation::Normalize);
    EXPECT_TRUE(calc->PopNorm->isVisibleTo(calc));
    calc->chooseNormalization(NormalizeBy::Wavelength);
    EXPECT_TRUE(calc->FldVal1->isVisibleTo(calc));
    EXPECT_EQ(calc->LblVal1->text(), "nm");
    calc->chooseOperation(ListOperation::Add);
    EXPECT_TRUE(calc->PopOp2->isVisibleTo(calc));
    calc->chooseOperation2(ListOperation::Multiply);
    EXPECT_TRUE(calc->PopOp3->isVisibleTo(calc));
    calc->chooseOperation3(ListOperation::Subtract);
    EXPECT_TRUE(calc->Grp[3]->isVisibleTo(calc));
    const CalculationRequest r = calc->request();
    EXPECT_EQ(r.operation, ListOperation::Add);
    EXPECT_EQ(r.operation2, ListOperation::Multiply);
    EXPECT_EQ(r.operation3, ListOperation::Subtract);
}

} // namespace
} // namespace kv
