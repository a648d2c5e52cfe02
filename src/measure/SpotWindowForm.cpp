/*
 * Builds the controls the spot measurement windows share, at fixed pixel places, joins them to the
 * measurement frame, and handles naming, polling and what follows the filing of a specimen. A
 * derived window calls the place functions first and finishForm() last, because finishForm()
 * connects and reads the controls they create. Edits to the naming fields run through
 * namingChanged(), which keeps idNum_, the example label and the first identifier in step;
 * afterFiling() moves the name on by writing the number field, which takes the same path. A reader
 * comes in through connectInstrument(), and closing the window passes a null one through the same
 * function.
 */
#include "measure/SpotWindowForm.h"

#include "base/NumberParse.h"
#include "collection/DefaultButton.h"
#include "collection/TextFields.h"
#include "collection/WindowPlacement.h"
#include "measure/FormLayout.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kv {

using form::Caption;
using form::Items;
using form::NoCompletion;
using form::Place;

// The window keeps its own copy of the kind, because takeInstrumentFromApp() and moveEvent() read
// it long after construction. The form has no controls yet when this returns; the derived
// constructor places them.
SpotWindowForm::SpotWindowForm(const SpotWindowKind& kind, QWidget* parent) : MeasurementWindow(parent), kind_(kind)
{
    form::FrameWindow(this, kind.name, kind.title, kind.width, kind.height);
}

void SpotWindowForm::placeGroups(const GroupPlaces& groups)
{
    // The naming controls are created on the window and not inside this group, so hiding the group
    // would leave them on show. Each one is therefore listed in namingControls_ for
    // autoNamingToggled(), the group included.
    GrpNaming = form::Group(this, "GrpNaming", groups.naming);
    namingControls_.push_back(GrpNaming);
    auto* info = form::Group(this, "GroupBox1", groups.info, "Specimen Information");
    auto* measurement = form::Group(this, "GrpMeasurement", groups.measurement, "Measurement");
    auto* lower = form::Group(this, "GroupBox2", groups.lower, groups.lowerTitle);
    if (groups.boldTitles) {
        for (QGroupBox* g : {info, measurement, lower}) {
            QFont title = g->font();
            title.setBold(true);
            g->setFont(title);
        }
    }

    // This box is left out of namingControls_: it has to stay visible while naming is off, or the
    // user could not turn naming on again.
    ChkAutoNaming = Place<QCheckBox>(this, "ChkAutoNaming", 20, 5, 130, 20);
    ChkAutoNaming->setText(QStringLiteral("Auto Naming"));
    ChkAutoNaming->setChecked(true);
    QFont bold = ChkAutoNaming->font();
    bold.setBold(true);
    ChkAutoNaming->setFont(bold);
}

void SpotWindowForm::placeNaming(const NamingPlaces& naming)
{
    const int captions = naming.captionTop;
    const int fields = naming.fieldTop;
    namingControls_.push_back(Caption(this, "StaticText11", "Prefix:", 15, captions, 105, false));
    FldIdRoot = Place<QLineEdit>(this, "FldIdRoot", 15, fields, 105, 18);
    FldIdRoot->setText(QStringLiteral("Untitled"));
    namingControls_.push_back(FldIdRoot);
    namingControls_.push_back(Caption(this, naming.separatorCaption, "Separator:", 124, captions, 72, false));
    CmbSeparator = Items(Place<QComboBox>(this, "CmbSeparator", 124, fields, 72, 18), {"-", "_", "space", "none"}, 0);
    NoCompletion(CmbSeparator);
    namingControls_.push_back(CmbSeparator);
    namingControls_.push_back(Caption(this, naming.valueCaption, "Value:", 200, captions, 42, false));
    FldIdNum = Place<QLineEdit>(this, "FldIdNum", 200, fields, 42, 18);
    FldIdNum->setText(QStringLiteral("0"));
    namingControls_.push_back(FldIdNum);
    namingControls_.push_back(Caption(this, naming.incrementCaption, "Inc:", 246, captions, 32, false));
    FldIdInc = Place<QLineEdit>(this, "FldIdInc", 246, fields, 32, 18);
    FldIdInc->setText(QStringLiteral("1")); // names move on by one unless the user says otherwise
    namingControls_.push_back(FldIdInc);
    namingControls_.push_back(Caption(this, "StaticText15", "Digits:", 282, captions, 44, false));
    // exampleName() takes the index plus one as the number of digits, so the entries must run from
    // 1 upwards without a gap.
    PopNumDigits = Items(Place<QComboBox>(this, "PopNumDigits", 282, fields, 44, 20), {"1", "2", "3", "4", "5"}, 0);
    namingControls_.push_back(PopNumDigits);
    namingControls_.push_back(Caption(this, "StaticText13", "Example:", 15, naming.exampleTop, 62));
    TxtExampleId = Place<QLabel>(this, "TxtExampleId", 80, naming.exampleTop, 240, 18);
    namingControls_.push_back(TxtExampleId);
}

void SpotWindowForm::placeDescription(int dx, int dy)
{
    // With dy at 0 the nine rows start at 125 and the last stands at 269, so the date line at 287
    // carries on the step of 18. A change to the row step has to move the date line too.
    const int top = 125 + dy;
    form::PlaceFieldRows(this,
                         {{&FldIdentifier1, "FldIdentifier1", "StaticText44", "Identifier 1:", top},
                          {&FldIdentifier2, "FldIdentifier2", "StaticText45", "Identifier 2:", top + 18},
                          {&FldIdentifier3, "FldIdentifier3", "StaticText46", "Identifier 3:", top + 36},
                          {&FldMaterial, "FldMaterial", "StaticText41", "Material:", top + 54},
                          {&FldManufacturer, "FldManufacturer", "StaticText47", "Manufacturer:", top + 72},
                          {&FldModel, "FldModel", "StaticText53", "Model:", top + 90},
                          {&FldSerialNum, "FldSerialNum", "StaticText49", "Serial Number:", top + 108},
                          {&FldProdDate, "FldProdDate", "StaticText48", "Production Date:", top + 126},
                          {&FldOriginator, "FldOriginator", "StaticText50", "Originator:", top + 144}},
                         {22 + dx, 114, 140 + dx, 182, 18});
    // At first the field is empty and Qt draws the pattern as a placeholder. Once focus has left
    // the field without a date, productionDateFocus() writes the same pattern as real text.
    // FldProdDate is set by the row call above, so these lines cannot move ahead of it.
    FldProdDate->setPlaceholderText(QString::fromLatin1(kProductionDatePlaceholder));
    FldProdDate->installEventFilter(this);
    Caption(this, "StaticText51", "Date:", 22 + dx, 287 + dy, 114);
    TxtAcquireDate = Place<QLabel>(this, "TxtAcquireDate", 140 + dx, 287 + dy, 182, 20);
}

// Tab moves on through the form from the notes too, as from every other field, rather than typing into them.
void SpotWindowForm::placeInfoNotes(int top, int captionLeft, int fieldLeft)
{
    Caption(this, "StaticText52", "Note:", captionLeft, top, 114);
    FldInfoNotes = Place<QPlainTextEdit>(this, "FldInfoNotes", fieldLeft, top + 3, 182, 44);
    FldInfoNotes->setTabChangesFocus(true);
}

void SpotWindowForm::placeCount(int top, int captionWidth, int fieldLeft, int progressLeft)
{
    Caption(this, "StaticText8", "Measurements/Specimen:", 14, top, captionWidth);
    FldNMeasure = Place<QSpinBox>(this, "FldNMeasure", fieldLeft, top + 1, 44, 20);
    // The lower limit of 1 keeps a series from being full before a reading is taken. The value set
    // here goes no further than the field, as valueChanged is not connected until finishForm().
    FldNMeasure->setRange(1, 9999);
    FldNMeasure->setValue(1);
    TxtMeasureNum = Place<QLabel>(this, "TxtMeasureNum", progressLeft, top, 100, 20);
}

void SpotWindowForm::placeAudio(const QRect& place)
{
    ChkAudio = Place<QCheckBox>(this, "ChkAudio", place.x(), place.y(), place.width(), place.height());
    ChkAudio->setText(QStringLiteral("Audio tone"));
    ChkAudio->setChecked(true);
}

void SpotWindowForm::placeAcquireNotes(int top, int width)
{
    Caption(this, "TxtBacking1", "Meas. Note:", 12, top - 2, 76);
    FldAcquireNotes = Place<QPlainTextEdit>(this, "FldAcquireNotes", 90, top, width, 34);
    FldAcquireNotes->setTabChangesFocus(true);
}

void SpotWindowForm::placeCollection(int top)
{
    // The box is only a display: it is ticked and disabled, and completionRoutes() does not read
    // it.
    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 22, top, 160, 20);
    CheckBox1->setText(QStringLiteral("Current collection"));
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
}

void SpotWindowForm::placeDifference(int top)
{
    ChkDifference = Place<QCheckBox>(this, "ChkDifference", 22, top, 90, 20);
    ChkDifference->setText(QStringLiteral("Difference - "));
    // completionRoutes() goes by the index, 0 for the reference and 1 for the test, so the order
    // of these entries must match its switch.
    PopRouteDiff = Items(Place<QComboBox>(this, "PopRouteDiff", 115, top + 1, 160, 20), {"Reference", "Test"}, 1);
}

void SpotWindowForm::placeButtons(int top)
{
    BtnStartStop = Place<QPushButton>(this, "BtnStartStop", 60, top, 80, 22);
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnMeasure = Place<QPushButton>(this, "BtnMeasure", 200, top, 80, 22);
    BtnMeasure->setText(QStringLiteral("Measure"));
    MakeDefaultButton(BtnMeasure);
}

// Call this from the derived constructor, after the place functions. It reaches the pure virtual
// setButtons() and the virtual exampleName(), which have no derived version to run while the base
// constructor is still at work.
void SpotWindowForm::finishForm()
{
    // One lambda without parameters serves text and index signals alike, since Qt lets a slot take
    // fewer arguments than its signal sends.
    const auto naming = [this] { namingChanged(); };
    connect(FldIdRoot, &QLineEdit::textChanged, this, naming);
    connect(FldIdNum, &QLineEdit::textChanged, this, naming);
    connect(FldIdInc, &QLineEdit::textChanged, this, naming);
    connect(PopNumDigits, &QComboBox::currentIndexChanged, this, naming);
    // The separator is watched by its text and not its index, because exampleName() builds the
    // name from the text.
    connect(CmbSeparator, &QComboBox::currentTextChanged, this, naming);
    connect(ChkAutoNaming, &QCheckBox::toggled, this, &SpotWindowForm::autoNamingToggled);
    connect(FldNMeasure, &QSpinBox::valueChanged, this, [this](int n) { setReadingsPerSpecimen(n); });
    connect(BtnMeasure, &QPushButton::clicked, this, [this] { measureNow(); });
    connect(BtnStartStop, &QPushButton::clicked, this, &SpotWindowForm::startStop);
    connect(this, &MeasurementWindow::progressChanged, TxtMeasureNum, &QLabel::setText);

    // progressChanged reports only what happens after it is connected, so the label gets its first
    // text by hand. The calls below likewise bring the example, the instrument fields and the
    // buttons up to date once.
    TxtMeasureNum->setText(progressText());
    namingChanged();
    takeInstrumentFromApp();
    setButtons();
}

// Without a reader, polling ends while the old one is still attached, and the button goes back to
// Start. setButtons() comes last because it decides from the reader just attached and not from the
// one before.
void SpotWindowForm::connectInstrument(std::unique_ptr<Acquirer> acquirer)
{
    if (!acquirer) {
        stopPolling();
        BtnStartStop->setText(QStringLiteral("Start"));
    }
    attachReader(std::move(acquirer));
    takeInstrumentFromApp();
    setButtons();
}

// Takes a snapshot of what App holds about the instrument. A later change in App does not reach
// the specimens by itself; this has to run again.
void SpotWindowForm::takeInstrumentFromApp()
{
    const App& app = AppInstance();
    InstrumentFields f;
    f.instrument = QString::fromStdString(app.InstrumentName);
    // For a kind that does not record it, the serial number is left as a new InstrumentFields has
    // it.
    if (kind_.recordsSerialNumber)
        f.serialNumber = QString::fromStdString(app.InstrumentSerialNumber);
    f.filter = QString::fromStdString(app.InstrumentFilter);
    f.geometry = QString::fromStdString(app.InstrumentGeometry);
    f.aperture = QString::fromStdString(app.InstrumentAperture);
    f.illuminant = QString::fromStdString(app.InstrumentIlluminant);
    // A type fixed by the kind wins over App's; a kind without one follows the instrument window's
    // choice at the moment of this call.
    f.type = kind_.type.value_or(static_cast<SpectrumType>(app.SpectrumType));
    f.geometryInName = true;
    setInstrumentFields(f);
}

// Turning naming on overwrites the first identifier with the example. Turning it off leaves the
// identifier as it stands, because namingChanged() writes it only while the box is ticked.
void SpotWindowForm::autoNamingToggled(bool on)
{
    for (QWidget* w : namingControls_)
        w->setVisible(on);
    namingChanged();
}

QString SpotWindowForm::exampleName()
{
    // Index 0 is the entry "1", hence the added one: index 2 asks for three digits.
    return ExampleIdentifier(FldIdRoot->text(), SeparatorFromText(CmbSeparator->currentText()),
                             ParseNumber(FldIdNum->text().toStdString()), PopNumDigits->currentIndex() + 1);
}

// The number moves on from what the field holds, whichever name the example shows.
void SpotWindowForm::namingChanged()
{
    // The number is parsed even when no example can be made, because afterFiling() counts on from
    // idNum_ and not from the label.
    idNum_ = ParseInteger(FldIdNum->text().toStdString());
    const QString example = exampleName();
    // An empty example leaves the last name on the label, and the identifier is copied from the
    // label, so it keeps that last name too and is not blanked.
    if (!example.isEmpty())
        TxtExampleId->setText(example);
    if (ChkAutoNaming->isChecked())
        FldIdentifier1->setText(TxtExampleId->text());
}

// The filter only watches: the event goes on to the base in either case, so the field still
// handles its own focus. A focus change that belongs to the field's own menu is passed over, since
// treating it as leaving would rewrite the text in the middle of an edit.
bool SpotWindowForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FldProdDate && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        !FocusGoesToOwnMenu(FldProdDate, event))
        productionDateFocus(event->type() == QEvent::FocusIn);
    return MeasurementWindow::eventFilter(watched, event);
}

// The field shows what it will store: a date in its normal form in black, or the grey pattern, which the
// specimens take as no date. Typing starts from an empty field.
void SpotWindowForm::productionDateFocus(bool in)
{
    const QString pattern = QString::fromLatin1(kProductionDatePlaceholder);
    QPalette pal = FldProdDate->palette();
    if (in) {
        pal.setColor(QPalette::Text, Qt::black);
        FldProdDate->setPalette(pal);
        // Only the pattern is cleared on entry; a date already there stays and can be edited.
        if (FldProdDate->text() == pattern)
            FldProdDate->clear();
        return;
    }
    // The colour needs no change on this path, because entering the field has already set it to
    // black.
    if (const std::optional<QString> date = NormalProductionDate(FldProdDate->text())) {
        FldProdDate->setText(*date);
        return;
    }
    // Anything NormalProductionDate() does not take, an empty field included, ends up here, so the
    // text that was typed is replaced by the grey pattern.
    pal.setColor(QPalette::Text, QColor(160, 160, 160));
    FldProdDate->setPalette(pal);
    FldProdDate->setText(pattern);
}

// Reads the controls without testing for null, so a window that uses this version must have placed
// the description, the information notes and the acquisition notes. A window that has surface or
// backing fields overrides this and puts its own values in.
SpecimenFields SpotWindowForm::specimenFields() const
{
    SpecimenFields f;
    f.id1 = FldIdentifier1->text();
    f.id2 = FldIdentifier2->text();
    f.id3 = FldIdentifier3->text();
    f.material = FldMaterial->text();
    f.manufacturer = FldManufacturer->text();
    f.model = FldModel->text();
    f.serialNumber = FldSerialNum->text();
    f.productionDate = FldProdDate->text();
    f.originator = FldOriginator->text();
    f.note = FldInfoNotes->toPlainText();
    f.acquireNote = FldAcquireNotes->toPlainText();
    // Only a window with the surface and backing fields has either to record.
    f.surface = QStringLiteral("N/A");
    f.backing = QStringLiteral("N/A");
    return f;
}

void SpotWindowForm::afterFiling(const QString& acquireDate)
{
    TxtAcquireDate->setText(acquireDate);
    if (ChkAutoNaming->isChecked()) {
        // Writing the number runs namingChanged() at once through textChanged, so the example
        // already shows the next name when the line below copies it. That copy still matters when
        // the number comes out the same: no signal is sent then, and an identifier edited by hand
        // would otherwise stay.
        FldIdNum->setText(QString::number(NextIdNumber(idNum_, FldIdInc->text())));
        FldIdentifier1->setText(TxtExampleId->text());
    }
    // Without automatic naming, or one reading a specimen, the identifier is ready to be typed over.
    if (!ChkAutoNaming->isChecked() || readingsPerSpecimen() <= 1)
        FldIdentifier1->selectAll();
    cue(kDoneNote);
}

// The cues do not hold the window up: the next reading may be taken at once.
void SpotWindowForm::readingCounted() { cue(kNextNote); }

// The box is read at each cue, so ticking or clearing it takes effect from the next one, even in
// the middle of a series.
void SpotWindowForm::cue(int note)
{
    if (ChkAudio->isChecked())
        playCue(note);
}

// A window that never called placeDifference() has a null ChkDifference, which counts as not
// ticked. The current collection is not listed here because it is no choice; an empty list means
// no further route. An index of -1, nothing selected, also gives none.
std::vector<SpecimenRoute> SpotWindowForm::completionRoutes() const
{
    if (!ChkDifference || !ChkDifference->isChecked())
        return {};
    switch (PopRouteDiff->currentIndex()) {
    case 0:
        return {SpecimenRoute::DifferenceReference};
    case 1:
        return {SpecimenRoute::DifferenceTest};
    default:
        return {};
    }
}

// The count is fixed while a series is open. Lowering it from 5 to 2 after three readings would
// make the series count as full without a new reading, as 3 is already at least 2.
void SpotWindowForm::seriesLocked(bool locked) { FldNMeasure->setEnabled(!locked); }

// One button does both jobs, and polling() decides which, not the button's text, so the text has
// to be set wherever polling is started or stopped. mayStart() is asked only on the way to
// starting; if it refuses, nothing but the buttons is refreshed.
void SpotWindowForm::startStop()
{
    if (polling()) {
        stopPolling();
        BtnStartStop->setText(QStringLiteral("Start"));
        // A specimen left half measured at Stop is dropped, and its count may be changed again.
        restartSpecimen();
    } else if (mayStart()) {
        startPolling();
        BtnStartStop->setText(QStringLiteral("Stop"));
    }
    setButtons();
}

void SpotWindowForm::closeEvent(QCloseEvent* event)
{
    // Polling ends before the reader is asked to let go, so that the clock does not go on asking
    // an instrument that is being released. The release has to come before
    // connectInstrument(nullptr), which gives up the reader it is asked of.
    stopPolling();
    BtnStartStop->setText(QStringLiteral("Start"));
    // An instrument the window lets go of (the PR-xxx leaves remote mode) is no longer connected, and the
    // application must say so.
    const bool released = reader() && reader()->ReleaseOnClose();
    if (released)
        AppInstance().InstrumentConnected = false;
    // The reader points into the instrument window's drivers, which a Disconnect or another instrument may
    // destroy while this window is closed; every opening hands over a fresh one.
    connectInstrument(nullptr);
    MeasurementWindow::closeEvent(event);
}

// The next opening, in this run or the next, places the window where the user left it. Moves before the
// window is shown (the opener placing it) are the stored position itself.
void SpotWindowForm::moveEvent(QMoveEvent* event)
{
    MeasurementWindow::moveEvent(event);
    // No value means this move is not one to remember, and the stored position stays as it was.
    const std::optional<QPoint> place = FramePlaceToRemember(this);
    if (!place)
        return;
    App& app = AppInstance();
    // The kind says through member pointers which two fields of App hold this window's position,
    // so one body serves all the windows. Both pointers default to null, so a kind must give them
    // before its window can be moved.
    app.*kind_.left = place->x();
    app.*kind_.top = place->y();
}

} // namespace kv
