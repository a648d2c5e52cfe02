#pragma once
// "Measure Reflective Specimens": the descriptive fields and automatic naming of the specimens a reflective
// instrument measures, on the measurement frame.
#include "measure/SpotWindowForm.h"

namespace kv {

class WinMeasSpecRefl final : public SpotWindowForm {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 635;

    explicit WinMeasSpecRefl(QWidget* parent = nullptr);

    // A reflective specimen also records its surface and the backing it was measured on.
    QComboBox* CmbSurface;
    QComboBox* CmbBacking;
    // Kept unticked and out of sight: no search routing exists.
    QCheckBox* ChkSearch;

protected:
    void setButtons() override;
    SpecimenFields specimenFields() const override;
};

WinMeasSpecRefl* WinMeasSpecReflInstance();
WinMeasSpecRefl* WinMeasSpecReflIfOpen();

} // namespace kv
