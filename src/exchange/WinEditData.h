#pragma once
// The spectral data editor: a spectrum typed in for a new specimen (the collection window's "+" button),
// or the values of a copy of a specimen changed (a double-click on its row). Done adds the result to the
// collection as a new specimen; the specimen it was copied from is never touched.
#include "model/Specimen.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kv {

class WinCollection;

class WinEditData : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(QWidget*, const QString&)> showMessage;
        // The collection that receives the specimen; the window that asked when not set.
        std::function<WinCollection*()> frontCollection;
    };
    static void SetHooks(Hooks hooks);

    explicit WinEditData(QWidget* parent = nullptr);

    // New-specimen mode: every control shown, no type chosen, the default grid 380-780 nm by 10.
    void createNewSpecimen(WinCollection* target);
    // Edit mode on a copy: only the identifier and the values can change.
    void editExistingSpecimen(WinCollection* target, std::shared_ptr<Specimen> copy);

    // Enter: the table from start, end and increment, each row holding the default value.
    bool buildTable();
    // Done: checks and hands the specimen to the collection; true when added (the window then closes).
    bool done();
    void dataRangeChanged();

    const std::shared_ptr<Specimen>& specimen() const { return specimen_; }

    QLineEdit* TxtId1 = nullptr;
    QComboBox* PopType = nullptr;
    QLabel* LblType = nullptr;
    QLabel* LblStart = nullptr;
    QLabel* LblEnd = nullptr;
    QLabel* LblInc = nullptr;
    QLineEdit* TxtNmStart = nullptr;
    QLineEdit* TxtNmEnd = nullptr;
    QLineEdit* TxtNmInc = nullptr;
    QLabel* LblDefaultValue = nullptr;
    QLineEdit* TxtDefaultValue = nullptr;
    QLabel* LblDataRange = nullptr;
    QComboBox* PopDataRange = nullptr;
    QPushButton* BtnEnter = nullptr;
    QPushButton* BtnDone = nullptr;
    QPushButton* BtnCancel = nullptr;
    QTableWidget* LstData = nullptr;

private:
    void message(const QString& text);
    void setEditControlsVisible(bool visible);
    void addRow(std::int64_t wavelength, const QString& value);

    std::shared_ptr<Specimen> specimen_;
    QPointer<WinCollection> target_;
    bool editing_ = false;
    int dataRange_ = 0; // 0 fractions, 1 percent
    // The grid the table's rows stand for, set when the table is built or loaded.
    std::int64_t gridStart_ = 0;
    std::int64_t gridInc_ = 0;
};

// The single editor window, made on first use; closing it ends it.
WinEditData* WinEditDataInstance();

// The collection window's editor hook: a null specimen asks for a new one, else a copy to edit.
void OpenSpecimenEditor(WinCollection& window, std::shared_ptr<Specimen> copy);

} // namespace kv
