#pragma once
// The light-source maker: a series of Planckian or daylight spectra at rising temperatures, added to the
// front collection (a new untitled one when none is open).
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {

class WinMakeLightSource : public QWidget {
    Q_OBJECT
public:
    explicit WinMakeLightSource(QWidget* parent = nullptr);

    // How messages reach the user; tests replace it.
    void setMessageSink(std::function<void(const QString&)> sink) { showMessage_ = std::move(sink); }

    // Create: makes the series from the fields and hands it to the front collection. True when added.
    bool create();

    QLineEdit* FldInitialCCT = nullptr;
    QLineEdit* FldCCTInc = nullptr;
    QLineEdit* FldNumIllum = nullptr;
    QRadioButton* RdoPlanckian = nullptr;
    QRadioButton* RdoDSeries = nullptr;
    QPushButton* BtnCreate = nullptr;

protected:

private:
    std::function<void(const QString&)> showMessage_;
};

// The one light-source maker, built when none is open.
WinMakeLightSource* WinMakeLightSourceInstance();

} // namespace kv
