#pragma once
// Everything the instrument window does, without the window: discovery of the attached devices, the choice
// and connection of an instrument, its measurement type and options, and its calibration. The window only
// shows this state and forwards the user's choices, so each sequence runs (and is tested) without a screen.
#include "instruments/Exact.h"
#include "instruments/FD7.h"
#include "instruments/I1Pro.h"
#include "instruments/PRxxx.h"
#include "instruments/Spectrolino.h"
#include "instruments/XTH.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class App;
struct MeasurementTypeRow;

// What the progress window says while the instrument window waits for the instrument.
inline constexpr const char* kConnectingWaitText = "Connecting to the instrument...";
inline constexpr const char* kCalibratingWaitText = "Calibrating...";
inline constexpr const char* kPressButtonText = "Press the instrument's button";

class InstrumentSession {
public:
    // What the session needs from its surroundings; tests record the calls, the window shows them.
    struct Hooks {
        std::function<void(const QString&)> message; // a modal message box
        std::function<void()> beep;
        // Whether the measurement window of that name can be opened; types whose window is missing cannot
        // be calibrated.
        std::function<bool(const QString&)> windowAvailable;
        std::function<void(const QString&)> openWindow;
        std::function<void(const QString&)> closeWindow;
        SerialLinkFactory serialLink = MakeQtSerialLink;
    };

    // One row of the instrument list; i1 rows carry their own device so a device left out of the list can
    // never shift the others.
    struct Row {
        enum class Family { I1Pro, I1Pro3, Named };
        QString text;
        Family family = Family::Named;
        DeviceHandle handle = nullptr;
        QString revision;
    };

    // A chooser and its one-value label share a place: single shows the label.
    struct OptionList {
        QStringList items;
        int chosen = -1;
        bool enabled = false;
        bool single = false; // shown as the label
        bool shown = true;   // a chooser with nothing to choose is hidden
        QString label;       // the label's text
        QString typed;       // what was typed into an editable chooser (the geometry); null when none
        QString current() const
        {
            if (single) return label;
            if (!typed.isNull()) return typed;
            return chosen >= 0 && chosen < items.size() ? items[chosen] : QString();
        }
        // The chooser is on screen (else the label is, when its row is).
        bool chooserShown() const { return shown && !single && !items.isEmpty(); }
        // What the row shows: the chooser's text when it is on screen, else the label's.
        QString shownText() const { return chooserShown() ? current() : label; }
    };

    enum class Tone { Plain, Connected, Failed };

    InstrumentSession(App& app, QString libraryFolder, Hooks hooks);
    ~InstrumentSession();
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    // ---- Sequences ----
    void Open(const QStringList& ports);
    void Close();
    void ChooseInstrument(int row);
    void ChoosePort(int row);
    void ChooseBaud(int row);
    void PressConnect();
    void ChooseType(int row);
    void ChooseFilter(int row);
    void ChooseAperture(int row);
    void ChooseCondition(int row);
    void SetGeometry(const QString& text);
    void PressCalibrate();
    void FinishCalibration(bool succeeded);
    void RefreshExpiry();
    // The instrument libraries' folder as it stands now (the preferences may have changed it). With no
    // instrument connected the instruments are listed again from it at once; a connected instrument keeps
    // its library, and the folder counts from its disconnection on.
    void SetLibraryFolder(const QString& folder);
    const QString& libraryFolder() const { return folder_; }

    // ---- State the window shows ----
    std::vector<Row> rows;
    int instrument = -1;
    bool instrumentEnabled = true;

    bool connectionShown = false;
    QStringList ports;
    int port = -1;
    bool portShown = false, baudShown = false;
    int baud = 8; // 9600
    QString connectCaption = QStringLiteral("Connect");
    bool connectShown = false, connectEnabled = false;
    QString connectText = QStringLiteral("No instrument connected");
    Tone connectTone = Tone::Failed;

    bool optionsShown = false;
    QString serialNumber;
    QStringList types;
    int type = -1;
    bool typeEnabled = false;
    OptionList filter, geometry, aperture, condition;
    bool illuminantCaptionShown = true;

    bool calibrationShown = false;
    QString calibrateCaption = QStringLiteral("Calibrate");
    bool calibrateEnabled = false;
    QString calibrateText;
    Tone calibrateTone = Tone::Plain;
    QString expiryText;

    std::int64_t fdmeasmode = 0;
    std::int64_t expireMinutes = 0;
    bool calibrationSuccessful = false;

    static const QStringList& BaudRates();
    QString TypeText() const { return type >= 0 && type < types.size() ? types[type] : QString(); }

    // The drivers of the connected instrument, for the measurement windows.
    I1Library* i1Pro() { return i1_.get(); }
    I1Library* i1Pro3() { return i1Pro3_.get(); }
    ExactLibrary* exact() { return exact_.get(); }
    FD7* fd7() { return fd7_.get(); }
    XTH* xth() { return xth_.get(); }
    Spectrolino* spectrolino() { return spectrolino_.get(); }
    PRxxx* prxxx() { return pr_.get(); }
    // The white reference of the last reflective calibration of a Photo Research instrument (its radiance,
    // which readings are divided by) and the level below which a band counts as too weak; none before one.
    std::shared_ptr<const Specimen> prWhiteReference() const { return prWhite_; }
    double prThreshold() const { return prThreshold_; }

private:
    void Discover(I1Library& lib, Row::Family family);
    void CloseI1Devices();
    void Relist();
    void ResetToNoInstrument();
    void ClearOptions();
    void ShowConnected(const QString& text);
    void Fail(const QString& text, bool beep);
    void Fill(OptionList& list, const QString& commaList, bool keepWhenEmpty = false);
    void SetTypes(const QString& commaList);
    void ChooseI1(const Row& row);
    void ChooseMyiro();
    void ChooseExact();
    void Connect();
    void Disconnect();
    void CloseMeasurementWindows();
    void CloseOtherTypesWindows(const MeasurementTypeRow* kept);
    bool CalibrateI1Pro();
    bool CalibrateI1Pro3();
    bool CalibrateFD7();
    bool CalibrateObject();
    bool CalibrateXTH();
    bool CalibratePR();
    bool CalibrateSpectrolino();
    bool TakeI1LightReference(I1Library& lib, DeviceHandle device);
    void AskForLightBox(const QString& instrumentName);
    void InstallLightReference(std::shared_ptr<Specimen> reference, double average, double threshold);
    SerialCalibrationSettings CalibrationSettings() const;
    void ApplyTypeLists(const QString& key, const QString& typeText);
    void Say(const QString& text);
    void Beep();
    QString Key() const;
    bool WindowReady() const;
    QString PortName() const;

    App& app_;
    QString folder_;     // the folder the libraries in use came from
    QString nextFolder_; // the folder to take once no instrument is connected
    Hooks hooks_;
    std::unique_ptr<I1Library> i1_, i1Pro3_;
    std::unique_ptr<ExactLibrary> exact_;
    std::unique_ptr<FD7> fd7_;
    std::unique_ptr<XTH> xth_;
    std::unique_ptr<Spectrolino> spectrolino_;
    std::unique_ptr<PRxxx> pr_;
    std::shared_ptr<const Specimen> prWhite_;
    double prThreshold_ = 0.0;
};

} // namespace kv
