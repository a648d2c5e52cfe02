#pragma once
// "Measure Monitor Specimens": the colour a display gives off while the swatch window shows an RGB colour,
// on the measurement frame. Specimens are named by prefix and counter or after the RGB values shown.
#include "measure/EmissiveFeed.h"
#include "measure/SpotWindowForm.h"

class QSlider;
class QStackedWidget;

namespace kv {

class WinMeasSpecEmisMon final : public SpotWindowForm {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 660;

    // The reader handed over is the connected instrument's monitor reader; there is none for an instrument
    // this window cannot read, and Start and Measure then say so by name.
    explicit WinMeasSpecEmisMon(QWidget* parent = nullptr);
    ~WinMeasSpecEmisMon() override;

    // The colour on the swatch, 0-255 each.
    int red() const;
    int green() const;
    int blue() const;

    // Naming after the RGB values shown, in place of prefix and counter.
    QCheckBox* ChkRGBName;
    QStackedWidget* PnlNaming;
    QComboBox *CmbSeparatorRG, *CmbSeparatorGB;
    QLabel *TxtNameR, *TxtNameG, *TxtNameB;
    // The RGB patch.
    QLineEdit *FldRed, *FldGrn, *FldBlu;
    QSlider *SldRed, *SldGrn, *SldBlu;

protected:
    void setButtons() override;
    void attachReader(std::unique_ptr<Acquirer> acquirer) override;
    Acquirer* reader() const override { return feed_.reader(); }
    bool mayStart() override { return readable(); }
    void measureNow() override;
    QString exampleName() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Channel {
        QLineEdit* field;
        QSlider* slider;
        QLabel* name;
        QChar letter;
    };
    // False (with the message) when a connected instrument has no reader here.
    bool readable();
    void channelTyped(const Channel& channel);
    void channelMoved(const Channel& channel);
    void showOnSwatch();

    Channel channels_[3];
    EmissiveFeed feed_{*this};
    bool swatchShown_ = false;
};

WinMeasSpecEmisMon* WinMeasSpecEmisMonInstance();
WinMeasSpecEmisMon* WinMeasSpecEmisMonIfOpen();

} // namespace kv
