#pragma once
// The options of the difference export: all or only the selected tests, and the groups of differences.
// It only collects choices; Done hands them to the difference window, which asks for the file and writes
// it. Not modal: the difference window stays usable while it is open.
#include "model/DifferenceExport.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kv {

class WinDifference;

class WinDiffExport : public QWidget {
    Q_OBJECT

public:
    explicit WinDiffExport(QWidget* parent = nullptr);

    // The choices as the export takes them, and back.
    DiffExportOptions options() const;
    void setOptions(const DiffExportOptions& options);

    // Done is offered only while a difference window holds tests to export.
    void updateDone();

    void BtnDone_Action();
    void BtnCancel_Action();
    void BtnAll_Action();
    void BtnReset_Action();

    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnDone = nullptr;
    QPushButton* BtnAll = nullptr;
    QPushButton* BtnReset = nullptr;
    QGroupBox* GrpSpecimensToExport = nullptr;
    QGroupBox* GrpDataToExport = nullptr;
    QRadioButton* RdoAll = nullptr;
    QRadioButton* RdoSelected = nullptr;
    QCheckBox* ChkSpectrum = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Box {
        QCheckBox* box;
        bool DiffExportOptions::* option;
    };
    std::vector<Box> boxes_;
    QPointer<WinDifference> watched_;
};

// The one export dialog, made (and shown) on first use; a dialog closed after Done is made anew.
WinDiffExport* WinDiffExportInstance();

} // namespace kv
