// The calibration sequences of the instrument session: one click of Calibrate for each instrument, the
// light box reference of transmissive work, and what a finished calibration records and opens.
#include "measure/InstrumentSession.h"

#include "base/TickClock.h"

#include "instruments/I1Pro3.h"
#include "instruments/Instrument.h"
#include "instruments/LightReference.h"
#include "measure/InstrumentTables.h"
#include "settings/AppSettings.h"

namespace kv {

namespace {

const QString kCalibrating = QStringLiteral("Calibrating...");
const QString kCalibrated = QStringLiteral("Calibrated");

// Both names share one calibration routine and one measurement mode check. Where the two differ,
// the code compares with a single name instead.
bool IsI1Pro3(const QString& name)
{
    return name == QLatin1String("i1Pro3(LA)") || name == QLatin1String("i1Pro3(SA)");
}

} // namespace

// Runs one step of the calibration for the instrument in use. A sequence can take several clicks,
// and the button's caption is the only record of which step comes next, so the routines below
// compare it word for word. They return true when the whole sequence is done. False means either a
// failure or a good step that needs another click, and in both cases nothing is recorded yet.
void InstrumentSession::PressCalibrate()
{
    if (!calibrateEnabled) return;
    // The wait needs a name: it has to live until the end of the function so that cancelled() can
    // still be asked after the step has run.
    const InstrumentWait wait(kCalibratingWaitText);
    // Copied before the step runs, because the routines overwrite caption, text and tone as they
    // go.
    const QString captionBefore = calibrateCaption, textBefore = calibrateText;
    const Tone toneBefore = calibrateTone;
    bool succeeded = false;
    const QString key = Key();
    // An instrument object takes precedence over the name; the names are compared only when there
    // is none. A name that matches no branch leaves succeeded false, and FinishCalibration then
    // returns at once.
    if (app_.currentInstrument) succeeded = CalibrateObject();
    else if (key == QLatin1String("ColorEye XTH")) succeeded = CalibrateXTH();
    else if (key == QLatin1String("eXact")) succeeded = exact_ && exact_->CalibrateStep(QStringLiteral("Auto")).ok;
    else if (key == QLatin1String("FD-7")) succeeded = CalibrateFD7();
    else if (key == QLatin1String("i1Pro")) succeeded = CalibrateI1Pro();
    else if (IsI1Pro3(key)) succeeded = CalibrateI1Pro3();
    else if (key == QLatin1String("Photo Research")) succeeded = CalibratePR();
    else if (key == QLatin1String("Spectrolino")) succeeded = CalibrateSpectrolino();
    // Asked before the outcome is used: after a cancel FinishCalibration does not run, whatever
    // the step returned.
    if (wait.cancelled()) {
        // The user stopped waiting: a failed step keeps App and its references, and the window offers the
        // same step again as it did before the press.
        calibrateCaption = captionBefore;
        calibrateText = textBefore;
        calibrateTone = toneBefore;
        calibrateEnabled = true;
        return;
    }
    FinishCalibration(succeeded);
}

namespace {

// Sets text and tone only; caption and enabled state stay with the caller. The failure text is
// ignored on success, which is why callers pass {} there.
void ShowOutcome(InstrumentSession& s, bool ok, const QString& failure)
{
    s.calibrateText = ok ? kCalibrated : failure;
    s.calibrateTone = ok ? InstrumentSession::Tone::Connected : InstrumentSession::Tone::Failed;
}

// The tone is reset along with the text, or the Failed tone of an earlier try would stay on while
// the new one runs.
void ShowCalibrating(InstrumentSession& s)
{
    s.calibrateTone = InstrumentSession::Tone::Plain;
    s.calibrateText = kCalibrating;
}

// A light-box reference that could not be taken: the library's own words when it is missing, since
// "failed" alone would send the user back to the light box for nothing.
QString LightReferenceFailure(const InstrumentResult& r)
{
    return r.missingLibrary ? r.message : QStringLiteral("Calibration failed.");
}

} // namespace

// The four fields describe one reference and have to change together: an average or threshold left
// from the previous reference would not belong to the new specimen.
void InstrumentSession::InstallLightReference(std::shared_ptr<Specimen> reference, double average, double threshold)
{
    // A new reference object, never the old one changed: a window still holding the old one keeps it whole.
    app_.RelSpecimen = std::move(reference);
    app_.RelSpecDefined = true;
    app_.RelSpecimenAverage = average;
    app_.RelSpecimenThreshold = threshold;
}

// Sets up the second step of a transmissive calibration. The caption set here is the one the
// routines look for on the next click, so both spellings must stay the same. The button is enabled
// explicitly because CalibrateSpectrolino has disabled it by the time it calls this.
void InstrumentSession::AskForLightBox(const QString& instrumentName)
{
    calibrateCaption = QStringLiteral("Calibrate Trans.");
    calibrateEnabled = true;
    calibrateTone = Tone::Plain;
    calibrateText = QStringLiteral("Place the %1 on the light box measurement spot then click Calibrate Trans.")
                        .arg(instrumentName);
}

// The light box step shared by the i1Pro and i1Pro3 routines, each passing its own library and
// device. It returns true only once the new reference is installed, which lets the caller report
// the sequence as complete.
bool InstrumentSession::TakeI1LightReference(I1Library& lib, DeviceHandle device)
{
    ShowCalibrating(*this);
    // The current reference is lent as a raw pointer. App still owns it during the call and
    // replaces it only further down, after success.
    const ReferenceCalibration r = CalibrateTransmissiveI1(lib, device, app_.RelSpecimen.get(), app_.LightThreshold);
    // An ok result without a reference counts as a failure too, since the reference is
    // dereferenced below.
    if (!r.result.ok || !r.reference) {
        // The next click starts again from the first step.
        calibrateCaption = QStringLiteral("Calibrate");
        ShowOutcome(*this, false, LightReferenceFailure(r.result));
        return false;
    }
    InstallLightReference(r.reference->specimen, r.reference->average, r.reference->threshold);
    ShowOutcome(*this, true, {});
    return true;
}

// Collects what App holds now into the settings for the serial instruments. It is called afresh
// for each step, so a choice changed between two clicks is picked up.
SerialCalibrationSettings InstrumentSession::CalibrationSettings() const
{
    SerialCalibrationSettings settings;
    settings.instrumentName = app_.InstrumentName;
    // App keeps the type as a plain integer, so its range is checked before the cast: -1, or a
    // number above Transmissive, becomes Unknown instead of an enum value without a name.
    const std::int64_t type = app_.SpectrumType;
    settings.spectrumType = type >= 0 && type <= static_cast<std::int64_t>(SpectrumType::Transmissive)
                                ? static_cast<SpectrumType>(type)
                                : SpectrumType::Unknown;
    settings.filter = app_.InstrumentFilter;
    settings.geometry = app_.InstrumentGeometry;
    settings.aperture = app_.InstrumentAperture;
    settings.illuminant = app_.InstrumentIlluminant;
    settings.lightThreshold = app_.LightThreshold;
    // Borrowed, not shared: the pointer is good only while App.RelSpecimen holds the object, so
    // the settings are for use at once and not for keeping.
    settings.currentReference = app_.RelSpecimen.get();
    return settings;
}

// Calibrates through the instrument object, which must be set; PressCalibrate checks that before
// calling.
bool InstrumentSession::CalibrateObject()
{
    calibrateTone = Tone::Plain;
    calibrateText = kCalibrating;
    const MeasurementTypeRow* row = MeasurementTypeFor(TypeText());
    // A type without a row, or with a negative mode, calibrates in mode 0. FinishCalibration
    // treats a negative mode differently: it sets no mode at all.
    const std::int64_t mode = row && row->measureMode >= 0 ? row->measureMode : 0;
    const ReferenceCalibration r = app_.currentInstrument->Calibrate(mode, app_.RelSpecimen.get(), app_.LightThreshold);
    if (r.result.ok) {
        // The reference is optional here. A success without one leaves the light box reference in
        // App as it was.
        if (r.reference) InstallLightReference(r.reference->specimen, r.reference->average, r.reference->threshold);
        calibrateText = kCalibrated;
        return true;
    }
    ShowOutcome(*this, false, QStringLiteral("Calibration failed."));
    return false;
}

// Two clicks, white then black. A failed step leaves the caption alone, so the next click repeats
// that same step.
bool InstrumentSession::CalibrateXTH()
{
    if (!xth_) return false;
    if (calibrateCaption == QLatin1String("White Calibrate")) {
        if (!xth_->calibrateWhite().ok) {
            ShowOutcome(*this, false, QString::fromLatin1(kXTHWhiteFailedMessage));
            return false;
        }
        calibrateCaption = QStringLiteral("Black Calibrate");
        calibrateTone = Tone::Plain;
        calibrateText = QStringLiteral(
            "Remove the white tile, point the opening toward a dark area, then click Black Calibrate.");
        // White alone is half the work: returning false keeps FinishCalibration from recording
        // anything before black is done.
        return false;
    }
    if (calibrateCaption == QLatin1String("Black Calibrate")) {
        if (!xth_->calibrateBlack().ok) {
            ShowOutcome(*this, false, QString::fromLatin1(kXTHBlackFailedMessage));
            return false;
        }
        // Back to the first step, so that a later calibration starts with the white tile again.
        calibrateCaption = QStringLiteral("White Calibrate");
        ShowOutcome(*this, true, {});
        return true;
    }
    return false;
}

bool InstrumentSession::CalibrateFD7()
{
    if (!fd7_) return false;
    calibrateTone = Tone::Plain;
    calibrateText = kCalibrating;
    const InstrumentWait wait(kPressButtonText);
    // The lambda holds the wait by reference, so the wait must be declared before this call and
    // outlive it. Through it the library can learn that the user has given up.
    const InstrumentResult r = fd7_->Calibrate(TypeText(), fdmeasmode, [&wait] { return wait.cancelled(); });
    ShowOutcome(*this, r.ok, r.message);
    // The FD-7's button stays disabled until a type is chosen again.
    calibrateEnabled = false;
    return r.ok;
}

// Settles filter and condition first, then runs the step the caption names. For revision E the
// condition comes from the chooser; for the others the device itself tells which filter it has.
bool InstrumentSession::CalibrateI1Pro()
{
    if (!i1_) return false;
    QString conditionText;
    if (app_.i1Revision != "E") {
        QString answer;
        // Answer "0" gives no filter and M0, "1" gives UV-Cut and M2. With another answer the
        // recorded filter stays as it was and conditionText stays empty.
        i1_->GetOption(app_.i1Device, QStringLiteral("HasUVcutFilter"), answer);
        if (answer == QLatin1String("0")) {
            app_.InstrumentFilter = "None";
            conditionText = QStringLiteral("M0 (Illum. A)");
        } else if (answer == QLatin1String("1")) {
            app_.InstrumentFilter = "UV-Cut";
            conditionText = QStringLiteral("M2 (UV Cut)");
        }
    } else {
        app_.InstrumentFilter = "None";
        conditionText = condition.current();
    }
    ShowCalibrating(*this);
    calibrateEnabled = true;
    const QString typeText = TypeText();
    // The caption is tested before the type: on this click emission has already been calibrated,
    // and only the light box is left to measure.
    if (calibrateCaption == QLatin1String("Calibrate Trans.")) return TakeI1LightReference(*i1_, app_.i1Device);
    if (calibrateCaption != QLatin1String("Calibrate")) return false;

    // Stays empty when no branch below matches the type, which keeps "nothing was run" apart from
    // "the calibration failed".
    std::optional<InstrumentResult> r;
    // The light box is measured in emission, so a transmissive set-up first calibrates for emission.
    if (typeText == QLatin1String("Emissive-Monitor") || typeText == QLatin1String("Transmissive"))
        r = i1_CalibrateEmission(*i1_, app_.i1Device);
    else if (typeText == QLatin1String("Emissive-Light")) r = i1_CalibrateAmbient(*i1_, app_.i1Device);
    else if (typeText == QLatin1String("Emissive-Flash")) r = i1_CalibrateAmbientScan(*i1_, app_.i1Device);
    else if (typeText == QLatin1String("Reflective"))
        r = condition.current() == QLatin1String("M0+M1+M2")
                ? i1_CalibrateDualReflective(*i1_, app_.i1Device)
                : i1_CalibrateReflective(*i1_, app_.i1Device, QString::fromStdString(app_.i1Revision), conditionText);
    if (!r) return false;
    if (!r->ok) {
        ShowOutcome(*this, false, r->message);
        return false;
    }
    // Emission is calibrated but the light box is still to be measured, so the caption moves on
    // and false holds back the recording.
    if (typeText == QLatin1String("Transmissive")) {
        AskForLightBox(QStringLiteral("i1Pro"));
        return false;
    }
    ShowOutcome(*this, true, {});
    return true;
}

bool InstrumentSession::CalibrateI1Pro3()
{
    if (!i1Pro3_) return false;
    const QString key = Key();
    // The filter follows the condition chosen now, not one left from an earlier click.
    if (key == QLatin1String("i1Pro3(SA)")) app_.InstrumentFilter = "None";
    else {
        // Polarizer needs both the M3 condition and a head sensor that reports it. M3 without the
        // sensor gives "None", and the click then takes the plain reflective calibration below.
        const bool polarized = condition.current() == QLatin1String("M3 (Polarized)");
        app_.InstrumentFilter = polarized && i1Pro3_HasHeadSensor(*i1Pro3_, app_.i1Pro3Device) ? "Polarizer" : "None";
    }
    const QString typeText = TypeText();
    // Turns true only when the sequence is complete. After the white tile of a transmissive set-up
    // it stays false, because the light box step is still to come.
    bool ok = false;
    if (calibrateCaption == QLatin1String("Calibrate") && MeasurementTypeFor(typeText)) {
        ShowCalibrating(*this);
        // The white tile calibrates every mode the device lists, the emissive ones included.
        const InstrumentResult r = app_.InstrumentFilter == "Polarizer"
                                       ? i1Pro3_CalibrateM3(*i1Pro3_, app_.i1Pro3Device)
                                       : i1Pro3_CalibrateReflective(*i1Pro3_, app_.i1Pro3Device);
        if (!r.ok) {
            // A failed white tile ends the click: the light box would be measured on an uncalibrated device.
            ShowOutcome(*this, false, r.missingLibrary ? r.message : QStringLiteral("Calibration failed."));
        } else if (typeText == QLatin1String("Transmissive")) {
            calibrationSuccessful = true; // the device is calibrated; its expiry is worth showing
            const InstrumentResult e = i1Pro3_CalibrateEmission(*i1Pro3_, app_.i1Pro3Device);
            // Only a good emission calibration moves the caption on. After a failure it still
            // reads "Calibrate", and the next click begins with the white tile again.
            if (e.ok) AskForLightBox(QStringLiteral("i1Pro3"));
            else ShowOutcome(*this, false, e.message);
        } else {
            ShowOutcome(*this, true, {});
            ok = true;
        }
    } else if (calibrateCaption == QLatin1String("Calibrate Trans.")) {
        ok = TakeI1LightReference(*i1Pro3_, app_.i1Pro3Device);
    }
    calibrateEnabled = true;
    // Has to come before RefreshExpiry, which returns at once while this flag is false.
    if (ok) calibrationSuccessful = true;
    RefreshExpiry();
    return ok;
}

bool InstrumentSession::CalibratePR()
{
    // The emissive types need no calibration: "Next" goes straight on.
    if (calibrateCaption == QLatin1String("Next")) return true;
    const QString typeText = TypeText();
    const bool reflective = typeText == QLatin1String("Reflective");
    ShowCalibrating(*this);
    calibrateEnabled = true;
    if (!pr_ || (!reflective && typeText != QLatin1String("Transmissive"))) return false;
    SerialCalibrationSettings settings = CalibrationSettings();
    SerialCalibration r;
    if (reflective) {
        // The flag decides, not the pointer: while no tile is defined null is passed, even if
        // PR_RefSpecimen still holds an object.
        settings.tileReflectance = app_.PR_RefSpecDefined ? app_.PR_RefSpecimen.get() : nullptr;
        settings.currentReference = prWhite_.get(); // a white reference inherits from the white one, never the light box
        r = pr_->calibrateReflective(settings);
        // Three outcomes: success replaces reference and threshold, a failure that leaves the old
        // reference valid keeps both, and another failure clears both. The two belong together, so
        // neither may change alone.
        if (r.ok) {
            prWhite_ = r.reference;
            prThreshold_ = r.threshold;
        } else if (!r.oldReferenceStaysValid) {
            prWhite_.reset();
            prThreshold_ = 0.0;
        }
    } else {
        r = pr_->calibrateTransmissive(settings);
        if (r.ok) InstallLightReference(r.reference, r.average, r.threshold);
        // The old light box reference stays as it was, but a refusal may mean it no longer fits the lens.
        else if (!r.oldReferenceStaysValid) app_.RelSpecDefined = false;
    }
    // The instrument's own message is told separately, since the status text below is the same for
    // every failure.
    if (!r.ok && !r.message.empty()) Say(QString::fromStdString(r.message));
    ShowOutcome(*this, r.ok, QStringLiteral("Calibration failed."));
    return r.ok;
}

bool InstrumentSession::CalibrateSpectrolino()
{
    if (!spectrolino_) return false;
    ShowCalibrating(*this);
    // Disabled up front, then enabled again on the paths that expect another click: a failed step,
    // or the request for the light box. After a complete calibration it stays disabled.
    calibrateEnabled = false;
    if (calibrateCaption == QLatin1String("Calibrate")) {
        const SerialOutcome r = spectrolino_->calibrate(CalibrationSettings());
        if (!r.ok) {
            ShowOutcome(*this, false, QString::fromStdString(r.message));
            calibrateEnabled = true; // another try without choosing the type again
            return false;
        }
        if (TypeText() == QLatin1String("Transmissive")) {
            AskForLightBox(QStringLiteral("Spectrolino"));
            return false;
        }
        ShowOutcome(*this, true, {});
        return true;
    }
    if (calibrateCaption == QLatin1String("Calibrate Trans.")) {
        const SerialCalibration r = spectrolino_->calibrateTransmissive(CalibrationSettings());
        if (r.ok && r.reference) {
            InstallLightReference(r.reference, r.average, r.threshold);
            ShowOutcome(*this, true, {});
            return true;
        }
        // A failed light box step goes back to the beginning, so the next click calibrates the
        // device itself once more.
        calibrateCaption = QStringLiteral("Calibrate");
        calibrateEnabled = true;
        ShowOutcome(*this, false, QStringLiteral("Calibration failed."));
        return false;
    }
    return false;
}

// Shows nothing until a calibration has succeeded. Only the i1Pro3(LA) is asked for its remaining
// time; otherwise the text is built from the minutes already stored, so 57 reads "Expires in 57
// min."
void InstrumentSession::RefreshExpiry()
{
    if (!calibrationSuccessful) return;
    if (app_.InstrumentName == "i1Pro3(LA)" && i1Pro3_) {
        QString seconds;
        i1Pro3_->GetOption(app_.i1Pro3Device, QStringLiteral("TimeUntilCalibrationExpire"), seconds);
        expireMinutes = CalibrationExpiryMinutes(seconds);
    }
    expiryText = QStringLiteral("Expires in %1 min.").arg(expireMinutes);
}

// Records a completed calibration and opens the measurement window. The order matters: the i1Pro3
// must accept its mode before App is changed, the row texts are stored before the condition table
// corrects them, and the window opens last, when App is complete.
void InstrumentSession::FinishCalibration(bool succeeded)
{
    if (!succeeded) return;
    const QString name = QString::fromStdString(app_.InstrumentName);
    const QString conditionText = condition.current();
    // What the rows show is what is recorded: a chooser's choice where it is on screen, else its label.
    const QString filterText = filter.shownText(), geometryText = geometry.shownText(),
                  apertureText = aperture.shownText(), typeText = TypeText();
    // May be null for a type the table does not know, so each use below checks it.
    const MeasurementTypeRow* typeRow = MeasurementTypeFor(typeText);
    // A mode the i1Pro3 refuses leaves nothing recorded: it would measure in another mode than the one shown.
    if (!app_.currentInstrument && IsI1Pro3(name) && i1Pro3_) {
        const bool la = name == QLatin1String("i1Pro3(LA)");
        // Stays empty for a type without a mode here, such as Emissive-Flash, and the device is
        // then left in the mode it has. Reflective with M3 gives ReflectanceM3Spot on the LA but
        // ReflectanceSpot on the SA.
        QString mode;
        if (typeText == QLatin1String("Emissive-Monitor") || typeText == QLatin1String("Transmissive"))
            mode = QStringLiteral("EmissionSpot");
        else if (typeText == QLatin1String("Emissive-Light")) mode = QStringLiteral("AmbientLightSpot");
        else if (typeText == QLatin1String("Reflective"))
            mode = la && conditionText == QLatin1String("M3 (Polarized)") ? QStringLiteral("ReflectanceM3Spot")
                                                                           : QStringLiteral("ReflectanceSpot");
        if (!mode.isEmpty()) {
            const InstrumentResult r = i1Pro3_->SetOption(app_.i1Pro3Device, QStringLiteral("MeasurementMode"), mode);
            if (!r.ok) {
                const QString why = r.missingLibrary ? r.message : I1Pro3ErrorText(r.code);
                QString text = QStringLiteral("The %1 refused the measurement mode %2 (%3)")
                                   .arg(name, mode, typeText.isEmpty() ? QStringLiteral("no type") : typeText);
                // With no explanation and code 5 the sentence ends "with error 5."; with the
                // explanation "Busy" it ends ": Busy." The next line adds a full stop only where
                // one is lacking.
                text += why.isEmpty() ? QStringLiteral(" with error %1.").arg(r.code) : QStringLiteral(": ") + why;
                if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
                Say(text);
                ShowOutcome(*this, false, QStringLiteral("Measurement mode refused."));
                calibrateEnabled = true;
                return;
            }
        }
    }
    // These are the texts on screen. They must be stored before apply runs, because apply may
    // replace the filter with the one the condition stands for.
    app_.InstrumentFilter = filterText.toStdString();
    app_.InstrumentGeometry = geometryText.toStdString();
    app_.InstrumentAperture = apertureText.toStdString();
    app_.SpecimenType = typeText.toStdString();

    // Without a table entry for this column and condition nothing changes. An entry always sets
    // the filter, but the illuminant only if it has one.
    const auto apply = [&](FinishColumn column) {
        if (const std::optional<FinishCondition> c = FinishConditionFor(column, conditionText)) {
            if (c->illuminant) app_.InstrumentIlluminant = c->illuminant->toStdString();
            app_.InstrumentFilter = c->filter.toStdString();
        }
    };
    // The object comes first here as in PressCalibrate, so an instrument with an object takes the
    // Object column whatever its name.
    if (app_.currentInstrument) {
        if (typeRow && typeRow->measureMode >= 0) app_.currentInstrument->SetMeasureMode(typeRow->measureMode);
        apply(FinishColumn::Object);
    } else if (name == QLatin1String("i1Pro")) {
        // Built, not assigned from a literal: GCC 12 at -O3 reports a false -Wrestrict for the literal here.
        if (app_.i1Revision != "E") app_.InstrumentIlluminant = std::string(1, 'A');
        else apply(FinishColumn::I1ProE);
    } else if (IsI1Pro3(name)) {
        apply(name == QLatin1String("i1Pro3(LA)") ? FinishColumn::I1Pro3LA : FinishColumn::I1Pro3SA);
    } else if (name == QLatin1String("eXact")) {
        apply(FinishColumn::Exact);
    } else if (name == QLatin1String("FD-7")) {
        apply(FinishColumn::FD7);
    } else {
        // For the remaining instruments the condition row supplies the illuminant: its shown text
        // while the illuminant caption is on, else its label.
        app_.InstrumentIlluminant =
            (illuminantCaptionShown ? condition.shownText() : condition.label).toStdString();
    }
    // Reached only past the mode check, so a refused mode does not mark the instrument as
    // connected.
    app_.InstrumentConnected = true;
    calibrationSuccessful = true;

    QString prompt;
    if (typeText == QLatin1String("Emissive-Flash") && name == QLatin1String("i1Pro"))
        prompt = QStringLiteral("Attach the ambient filter to the i1Pro");
    else if (typeText == QLatin1String("Emissive-Light")) {
        if (name == QLatin1String("i1Pro")) prompt = QStringLiteral("Attach the ambient filter to the i1Pro");
        else if (IsI1Pro3(name)) prompt = QStringLiteral("Attach the ambient filter to the i1Pro3");
        else if (name == QLatin1String("FD-7")) prompt = QStringLiteral("Attach the ambient filter to the FD-7");
        else if (name == QLatin1String("MYIRO-1")) prompt = QStringLiteral("Attach the ambient filter to the MYIRO");
    }
    if (!prompt.isEmpty()) Say(prompt);
    // The hook is optional. Without it, or without a row for the type, the calibration is still
    // recorded and just no window opens.
    if (!typeRow || !hooks_.openWindow) return;
    // A spot measurement wins if both flags are set; with neither there is no place and no window.
    // The name is checked as well, since a row may lack one.
    const MeasurementWindowPlace* place = app_.MeasSpecSelected    ? &typeRow->spot
                                          : app_.MeasChartSelected ? &typeRow->chart
                                                                   : nullptr;
    if (place && place->name) hooks_.openWindow(QString::fromLatin1(place->name));
}

} // namespace kv
