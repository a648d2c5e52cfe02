#pragma once
// The instrument window: a thin screen over InstrumentSession. Every control forwards its event to the
// session and then shows the session's state again, so what the window shows is always the session's.
#include "measure/InstrumentSession.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kv {

class WinInstrument : public QWidget {
    Q_OBJECT
public:
    // extraPorts: port names added after the system's (the simulators' pseudo-terminals).
    WinInstrument(App& app, QString libraryFolder, InstrumentSession::Hooks hooks, QStringList extraPorts = {},
                  QWidget* parent = nullptr);
    ~WinInstrument() override;

    InstrumentSession& session() { return session_; }
    void Refresh();
    // Where the libraries' folder stands now: looked at whenever the window comes up or becomes active, so
    // that a folder chosen in the preferences serves the next connection.
    void FollowLibraryFolder(std::function<QString()> folder);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void Build();
    void FillCombo(QComboBox* combo, const QStringList& items, int chosen);
    void ShowOption(QComboBox* chooser, QLabel* label, const InstrumentSession::OptionList& list);

    App& app_;
    InstrumentSession session_;
    std::function<QString()> libraryFolder_;
    bool refreshing_ = false;

    QGroupBox *grpConnection_ = nullptr, *grpInstrument_ = nullptr, *grpOptions_ = nullptr,
              *grpCalibration_ = nullptr;
    QLabel *txtPort_ = nullptr, *txtConnect_ = nullptr, *txtBaud_ = nullptr, *staticText1_ = nullptr;
    QPushButton *btnConnect_ = nullptr, *btnCalibrate_ = nullptr;
    QComboBox *popPort_ = nullptr, *popBaud_ = nullptr, *popInstrument_ = nullptr;
    QFrame* separator1_ = nullptr;
    QLabel *txtGeometry_ = nullptr, *txtIlluminant_ = nullptr, *lblIlluminant_ = nullptr, *lblGeometry_ = nullptr,
           *lblAperture_ = nullptr, *lblFilter_ = nullptr, *lblType_ = nullptr, *txtAperture_ = nullptr,
           *staticText21_ = nullptr, *lblSerial_ = nullptr, *txtFilter_ = nullptr;
    QComboBox *popAperture_ = nullptr, *popFilter_ = nullptr, *popType_ = nullptr, *cmbIlluminant_ = nullptr,
              *cmbGeometry_ = nullptr;
    QLabel *txtCalibrate_ = nullptr, *txtCalExpire_ = nullptr;
};

// Where the instrument libraries are loaded from: the folder named by KV_SIM_DIR (tests and the
// simulators), else App.InstrumentLibraryFolder; empty for the system's library path.
QString InstrumentLibraryFolder(const App& app);
// Serial ports to offer beside the system's: those named by KV_SERIAL_PORTS (comma-separated), else
// App.InstrumentSerialPorts.
QStringList ExtraSerialPorts(const App& app);

// The one instrument window, made on first use with what SetWinInstrumentSetup gave. An empty folder and
// no extra ports take InstrumentLibraryFolder and ExtraSerialPorts as they stand when the window opens.
struct WinInstrumentSetup {
    App* app = nullptr;
    QString libraryFolder;
    InstrumentSession::Hooks hooks;
    QStringList extraPorts;
};
void SetWinInstrumentSetup(WinInstrumentSetup setup);
WinInstrument* WinInstrumentInstance();

} // namespace kv
