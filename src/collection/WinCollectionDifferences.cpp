// The collection window's views of a selection of several specimens: the differences of two and the
// means of more, and the average specimen "Append Average to List" adds. The numbers come from the model
// (SelectionViews), the same pair function the difference window judges with.
#include "collection/WinCollection.h"

#include "collection/SpecimenListModel.h"
#include "model/SelectionViews.h"
#include "settings/AppSettings.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>

namespace kv {
namespace {

// The length is passed along, so the text needs no terminator and is read as UTF-8, which keeps
// signs outside ASCII intact.
QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The collection takes the program's difference weights: the preferences edit them for every view.
DifferenceWeights ProgramWeights()
{
    const App& app = AppInstance();
    // The loop at the end tests for "not greater than zero" rather than "zero or less", so a NaN
    // setting is replaced as well: kL94 = -1 or NaN becomes 1, while CMCl = 2 stays 2. The
    // corrected values live in this copy; the settings themselves are not changed.
    DifferenceWeights w;
    w.CMCl = app.DiffCMCl;
    w.CMCc = app.DiffCMCc;
    w.kL94 = app.DiffkL94;
    w.kC94 = app.DiffkC94;
    w.kH94 = app.DiffkH94;
    w.kL2000 = app.DiffkL2000;
    w.kC2000 = app.DiffkC2000;
    w.kH2000 = app.DiffkH2000;
    // A weight of 0 or less would divide by zero: such a setting counts as 1.
    for (double* v : {&w.CMCl, &w.CMCc, &w.kL94, &w.kC94, &w.kH94, &w.kL2000, &w.kC2000, &w.kH2000})
        if (!(*v > 0.0))
            *v = 1.0;
    return w;
}

} // namespace

// Rebuilds the inspector list from the given rows and is shared by the difference and the average
// views. Each row must hold at least one cell, because the first is read as its title and the rest
// are searched from the second on.
void WinCollection::showInspectorRows(const std::vector<InspectorRow>& rows)
{
    // Clearing the contents removes the items but not the spans, so a title row of the previous
    // view would otherwise still cover the columns of a data row here.
    LstColorimetry->clearSpans();
    LstColorimetry->clearContents();
    LstColorimetry->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row with a title and nothing beside it (such as "Mismatched types") may run across the list.
        const bool alone = std::all_of(rows[r].cells.begin() + 1, rows[r].cells.end(),
                                       [](const std::string& c) { return c.empty(); });
        if (alone && !rows[r].cells[0].empty())
            LstColorimetry->setSpan(static_cast<int>(r), 0, 1, LstColorimetry->columnCount());
        for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
            // An empty cell gets no item. Nothing old can show through, since the contents were
            // cleared above.
            if (rows[r].cells[c].empty())
                continue;
            // The table takes ownership of the item in setItem, and the flags leave out editing,
            // so the cells can be selected but not changed.
            auto* item = new QTableWidgetItem(Text(rows[r].cells[c]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 0 && r == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            if (c == 2 || c == 4 || c == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            LstColorimetry->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    // The frame is drawn on both sides, hence twice its width. The height is shared among the rows
    // and held between 12 and 14 pixels: 300 pixels give 20 rows 15 each, cut to 14, and 30 rows
    // 10 each, raised to 12. The lower bound of 1 on the row count avoids dividing by zero for an
    // empty list.
    const int height = LstColorimetry->height() - 2 * LstColorimetry->frameWidth();
    const int rowHeight = std::clamp(height / std::max(1, LstColorimetry->rowCount()), 12, 14);
    LstColorimetry->verticalHeader()->setDefaultSectionSize(rowHeight);
    fitColorimetryColumns();
}

// Shows the comparison of exactly two selected specimens. With another count, or when either index
// yields no specimen, it returns before touching the panel, so what was displayed stays.
void WinCollection::showDifferences()
{
    const std::vector<std::size_t> selected = selectedSpecimenIndices();
    if (selected.size() != 2)
        return;
    // The order of the selected indices decides the roles: the first is the reference, the second
    // the test. The reference's type also picks the result groups to show.
    const auto reference = document_->specimen(selected[0]);
    const auto test = document_->specimen(selected[1]);
    if (!reference || !test)
        return;
    const std::vector<std::string_view> keys = AppInstance().ShownResultGroups(static_cast<int>(reference->Type));
    const TwoSpecimenDifferences view = SelectionDifferences(*reference, *test, keys, inspectorSettings(),
                                                             ProgramWeights(), obsIllum_.toStdString());
    // The pairs point into the summary of the local view, which therefore has to outlive the loop
    // below. A label that the group box does not contain is skipped.
    const std::pair<const char*, const std::string*> labels[] = {{"LbldEab", &view.summary.dEab},
                                                                 {"LbldE2000", &view.summary.dE2000},
                                                                 {"LbldE94", &view.summary.dE94},
                                                                 {"LbldECMC", &view.summary.dECMC},
                                                                 {"LblRMSE", &view.summary.rmsd}};
    for (const auto& [name, text] : labels)
        if (auto* label = GrpDifferences->findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(Text(*text));
    GrpDifferences->setVisible(true);
    showInspectorRows(view.rows);
    LblViewCon->setText(obsIllum_);
}

void WinCollection::showAverages()
{
    showAverages(selectedSpecimenIndices());
}

// Counts the specimens actually found, not the indices, so three indices with one unresolved show
// no means. The last specimen's type picks the result groups, whereas the difference view goes by
// its first.
void WinCollection::showAverages(const std::vector<std::size_t>& selected)
{
    const std::vector<const Specimen*> specimens = selectedSpecimenPointers(selected);
    if (specimens.size() < 3)
        return;
    GrpDifferences->setVisible(false);
    const std::vector<std::string_view> keys =
        AppInstance().ShownResultGroups(static_cast<int>(specimens.back()->Type));
    showInspectorRows(SelectionAverages(std::span<const Specimen* const>(specimens), keys, inspectorSettings(),
                                        obsIllum_.toStdString()));
    LblViewCon->setText(obsIllum_);
}

// Adds the mean of the selected specimens to the list as a new one. AverageSpecimen reports
// through leftOut how many it could not use; that count chooses the message on failure and adds a
// notice on success.
void WinCollection::appendAverage()
{
    const std::vector<std::shared_ptr<Specimen>> selected = selectedSpecimens();
    std::size_t leftOut = 0;
    auto average = AverageSpecimen(selected, &leftOut);
    const QString without = leftOut == 1 ? QStringLiteral("1 specimen has")
                                         : QString::number(leftOut) + QStringLiteral(" specimens have");
    if (!average) {
        // With fewer than two selected the method ends silently. Otherwise the count tells the two
        // causes apart: 3 left out of 3 means none had usable data, 1 left out of 3 means the
        // remaining spectra do not overlap.
        if (selected.size() >= 2)
            dialogs_->showMessage(
                this, leftOut == selected.size()
                          ? QStringLiteral("No average was added: none of the selected specimens has data on the "
                                           "1-nm grid (a sampling step it cannot take).")
                          : QStringLiteral("No average was added: the selected spectra share no wavelength range."));
        return;
    }
    // Ownership passes to the list here, so average must not be used afterwards. The notice about
    // specimens left out comes last, when the new one is already added.
    addSpecimen(std::move(average));
    updateSpectrumGraph();
    if (leftOut > 0)
        dialogs_->showMessage(this, without + QStringLiteral(" no data on the 1-nm grid (a sampling step it cannot "
                                                             "take) and %1 left out of the average.")
                                                  .arg(leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were")));
}

} // namespace kv
