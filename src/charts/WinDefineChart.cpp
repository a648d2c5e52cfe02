/*
 * Builds a small fixed-size dialog with three radio buttons, and on Done opens the singleton
 * editor for the checked type and hides itself. One chooser is shared through the instance
 * function. Done keeps that object, with its last choice, while Cancel schedules its deletion,
 * after which the next request builds a new one.
 */
#include "charts/WinDefineChart.h"

#include "charts/WinDefineChartEmisMon.h"
#include "charts/WinDefineChartSheet.h"
#include "collection/WindowPlacement.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace kv {

namespace {
template <typename W>
W* Place(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}
} // namespace

WinDefineChart::WinDefineChart(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WinDefineChart"));
    setWindowTitle(QStringLiteral("Define Chart"));
    setFixedSize(300, 180);
    // The group is the parent of the caption and radio buttons, so their coordinates count from
    // its corner, and Qt makes the three buttons exclusive because they share that parent.
    auto* group = Place(new QGroupBox(this), "GroupBox1", 10, 10, 280, 130);
    Place(new QLabel(QStringLiteral("Select the type of chart to create:"), group), "StaticText1", 20, 16, 240, 20);
    RdoEmissiveMonitor =
        Place(new QRadioButton(QStringLiteral("Emissive-Monitor"), group), "RdoEmissiveMonitor", 40, 46, 200, 20);
    RdoReflective = Place(new QRadioButton(QStringLiteral("Reflective"), group), "RdoReflective", 40, 76, 200, 20);
    RdoTransmissive = Place(new QRadioButton(QStringLiteral("Transmissive"), group), "RdoTransmissive", 40, 106, 200, 20);
    RdoEmissiveMonitor->setChecked(true);
    BtnCancel = Place(new QPushButton(QStringLiteral("Cancel"), this), "BtnCancel", 30, 150, 80, 22);
    BtnDone = Place(new QPushButton(QStringLiteral("Done"), this), "BtnDone", 186, 150, 80, 22);
    BtnDone->setDefault(true);
    setTabOrder(RdoEmissiveMonitor, RdoReflective);
    setTabOrder(RdoReflective, RdoTransmissive);
    setTabOrder(RdoTransmissive, BtnDone);
    setTabOrder(BtnDone, BtnCancel);
    connect(BtnDone, &QPushButton::clicked, this, [this] { done(); });
    // Cancel closes the chooser for good, so the next one starts at its first choice again.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { deleteLater(); });
    // Its frame at the centre of the screen's free area: a dialog's own centring puts its client area there,
    // which leaves the frame one title bar high.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        PlaceFrame(this, [area](QSize frame) { return CentredIn(area, frame); });
    }
}

// Emissive-Monitor is the fallback: it is chosen whenever neither of the other two buttons is
// checked. The editor is shown and activated before the chooser hides, and it stays owned by its
// own instance function, so callers must not delete the returned pointer.
QWidget* WinDefineChart::done()
{
    QWidget* editor = RdoReflective->isChecked()     ? static_cast<QWidget*>(WinDefineChartReflInstance())
                      : RdoTransmissive->isChecked() ? static_cast<QWidget*>(WinDefineChartTransInstance())
                                                     : static_cast<QWidget*>(WinDefineChartEmisMonInstance());
    editor->show();
    editor->raise();
    editor->activateWindow();
    hide();
    return editor;
}

WinDefineChart* WinDefineChartInstance()
{
    // QPointer turns null when the dialog is destroyed, which is how a cancelled chooser gets
    // replaced here.
    static QPointer<WinDefineChart> instance;
    if (!instance)
        instance = new WinDefineChart;
    return instance;
}

} // namespace kv
