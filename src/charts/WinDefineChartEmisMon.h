#pragma once
// The monitor chart editor: a named list of RGB patches, made as a cube or ramps of equally spaced levels
// or one colour at a time, named by a prefix and a number or by their R, G and B values, and saved as a
// monitor chart file.
#include "charts/ChartEditor.h"
#include "charts/ChartGeneration.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace kv {

class WinDefineChartEmisMon : public ChartEditor {
    Q_OBJECT

public:
    explicit WinDefineChartEmisMon(QWidget* parent = nullptr);
    ~WinDefineChartEmisMon() override;

    ChartDefinition chart() const override;
    // "+": a cube or ramp ("Auto" page, samples checked to be 2 to 17 first) or one patch ("Manual").
    void addPatches() override;
    // The example name from the naming controls; with auto naming on it also names the next manual patch.
    void namingChanged() override;
    // Offers the digit counts that fit the number of patches of a cube of the current samples.
    void setNumDigits();
    // The entry of the samples field taken when it is left: 2 to 17 moves the slider, anything else is refused.
    void samplesEntered();
    // A colour field left: its whole number, clamped to 0-255, goes to its slider.
    void colourEntered(int channel);

    QTabWidget* TabPanel1 = nullptr;
    QToolButton* Bvl3DChart = nullptr;
    QToolButton* Bvl1DChart = nullptr;
    QLabel* TxtColor = nullptr;
    QComboBox* PopColor = nullptr;
    QLineEdit* FldSamples = nullptr;
    QSlider* SldSamples = nullptr;
    QLineEdit* FldId = nullptr;
    QLineEdit* FldRed = nullptr;
    QLineEdit* FldGrn = nullptr;
    QLineEdit* FldBlu = nullptr;
    QSlider* SldRed = nullptr;
    QSlider* SldGrn = nullptr;
    QSlider* SldBlu = nullptr;
    QGroupBox* GrpNaming = nullptr;
    QCheckBox* ChkAutoNaming = nullptr;
    QCheckBox* ChkRGBName = nullptr;
    QStackedWidget* PnlNaming = nullptr;
    QComboBox* CmbSeparator = nullptr;
    QComboBox* CmbSeparatorRG = nullptr;
    QComboBox* CmbSeparatorGB = nullptr;
    QLabel* TxtNameR = nullptr;
    QLabel* TxtNameG = nullptr;
    QLabel* TxtNameB = nullptr;
    QGroupBox* GroupBox1 = nullptr;

protected:
    void applyChart(const ChartDefinition& chart) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void createAutoPage(QWidget* content);
    void createManualPage(QWidget* content);
    void createNamingGroup(QWidget* content);
    void createChartGroup(QWidget* content);
    void tabChanged(int page);
    void setOneDimensional(bool ramp);
    void rampColourChanged(int entry);
    void sliderMoved(int channel, int value);
    // The samples per dimension, or nothing (reported) when not 2 to 17.
    std::optional<std::int64_t> samples();

    // The controls of each tab page, shown while their page is.
    std::vector<QWidget*> autoControls_, manualControls_;
    // The controls of each naming page, shown while their page is.
    std::vector<QWidget*> numberedControls_, rgbControls_;
};

WinDefineChartEmisMon* WinDefineChartEmisMonInstance();

} // namespace kv
