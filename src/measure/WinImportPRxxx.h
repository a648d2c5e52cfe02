#pragma once
// "Import PR-xxx": connects to a Photo Research instrument on a port of its own, lists the files in its
// memory and reads the chosen ones into new collections (PRxxxMemoryImport does the reading). The
// connection is the window's alone: disconnecting or closing it lets go of nothing the measuring windows
// hold.
#include "instruments/PRxxx.h"
#include "measure/PRxxxMemoryImport.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kv {

// "Choose specimen type": emissive monitor, reflective or transmissive, for stored measurements taken
// through an "MS" lens. It keeps its last choice while it lives.
class WinPRxxxType final : public QDialog {
    Q_OBJECT
public:
    // The type codes offered: 1 emissive monitor, 3 reflective, 4 transmissive. current selects its button
    // when it is one of them.
    explicit WinPRxxxType(int current, QWidget* parent = nullptr);
    int chosen() const;

    QRadioButton *RdoEmissiveMonitor, *RdoReflective, *RdoTransmissive;
    QPushButton* BtnDone;
};

// Shows the one type dialog modally; the choice, or current when it was closed without one.
int ChoosePRImportType(int current);

struct WinImportPRxxxSetup {
    // Beyond the system's serial ports (simulators, adapters the system misses); none named: the
    // instrument window's, as they stand when the window opens.
    QStringList extraPorts;
    SerialLinkFactory makeLink = MakeQtSerialLink;
    std::function<void(const QString&)> message;          // default: a message box
    std::function<int(int current)> chooseType;           // default: ChoosePRImportType
    std::function<bool(const QString& title)> titleInUse; // default: a top-level window of that title
    std::function<void(PRImportedCollection&&)> makeCollection;
};
void SetWinImportPRxxxSetup(WinImportPRxxxSetup setup);

class WinImportPRxxx final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 354;

    explicit WinImportPRxxx(WinImportPRxxxSetup setup, QWidget* parent = nullptr);
    ~WinImportPRxxx() override;

    PRxxx& device() { return device_; }
    bool importing() const { return importing_; }
    // The type chosen last for "MS" files; 0 each time the window opens.
    int spectrumType() const { return spectrumType_; }

    QGroupBox *GrpConnection, *GrpConnection1;
    QLabel *TxtPort, *TxtConnect, *TxtImportFile, *TxtImportSpectrum;
    QComboBox* PopPort;
    QPushButton *BtnConnect, *BtnImport;
    QTreeWidget* LstDirectory;
    QProgressBar *PrgImportFile, *PrgImportSpectrum;

signals:
    void importFinished(int collections);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connectOrDisconnect();
    bool connectToInstrument();
    void disconnectInstrument(const QString& status);
    void importSelected();
    // False when the text does not fit beside the button whole, even at the smallest size.
    bool setStatus(const QString& text, bool connected);
    void selectionChanged();
    void say(const QString& text) const;

    WinImportPRxxxSetup setup_;
    PRxxx device_;
    int spectrumType_ = 0;
    bool importing_ = false;
    bool stopRequested_ = false;
    bool disconnectAfterRun_ = false;
    bool closeAfterRun_ = false;
};

WinImportPRxxx* WinImportPRxxxInstance();

} // namespace kv
