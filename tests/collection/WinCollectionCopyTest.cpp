// Edit > Copy of a collection window's rows as the user gives it: a click on a row, Ctrl+A and Ctrl+C through
// the window system to the shown window. The clipboard holds the records of the rows in the order the list
// shows them as text/plain bytes, each record the one its specimen gives alone, made over the cores into the
// bytes that the copy's text converted by Qt used to give other programs; the program's own windows paste them
// back, and a drag carries the same text.
#include "CollectionTestSupport.h"
#include "HeldInput.h"
#include "ShownMessageBox.h"

#include "collection/ClipboardListBoxes.h"
#include "collection/CollectionDialogs.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "model/ParallelMap.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// Specimens unlike their neighbours: names that sort otherwise than they were added, values below and above 1,
// negative and zero, a few texts in every field, and spectra of different lengths.
std::shared_ptr<Specimen> VariedSpecimen(int i)
{
    auto s = test::Sampled10nm("Patch " + std::to_string((i * 7919 + 5000) % 10007), SpectrumType::Reflective,
                               [i](double nm) { return 0.001 * ((i * 37 + static_cast<int>(nm)) % 1300) - 0.05; });
    s->Id2 = i % 3 == 0 ? "second \xC3\xA9" : "";
    s->Note = std::string(static_cast<std::size_t>(i % 40), 'n');
    s->Material = "Paper";
    s->Instrument = "Spectro";
    s->NMeasurements = i % 5;
    s->CIECAM02La = 20.0 + i;
    if (i % 4 == 1) { // 5 nm from 400 to 700 nm
        s->DataStart = 400;
        s->DataEnd = 700;
        s->DataInc = 5;
        s->ResizeSampledData(61);
        for (std::size_t k = 0; k < 61; ++k)
            s->DataOriginal[k] = 0.5 + 0.001 * static_cast<double>((i + static_cast<int>(k)) % 500);
    }
    return s;
}

std::vector<std::string> Records(const QByteArray& text)
{
    std::vector<std::string> records;
    qsizetype from = 0;
    for (qsizetype feed; (feed = text.indexOf('\f', from)) >= 0; from = feed + 1)
        records.emplace_back(text.constData() + from, static_cast<std::size_t>(feed + 1 - from));
    if (from != text.size())
        records.emplace_back("(a record cut short)");
    return records;
}

class WinCollectionCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        WinCollection::SetSpecimenTextCodec(WinCollection::defaultSpecimenTextCodec());
        dialogs = std::make_shared<test::ScriptedDialogs>();
    }
    void TearDown() override
    {
        SetFrontCopyWindowProvider({});
        test::LetGoOfKeys();
    }

    // A window as the shell makes it: its menu bar's commands without a handler disabled (so that Ctrl+A
    // reaches the list), shown and in front.
    std::unique_ptr<WinCollection> shownWindow(const std::vector<std::shared_ptr<Specimen>>& specimens)
    {
        auto w = std::make_unique<WinCollection>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        QMenuBar* bar = BuildMenuBar();
        RunMenuEnabling(bar);
        w->installMenuBar(bar);
        for (const auto& s : specimens)
            w->addSpecimen(s);
        w->setListModified();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        bringToFront(*w);
        return w;
    }

    void bringToFront(WinCollection& w)
    {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        SetFrontCopyWindowProvider([&w] { return static_cast<QWidget*>(&w); });
        QApplication::processEvents();
    }

    static QTableView* List(WinCollection& w) { return w.findChild<QTableView*>("LstId"); }

    static void ClickRow(WinCollection& w, int row)
    {
        QTableView* list = List(w);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(w.specimenModel().index(row, 1)).center());
    }

    // The first row clicked, each further one added with Ctrl held, as the user picks rows apart.
    static void ClickRows(WinCollection& w, const std::vector<int>& rows)
    {
        QTableView* list = List(w);
        for (std::size_t i = 0; i < rows.size(); ++i)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              list->visualRect(w.specimenModel().index(rows[i], 1)).center());
    }

    static void ClickHeading(WinCollection& w, int column)
    {
        QHeaderView* header = List(w)->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    static void Keys(WinCollection& w, Qt::Key key)
    {
        QTest::keyClick(w.windowHandle(), key, Qt::ControlModifier);
        QApplication::processEvents();
    }

    static std::vector<std::shared_ptr<Specimen>> Rows(WinCollection& w)
    {
        std::vector<std::shared_ptr<Specimen>> rows;
        for (const std::size_t index : w.specimenModel().rowOrder())
            rows.push_back(w.document()->specimen(index));
        return rows;
    }

    static QByteArray ClipboardBytes()
    {
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        return mime != nullptr && mime->hasText() ? mime->data(QStringLiteral("text/plain")) : QByteArray();
    }

    std::shared_ptr<test::ScriptedDialogs> dialogs;
};

// Enough rows that the text is written by several threads, in the order a click on the name heading sorted
// them; every record is its own row's, and pasted into another window the records bring the same specimens.
TEST_F(WinCollectionCopy, EveryRowIsCopiedInTheOrderShownAndPastesBack)
{
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (int i = 0; i < 3000; ++i)
        specimens.push_back(VariedSpecimen(i));
    auto w = shownWindow(specimens);
    ClickHeading(*w, 1);
    const std::vector<std::shared_ptr<Specimen>> rows = Rows(*w);
    ASSERT_NE(rows.front().get(), specimens.front().get()) << "the list shows another order than the collection's";
    QApplication::clipboard()->setText(QStringLiteral("before"));

    ClickRow(*w, 5);
    Keys(*w, Qt::Key_A);
    ASSERT_EQ(w->selectedSpecimenIndices().size(), specimens.size());
    Keys(*w, Qt::Key_C);
    const QByteArray bytes = ClipboardBytes();
    const std::vector<std::string> records = Records(bytes);
    ASSERT_EQ(records.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(records[i], SpecimenClipboardRecord(*rows[i])) << "row " << i;
    // What a reader of the clipboard's text gets: the records read as UTF-8, the texts with their accents.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(bytes));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("second \u00e9")));

    // A drag of the rows carries the same bytes as its text.
    const std::unique_ptr<QMimeData> drag(w->specimenModel().mimeData(List(*w)->selectionModel()->selectedIndexes()));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->data(QStringLiteral("text/plain")), bytes);
    EXPECT_EQ(drag->text(), QString::fromUtf8(bytes));

    // Ctrl+V in another window adds the rows' specimens in the same order.
    auto other = shownWindow({});
    Keys(*other, Qt::Key_V);
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().toStdString();
    ASSERT_EQ(other->document()->count(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(SpecimenClipboardRecord(*other->document()->specimen(i)), records[i]) << "pasted row " << i;
}

// The bytes the program gave other programs when the copy was a QString converted by Qt: a text field holding
// bytes that are no UTF-8 (as a name read from an old collection file may) has them replaced as Qt replaces
// them, and the byte-order mark that begins the very first record is dropped, while one beginning a later
// record stays. Among records written by several threads, with one at the start of each run of records.
TEST_F(WinCollectionCopy, BytesAreThoseOfTheTextConvertedByQt)
{
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (int i = 0; i < 3000; ++i) {
        auto s = VariedSpecimen(i);
        if (i % 97 == 0)
            s->Id1 = "\xEF\xBB\xBF" + s->Id1;
        if (i % 89 == 0)
            s->Note = "caf\xE9 \xC3\x28 \xED\xA0\x80 \xF4\x90\x80\x80 end";
        specimens.push_back(std::move(s));
    }
    auto w = shownWindow(specimens);
    ClickRow(*w, 0);
    Keys(*w, Qt::Key_A);
    Keys(*w, Qt::Key_C);
    const QByteArray asQtGaveThem = QString::fromStdString(SpecimenClipboardText(Rows(*w))).toUtf8();
    ASSERT_TRUE(asQtGaveThem.startsWith("Patch")) << "the first mark is dropped";
    ASSERT_TRUE(asQtGaveThem.contains("\f\xEF\xBB\xBFPatch")) << "later marks stay";
    const QByteArray bytes = ClipboardBytes();
    EXPECT_EQ(bytes.size(), asQtGaveThem.size());
    EXPECT_TRUE(bytes == asQtGaveThem);
}

// Ctrl+C of a specimen whose value is held (3.4028235E+38 came in from a file) but printed in the text's seven
// digits as 3.402824E38, beyond what Paste takes: it is left out and named, and the others are copied. A spectrum
// of one value, which the file readers give with no step, is copied and pasted back as it is.
TEST_F(WinCollectionCopy, ARecordPasteWouldRefuseIsLeftOutByNameAndOneValuePastesBack)
{
    auto largest = test::Sampled10nm("largest", SpectrumType::Reflective, [](double) { return 0.5; });
    largest->DataOriginal[17] = 3.4028235e38; // 550 nm
    auto one = std::make_shared<Specimen>();
    one->Type = SpectrumType::Reflective;
    one->Id1 = "one value";
    one->DataStart = one->DataEnd = 550;
    one->DataInc = 0;
    one->ResizeSampledData(1);
    one->DataOriginal[0] = 0.25;
    auto ordinary = test::Sampled10nm("ordinary", SpectrumType::Reflective, [](double) { return 0.5; });
    auto w = shownWindow({largest, one, ordinary});
    QApplication::clipboard()->setText(QStringLiteral("before"));

    ClickRow(*w, 0);
    Keys(*w, Qt::Key_A);
    ASSERT_EQ(w->selectedSpecimenIndices().size(), 3u);
    Keys(*w, Qt::Key_C);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages.front().toStdString(),
              "These specimens were left out of the copied text, because it cannot carry a value of theirs: largest.");
    const std::vector<std::string> records = Records(ClipboardBytes());
    ASSERT_EQ(records.size(), 2u);
    const auto shown = Rows(*w);
    std::vector<std::string> carried;
    for (const auto& s : shown)
        if (s != largest)
            carried.push_back(SpecimenClipboardRecord(*s));
    EXPECT_EQ(records, carried);

    dialogs->messages.clear();
    auto other = shownWindow({});
    Keys(*other, Qt::Key_V);
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().toStdString();
    ASSERT_EQ(other->document()->count(), 2u);
    const auto& back = other->document()->specimens();
    const auto found = std::find_if(back.begin(), back.end(), [](const auto& s) { return s->Id1 == "one value"; });
    ASSERT_NE(found, back.end());
    const Specimen& pasted = **found;
    EXPECT_EQ(pasted.Id1, "one value");
    EXPECT_EQ(pasted.DataStart, 550);
    EXPECT_EQ(pasted.DataEnd, 550);
    EXPECT_EQ(pasted.DataOriginal, std::vector<double>{0.25});

    // Copied alone, nothing is copied: the clipboard, which held the two records, is left empty, and the
    // message says so.
    bringToFront(*w);
    ASSERT_FALSE(ClipboardBytes().isEmpty());
    ClickRow(*w, static_cast<int>(std::find(shown.begin(), shown.end(), largest) - shown.begin()));
    Keys(*w, Qt::Key_C);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages.front().toStdString(),
              "Nothing was copied, and the clipboard is left empty: it no longer holds what was copied before. The "
              "copied text cannot carry a value of these specimens: largest.");
    EXPECT_TRUE(ClipboardBytes().isEmpty()) << ClipboardBytes().toStdString();
}

// A specimen that holds no spectral value at all is left out for that reason, named apart from one whose value
// the text cannot carry, of many values or of one; copied with nothing else, it leaves the clipboard empty too.
TEST_F(WinCollectionCopy, ASpecimenWithoutSpectralValuesIsNamedForThatReason)
{
    auto largest = test::Sampled10nm("largest", SpectrumType::Reflective, [](double) { return 0.5; });
    largest->DataOriginal[17] = 3.4028235e38; // 550 nm
    auto empty = std::make_shared<Specimen>();
    empty->Type = SpectrumType::Reflective;
    empty->Id1 = "empty";
    auto ordinary = test::Sampled10nm("ordinary", SpectrumType::Reflective, [](double) { return 0.5; });
    auto oneLargest = std::make_shared<Specimen>();
    oneLargest->Type = SpectrumType::Reflective;
    oneLargest->Id1 = "one largest";
    oneLargest->DataStart = oneLargest->DataEnd = 550;
    oneLargest->DataInc = 0;
    oneLargest->ResizeSampledData(1);
    oneLargest->DataOriginal[0] = 3.4028235e38;
    auto w = shownWindow({largest, empty, ordinary, oneLargest});
    const auto shown = Rows(*w);
    const auto rowOf = [&shown](const std::shared_ptr<Specimen>& s) {
        return static_cast<int>(std::find(shown.begin(), shown.end(), s) - shown.begin());
    };

    ClickRow(*w, 0);
    Keys(*w, Qt::Key_A);
    ASSERT_EQ(w->selectedSpecimenIndices().size(), 4u);
    Keys(*w, Qt::Key_C);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages.front().toStdString(),
              "These specimens were left out of the copied text, because it cannot carry a value of theirs: largest, "
              "one largest. These specimens were left out of the copied text, because they hold no spectral value: "
              "empty.");
    EXPECT_EQ(Records(ClipboardBytes()), std::vector<std::string>{SpecimenClipboardRecord(*ordinary)});

    const struct {
        const char* what;
        std::vector<std::shared_ptr<Specimen>> selected;
        const char* message;
    } cases[] = {
        {"the specimen of no value alone", {empty},
         "Nothing was copied, and the clipboard is left empty: it no longer holds what was copied before. These "
         "specimens hold no spectral value: empty."},
        {"both", {largest, empty},
         "Nothing was copied, and the clipboard is left empty: it no longer holds what was copied before. The "
         "copied text cannot carry a value of these specimens: largest. These specimens hold no spectral value: "
         "empty."},
        {"the specimen of one value the text cannot carry alone", {oneLargest},
         "Nothing was copied, and the clipboard is left empty: it no longer holds what was copied before. The "
         "copied text cannot carry a value of these specimens: one largest."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->messages.clear();
        QApplication::clipboard()->setText(QStringLiteral("copied in another program"));
        bringToFront(*w);
        std::vector<int> rows;
        for (const auto& specimen : c.selected)
            rows.push_back(rowOf(specimen));
        ClickRows(*w, rows);
        ASSERT_EQ(w->selectedSpecimenIndices().size(), c.selected.size());
        Keys(*w, Qt::Key_C);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages.front().toStdString(), c.message);
        EXPECT_TRUE(ClipboardBytes().isEmpty()) << ClipboardBytes().toStdString();
    }
}

// The message of a copy that leaves specimens out stands over a clipboard that already holds the copy: read
// while the real box is up (as another program would read it), the clipboard holds the records copied, or
// nothing at all when every selected specimen was left out, as the box says; it never still holds what was
// copied before. The box is answered with Return, as the user answers it.
TEST_F(WinCollectionCopy, TheClipboardHoldsTheCopyWhileItsMessageStands)
{
    auto empty = std::make_shared<Specimen>();
    empty->Type = SpectrumType::Reflective;
    empty->Id1 = "empty";
    auto ordinary = test::Sampled10nm("ordinary", SpectrumType::Reflective, [](double) { return 0.5; });
    auto w = shownWindow({empty, ordinary});
    w->setDialogs(std::make_shared<QtCollectionDialogs>());
    const auto shown = Rows(*w);
    const auto rowOf = [&shown](const std::shared_ptr<Specimen>& s) {
        return static_cast<int>(std::find(shown.begin(), shown.end(), s) - shown.begin());
    };

    const struct {
        const char* what;
        std::vector<std::shared_ptr<Specimen>> selected;
        QByteArray whileShown;
        const char* message;
    } cases[] = {
        {"every specimen left out", {empty}, QByteArray(),
         "Nothing was copied, and the clipboard is left empty: it no longer holds what was copied before. These "
         "specimens hold no spectral value: empty."},
        {"one left out beside one copied", {empty, ordinary},
         QByteArray::fromStdString(SpecimenClipboardRecord(*ordinary)),
         "These specimens were left out of the copied text, because they hold no spectral value: empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->setText(QStringLiteral("copied in another program"));
        bringToFront(*w);
        std::vector<int> rows;
        for (const auto& specimen : c.selected)
            rows.push_back(rowOf(specimen));
        ClickRows(*w, rows);
        ASSERT_EQ(w->selectedSpecimenIndices().size(), c.selected.size());
        QString said;
        QByteArray whileShown = "(not read)";
        bool textWhileShown = true;
        const int boxes = test::AnswerMessageBoxes([&] { Keys(*w, Qt::Key_C); },
                                                   [&](QMessageBox& box) {
                                                       said = box.text();
                                                       whileShown = ClipboardBytes();
                                                       textWhileShown = !QApplication::clipboard()->text().isEmpty();
                                                   });
        ASSERT_EQ(boxes, 1);
        EXPECT_EQ(said.toStdString(), c.message);
        EXPECT_EQ(whileShown.toStdString(), c.whileShown.toStdString()) << "the clipboard while the box stands";
        EXPECT_EQ(textWhileShown, !c.whileShown.isEmpty());
        EXPECT_EQ(ClipboardBytes().toStdString(), c.whileShown.toStdString()) << "the clipboard after OK";
    }
}

} // namespace
} // namespace kv
