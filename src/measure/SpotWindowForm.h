#pragma once
// The form the spot measurement windows share on the measurement frame: the automatic naming, the
// specimen's descriptive fields, the count of readings, the notes, the routes and the two buttons, with
// what they do in every window alike. A window places the parts where its design has them, adds its own
// controls in between, and overrides what its instruments do differently.
#include "measure/MeasurementWindow.h"

#include <QPointer>
#include <QRect>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kv {

class App;

// What sets one spot window apart beyond its controls.
struct SpotWindowKind {
    const char* name = nullptr;
    const char* title = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t App::*left = nullptr;               // where App keeps the window's position
    std::int64_t App::*top = nullptr;
    std::optional<SpectrumType> type = std::nullopt; // none: the type the instrument window chose
    bool recordsSerialNumber = true;                 // the instrument's serial number goes into each specimen
};

class SpotWindowForm : public MeasurementWindow {
    Q_OBJECT
public:
    // The instrument window hands over the connected instrument's reader for this window (nullptr when
    // there is none, or on disconnecting); the specimens carry the instrument's fields as App holds them.
    void connectInstrument(std::unique_ptr<Acquirer> acquirer);
    void takeInstrumentFromApp();

    // Naming: the group and everything in it show only while automatic naming is on.
    QGroupBox* GrpNaming = nullptr;
    QCheckBox* ChkAutoNaming = nullptr;
    QLineEdit *FldIdRoot = nullptr, *FldIdNum = nullptr, *FldIdInc = nullptr;
    QComboBox *CmbSeparator = nullptr, *PopNumDigits = nullptr;
    QLabel* TxtExampleId = nullptr;
    // Specimen information.
    QLineEdit *FldIdentifier1 = nullptr, *FldIdentifier2 = nullptr, *FldIdentifier3 = nullptr,
              *FldMaterial = nullptr, *FldManufacturer = nullptr, *FldModel = nullptr, *FldSerialNum = nullptr,
              *FldProdDate = nullptr, *FldOriginator = nullptr;
    QLabel* TxtAcquireDate = nullptr;
    QPlainTextEdit* FldInfoNotes = nullptr;
    // Measurement.
    QSpinBox* FldNMeasure = nullptr; // the field and its arrows in one control
    QLabel* TxtMeasureNum = nullptr;
    QCheckBox* ChkAudio = nullptr;
    QPlainTextEdit* FldAcquireNotes = nullptr;
    // Routing: every specimen goes to the front collection and, while Difference is ticked, to the
    // difference window as a reference or a test.
    QCheckBox *CheckBox1 = nullptr, *ChkDifference = nullptr;
    QComboBox* PopRouteDiff = nullptr;
    QPushButton *BtnStartStop = nullptr, *BtnMeasure = nullptr;

    std::int64_t idNumber() const { return idNum_; }

protected:
    SpotWindowForm(const SpotWindowKind& kind, QWidget* parent);

    struct GroupPlaces {
        QRect naming, info, measurement, lower;
        const char* lowerTitle = "Specimen Routing";
        bool boldTitles = false;
    };
    struct NamingPlaces {
        int captionTop, fieldTop, exampleTop;
        const char* separatorCaption = "StaticText14";
        const char* valueCaption = "StaticText12";
        const char* incrementCaption = "StaticText16";
    };
    // The parts in the order the form is built, which is also the order Tab takes unless a window sets
    // its own; a window adds its own controls between them. The groups come first, so that the controls
    // placed over them draw on top, and Auto Naming with them.
    void placeGroups(const GroupPlaces& groups);
    // The prefix, separator, number, increment and digits of a name, and its example, on the window over the
    // naming group; they hide and show with it.
    void placeNaming(const NamingPlaces& naming);
    // Identifiers to acquisition date, in rows 18 pixels apart, moved by (dx, dy) from where most windows
    // have them.
    void placeDescription(int dx = 0, int dy = 0);
    void placeInfoNotes(int top, int captionLeft = 22, int fieldLeft = 140);
    void placeCount(int top, int captionWidth = 160, int fieldLeft = 176, int progressLeft = 224);
    void placeAudio(const QRect& place);
    void placeAcquireNotes(int top, int width);
    void placeCollection(int top);
    void placeDifference(int top);
    void placeButtons(int top);
    // Connects the form and shows the first example name and the buttons the instrument allows.
    void finishForm();

    // Which of Start and Measure the connected instrument allows.
    virtual void setButtons() = 0;
    virtual void attachReader(std::unique_ptr<Acquirer> acquirer) { setAcquirer(std::move(acquirer)); }
    virtual Acquirer* reader() const { return acquirer(); }
    // False, having said why, when Start cannot poll the instrument.
    virtual bool mayStart() { return true; }
    virtual void measureNow() { measure(); }
    // The name the naming fields give the next specimen; empty leaves the example as it stands.
    virtual QString exampleName();
    // Shows the next name in the example and, under automatic naming, in the first identifier.
    void namingChanged();
    // Entering the production date clears the grey pattern; leaving it writes the date back in its normal
    // form, or the pattern for no date.
    void productionDateFocus(bool in);

    SpecimenFields specimenFields() const override;
    void afterFiling(const QString& acquireDate) override;
    void seriesLocked(bool locked) override;
    void readingCounted() override;
    std::vector<SpecimenRoute> completionRoutes() const override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void autoNamingToggled(bool on);
    void startStop();
    void cue(int note);

    SpotWindowKind kind_;
    std::vector<QWidget*> namingControls_;
    std::int64_t idNum_ = 0;
};

// The one window of a kind, made on the first call that asks for it.
template <class W>
W* SpotWindowInstance(bool create)
{
    static QPointer<W> window;
    if (window.isNull() && create)
        window = new W;
    return window.data();
}

} // namespace kv
