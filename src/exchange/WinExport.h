#pragma once
// The export options dialog: one non-modal window, shown by File > Export of a collection window, that
// writes the front collection in any of the text formats. It reads its controls into an ExportChoice; the
// checks and the file's bytes come from MakeExport, and the file is written through the safe writer.
#include "files/ExportFormats.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace kv {

class WinCollection;

class WinExport : public QWidget {
    Q_OBJECT
public:
    // What the dialog asks of the world: tests answer instead of the user.
    struct Hooks {
        // The file to write, proposed name and filter given; empty when cancelled.
        std::function<QString(QWidget*, const QString& proposed, const QString& filter)> chooseFile;
        std::function<void(QWidget*, const QString&)> showMessage;
        // The collection the export is for; while none is open Export is disabled.
        std::function<WinCollection*()> frontCollection;
    };

    explicit WinExport(QWidget* parent = nullptr);

    static void SetHooks(Hooks hooks);

    // Shows the dialog (raised) for the collection window that asked.
    void showFor(WinCollection* window);

    // The choice the controls hold now.
    ExportChoice choice() const;
    bool exportAll() const;
    void chooseFormat(ExportFormat format);
    // The Export button: checks, asks for the file, writes it, and puts the dialog away.
    void exportNow();
    // Enables Export while a collection is there to export.
    void updateExportButton();

    // Controls by their names, for the rules and for tests.
    QComboBox* PopFileFormat = nullptr;
    QLabel* TxtMessage = nullptr;
    QGroupBox* GrpSpecimensToExport = nullptr;
    QRadioButton* RdoAll = nullptr;
    QRadioButton* RdoSelected = nullptr;
    QGroupBox* GrpDataFormat = nullptr;
    QRadioButton* RdoDec = nullptr;
    QRadioButton* RdoPct = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    QGroupBox* GrpDataToExport = nullptr;
    QComboBox* PopChartOrSpot = nullptr;
    QLineEdit* FldNumColumns = nullptr;
    QLineEdit* FldNumRows = nullptr;
    QPushButton* BtnAll = nullptr;
    QPushButton* BtnReset = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnExport = nullptr;
    // The quantity boxes, in the order of ExchangeQuantities.
    struct Quantity {
        bool ExchangeQuantities::*option;
        QCheckBox* box;
    };
    std::vector<Quantity> quantities;
    QCheckBox* box(bool ExchangeQuantities::*option) const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void formatChanged();
    void presetAll();
    void presetReset();
    WinCollection* front() const;

    QPointer<WinCollection> asked_; // the window whose Export command showed the dialog
};

// The single export dialog, made on first use.
WinExport* WinExportInstance();

// The collection window's File > Export command: shows the dialog for that window.
void ShowExportDialog(WinCollection& window);

} // namespace kv
