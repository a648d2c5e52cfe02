#pragma once
// "Measure Transmissive Specimens": filters and other transmissive specimens measured one at a time
// against the light-source reference of the last transmission calibration, on the measurement frame.
#include "measure/SpotWindowForm.h"

namespace kv {

class WinMeasSpecTrans final : public SpotWindowForm {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 622;

    // The reader handed over is the connected instrument's transmissive reader; there is none for an
    // instrument this window cannot read, and Start and Measure then say so by name.
    explicit WinMeasSpecTrans(QWidget* parent = nullptr);

    // The message Start and Measure give for a connected instrument the window cannot read.
    static QString CannotReadMessage(const QString& instrumentName);

protected:
    void setButtons() override;
    bool mayStart() override { return readable(); }
    void measureNow() override;

private:
    // False (with the message) when a connected instrument has no reader here.
    bool readable();
};

WinMeasSpecTrans* WinMeasSpecTransInstance();
WinMeasSpecTrans* WinMeasSpecTransIfOpen();

} // namespace kv
