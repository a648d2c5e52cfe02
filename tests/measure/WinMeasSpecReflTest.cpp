#include "measure/WinMeasSpecRefl.h"

#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "SimLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace kv {
namespace {

struct ReflWindow : ::testing::Test {
    QApplication& app = test::MeasureTestApp();
    test::FastTicks ticks;
    test::SimLibrary sim{"i1Pro64"};
    I1Library lib{I1Library::Model::I1Pro, test::SimFolder()};
    std::unique_ptr<WinCollection> collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    WinMeasSpecRefl window;
    std::vector<QString> messages;

    void SetUp() override
    {
        sim.setReadings(test::SeededReadings(36), 4, 36);
        SetFrontCollectionProvider([this](bool) { return collection.get(); });
        App& a = AppInstance();
        a.InstrumentName = "i1Pro";
        a.InstrumentSerialNumber = "SN7";
        a.InstrumentIlluminant = "M0+M1+M2";
        a.InstrumentFilter = "No";
        a.SpectrumType = 3;
        window.setMessageSink([this](const QString& m) { messages.push_back(m); });
        window.setBeep([] {});
        window.ChkAudio->setChecked(false);
    }
    void TearDown() override { SetFrontCollectionProvider(nullptr); }
    void connect(const char* illuminant)
    {
        window.connectInstrument(MakeI1Acquirer({&lib, sim.call<void*(int)>("KvSim_DeviceHandle", 0),
                                                 QString::fromLatin1(illuminant), {}}));
    }
    const CollectionDocument::SpecimenList& filed() const { return collection->document()->specimens(); }
};

TEST_F(ReflWindow, OpensAsDesigned)
{
    EXPECT_EQ(window.size(), QSize(340, 635));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Measure Reflective Specimens"));
    EXPECT_FALSE(window.BtnMeasure->isEnabled()) << "no instrument yet";
    EXPECT_EQ(window.TxtExampleId->text(), QStringLiteral("Untitled-0"));
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-0"));
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 1"));
    EXPECT_FALSE(window.ChkDifference->isChecked());
    EXPECT_EQ(window.PopRouteDiff->currentText(), QStringLiteral("Test"));
}

TEST_F(ReflWindow, NamingFollowsItsFields)
{
    struct Row {
        const char* root;
        const char* separator;
        const char* number;
        int digits;
        const char* example;
    };
    for (const Row& r : std::vector<Row>{{"Untitled", "-", "7", 3, "Untitled-007"},
                                         {"Untitled", "none", "7", 1, "Untitled7"},
                                         {"Tile", "space", "12", 2, "Tile 12"},
                                         {"Tile", "_", "2.7", 1, "Tile_3"}}) {
        window.FldIdRoot->setText(QString::fromLatin1(r.root));
        window.CmbSeparator->setCurrentText(QString::fromLatin1(r.separator));
        window.PopNumDigits->setCurrentIndex(r.digits - 1);
        window.FldIdNum->setText(QString::fromLatin1(r.number));
        EXPECT_EQ(window.TxtExampleId->text(), QString::fromLatin1(r.example));
        EXPECT_EQ(window.FldIdentifier1->text(), QString::fromLatin1(r.example));
    }
    EXPECT_EQ(window.idNumber(), 2);
    window.ChkAutoNaming->setChecked(false);
    window.FldIdentifier1->setText(QStringLiteral("Mine"));
    window.FldIdNum->setText(QStringLiteral("9"));
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Mine")) << "typed names stay without auto naming";
}

TEST_F(ReflWindow, ThreeConditionSpecimensByButtonAndInstrumentButton)
{
    connect("M0+M1+M2");
    EXPECT_TRUE(window.BtnMeasure->isEnabled());
    window.FldNMeasure->setValue(2);
    window.FldIdInc->setText(QStringLiteral("1"));
    window.FldIdNum->setText(QStringLiteral("1"));
    window.FldProdDate->setText(QStringLiteral("2024-03-01"));
    window.FldMaterial->setText(QStringLiteral("Paper"));
    window.BtnMeasure->click();
    EXPECT_FALSE(window.FldNMeasure->isEnabled()) << "the count is fixed within a specimen";
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    window.BtnStartStop->click();
    EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Stop"));
    EXPECT_EQ(window.readingsTaken(), 0u) << "Start begins a fresh specimen";
    sim.call<void(int)>("KvSim_PressButton", 2);
    window.tick();
    window.tick();
    ASSERT_EQ(filed().size(), 3u);
    EXPECT_EQ(filed()[0]->Id1, "Untitled-1 M0");
    EXPECT_EQ(filed()[2]->Id1, "Untitled-1 M2");
    EXPECT_EQ(filed()[1]->InstrIlluminant, "M1");
    EXPECT_EQ(filed()[0]->InstrSerNum, "SN7");
    EXPECT_EQ(filed()[0]->ProductionDate, "2024-03-01");
    EXPECT_EQ(filed()[0]->Material, "Paper");
    EXPECT_EQ(filed()[0]->Surface, "Matte");
    EXPECT_EQ(filed()[0]->Backing, "white");
    EXPECT_EQ(filed()[0]->NMeasurements, 2);
    EXPECT_EQ(filed()[2]->DataOriginal[0], 0.0) << "M2 is cut below 400 nm";
    EXPECT_EQ(QString::fromStdString(filed()[0]->AcquireDate), window.TxtAcquireDate->text());
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-2")) << "the name moved on";
    EXPECT_TRUE(window.FldNMeasure->isEnabled());
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 2"));
    EXPECT_TRUE(messages.empty());
    window.close();
    EXPECT_FALSE(window.timerActive());
}

TEST_F(ReflWindow, TickedDifferenceRoutesTheReadingsSpecimensAsChosen)
{
    std::vector<std::pair<SpecimenRoute, std::size_t>> handed; // route, specimens handed
    for (SpecimenRoute r : {SpecimenRoute::DifferenceReference, SpecimenRoute::DifferenceTest, SpecimenRoute::Lighting})
        MeasurementWindow::SetRouteHook(r, [&handed, r](const auto& s) { handed.push_back({r, s.size()}); });
    connect("M0+M1+M2");
    struct Row {
        bool ticked;
        int route;
        std::vector<std::pair<SpecimenRoute, std::size_t>> expected;
    };
    for (const Row& r : std::vector<Row>{{false, 1, {}},
                                         {true, 1, {{SpecimenRoute::DifferenceTest, 3}}},
                                         {true, 0, {{SpecimenRoute::DifferenceReference, 3}}},
                                         {false, 0, {}}}) {
        handed.clear();
        window.ChkDifference->setChecked(r.ticked);
        window.PopRouteDiff->setCurrentIndex(r.route);
        window.BtnMeasure->click();
        EXPECT_EQ(handed, r.expected) << r.ticked << " " << r.route;
    }
    EXPECT_EQ(filed().size(), 12u);
    for (SpecimenRoute r : {SpecimenRoute::DifferenceReference, SpecimenRoute::DifferenceTest, SpecimenRoute::Lighting})
        MeasurementWindow::SetRouteHook(r, nullptr);
}

} // namespace
} // namespace kv
