#include "measure/WinMeasSpecEmisMon.h"

#include "base/NumberParse.h"
#include "collection/CollectionWidgets.h"
#include "measure/AcquirerEmissive.h"
#include "measure/FormLayout.h"
#include "measure/WinMonitorSwatch.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace kv {

using form::Caption;
using form::Place;

namespace {

QComboBox* Separators(QComboBox* box)
{
    form::Items(box, {"-", "_", "space", "none"}, 0);
    return form::NoCompletion(box);
}

std::int64_t WholeNumber(const QString& text)
{
    const double v = ParseNumber(text.trimmed().toStdString());
    return std::isfinite(v) ? static_cast<std::int64_t>(std::clamp(std::trunc(v), -1e15, 1e15)) : 0;
}

} // namespace

// Closing lets the reader go in any case: the instrument window may disconnect the driver behind it, and an
// opening hands over the reader of the instrument connected then.
WinMeasSpecEmisMon::WinMeasSpecEmisMon(QWidget* parent)
    : SpotWindowForm({.name = "WinMeasSpecEmisMon",
                      .title = "Measure Monitor Specimens",
                      .width = kWidth,
                      .height = kHeight,
                      .left = &App::WMeasSpecEmisMonLeft,
                      .top = &App::WMeasSpecEmisMonTop,
                      .type = SpectrumType::EmissiveMonitor},
                     parent)
{
    placeGroups({{10, 26, 320, 90}, {10, 122, 320, 250}, {10, 378, 320, 104}, {10, 488, 320, 130}, "RGB Patch", true});

    // The naming controls live in their group: a counter panel and an RGB panel, one shown at a time.
    ChkRGBName = Place<QCheckBox>(GrpNaming, "ChkRGBName", 40, 3, 110, 20);
    ChkRGBName->setText(QStringLiteral("RGB Name"));
    PnlNaming = Place<QStackedWidget>(GrpNaming, "PnlNaming", 2, 21, 316, 42);
    auto* counter = new QWidget(PnlNaming);
    auto* rgb = new QWidget(PnlNaming);
    PnlNaming->addWidget(counter);
    PnlNaming->addWidget(rgb);

    Caption(counter, "StaticText11", "Prefix:", 6, 0, 110, false);
    FldIdRoot = Place<QLineEdit>(counter, "FldIdRoot", 6, 20, 110, 18);
    FldIdRoot->setText(QStringLiteral("Untitled"));
    Caption(counter, "StaticText12", "Separator:", 120, 0, 72, false);
    CmbSeparator = Separators(Place<QComboBox>(counter, "CmbSeparator", 120, 20, 72, 18));
    Caption(counter, "StaticText16", "Value:", 196, 0, 42, false);
    FldIdNum = Place<QLineEdit>(counter, "FldIdNum", 196, 20, 42, 18);
    FldIdNum->setText(QStringLiteral("0"));
    Caption(counter, "StaticText19", "Inc:", 242, 0, 28, false);
    FldIdInc = Place<QLineEdit>(counter, "FldIdInc", 242, 20, 28, 18);
    FldIdInc->setText(QStringLiteral("1"));
    Caption(counter, "StaticText15", "Digits:", 270, 0, 44);
    PopNumDigits = Place<QComboBox>(counter, "PopNumDigits", 272, 20, 42, 20);
    for (const char* item : {"1", "2", "3", "4", "5"})
        PopNumDigits->addItem(QString::fromLatin1(item));

    TxtNameR = Place<QLabel>(rgb, "TxtNameR", 4, 20, 44, 18);
    Caption(rgb, "StaticText17", "Separator:", 52, 0, 72, false);
    CmbSeparatorRG = Separators(Place<QComboBox>(rgb, "CmbSeparatorRG", 52, 20, 72, 18));
    TxtNameG = Place<QLabel>(rgb, "TxtNameG", 128, 20, 44, 18);
    Caption(rgb, "StaticText18", "Separator:", 176, 0, 72, false);
    CmbSeparatorGB = Separators(Place<QComboBox>(rgb, "CmbSeparatorGB", 176, 20, 72, 18));
    TxtNameB = Place<QLabel>(rgb, "TxtNameB", 252, 20, 44, 18);
    const char* names[] = {"R000", "G000", "B000"};
    QLabel* nameLabels[] = {TxtNameR, TxtNameG, TxtNameB};
    for (int i = 0; i < 3; ++i) {
        nameLabels[i]->setText(QString::fromLatin1(names[i]));
        nameLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Caption(GrpNaming, "StaticText13", "Example:", 5, 66, 58);
    TxtExampleId = Place<QLabel>(GrpNaming, "TxtExampleId", 66, 66, 248, 18);

    placeDescription(-6, 17);
    // Return in the production date writes it back as leaving the field does.
    connect(FldProdDate, &QLineEdit::editingFinished, this, [this] { productionDateFocus(false); });
    placeInfoNotes(319, 16, 135);
    placeCount(398, 156, 172, 222);
    placeAudio({20, 420, 110, 20});
    placeAcquireNotes(444, 228);

    struct ChannelRow {
        const char* label;
        const char* caption;
        const char* field;
        const char* slider;
        int labelTop, fieldTop, sliderTop;
    };
    const ChannelRow channelRows[] = {{"StaticText1", "Red:", "FldRed", "SldRed", 503, 521, 518},
                                      {"StaticText2", "Green:", "FldGrn", "SldGrn", 538, 556, 553},
                                      {"StaticText3", "Blue:", "FldBlu", "SldBlu", 573, 593, 590}};
    const QChar letters[] = {QLatin1Char('R'), QLatin1Char('G'), QLatin1Char('B')};
    for (int i = 0; i < 3; ++i) {
        const ChannelRow& r = channelRows[i];
        Caption(this, r.label, r.caption, 16, r.labelTop, 44, false);
        auto* field = Place<QLineEdit>(this, r.field, 16, r.fieldTop, 40, 18);
        field->setText(QStringLiteral("0"));
        auto* slider = Place<QSlider>(this, r.slider, 62, r.sliderTop, 256, 28);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 255);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        slider->setTracking(false);
        channels_[i] = {field, slider, nameLabels[i], letters[i]};
    }
    FldRed = channels_[0].field;
    FldGrn = channels_[1].field;
    FldBlu = channels_[2].field;
    SldRed = channels_[0].slider;
    SldGrn = channels_[1].slider;
    SldBlu = channels_[2].slider;

    placeButtons(627);

    for (QComboBox* box : {CmbSeparatorRG, CmbSeparatorGB})
        connect(box, &QComboBox::currentTextChanged, this, [this] { namingChanged(); });
    connect(ChkRGBName, &QCheckBox::toggled, this, [this] { namingChanged(); });
    for (const Channel& c : channels_) {
        connect(c.field, &QLineEdit::editingFinished, this, [this, c] { channelTyped(c); });
        connect(c.slider, &QSlider::valueChanged, this, [this, c] { channelMoved(c); });
    }
    finishForm();
    // Neither button answers until an instrument is handed over.
    BtnMeasure->setEnabled(false);
    BtnStartStop->setEnabled(false);
}

WinMeasSpecEmisMon::~WinMeasSpecEmisMon()
{
    DisconnectFieldsFrom(this);
}

int WinMeasSpecEmisMon::red() const { return SldRed->value(); }
int WinMeasSpecEmisMon::green() const { return SldGrn->value(); }
int WinMeasSpecEmisMon::blue() const { return SldBlu->value(); }

// A new reader, or none, ends a run in progress.
void WinMeasSpecEmisMon::attachReader(std::unique_ptr<Acquirer> acquirer)
{
    stopPolling();
    BtnStartStop->setText(QStringLiteral("Start"));
    feed_.connect(std::move(acquirer));
}

// With an instrument connected the buttons answer: a reader measures, any other instrument is named in the
// refusal. A Photo Research instrument is read by the Measure button alone; the others by the Measure
// button during a run and by their own button on the run's ticks.
void WinMeasSpecEmisMon::setButtons()
{
    const bool connected = AppInstance().InstrumentConnected || feed_.reader() != nullptr;
    const bool measureOnly = DispatchName(instrumentFields().instrument) == QLatin1String("Photo Research");
    BtnStartStop->setEnabled(connected && !measureOnly);
    BtnMeasure->setEnabled(connected && (measureOnly || polling()));
}

bool WinMeasSpecEmisMon::readable()
{
    if (feed_.reader())
        return true;
    const QString name = instrumentFields().instrument;
    showMessage(name.isEmpty() ? QStringLiteral("No instrument is connected.")
                               : EmissiveRefusal(EmissiveWindow::Monitor, name));
    return false;
}

void WinMeasSpecEmisMon::measureNow()
{
    if (!readable())
        return;
    measure();
    // A reading on a new grid (a Photo Research reply in another step) is held back until the series is
    // shaped for it; a specimen begun on the old grid starts again.
    if (feed_.takeHeld())
        showMessage(QString::fromLatin1(kEmissiveGridChangedMessage));
}

QString WinMeasSpecEmisMon::exampleName()
{
    if (!ChkRGBName->isChecked()) {
        PnlNaming->setCurrentIndex(0);
        return SpotWindowForm::exampleName();
    }
    PnlNaming->setCurrentIndex(1);
    for (const Channel& c : channels_)
        c.name->setText(c.letter + c.field->text());
    return TxtNameR->text() + SeparatorFromText(CmbSeparatorRG->currentText()) + TxtNameG->text() +
           SeparatorFromText(CmbSeparatorGB->currentText()) + TxtNameB->text();
}

void WinMeasSpecEmisMon::channelTyped(const Channel& channel)
{
    // A number typed past 0-255 is brought within it before it reaches the slider, the name or the swatch.
    const int value = WinMonitorSpec::Channel(WholeNumber(channel.field->text()));
    const QSignalBlocker block(channel.slider);
    channel.slider->setValue(value);
    channelMoved(channel);
}

void WinMeasSpecEmisMon::channelMoved(const Channel& channel)
{
    const QString text = QString::number(channel.slider->value());
    channel.field->setText(text);
    channel.name->setText(channel.letter + text);
    namingChanged();
    showOnSwatch();
}

void WinMeasSpecEmisMon::showOnSwatch()
{
    // The swatch belongs to monitor measurement; another kind of measurement leaves it alone.
    if (AppInstance().SpectrumType != static_cast<int>(SpectrumType::EmissiveMonitor))
        return;
    WinMonitorSpec* swatch = WinMonitorSpecInstance();
    if (!swatch->isVisible())
        swatch->showSized(swatch->size());
    swatch->showColour(red(), green(), blue());
    swatchShown_ = true;
}

void WinMeasSpecEmisMon::showEvent(QShowEvent* event)
{
    SpotWindowForm::showEvent(event);
    if (!swatchShown_)
        showOnSwatch();
}

void WinMeasSpecEmisMon::closeEvent(QCloseEvent* event)
{
    SpotWindowForm::closeEvent(event);
    if (swatchShown_ && AppInstance().SpectrumType == static_cast<int>(SpectrumType::EmissiveMonitor))
        if (WinMonitorSpec* swatch = WinMonitorSpecIfOpen())
            swatch->hideSwatch();
    swatchShown_ = false;
}

WinMeasSpecEmisMon* WinMeasSpecEmisMonInstance()
{
    WinMeasSpecEmisMon* window = SpotWindowInstance<WinMeasSpecEmisMon>(false);
    if (!window) {
        window = SpotWindowInstance<WinMeasSpecEmisMon>(true);
        // A closed window is gone: the next opening starts from the opening values.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

WinMeasSpecEmisMon* WinMeasSpecEmisMonIfOpen() { return SpotWindowInstance<WinMeasSpecEmisMon>(false); }

} // namespace kv
