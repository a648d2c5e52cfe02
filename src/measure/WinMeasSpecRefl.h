#pragma once
// "Measure Reflective Specimens": the descriptive fields and automatic naming of the specimens a reflective
// instrument measures, on the measurement frame.
#include "measure/MeasurementWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kv {

class WinMeasSpecRefl final : public MeasurementWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 635;

    explicit WinMeasSpecRefl(QWidget* parent = nullptr);

    // The instrument window hands over the connected instrument (nullptr on disconnecting); the specimens
    // carry the instrument's fields as the application holds them (name, serial number, filter ...).
    void connectInstrument(std::unique_ptr<Acquirer> acquirer);
    void takeInstrumentFromApp();

    // Naming: the group and everything in it show only while automatic naming is on.
    QGroupBox* GrpNaming;
    QCheckBox* ChkAutoNaming;
    QLineEdit *FldIdRoot, *FldIdNum, *FldIdInc;
    QComboBox *CmbSeparator, *PopNumDigits;
    QLabel* TxtExampleId;
    // Specimen information.
    QLineEdit *FldIdentifier1, *FldIdentifier2, *FldIdentifier3, *FldMaterial, *FldManufacturer, *FldModel,
        *FldSerialNum, *FldProdDate, *FldOriginator;
    QComboBox* CmbSurface;
    QLabel* TxtAcquireDate;
    QPlainTextEdit* FldInfoNotes;
    // Measurement.
    QSpinBox* FldNMeasure; // the field and its arrows in one control
    QLabel* TxtMeasureNum;
    QComboBox* CmbBacking;
    QCheckBox* ChkAudio;
    QPlainTextEdit* FldAcquireNotes;
    // Routing: every specimen goes to the front collection; ticked, also to the difference window.
    QCheckBox *CheckBox1, *ChkDifference, *ChkSearch;
    QComboBox* PopRouteDiff;
    QPushButton *BtnStartStop, *BtnMeasure;

    std::int64_t idNumber() const { return idNum_; }

protected:
    SpecimenFields specimenFields() const override;
    void afterFiling(const QString& acquireDate) override;
    void seriesLocked(bool locked) override;
    void readingCounted() override;
    std::vector<SpecimenRoute> completionRoutes() const override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void namingChanged();
    void startStop();
    void productionDateFocus(bool in);
    void autoNamingToggled(bool on);
    void setButtonsForInstrument();

    std::vector<QWidget*> namingControls_;

    std::int64_t idNum_ = 0;
};

WinMeasSpecRefl* WinMeasSpecReflInstance();
WinMeasSpecRefl* WinMeasSpecReflIfOpen();

} // namespace kv
