#pragma once
// "Measure Monitor Specimens": the colour a display gives off while the swatch window shows an RGB colour,
// on the measurement frame. Specimens are named by prefix and counter or after the RGB values shown.
#include "measure/EmissiveFeed.h"
#include "measure/MeasurementWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

namespace kv {

class WinMeasSpecEmisMon final : public MeasurementWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 660;

    explicit WinMeasSpecEmisMon(QWidget* parent = nullptr);

    // The instrument window hands over the connected instrument's monitor reader; nullptr when there is
    // none (no instrument, or one this window cannot read: Start and Measure then say so by name). The
    // specimens carry the instrument's fields as the application holds them.
    void connectInstrument(std::unique_ptr<Acquirer> acquirer);
    void takeInstrumentFromApp();

    // The colour on the swatch, 0-255 each.
    int red() const;
    int green() const;
    int blue() const;

    QCheckBox* ChkAutoNaming;
    QGroupBox* GrpNaming;
    QCheckBox* ChkRGBName;
    QStackedWidget* PnlNaming;
    QLineEdit *FldIdRoot, *FldIdNum, *FldIdInc;
    QComboBox *CmbSeparator, *PopNumDigits, *CmbSeparatorRG, *CmbSeparatorGB;
    QLabel *TxtNameR, *TxtNameG, *TxtNameB, *TxtExampleId;
    QLineEdit *FldIdentifier1, *FldIdentifier2, *FldIdentifier3, *FldMaterial, *FldManufacturer, *FldModel,
        *FldSerialNum, *FldProdDate, *FldOriginator;
    QLabel* TxtAcquireDate;
    QPlainTextEdit* FldInfoNotes;
    QSpinBox* FldNMeasure; // the field and its arrows in one control
    QLabel* TxtMeasureNum;
    QCheckBox* ChkAudio;
    QPlainTextEdit* FldAcquireNotes;
    QLineEdit *FldRed, *FldGrn, *FldBlu;
    QSlider *SldRed, *SldGrn, *SldBlu;
    QPushButton *BtnStartStop, *BtnMeasure;

    std::int64_t idNumber() const { return idNum_; }

protected:
    SpecimenFields specimenFields() const override;
    void afterFiling(const QString& acquireDate) override;
    void seriesLocked(bool locked) override;
    void readingCounted() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Channel {
        QLineEdit* field;
        QSlider* slider;
        QLabel* name;
        QChar letter;
    };
    void namingChanged();
    void autoNamingChanged();
    void startStop();
    void measureNow();
    // False (with the message) when a connected instrument has no reader here.
    bool readable();
    void updateButtons();
    void channelTyped(const Channel& channel);
    void channelMoved(const Channel& channel);
    void showOnSwatch();
    void leaveProductionDate();

    Channel channels_[3];
    EmissiveFeed feed_{*this};
    std::int64_t idNum_ = 0;
    bool swatchShown_ = false;
};

WinMeasSpecEmisMon* WinMeasSpecEmisMonInstance();
WinMeasSpecEmisMon* WinMeasSpecEmisMonIfOpen();

} // namespace kv
