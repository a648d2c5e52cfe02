// What every chart editor does with its patch list and fields: rows dragged to a new order and deleted in
// ranges, number cells that take only numbers, Return adding patches, separator words in any case, and
// damaged chart files refused with the chart left as it was.
#include "ChartEditorFixtures.h"
#include "base/NamingSeparator.h"
#include "charts/ChartPatchView.h"
#include "files/ChartFileFixtures.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

namespace kv {
namespace {

using namespace kv::test;

std::string PatchId(std::size_t k)
{
    std::string id = std::to_string(k);
    id.insert(id.begin(), 'P');
    return id;
}

// An editor of each kind holding the patches P0 to P(n - 1).
struct EditorKind {
    const char* name;
    ChartType type;
};
const EditorKind kKinds[] = {{"reflective", ChartType::Reflective},
                             {"transmissive", ChartType::Transmissive},
                             {"monitor", ChartType::EmissiveMonitor}};

class PatchList : public ChartEditorTest {
public:
    ChartEditor* Editor(ChartType type, int patches)
    {
        ChartEditor* e = type == ChartType::Reflective     ? static_cast<ChartEditor*>(New<WinDefineChartRefl>())
                         : type == ChartType::Transmissive ? static_cast<ChartEditor*>(New<WinDefineChartTrans>())
                                                           : static_cast<ChartEditor*>(New<WinDefineChartEmisMon>());
        std::vector<ChartFilePatch> rows;
        for (int k = 0; k < patches; ++k)
            rows.push_back({PatchId(static_cast<std::size_t>(k)), "matte", std::to_string(k), "1", "1", "1", k, k, k});
        e->patchModel().append(std::move(rows));
        return e;
    }
    void Save(ChartEditor* e)
    {
        dialogs->saves.push_back(dir.filePath(QStringLiteral("saved.txt")));
        ASSERT_TRUE(e->chartSave());
        ASSERT_FALSE(e->isChartModified());
    }
    static void Select(ChartEditor* e, std::initializer_list<int> rows)
    {
        for (int r : rows)
            e->LstPatches->selectionModel()->select(e->patchModel().index(r, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static std::vector<int> SelectedRows(ChartEditor* e)
    {
        std::vector<int> rows;
        for (const QModelIndex& i : e->LstPatches->selectionModel()->selectedRows())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(PatchList, DraggedRowsTakeTheirNewPlaceAndMarkTheChart)
{
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ChartEditor* e = Editor(kind.type, 5);
        Save(e);
        Select(e, {1, 3});
        // What the list does when the two rows are dragged and dropped above the first row.
        ChartPatchModel& model = e->patchModel();
        std::unique_ptr<QMimeData> dragged(model.mimeData(e->LstPatches->selectionModel()->selectedIndexes()));
        ASSERT_TRUE(model.canDropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {}));
        ASSERT_TRUE(model.dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {}));
        EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P1", "P3", "P0", "P2", "P4"}));
        EXPECT_TRUE(e->isChartModified());
        EXPECT_EQ(SelectedRows(e), (std::vector<int>{0, 1})) << "the selection goes with the rows";
        // Saved in the new order.
        Save(e);
        const ChartReadResult saved = ReadChartFileAt(dir.filePath(QStringLiteral("saved.txt")), kind.type);
        ASSERT_TRUE(saved.chart);
        EXPECT_EQ(Ids(saved.chart->patches), Ids(e->patches()));

        // Dropped past the last row, and dropped onto a row (before it); a drop that leaves the order as it
        // was changes nothing.
        ASSERT_TRUE(model.moveRowsTo({0}, 5));
        EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P3", "P0", "P2", "P4", "P1"}));
        auto onRow = std::unique_ptr<QMimeData>(model.mimeData({model.index(4, 0)}));
        ASSERT_TRUE(model.dropMimeData(onRow.get(), Qt::MoveAction, -1, -1, model.index(1, 2)));
        EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P3", "P1", "P0", "P2", "P4"}));
        Save(e);
        EXPECT_FALSE(model.moveRowsTo({2, 3}, 2));
        EXPECT_FALSE(model.moveRowsTo({2, 3}, 4));
        EXPECT_FALSE(e->isChartModified());
        EXPECT_FALSE(model.canDropMimeData(onRow.get(), Qt::CopyAction, 0, 0, {})) << "rows are never copied";
    }
}

TEST_F(PatchList, TheViewDropsBetweenRowsWhereThePointerIs)
{
    ChartEditor* e = Editor(ChartType::Transmissive, 4);
    auto* view = static_cast<ChartPatchView*>(e->LstPatches);
    const QRect second = view->visualRect(e->patchModel().index(1, 0));
    EXPECT_EQ(view->dropRowAt(second.center() - QPoint(0, 3)), 1) << "upper half: before the row";
    EXPECT_EQ(view->dropRowAt(second.center() + QPoint(0, 3)), 2) << "lower half: after it";
    EXPECT_EQ(view->dropRowAt(QPoint(5, view->viewport()->height() - 2)), 4) << "below the rows: at the end";
    EXPECT_EQ(view->dragDropMode(), QAbstractItemView::InternalMove);
}

TEST_F(PatchList, DeletingRemovesExactlyTheSelectedRowsInRuns)
{
    ChartEditor* e = Editor(ChartType::Reflective, 8);
    Save(e);
    Select(e, {2, 5, 7});
    e->deleteSelectedPatches();
    EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P0", "P1", "P3", "P4", "P6"}));
    EXPECT_TRUE(e->isChartModified());
    Save(e);
    e->deleteSelectedPatches(); // nothing selected
    EXPECT_EQ(e->patches().size(), 5u);
    EXPECT_FALSE(e->isChartModified());

    // Many scattered rows (more runs than are removed one by one): every other row of 1,000.
    ChartEditor* big = Editor(ChartType::EmissiveMonitor, 1000);
    QItemSelection odd;
    for (int r = 1; r < 1000; r += 2)
        odd.select(big->patchModel().index(r, 0), big->patchModel().index(r, 4));
    big->LstPatches->selectionModel()->select(odd, QItemSelectionModel::Select);
    big->deleteSelectedPatches();
    ASSERT_EQ(big->patches().size(), 500u);
    for (std::size_t k = 0; k < 500; ++k)
        ASSERT_EQ(big->patches()[k].id, PatchId(2 * k));
    EXPECT_EQ(big->LstPatches->model()->rowCount(), 500);
}

TEST_F(PatchList, PositionSizeAndColourCellsTakeOnlyNumbers)
{
    struct Case {
        ChartType type;
        int column;
        const char* typed;
        bool taken;
        bool modified;
        std::string left; // the cell afterwards (sheet) or the red value (monitor)
    };
    const Case cases[] = {
        {ChartType::Reflective, 2, "2.5", true, true, "2.5"},
        {ChartType::Reflective, 2, "abc", false, false, "0"},
        {ChartType::Reflective, 2, "", false, false, "0"},
        {ChartType::Reflective, 2, "1cm", false, false, "0"},
        {ChartType::Reflective, 1, "gloss", true, true, "0"}, // the surface is text
        {ChartType::Transmissive, 1, " 7 ", true, true, "7"},
        {ChartType::Transmissive, 1, "1e999", false, false, "0"},
        {ChartType::EmissiveMonitor, 1, "300", true, true, "255"},
        {ChartType::EmissiveMonitor, 1, "4294967296", true, true, "255"},
        {ChartType::EmissiveMonitor, 1, "-4", true, false, "0"}, // clamped to the 0 it held
        {ChartType::EmissiveMonitor, 1, "red", false, false, "0"},
    };
    for (const auto& c : cases) {
        ChartEditor* e = Editor(c.type, 1);
        Save(e);
        const bool taken = e->patchModel().setData(e->patchModel().index(0, c.column), QString::fromLatin1(c.typed),
                                                   Qt::EditRole);
        EXPECT_EQ(taken, c.taken) << c.typed;
        const ChartFilePatch& p = e->patches()[0];
        EXPECT_EQ(c.type == ChartType::EmissiveMonitor ? std::to_string(p.red) : p.left, c.left) << c.typed;
        EXPECT_EQ(e->isChartModified(), c.modified) << c.typed;
    }
}

TEST_F(PatchList, ReturnInAFieldAddsPatchesOnceTheFieldHasTakenItsEntry)
{
    // Sheet editors: Return adds only while adding is enabled, then from the page shown.
    for (const auto type : {ChartType::Reflective, ChartType::Transmissive}) {
        auto* w = static_cast<WinDefineChartSheet*>(Editor(type, 0));
        w->FldRectNumH->setText(QStringLiteral("3"));
        w->FldRectNumV->setText(QStringLiteral("2"));
        w->FldRectSizeW->setText(QStringLiteral("1"));
        w->FldRectSizeH->setText(QStringLiteral("1"));
        TypeReturn(w->FldRectNumV);
        EXPECT_TRUE(w->patches().empty()) << "no sheet size yet";
        w->FldChartSizeH->setText(QStringLiteral("10"));
        TypeReturn(w->FldChartSizeH);
        w->FldChartSizeV->setText(QStringLiteral("8"));
        TypeReturn(w->FldChartSizeV); // the size is taken first, which enables adding
        EXPECT_EQ(w->patches().size(), 6u);
        TypeReturn(w->FldIdRoot);
        EXPECT_EQ(w->patches().size(), 12u);
        w->TabLayout->setCurrentIndex(1);
        w->FldId->setText(QStringLiteral("one"));
        TypeReturn(w->FldId);
        ASSERT_EQ(w->patches().size(), 13u);
        EXPECT_EQ(w->patches().back().id, "one");
        EXPECT_EQ(w->patches().back().width, "0") << "an empty size field reads, and is written, as 0";
    }
    // The monitor editor: the samples field is checked first, and a refused entry adds nothing.
    auto* m = static_cast<WinDefineChartEmisMon*>(Editor(ChartType::EmissiveMonitor, 0));
    m->FldSamples->setText(QStringLiteral("3"));
    TypeReturn(m->FldSamples);
    EXPECT_EQ(m->patches().size(), 27u);
    EXPECT_EQ(m->SldSamples->value(), 3);
    m->FldSamples->setText(QStringLiteral("20"));
    TypeReturn(m->FldSamples);
    EXPECT_EQ(m->patches().size(), 27u);
    EXPECT_EQ(dialogs->messages, QStringList{QStringLiteral("Value must be between 2 and 17, inclusive")});
    m->TabPanel1->setCurrentIndex(1);
    m->FldRed->setText(QStringLiteral("40"));
    TypeReturn(m->FldRed);
    ASSERT_EQ(m->patches().size(), 28u);
    EXPECT_EQ(m->patches().back().red, 40) << "the typed value reaches the slider before the patch is made";
}

TEST_F(PatchList, SeparatorWordsCountInAnyLetterCase)
{
    const std::pair<const char*, const char*> words[] = {
        {"space", " "}, {"SPACE", " "}, {"Space", " "}, {"none", ""}, {"NONE", ""}, {"nOnE", ""},
        {"/", "/"},     {"spaces", "spaces"}, {"", ""}};
    for (const auto& [typed, separator] : words)
        EXPECT_EQ(NamingSeparator(typed), separator) << typed;

    auto* sheet = static_cast<WinDefineChartSheet*>(Editor(ChartType::Transmissive, 0));
    auto* monitor = static_cast<WinDefineChartEmisMon*>(Editor(ChartType::EmissiveMonitor, 0));
    for (const auto& [combo, example] : std::vector<std::pair<QComboBox*, QLabel*>>{
             {sheet->CmbSeparatorRG, sheet->TxtExampleId}, {monitor->CmbSeparator, monitor->TxtExampleId}}) {
        combo->setCurrentText(QStringLiteral("Space"));
        EXPECT_EQ(example->text(), QStringLiteral("Untitled 0"));
        combo->setCurrentText(QStringLiteral("NONE"));
        EXPECT_EQ(example->text(), QStringLiteral("Untitled0"));
    }
}

TEST_F(PatchList, OpenAsksBeforeReplacingTypedHeaderEditsEvenWithoutPatches)
{
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    ChartDefinition c;
    c.name = "from file";
    c.patches = {{"F1", "matte", "1", "1", "1", "1"}};
    ASSERT_FALSE(WriteChartFile(good, c));
    WinDefineChartRefl* w = NewRefl();
    TypeX(w->FldManufacturer);
    ASSERT_TRUE(w->patches().empty());
    dialogs->opens = {good};
    dialogs->confirms = {false};
    w->chartOpen();
    EXPECT_EQ(dialogs->questions.size(), 1);
    EXPECT_EQ(w->FldManufacturer->text(), QStringLiteral("x"));
    EXPECT_TRUE(w->patches().empty());
}

TEST_F(PatchList, DamagedFilesAreRefusedByEveryEditorWithTheChartUnchanged)
{
    const QString junk = dir.filePath(QStringLiteral("junk.txt"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = testing::JunkAfterHeader();
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QFile huge(dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kMaxChartFileBytes + 1));
    huge.close();
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ChartEditor* e = Editor(kind.type, 3);
        e->FldChartName->setText(QStringLiteral("kept"));
        Save(e);
        std::vector<std::pair<QString, std::string>> files; // the file and what its refusal must say
        if (kind.type == ChartType::Reflective)
            files.emplace_back(junk, "line 4 ");
        files.emplace_back(huge.fileName(), "too large");
        int k = 0;
        for (const auto& m : testing::MalformedRows()) {
            if (m.type != kind.type)
                continue;
            const QString path = dir.filePath(QStringLiteral("bad%1.txt").arg(k++));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const std::string text = testing::WithBadRow(m);
            f.write(text.data(), static_cast<qint64>(text.size()));
            files.emplace_back(path, m.field);
        }
        for (const auto& [path, said] : files) {
            dialogs->messages.clear();
            dialogs->opens = {path};
            e->chartOpen();
            ASSERT_EQ(dialogs->messages.size(), 1) << path.toStdString();
            EXPECT_TRUE(dialogs->messages[0].contains(QString::fromStdString(said)))
                << dialogs->messages[0].toStdString();
            EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P0", "P1", "P2"}));
            EXPECT_EQ(e->FldChartName->text(), QStringLiteral("kept"));
            EXPECT_FALSE(e->isChartModified());
        }
    }
}

} // namespace
} // namespace kv
