#pragma once
// What every chart editor shares: the patch list (a model and its view), the modified mark, opening a chart
// file, saving it, erasing the chart and the question asked before unsaved changes are lost. The editors
// add their own fields and ways of making patches.
#include "charts/ChartGeneration.h"
#include "charts/ChartPatchModel.h"
#include "collection/CollectionDialogs.h"
#include "collection/WindowEnd.h"

#include <QMainWindow>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kv {

// The questions the chart editors ask; tests answer them.
class ChartEditorDialogs : public QtCollectionDialogs {
public:
    // A chart file to read, or to write (proposed name given); empty when cancelled.
    virtual QString chooseChartToOpen(QWidget* parent);
    virtual QString chooseChartToSave(QWidget* parent, const QString& proposedName);
};

class ChartEditor : public QMainWindow, public SessionEndQuestion {
    Q_OBJECT

public:
    ChartEditor(ChartType type, QWidget* parent = nullptr);

    ChartPatchModel& patchModel() { return *model_; }
    const std::vector<ChartFilePatch>& patches() const { return model_->patches(); }
    bool isChartModified() const { return modified_; }
    // The unsaved-changes question at the session's end (a logout), where the editor stays until the end that
    // follows.
    bool askBeforeSessionEnd() override;
    void forgetSessionAnswer() override { changesGivenUp_ = false; }
    void setDialogs(std::shared_ptr<ChartEditorDialogs> dialogs) { dialogs_ = std::move(dialogs); }

    // The chart as the editor holds it.
    virtual ChartDefinition chart() const = 0;

    // Save: asks for a file and writes the chart; true when a file was written. An empty chart writes nothing.
    bool chartSave();
    // Open: asks for a file; unsaved changes are confirmed first, and a file that cannot be read or is
    // refused changes nothing.
    void chartOpen();
    // Clear All: empties the patch list.
    void eraseChart();
    // Done: asks about unsaved changes, naming the chart, then closes unless cancelled or nothing was saved.
    void done();
    // Deletes the selected rows of the patch list.
    void deleteSelectedPatches();

    QTableView* LstPatches = nullptr;
    QLineEdit* FldChartName = nullptr;
    QPushButton* BtnAddPatches = nullptr;
    QPushButton* BtnClearAll = nullptr;
    QPushButton* BtnOpen = nullptr;
    QPushButton* BtnDone = nullptr;

    // The identifier the naming controls make, and its example shown under them. The digit count is the
    // chosen entry of PopNumDigits; a count other than 1 to 5 leaves the example as it was.
    ChartNaming naming() const;
    virtual void namingChanged();

    QLineEdit* FldIdRoot = nullptr;
    QLineEdit* FldIdNum = nullptr;
    QComboBox* PopNumDigits = nullptr;
    QLabel* TxtExampleId = nullptr;

protected:
    // A control given its object name, by which tests and saved layouts find it.
    template <typename W>
    static W* Named(W* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    void closeEvent(QCloseEvent* event) override;

    void setChartModified(bool modified);
    // Puts the header fields of a chart that was read into the controls (a field the file lacks stays).
    virtual void applyChart(const ChartDefinition& chart) = 0;
    // Redraws whatever shows the chart.
    virtual void chartChanged() {}
    // Builds the patch list's view in parent.
    QTableView* createPatchView(QWidget* parent);
    // Marks the chart modified whenever the control's text is edited.
    void markOnEdit(QLineEdit* field);
    // Return in any of the window's text fields adds patches, as the default button of a dialog would: once
    // the field has taken its entry (its own editing-finished handling), and only while adding is enabled.
    // Call after the controls are made.
    void addPatchesOnReturn();
    // Set by a field that refused its entry, so that the Return that left it adds nothing.
    bool entryRefused_ = false;
    // Adds the patches that the editor's pages describe.
    virtual void addPatches() = 0;
    // Makes the naming controls in parent (prefix, separator, starting value, digits and the example), the
    // example kept up to date; the separator, named separatorName, is returned. The editor lays them out.
    QComboBox* createNamingControls(QWidget* parent, const char* separatorName);
    // A separator combo box: the four words, any typed text, Return adding no item.
    static QComboBox* createSeparatorBox(QWidget* parent, const char* name);
    std::shared_ptr<ChartEditorDialogs> dialogs_;

private:
    QComboBox* separator_ = nullptr;
    // The unsaved-changes question; true when the window may close. closing: the window goes once it is
    // answered.
    bool mayClose(const QString& message, bool closing = true);

    ChartType type_;
    ChartPatchModel* model_;
    bool modified_ = false;
    bool closingAsked_ = false;
    bool changesGivenUp_ = false; // Do Not Save answered at the session's end
};

} // namespace kv
