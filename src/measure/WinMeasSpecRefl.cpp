/*
 * Builds the form for measuring reflective specimens on SpotWindowForm, adding a surface and a
 * backing choice to the shared controls. The constructor places the controls, sets the tab order
 * and then finishes the form. After that the buttons follow the instrument behind acquirer(), and
 * specimenFields() adds the two choices to what the base gathers.
 */
#include "measure/WinMeasSpecRefl.h"

#include "measure/AcquirerDispatch.h"
#include "measure/FormLayout.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kv {

using form::Caption;
using form::Items;
using form::NoCompletion;
using form::Place;

// The settings leave out type and recordsSerialNumber, so both keep the defaults of the frame's
// settings struct.
WinMeasSpecRefl::WinMeasSpecRefl(QWidget* parent)
    : SpotWindowForm({.name = "WinMeasSpecRefl",
                      .title = "Measure Reflective Specimens",
                      .width = kWidth,
                      .height = kHeight,
                      .left = &App::WMeasSpecReflLeft,
                      .top = &App::WMeasSpecReflTop},
                     parent)
{
    placeGroups(
        {{10, 30, 320, 70}, {10, 105, 320, 275}, {10, 389, 320, 106}, {10, 502, 320, 95}, "Specimen Routing", true});
    placeNaming({36, 54, 75});
    placeDescription();
    Caption(this, "StaticText42", "Surface:", 22, 305, 114);
    CmbSurface = Items(Place<QComboBox>(this, "CmbSurface", 140, 306, 182, 18), {"Matte", "Semigloss", "Gloss"}, 0);
    NoCompletion(CmbSurface);
    placeInfoNotes(323);
    placeCount(409);
    Caption(this, "TxtBacking", "Backing:", 16, 433, 55);
    CmbBacking = Items(Place<QComboBox>(this, "CmbBacking", 75, 434, 122, 18), {"white", "black", "self", "n/a"}, 0);
    NoCompletion(CmbBacking);
    placeAudio({224, 434, 100, 20});
    placeAcquireNotes(457, 234);
    placeCollection(520);
    placeDifference(545);
    ChkSearch = Place<QCheckBox>(this, "ChkSearch", 22, 570, 200, 20);
    ChkSearch->setText(QStringLiteral("Search"));
    ChkSearch->hide();
    placeButtons(605);

    // Tab goes through the specimen's description first, then the measurement, the naming, the buttons
    // and the routing.
    QWidget* const order[] = {FldIdentifier1, FldIdentifier2, FldIdentifier3, FldMaterial, FldManufacturer, FldModel,
                              FldSerialNum, FldProdDate, FldOriginator, CmbSurface, FldInfoNotes, FldNMeasure,
                              CmbBacking, FldAcquireNotes, ChkAudio, FldIdRoot, CmbSeparator, FldIdNum, FldIdInc,
                              PopNumDigits, BtnMeasure, BtnStartStop, ChkAutoNaming, ChkDifference, PopRouteDiff};
    // Each pass links one neighbouring pair, so the 25 entries give 24 links. The array copies the
    // pointers, so every control in it must be placed before it is built.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    finishForm();
}

// Start waits for the instrument's own button and Measure triggers a reading from here: an instrument
// without a button to poll has no Start, and one whose readings start only at the instrument has no Measure.
void WinMeasSpecRefl::setButtons()
{
    // Without an acquirer the name is empty and matches nothing below; connected alone then keeps
    // both buttons disabled.
    const QString name = acquirer() ? DispatchName(acquirer()->instrument()) : QString();
    const auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const bool connected = acquirer() != nullptr;
    // With "FD-7" Start is enabled and Measure is not; with "Photo Research" it is the reverse. A
    // name outside the four tested here gets both.
    BtnStartStop->setEnabled(connected && !is("Photo Research"));
    BtnMeasure->setEnabled(connected && !is("ColorEye XTH") && !is("eXact") && !is("FD-7"));
}

SpecimenFields WinMeasSpecRefl::specimenFields() const
{
    // The base fills the shared fields first; surface and backing are then set to the text
    // currently selected.
    SpecimenFields f = SpotWindowForm::specimenFields();
    f.surface = CmbSurface->currentText();
    f.backing = CmbBacking->currentText();
    return f;
}

WinMeasSpecRefl* WinMeasSpecReflInstance() { return SpotWindowInstance<WinMeasSpecRefl>(true); }

WinMeasSpecRefl* WinMeasSpecReflIfOpen() { return SpotWindowInstance<WinMeasSpecRefl>(false); }

} // namespace kv
