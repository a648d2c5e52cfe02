#include "measure/WinMeasSpecEmis.h"

#include "measure/FormLayout.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace kv {

namespace {

QString ConnectedName() { return DispatchName(QString::fromStdString(AppInstance().InstrumentName)); }

bool IsPR(const QString& dispatchName) { return dispatchName == QLatin1String("Photo Research"); }

} // namespace

// A light source has no surface and is measured without a backing; a lamp's record names the instrument,
// not the instrument's own serial number. Closing lets the reader go in any case: the instrument window may
// disconnect the driver behind it, and an opening hands over the reader of the instrument connected then.
WinMeasSpecEmis::WinMeasSpecEmis(QWidget* parent)
    : SpotWindowForm({.name = "WinMeasSpecEmis",
                      .title = "Measure Light Sources",
                      .width = kWidth,
                      .height = kHeight,
                      .left = &App::WMeasSpecEmisLeft,
                      .top = &App::WMeasSpecEmisTop,
                      .type = SpectrumType::EmissiveLight,
                      .recordsSerialNumber = false},
                     parent)
{
    placeGroups({{10, 30, 320, 70}, {10, 105, 320, 250}, {10, 360, 320, 108}, {10, 470, 320, 110}});
    placeNaming({34, 52, 75, "StaticText12", "StaticText16", "StaticText17"});
    placeDescription();
    placeInfoNotes(303);
    placeCount(380);
    placeAudio({22, 402, 110, 20});
    placeAcquireNotes(426, 232);
    placeCollection(487);
    ChkLighting = form::Place<QCheckBox>(this, "ChkLighting", 22, 509, 240, 20);
    ChkLighting->setText(QStringLiteral("Lighting - Test light sources"));
    placeDifference(531);
    placeButtons(585);
    finishForm();
}

// Idle: Start when an instrument is connected (it names one this window cannot read), Measure only for the
// PR-xxx, which is read on demand alone. Running: Measure too, except for the FD-7, read by its own button.
void WinMeasSpecEmis::setButtons()
{
    const bool reader = feed_.reader() != nullptr;
    const bool connected = AppInstance().InstrumentConnected || reader;
    const QString name = ConnectedName();
    BtnStartStop->setEnabled(connected && !(reader && IsPR(name)));
    BtnMeasure->setEnabled(reader && (IsPR(name) || (polling() && name != QLatin1String("FD-7"))));
}

bool WinMeasSpecEmis::mayStart()
{
    if (feed_.reader())
        return true;
    showMessage(EmissiveRefusal(EmissiveWindow::Light, QString::fromStdString(AppInstance().InstrumentName)));
    return false;
}

void WinMeasSpecEmis::afterFiling(const QString& acquireDate)
{
    SpotWindowForm::afterFiling(acquireDate);
    scheduleHeldReadings();
}

void WinMeasSpecEmis::readingCounted()
{
    SpotWindowForm::readingCounted();
    scheduleHeldReadings();
}

// A lamp goes to the lighting window before the difference window, whichever instrument measured it.
std::vector<SpecimenRoute> WinMeasSpecEmis::completionRoutes() const
{
    std::vector<SpecimenRoute> routes;
    if (ChkLighting->isChecked())
        routes.push_back(SpecimenRoute::Lighting);
    for (SpecimenRoute r : SpotWindowForm::completionRoutes())
        routes.push_back(r);
    return routes;
}

void WinMeasSpecEmis::measureNow()
{
    measure();
    takeHeldReadings();
}

// The readings an instrument delivered together are taken one after the other once the reading in hand is
// dealt with; a new grid (a PR-xxx reply in another step) reshapes the series first.
void WinMeasSpecEmis::scheduleHeldReadings()
{
    if (feed_.holding())
        QTimer::singleShot(0, this, &WinMeasSpecEmis::takeHeldReadings);
}

void WinMeasSpecEmis::takeHeldReadings()
{
    if (feed_.takeHeld())
        showMessage(QString::fromLatin1(kEmissiveGridChangedMessage));
}

WinMeasSpecEmis* WinMeasSpecEmisInstance() { return SpotWindowInstance<WinMeasSpecEmis>(true); }

WinMeasSpecEmis* WinMeasSpecEmisIfOpen() { return SpotWindowInstance<WinMeasSpecEmis>(false); }

} // namespace kv
