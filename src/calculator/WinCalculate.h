#pragma once
// The spectral calculator: up to four lists of specimens, filled by dragging rows out of collection windows
// or by pasting specimen text, and one operation chosen for them; Calculate hands the new specimens to the
// collection window in front.
//
// The lists hold the calculator's own copies, so nothing the calculator does changes a collection, and a
// list keeps its specimens when their collection closes. The window only reads its controls into a
// request: what a press does, and whether it is refused, is the model's list-calculation engine
// (model/ListCalculation), counted afresh at every press.
#include "collection/ClipboardListBoxes.h"
#include "model/ListCalculation.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMimeData;
class QPushButton;
class QStandardItemModel;

namespace kv {

class WinCalculate : public QMainWindow, public CalculateClipboardOwner {
    Q_OBJECT
public:
    static constexpr int kWidth = 1090;
    static constexpr int kHeight = 240;
    // A paste into a list holds input at any count, and shows the progress dialog from this count of records on,
    // where it comes to a sixth of a second as the collection window's list commands do: it costs about 3.5
    // microseconds a record (read and computed over the cores, then listed).
    static constexpr std::int64_t kPasteProgressFrom = 20000;

    struct Hooks {
        std::function<void(QWidget* parent, const QString& text)> showMessage;
        std::function<void()> beep;
    };
    static void SetDefaultHooks(Hooks hooks);

    explicit WinCalculate(QWidget* parent = nullptr);

    void installMenuBar(QMenuBar* bar);

    // ---- Lists ----
    // A drop on list 1..4: specimens dragged from a collection window (copied), or specimen text.
    bool dropOnList(int list, const QMimeData* mime);
    // Copies of the specimens appended to list 1..4.
    void appendToList(int list, const std::vector<std::shared_ptr<Specimen>>& specimens);
    const std::vector<std::shared_ptr<Specimen>>& list(int list) const;
    int listRowCount(int list) const;
    QString listRowText(int list, int row) const;
    // The list that last had the keyboard focus (1..4), 0 before any; Copy and Paste act on it.
    int selectedList() const { return selectedList_; }
    void setSelectedList(int list);
    void selectListRows(int list, const std::vector<int>& rows);

    // Copy leaves the clipboard alone while the focused list has no specimen selected, as every other
    // window's Copy of nothing does.
    bool OffersCopy() const override;
    QString ProcessCopyString() override;
    void ProcessPasteString(const QString& text) override;
    void ProcessPasteText(const PastedText& text) override;

    // ---- Operation and Calculate ----
    void chooseOperation(ListOperation op);
    void chooseOperation2(ListOperation op);
    void chooseOperation3(ListOperation op);
    void chooseNormalization(NormalizeBy by);
    void setValueText(const QString& text);
    // What the controls ask for, as the engine takes it.
    CalculationRequest request() const;
    // Calculate: checks, computes and hands the results to the front collection. True when results were added.
    bool BtnCalculate_Action();

    // ---- Clearing ----
    void BtnClearAll_Action();
    // Empties list n and every list to its right.
    void clearFrom(int list);

    // Controls, for the window's own code and its tests.
    QComboBox* PopOp1 = nullptr;
    QComboBox* PopNorm = nullptr;
    QComboBox* PopOp2 = nullptr;
    QComboBox* PopOp3 = nullptr;
    QLineEdit* FldVal1 = nullptr;
    QLineEdit* FldVal2 = nullptr;
    QLabel* LblVal1 = nullptr;
    QLabel* LblVal2 = nullptr;
    std::array<QLabel*, 3> LblOp{};
    std::array<QGroupBox*, 4> Grp{};
    std::array<CustomListBoxCalculate*, 4> Lst{};
    std::array<QPushButton*, 4> BtnClearList{};
    QPushButton* BtnCalculate = nullptr;
    QPushButton* BtnClearAll = nullptr;

private:
    void createControls();
    void PopOp1_Change();
    void PopNorm_Change();
    void PopOp2_Change();
    void PopOp3_Change();
    void listFilled(int list);
    void updateClearButtons();
    void refuse(const QString& text, bool selectValue);
    const Hooks& hooks() const;

    std::array<std::vector<std::shared_ptr<Specimen>>, 4> lists_;
    std::array<QStandardItemModel*, 4> models_{};
    int selectedList_ = 0;
    bool busy_ = false;
};

// The one calculator window, built when none is open.
WinCalculate* WinCalculateInstance();
WinCalculate* WinCalculateIfOpen();

} // namespace kv
