#include "measure/WinMeasSpecTrans.h"

#include "settings/AppSettings.h"

#include <QPushButton>

namespace kv {

namespace {

bool IsPhotoResearch(const QString& name) { return name.startsWith(QLatin1String("PR"), Qt::CaseInsensitive); }

} // namespace

// A transmissive specimen has neither surface nor backing, whichever instrument measured it.
WinMeasSpecTrans::WinMeasSpecTrans(QWidget* parent)
    : SpotWindowForm({.name = "WinMeasSpecTrans",
                      .title = "Measure Transmissive Specimens",
                      .width = kWidth,
                      .height = kHeight,
                      .left = &App::WMeasSpecTransLeft,
                      .top = &App::WMeasSpecTransTop,
                      .type = SpectrumType::Transmissive},
                     parent)
{
    placeGroups({{10, 30, 320, 70}, {10, 105, 320, 252}, {10, 363, 320, 110}, {10, 480, 320, 99}});
    placeNaming({33, 51, 72});
    placeDescription();
    placeInfoNotes(303);
    placeCount(383);
    placeAudio({20, 408, 100, 20});
    placeAcquireNotes(431, 234);
    placeCollection(498);
    placeDifference(525);
    placeButtons(590);
    finishForm();
}

QString WinMeasSpecTrans::CannotReadMessage(const QString& instrumentName)
{
    return QStringLiteral("Transmissive specimens cannot be measured with the %1.").arg(instrumentName);
}

// With an instrument connected both buttons answer: a reader measures, any other instrument is named in
// the refusal. A Photo Research instrument reads from the Measure button only.
void WinMeasSpecTrans::setButtons()
{
    const bool connected = AppInstance().InstrumentConnected || acquirer() != nullptr;
    const bool measureOnly = IsPhotoResearch(instrumentFields().instrument);
    BtnMeasure->setEnabled(connected);
    BtnStartStop->setEnabled(connected && !measureOnly);
}

bool WinMeasSpecTrans::readable()
{
    if (acquirer())
        return true;
    const QString name = instrumentFields().instrument;
    showMessage(name.isEmpty() ? QStringLiteral("No instrument is connected.") : CannotReadMessage(name));
    return false;
}

void WinMeasSpecTrans::measureNow()
{
    if (readable())
        measure();
}

WinMeasSpecTrans* WinMeasSpecTransInstance() { return SpotWindowInstance<WinMeasSpecTrans>(true); }

WinMeasSpecTrans* WinMeasSpecTransIfOpen() { return SpotWindowInstance<WinMeasSpecTrans>(false); }

} // namespace kv
