/*
 * Builds the window that makes a series of light sources from three text fields and a choice
 * between two kinds. The Create button runs create(), which hands the raw field texts to
 * MakeLightSourceSeries and passes the resulting specimens to AddToFrontCollection; a failure at
 * either step reaches the user through showMessage_. Closing the window deletes it, and the
 * guarded pointer in WinMakeLightSourceInstance() then reads null, so the next call builds a fresh
 * one.
 */
#include "lighting/WinMakeLightSource.h"

#include "collection/DefaultButton.h"
#include "collection/FrontCollection.h"
#include "lighting/LightSourceSeries.h"
#include "settings/AppSettings.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace kv {
namespace {

QLabel* Caption(QWidget* parent, const char* name, const char* text, int x, int y, int w, Qt::Alignment align)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, 20);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

QLineEdit* Field(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* field = new QLineEdit(QString::fromLatin1(text), parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(x, y, 80, 20);
    return field;
}

} // namespace

// Qt::Window keeps this a top-level window even when a parent is given; the parent then only owns
// it.
WinMakeLightSource::WinMakeLightSource(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinMakeLightSource"));
    setWindowTitle(QStringLiteral("Create Light Source"));
    // Because closing destroys the object, a plain pointer kept across a close would dangle.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(316, 240);
    setMinimumSize(64, 64);

    // First in the tab order: the cursor stands in it when the window comes up.
    FldInitialCCT = Field(this, "FldInitialCCT", "", 140, 96);
    auto* group = new QGroupBox(QStringLiteral("Type"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(20, 14, 276, 60);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    // Controls inside a bold-captioned group box are plain: a font that only equals the default would
    // still inherit the group's bold.
    QFont plain = font();
    // Setting bold, even to the value it already has, marks the weight as chosen explicitly, and
    // that is what stops the group's bold from being inherited.
    plain.setBold(false);
    RdoPlanckian = new QRadioButton(QStringLiteral("Planckian"), group);
    RdoPlanckian->setObjectName(QStringLiteral("RdoPlanckian"));
    RdoPlanckian->setFont(plain);
    RdoPlanckian->setGeometry(33, 26, 100, 20);
    RdoPlanckian->setChecked(true);
    // Both radio buttons have the group box as parent, so Qt makes them exclusive; create()
    // therefore needs to ask only RdoPlanckian.
    RdoDSeries = new QRadioButton(QStringLiteral("D-Series"), group);
    RdoDSeries->setObjectName(QStringLiteral("RdoDSeries"));
    RdoDSeries->setFont(plain);
    RdoDSeries->setGeometry(159, 26, 100, 20);

    Caption(this, "LblCCT", "Initial CCT", 55, 96, 80, Qt::AlignRight);
    Caption(this, "LblCCT2", "K", 225, 95, 20, Qt::AlignLeft);
    FldCCTInc = Field(this, "FldCCTInc", "", 140, 125);
    Caption(this, "LblCCT1", "Increment", 55, 125, 80, Qt::AlignRight);
    Caption(this, "LblCCT3", "K", 225, 125, 20, Qt::AlignLeft);
    FldNumIllum = Field(this, "FldNumIllum", "1", 140, 155);
    Caption(this, "LblCCT4", "Quantity to Create", 5, 155, 130, Qt::AlignRight);

    BtnCreate = new QPushButton(QStringLiteral("Create"), this);
    BtnCreate->setObjectName(QStringLiteral("BtnCreate"));
    BtnCreate->setGeometry(115, 200, 80, 20);
    MakeDefaultButton(BtnCreate);
    connect(BtnCreate, &QPushButton::clicked, this, [this] { create(); });

    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from front to back.
    setTabOrder(FldInitialCCT, RdoPlanckian);
    setTabOrder(RdoPlanckian, RdoDSeries);
    setTabOrder(RdoDSeries, BtnCreate);
    setTabOrder(BtnCreate, FldCCTInc);
    setTabOrder(FldCCTInc, FldNumIllum);
    // Digits typed as the window comes up go to Initial CCT.
    FldInitialCCT->setFocus(Qt::OtherFocusReason);

    // The default sink is set before the constructor ends because create() calls showMessage_
    // without testing it; a replacement has to be callable too.
    showMessage_ = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Create Light Source"), text);
    };
}

// Adds nothing unless the whole series could be made. The window stays open after a success, so
// another press adds another series.
bool WinMakeLightSource::create()
{
    const LightSourceSeries series =
        MakeLightSourceSeries(FldInitialCCT->text().toStdString(), FldCCTInc->text().toStdString(),
                              FldNumIllum->text().toStdString(), RdoPlanckian->isChecked(),
                              QDate::currentDate().toString(Qt::ISODate).toStdString(), AppInstance().DecimalChar);
    if (!series.error.empty()) {
        showMessage_(QString::fromStdString(series.error));
        return false;
    }
    if (AddToFrontCollection(series.specimens) == nullptr) {
        showMessage_(QStringLiteral("No collection can take the light sources."));
        return false;
    }
    return true;
}

WinMakeLightSource* WinMakeLightSourceInstance()
{
    // QPointer turns null when the window is destroyed, which is how a closed window is told from
    // an open one.
    static QPointer<WinMakeLightSource> window;
    if (window.isNull()) window = new WinMakeLightSource();
    return window.data();
}

} // namespace kv
