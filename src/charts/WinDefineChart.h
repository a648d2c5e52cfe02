#pragma once
// The chart-type chooser: which kind of chart to create or edit; Done opens that kind's editor.
#include <QDialog>

class QRadioButton;
class QPushButton;

namespace kv {

class WinDefineChart : public QDialog {
    Q_OBJECT

public:
    explicit WinDefineChart(QWidget* parent = nullptr);

    // Done: shows the chosen editor and hides the chooser; returns the editor.
    QWidget* done();

    QRadioButton* RdoEmissiveMonitor = nullptr;
    QRadioButton* RdoReflective = nullptr;
    QRadioButton* RdoTransmissive = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnDone = nullptr;
};

WinDefineChart* WinDefineChartInstance();

} // namespace kv
