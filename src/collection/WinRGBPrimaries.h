#pragma once
// "Custom RGB": the primaries, white point and gamma of a custom RGB working space, typed as nine numbers.
// One window serves every collection window; the collection that last asked for it receives the numbers
// when Done is pressed.
#include "colour/RGBSpaces.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace kv {

class WinRGBPrimaries : public QWidget {
    Q_OBJECT
public:
    explicit WinRGBPrimaries(QWidget* parent = nullptr);

    // The nine fields in the order of RGBPrimaries: red x, red y, green x, green y, blue x, blue y,
    // white x, white y, gamma.
    const std::array<QLineEdit*, 9>& fields() const { return fields_; }
    QPushButton* doneButton() const { return BtnDone; }

    // Where Done sends the numbers: apply returns false when the collection could not use them. The
    // receiver is forgotten when owner goes away.
    using Apply = std::function<bool(const RGBPrimaries&)>;
    void setReceiver(QObject* owner, Apply apply);
    bool hasReceiver() const { return !owner_.isNull() && apply_; }

    // The number a field holds when it passes its check: a coordinate other than 0, a gamma above 0.
    // Nothing when it fails (text that is not a number counts as 0).
    static std::optional<double> CheckedValue(const QString& text, bool gamma, char decimalChar);

    // Shows the nine numbers of a space in use, coordinates with at least four decimals, each as exactly
    // as it is held so that Done gives the same space back.
    void setPrimaries(const RGBPrimaries& p);

    // Reads the nine fields; nothing when any fails its check.
    std::optional<RGBPrimaries> primaries() const;

signals:
    // A field was left holding a value its check refuses (the window beeps as well).
    void refused(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldLostFocus(QLineEdit* field);
    void done();
    void refuse(QLineEdit* field);

    std::array<QLineEdit*, 9> fields_{};
    QPushButton* BtnDone = nullptr;
    QPointer<QObject> owner_;
    Apply apply_;
};

// The window's one instance: created (and shown) when none is open.
WinRGBPrimaries* WinRGBPrimariesInstance();
bool WinRGBPrimariesExists();

} // namespace kv
