#pragma once
// "Measure Transmissive Specimens": filters and other transmissive specimens measured one at a time
// against the light-source reference of the last transmission calibration, on the measurement frame.
#include "measure/MeasurementWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kv {

class WinMeasSpecTrans final : public MeasurementWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 622;

    explicit WinMeasSpecTrans(QWidget* parent = nullptr);

    // The instrument window hands over the connected instrument's transmissive reader; nullptr when there
    // is none (no instrument, or one this window cannot read: Start and Measure then say so by name).
    void connectInstrument(std::unique_ptr<Acquirer> acquirer);
    // The instrument's fields (name, serial number, filter ...) as the application holds them.
    void takeInstrumentFromApp();

    // Naming.
    QCheckBox* ChkAutoNaming;
    QLineEdit *FldIdRoot, *FldIdNum, *FldIdInc;
    QComboBox *CmbSeparator, *PopNumDigits;
    QLabel* TxtExampleId;
    // Specimen information.
    QLineEdit *FldIdentifier1, *FldIdentifier2, *FldIdentifier3, *FldMaterial, *FldManufacturer, *FldModel,
        *FldSerialNum, *FldProdDate, *FldOriginator;
    QLabel* TxtAcquireDate;
    QPlainTextEdit* FldInfoNotes;
    // Measurement.
    QSpinBox* FldNMeasure; // the field and its arrows in one control
    QLabel* TxtMeasureNum;
    QCheckBox* ChkAudio;
    QPlainTextEdit* FldAcquireNotes;
    // Routing: every specimen goes to the front collection and, while Difference is ticked, to the
    // difference window as a reference or a test, whichever instrument measured it.
    QCheckBox *CheckBox1, *ChkDifference;
    QComboBox* PopRouteDiff;
    QPushButton *BtnStartStop, *BtnMeasure;

    std::int64_t idNumber() const { return idNum_; }
    // The message Start and Measure give for a connected instrument the window cannot read.
    static QString CannotReadMessage(const QString& instrumentName);

protected:
    SpecimenFields specimenFields() const override;
    void afterFiling(const QString& acquireDate) override;
    void seriesLocked(bool locked) override;
    void readingCounted() override;
    std::vector<SpecimenRoute> completionRoutes() const override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void namingChanged();
    void startStop();
    void measureNow();
    // False (with the message) when a connected instrument has no reader here.
    bool readable();
    void updateButtons();
    // Leaving the production date normalises it, or shows the grey placeholder for no date.
    void productionDateLeft();

    std::int64_t idNum_ = 0;
};

WinMeasSpecTrans* WinMeasSpecTransInstance();
WinMeasSpecTrans* WinMeasSpecTransIfOpen();

} // namespace kv
