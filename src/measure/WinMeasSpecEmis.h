#pragma once
// "Measure Light Sources": lamps measured with an emissive instrument, named automatically and described once
// for a whole series, on the measurement frame. The reading of every instrument is its emissive acquirer;
// this window adds the light source's fields, the naming, the production date and where a lamp goes next.
#include "measure/AcquirerEmissive.h"
#include "measure/EmissiveFeed.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kv {

class WinMeasSpecEmis final : public MeasurementWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 615;

    explicit WinMeasSpecEmis(QWidget* parent = nullptr);

    // The instrument window hands over the connected instrument's emissive reader (nullptr when it has none
    // or on disconnecting); the specimens carry the instrument's fields as the application holds them.
    void connectInstrument(std::unique_ptr<Acquirer> acquirer);
    void takeInstrumentFromApp();

    // Naming.
    QCheckBox* ChkAutoNaming;
    QGroupBox* GrpNaming;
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
    // Routing: the front collection always; the lighting and difference windows when ticked.
    QCheckBox *CheckBox1, *ChkLighting, *ChkDifference;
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

private:
    void namingChanged();
    void autoNamingToggled(bool on);
    void startStop();
    void measureNow();
    void takeHeldReadings();
    void scheduleHeldReadings();
    void setButtons();
    void productionDateLeft();

    EmissiveFeed feed_{*this};
    QList<QWidget*> namingControls_;
    std::int64_t idNum_ = 0;
};

WinMeasSpecEmis* WinMeasSpecEmisInstance();
WinMeasSpecEmis* WinMeasSpecEmisIfOpen();

} // namespace kv
