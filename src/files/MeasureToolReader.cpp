// MeasureTool text: a CGATS-like header of TAB-separated keyword lines, one format line naming the
// columns, and one data row per specimen: the sample number, the name, the colorants of the chart (none,
// three RGB, four CMYK) and the spectrum. Where the spectrum begins is read from the whole format line,
// its wavelengths from the numbers that end the column names; a format line that leaves it in doubt
// refuses the file, so that no value is ever read at a wavelength it was not measured at.
#include "files/CgatsReader.h"

#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"
#include "files/MeasureToolColumns.h"
#include "files/MeasureToolWords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace kv {
namespace {

using namespace measuretool;

// Every rule below asks the one table of words (MeasureToolWords.h) what a field counts as.

// Whether a field holds text: neither nothing nor a bare number (a field in quotes is text, "12" and "" too).
bool HoldsText(std::string_view field)
{
    return MeasureToolHoldsText(field);
}

// Whether a field is a device's placeholder, as a writer puts in a colorant that has no value.
bool Placeholder(std::string_view field)
{
    return MeasureToolRuleOf(field).colorant == InColorant::Placeholder;
}

// Whether a field, read as a row's name, names a patch.
bool PatchName(std::string_view field)
{
    return MeasureToolRuleOf(field).name == AsName::Patch;
}

// Whether a field is a sample number as a writer writes one: nothing, or a whole number, bare or in quotes,
// perhaps after letters (12, "12", A01, C100); never a fraction, a patch's name or a letter alone, nor "" in
// quotes.
bool SampleNumber(std::string_view field)
{
    return MeasureToolRuleOf(field).number == AsNumber::Writers;
}

// Whether a field, read as a sample number or a key, is weighed on the second look as a patch's name taken for one:
// a patch's name of neither form, or a word that the table weighs so.
bool WeighedAsNumber(std::string_view field)
{
    const AsNumber n = MeasureToolRuleOf(field).number;
    return n == AsNumber::Weighed || n == AsNumber::Patch;
}

// Whether a field is a text in a colorant: no number, nothing or placeholder (TBD, N.A. and none are).
bool ColorantText(std::string_view field)
{
    const InColorant c = MeasureToolRuleOf(field).colorant;
    return c == InColorant::Text || c == InColorant::Unset;
}

// Whether a name is weighed where it stands in a colorant of another row: a patch's name, or TBD, N.A. or none.
bool WeighedElsewhere(std::string_view field)
{
    return MeasureToolRuleOf(field).name != AsName::None;
}

// Whether a number, read in a colorant, looks a reflectance factor rather than a writer's colorant value: 1.5 or less,
// with a fraction (0.60; a writer's RGB_R..CMYK_K are whole or larger).
bool Reflectance(const std::optional<double>& v)
{
    return v && *v >= 0 && *v <= 1.5 && *v != static_cast<double>(static_cast<long long>(*v));
}

// Whether a text is an ink's name, in any letter case: Cyan, Magenta, Yellow or Black. A chart keyed by its inks holds
// them as its keys.
bool InkName(std::string_view field)
{
    return EqualsIgnoreCase(field, "Cyan") || EqualsIgnoreCase(field, "Magenta") || EqualsIgnoreCase(field, "Yellow") ||
           EqualsIgnoreCase(field, "Black");
}

// The texts a survey of rows meets, each once as written, by number (its place in the order met), found by open
// addressing, so that a text met in every row costs a look-up, not a string made for it.
class SurveyTexts {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t number(std::string_view t)
    {
        if (2 * (text_.size() + 1) > slots_.size())
            grow(slots_, std::max<std::size_t>(64, 2 * slots_.size()), [&](std::uint32_t e) { return hash_[e - 1]; });
        const std::size_t h = std::hash<std::string_view>{}(t);
        for (std::size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == 0) {
                slots_[at] = static_cast<std::uint32_t>(text_.size() + 1);
                text_.emplace_back(t);
                hash_.push_back(h);
                held_.push_back(0);
                return static_cast<std::uint32_t>(text_.size() - 1);
            }
            if (const std::uint32_t id = slots_[at] - 1; hash_[id] == h && text_[id] == t)
                return id;
        }
    }
    // A list of texts, each with a row, in the order of the rows, left with each text once, at its first row.
    void keepFirst(std::vector<std::pair<std::uint32_t, std::size_t>>& list)
    {
        if (list.size() < 2) // a text once already: no marks to make
            return;
        if (mark_.size() < text_.size())
            mark_.resize(text_.size(), 0);
        if (++stamp_ == 0) {
            std::fill(mark_.begin(), mark_.end(), 0);
            stamp_ = 1;
        }
        auto kept = list.begin();
        for (const auto& entry : list)
            if (mark_[entry.first] != stamp_) {
                mark_[entry.first] = stamp_;
                *kept++ = entry;
            }
        list.erase(kept, list.end());
    }
    std::size_t size() const { return text_.size(); }
    const std::string& text(std::uint32_t id) const { return text_[id]; }
    // Whether some layout holds it in a colorant (else it is only a name).
    bool held(std::uint32_t id) const { return held_[id] != 0; }
    void hold(std::uint32_t id) { held_[id] = 1; }

private:
    // The entries put again into a table of `size` slots, by the hash of each.
    template <typename Entry, typename Hash>
    static void grow(std::vector<Entry>& table, std::size_t size, const Hash& hashOf)
    {
        std::vector<Entry> old(size, 0);
        old.swap(table);
        for (const Entry e : old)
            if (e != 0) {
                std::size_t at = hashOf(e) & (size - 1);
                while (table[at] != 0)
                    at = (at + 1) & (size - 1);
                table[at] = e;
            }
    }
    std::vector<std::string> text_;
    std::vector<std::size_t> hash_;
    std::vector<char> held_;
    std::vector<std::uint32_t> slots_; // a text's number + 1; 0 where free
    std::vector<std::uint32_t> mark_;  // keepFirst's: the texts met in the list
    std::uint32_t stamp_ = 0;
};

class MeasureToolReader {
public:
    MeasureToolReader(std::string_view bytes, const TextImportSettings& settings, const MeasureToolReadTuning& tuning)
        : bytes_(bytes), settings_(settings), tuning_(tuning)
    {
    }

    TextImportResult run();

private:
    // Next line that is not empty once trimmed, split at TABs; false at the end of the file. A format line or
    // a data row keeps the TABs at its start: its first field (the sample number) may be empty, with the fields
    // after it in their places, or the line indented.
    enum class LineStart { Trimmed, KeepsTab };
    bool nextNonEmptyLine(LineStart start = LineStart::Trimmed);
    bool atEndData() const;
    bool formatLine();
    bool numberOfSets();
    bool dataRows();
    bool readRow(Specimen& s);
    void measurementSource(const std::string& value);

    bool refuse(std::string message)
    {
        message_ = std::move(message);
        return false;
    }
    std::string dataFormatAt() const
    {
        return RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", lines_->lineNumber());
    }

    std::string_view bytes_;
    std::optional<TextLineReader> lines_;
    const TextImportSettings& settings_;
    const MeasureToolReadTuning tuning_;
    std::unique_ptr<CollectionDocument> document_;
    std::string message_;

    std::string raw_;
    std::string_view line_;
    std::vector<std::string_view> fields_;

    // A reading of the format line's columns: where its names put the spectrum, the name's column (the one
    // named SAMPLE_NAME, else the second; the sample number's is the first) and the columns of MeasureTool's
    // own colorants, RGB_R to CMYK_K, which hold numbers, nothing or a device's placeholder (holds).
    struct Table {
        ColumnGrid grid;
        std::size_t nameColumn = 2;
        std::vector<std::size_t> colorants;
        std::vector<std::string> names; // the columns' names before the spectrum, from the first
    };
    std::size_t indent_ = 0;            // the TABs the format line begins with
    std::optional<Table> indented_;     // its TABs all its indentation
    std::optional<Table> numberColumn_; // its last TAB a column of its own: where no column is SampleID
    bool formatRead_ = false;
    const Table& table(bool numberColumn) const { return numberColumn ? *numberColumn_ : *indented_; }
    // A reading's own indentation: the format line's TABs, or all but the last, which is the nameless column.
    std::size_t indentOf(bool numberColumn) const { return numberColumn ? indent_ - 1 : indent_; }

    // Texts found as string views in maps of strings, with no string made for a look-up.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
    };
    // A layout of a row: the reading of the format line, how many of the row's TABs are its indentation (the
    // TABs after them are empty first fields: an empty sample number, then an empty name), and its turn, 0 to
    // 2 (layoutsFor says which).
    struct Layout {
        bool numberColumn = false;
        std::size_t indent = 0;
        int rank = 0;
    };
    std::vector<Layout> layoutsFor(std::size_t tabs) const;
    // The field of a layout's last spectral value in the present row (further fields are beyond the last name).
    std::size_t spectrumEnd(const Layout& l) const
    {
        return l.indent + table(l.numberColumn).grid.first + table(l.numberColumn).grid.count - 1;
    }

    // What the survey of the rows under one format line found, and the reading it gave them. The rows that
    // begin with the same number of TABs, in every block, are a group, read in one of the layouts their TABs
    // offer; each layout is followed as long as it holds every row of the group as a writer writes one
    // (holds).
    static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
    static constexpr std::size_t kFirstRows = 4, kFirstTexts = 12; // the rows under a format line whose texts a
                                                                   // survey keeps, and the texts of each
    struct LayoutSurvey {
        bool held = true;
        std::size_t stop = kNoRow;      // the first row (counted under the format line) it does not hold
        std::size_t stopBad = 0;        // there, the first spectral value with no number (count: every one)
        bool cut = false;               // there, a number in every spectral column the row has: it is cut short
        std::size_t stopColorant = 0;   // there, where the spectrum is whole: the colorant column holding a text
        std::string stopColumn, stopText; // its name in the format line, and the text as written
        std::string stopScale;          // there, where its spectrum is off the row's scale: the value's column and text
        std::string stopMoved;          // there, where it takes another layout's name (nameTaken): which, and where
        std::uint32_t stopNamedBy = 0;  // ... and the layouts of the group that read that field as the row's name
        // The texts it holds in colorants, and its names and sample numbers that are texts some layout holds
        // so, each as written (its number in the section's texts) with the first row that holds it: each once
        // from the decision on, and before it each once in the first `kept` (the survey keeps them few).
        std::vector<std::pair<std::uint32_t, std::size_t>> texts, named;
        std::size_t textsKept = 0, namedKept = 0;
    };
    struct GroupSurvey {
        std::vector<Layout> offered;
        std::vector<LayoutSurvey> layouts;
        std::vector<std::size_t> differs; // for two layouts, the first row both hold and read otherwise
        std::size_t& differ(std::size_t a, std::size_t b) { return differs[a * offered.size() + b]; }
        std::size_t differed(std::size_t a, std::size_t b) const { return differs[a * offered.size() + b]; }
        // Asked again (any text in a colorant): for two layouts, the first row both hold and read otherwise where
        // the first holds no more texts in colorants than the second.
        std::vector<std::size_t> ties;
        std::size_t& tie(std::size_t a, std::size_t b) { return ties[a * offered.size() + b]; }
        std::size_t tied(std::size_t a, std::size_t b) const { return ties[a * offered.size() + b]; }
    };
    // For each format line (by its place), the texts of its first rows, each as the hash of its text as written: up to
    // kFirstTexts a row, else every text counts as standing there (many: the rows are counted for it). They are the
    // same in every survey, so they are kept beside the sections, not in each survey's own.
    struct FirstTexts {
        std::array<std::array<std::size_t, kFirstTexts>, kFirstRows> hashes{};
        std::array<std::uint8_t, kFirstRows> count{};
    };
    std::vector<FirstTexts> firstTexts_;
    struct Section {
        std::optional<Table> indented, numberColumn;
        std::vector<std::size_t> order; // the groups' TABs, in the order of their first rows
        std::unordered_map<std::size_t, GroupSurvey> groups;
        std::vector<std::size_t> rowTabs; // each row's TABs
        SurveyTexts texts;
        bool plain = true;                // one reading, one layout for every group: read as it stands
        std::unordered_map<std::size_t, Layout> chosen;
        std::size_t refuseRow = kNoRow;
        std::string refuseField; // empty: refused as a format conversion error at the row
        bool whole = false;      // some table whole
        bool cut = false;        // some layout reads a row cut short
        bool overCap = false;    // more tables than the reader weighs: refused at the first row
        bool overFile = false;   // ... or more over the whole file
        std::string refuseColorant; // else, refused naming the colorant that holds a text, and the text
        std::string refuseScale;    // else, refused naming the spectral value of another scale, and its text
        std::string refuseMoved;    // else, refused where the tables stop at a row whose layout takes another's name
        bool refuseDoubt = false;   // else, refused where two whole tables read the row otherwise
    };
    enum class Pass { Groups, RuledOut, Survey, Count, Read };
    Pass pass_ = Pass::Read;
    bool anyField_ = false; // tables of any text in a colorant and any sample number (holds)
    bool collecting_ = false; // a survey that only gathers the texts the colorants hold (inColorants_)
    // Every text that a layout reading a row's spectrum whole holds in a colorant, anywhere in the file: the first row
    // (counted over the file) and whether another row holds it so too.
    struct HeldIn {
        std::size_t row = 0;
        bool more = false;
    };
    std::unordered_map<std::string, HeldIn, TextHash, std::equal_to<>> inColorants_;
    std::size_t fileRow_ = 0, fileRowNow_ = 0; // the next row and the present one, counted over the file, in a survey
    std::vector<Section> sections_;
    // The search's bound over the whole file: in each survey (of writers' fields, and asked again), the tables and
    // shares of tables weighed under the format lines decided so far, and those they may weigh: a number, and so
    // many more for each row.
    static constexpr std::size_t kWeighedInAFile = std::size_t{1} << 22, kWeighedForARow = 64;
    mutable std::array<std::size_t, 2> weighed_{}, mayWeigh_{kWeighedInAFile, kWeighedInAFile};
    std::size_t section_ = 0;    // the present format line's, in the read
    std::size_t sectionRow_ = 0; // the present row, counted under the format line
    // The texts the layouts hold in colorants, once known.
    std::unordered_set<std::string, TextHash, std::equal_to<>> watched_;
    std::vector<std::uint32_t> fieldText_; // the present row's fields' numbers among the texts, once asked
    bool runPass();
    void surveyRow();
    bool holds(const Layout& l, std::size_t& bad, std::size_t& colorant);
    bool spectrumWhole(const Layout& l, std::size_t& bad);
    bool numbersWhole(const Layout& l, std::size_t& bad);
    bool twoScales(const Layout& l);
    bool offTheRowsScale(const Layout& l);
    bool reflectanceBeforeSpectrum(const Layout& l);
    bool colorantsFilled(const Layout& l);
    bool colorantFirstInSpectrum(const Layout& l);
    std::string offScaleValue(const Layout& l);
    // What the present row's spectrum is in a layout, worked out in one pass the first time a rule asks: the first
    // spectral value that is no number (the count where all are), whether its values stand on two scales
    // (twoScales), and, once asked, whether another layout of the row reads them on one (offTheRowsScale: -1 not yet).
    struct SpectrumSeen {
        bool numberColumn = false;
        std::size_t indent = 0;
        std::size_t bad = 0;
        bool two = false;
        bool reflectance = false; // more than half of its values 1.5 or less
        signed char off = -1;
        signed char colorantFirst = -1; // colorantFirstInSpectrum, once asked (-1 not yet)
    };
    std::array<SpectrumSeen, 8> spectrumSeen_{};
    std::size_t spectrumSeenCount_ = 0;
    SpectrumSeen& spectrumOf(const Layout& l);
    bool writersFields(const Layout& l, std::size_t& colorant) const;
    bool writersKeyAndName(const Layout& l) const;
    bool keyColumn(const Layout& l, std::size_t c) const;
    std::size_t colorantText(const Layout& l) const;
    std::size_t colorantTexts(const Layout& l, std::size_t* first = nullptr) const;
    std::size_t shiftedBy(const Layout& l, const std::vector<Layout>& offered, const std::array<bool, 6>& whole,
                          bool elsewhere);
    void leastShifted(const std::vector<Layout>& offered, const std::array<std::size_t, 6>& moved, bool elsewhere,
                      std::array<bool, 6>& shifted);
    std::size_t nameTaken(const std::vector<Layout>& offered, std::size_t j);
    bool writersRow(const Layout& m, std::size_t layout);
    bool keyKeepsName(const Layout& m, std::size_t column, std::string_view f, std::size_t layout) const;
    bool namesItsOwnText(const Layout& l) const;
    bool takesName(const Layout& m, const Layout& l) const;
    std::size_t numberTraded(const std::vector<Layout>& offered, std::size_t j);
    bool chartKey(std::string_view key, const Layout& l, std::size_t other) const;
    bool keyedBack(const Layout& m, const Layout& l) const;
    static constexpr unsigned kEndsShort = 0, kTextInColorant = 8, kEndsAtLast = 16, kNamedText = 24;
    bool ruledOut(std::size_t layout, unsigned kind) const;
    void markRuledOut(const std::vector<Layout>& offered, std::uint64_t& out, std::array<std::size_t, 6>& textRows);
    // ... and for each layout, the row that rules it out for a text in a colorant (kNoRow: none; kManyRows: more).
    static constexpr std::size_t kManyRows = kNoRow - 1;
    std::vector<std::unordered_map<std::size_t, std::array<std::size_t, 6>>> textRows_;
    bool ruledOutElsewhere(std::size_t layout) const
    {
        const std::array<std::size_t, 6>* rows = groupFound(textRows_);
        return rows && (*rows)[layout] != kNoRow && (*rows)[layout] != sectionRow_ - 1;
    }
    // The present row's group's entry in one of the maps that the other rows of its group fill (ruledOut_,
    // textRows_), if any; before they are known, nothing, noting that a rule asked for them.
    template <class Entry>
    const Entry* groupFound(const std::vector<std::unordered_map<std::size_t, Entry>>& maps) const
    {
        if (!ruledOutKnown_) {
            ruledOutAsked_ = true;
            return nullptr;
        }
        if (section_ >= maps.size())
            return nullptr;
        const auto at = maps[section_].find(rowTabs_);
        return at == maps[section_].end() ? nullptr : &at->second;
    }
    // For each format line (by its place), the layouts of each group (by its TABs) that another row of the group
    // rules out (ruledOut), as bits in the order the group offers them, and the readings that some group rules out
    // whole; found where a rule asked for them before they were known (ruledOutAsked_: an ink's name or a quoted
    // fraction as a key, or a quoted number as the key of a row named by a bare number), and the rows weighed again
    // with them known.
    std::vector<std::unordered_map<std::size_t, std::uint64_t>> ruledOut_;
    std::vector<std::array<bool, 2>> readingOut_;
    bool readingRuledOut(bool numberColumn) const
    {
        return ruledOutKnown_ && section_ < readingOut_.size() && readingOut_[section_][numberColumn];
    }
    bool ruledOutKnown_ = false;
    mutable bool ruledOutAsked_ = false; // a rule asked what another row rules out before it was known
    bool ruledOutSettled_ = false; // past the looks that stop where a rule asks (later looks weigh as they stand)
    bool stopForRuledOut() const { return ruledOutAsked_ && !ruledOutKnown_ && !ruledOutSettled_; }
    std::size_t rowTabs_ = 0; // the present row's TABs, in a survey
    std::array<signed char, 6> writers_{}; // the present row's layouts as a writer writes them: 1, 0, or -1 not yet asked
    std::array<signed char, 6> named_{};   // ... reading its spectrum whole, and no name a text of its colorants
    bool letOff(std::string_view column, std::string_view text);
    // The texts that a layout takes from another as a name, each by its format line, column and text, and under each
    // format line the rows that hold it in that column in some layout reading the spectrum whole (countRow): the row
    // that lacks it where one alone does (kNoRow: none), so that a column of one text lets its row off.
    struct Candidate {
        std::size_t section = 0;
        std::string column, text;
        std::size_t rows = 0;         // the rows that hold it
        std::size_t lastRow = kNoRow; // the last of them
        std::size_t lacking = kNoRow; // the first row before it that does not
        bool letOff = false;          // in every row but letOffRow (kNoRow: every row)
        std::size_t letOffRow = kNoRow;
    };
    // FNV-1a over the text and the column, then the format line: the texts are short, and a candidate is looked up
    // on every take noted, so the hash costs a few operations a byte.
    static std::size_t CandidateHash(std::size_t section, std::string_view column, std::string_view text)
    {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        for (const char ch : text)
            h = (h ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
        h = (h ^ 0xffu) * 0x100000001b3ULL; // no text and column run into each other
        for (const char ch : column)
            h = (h ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
        h ^= (section + 0x9e3779b97f4a7c15ULL) * 0xbf58476d1ce4e5b9ULL;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
    // The texts taken, found by open addressing on their hash (a candidate's number + 1; 0 where free).
    std::vector<std::uint32_t> candidateSlots_;
    std::vector<std::size_t> candidateHashes_; // each candidate's hash, in the order of candidates_
    // A text taken, noted once: looked up and, where it is new, put in the slot the look-up ended at.
    void noteCandidate(std::size_t section, std::string_view column, std::string_view text)
    {
        if (2 * (candidates_.size() + 1) > candidateSlots_.size()) {
            std::vector<std::uint32_t> grown(std::max<std::size_t>(64, 2 * candidateSlots_.size()), 0);
            for (std::size_t i = 0; i < candidates_.size(); ++i) {
                std::size_t at = candidateHashes_[i] & (grown.size() - 1);
                while (grown[at] != 0)
                    at = (at + 1) & (grown.size() - 1);
                grown[at] = static_cast<std::uint32_t>(i + 1);
            }
            candidateSlots_.swap(grown);
        }
        const std::size_t h = CandidateHash(section, column, text);
        std::size_t at = h & (candidateSlots_.size() - 1);
        for (; candidateSlots_[at] != 0; at = (at + 1) & (candidateSlots_.size() - 1))
            if (const std::size_t i = candidateSlots_[at] - 1; candidateHashes_[i] == h)
                if (const Candidate& c = candidates_[i]; c.section == section && c.column == column && c.text == text)
                    return;
        candidateSlots_[at] = static_cast<std::uint32_t>(candidates_.size() + 1);
        candidateHashes_.push_back(h);
        candidates_.push_back({section, std::string(column), std::string(text)});
    }
    // Once every row of a format line has been looked at, a text taken there that does not stand in all but one of
    // its first rows can stand in no column of every other row (mayBeLetOff): it is dropped, so that a file of many
    // format lines keeps only the texts that may be let off. Those noted under the format line are the last ones;
    // their slots, the last filled, are freed last first, and the texts kept are noted again.
    std::size_t candidatesBefore_ = 0; // the texts taken noted before the present format line
    void dropCandidates()
    {
        if (candidates_.size() == candidatesBefore_)
            return;
        std::vector<Candidate> kept;
        for (std::size_t i = candidatesBefore_; i < candidates_.size(); ++i)
            if (mayBeLetOff(candidates_[i].section, candidates_[i].text))
                kept.push_back(std::move(candidates_[i]));
        while (candidates_.size() > candidatesBefore_) {
            const std::uint32_t last = static_cast<std::uint32_t>(candidates_.size());
            std::size_t at = candidateHashes_.back() & (candidateSlots_.size() - 1);
            while (candidateSlots_[at] != last)
                at = (at + 1) & (candidateSlots_.size() - 1);
            candidateSlots_[at] = 0;
            candidateHashes_.pop_back();
            candidates_.pop_back();
        }
        for (const Candidate& c : kept)
            noteCandidate(c.section, c.column, c.text);
    }
    Candidate* candidate(std::size_t section, std::string_view column, std::string_view text)
    {
        if (candidates_.empty())
            return nullptr;
        const std::size_t h = CandidateHash(section, column, text);
        for (std::size_t at = h & (candidateSlots_.size() - 1); candidateSlots_[at] != 0;
             at = (at + 1) & (candidateSlots_.size() - 1))
            if (const std::size_t i = candidateSlots_[at] - 1; candidateHashes_[i] == h)
                if (Candidate& c = candidates_[i]; c.section == section && c.column == column && c.text == text)
                    return &c;
        return nullptr;
    }
    // Whether a text taken may stand in every row of its format line but one: it stands in all but one of its first
    // rows at least (the rows are counted only where one may).
    bool mayBeLetOff(std::size_t section, std::string_view text) const
    {
        if (section >= sections_.size())
            return false;
        const std::size_t first = std::min(sections_[section].rowTabs.size(), kFirstRows);
        const FirstTexts& ft = firstTexts_[section];
        const std::size_t h = std::hash<std::string_view>{}(text);
        std::size_t holding = 0;
        for (std::size_t r = 0; r < first; ++r) {
            const auto end = ft.hashes[r].begin() + std::min<std::size_t>(ft.count[r], kFirstTexts);
            if (ft.count[r] > kFirstTexts || std::find(ft.hashes[r].begin(), end, h) != end)
                ++holding;
        }
        return first >= 2 && holding + 1 >= first;
    }
    std::vector<Candidate> candidates_;
    bool noteTakes_ = false; // the present pass notes the texts taken (candidates_)
    bool anyLetOff_ = false;
    void countRow();
    // Whether a field is a text that some layout reading a row's spectrum whole holds in a colorant in a row of the
    // file other than the present one, a text there (a quoted or per-cent number is a placeholder in a colorant).
    bool inColorantElsewhere(std::string_view f) const
    {
        const auto at = HoldsText(f) ? inColorants_.find(f) : inColorants_.end();
        return at != inColorants_.end() && (at->second.more || at->second.row != fileRowNow_) && ColorantText(f);
    }
    bool alike(const Layout& a, const Layout& b);
    void decide(Section& s) const;
    const std::optional<double>& number(std::size_t field);
    void newRow();
    std::vector<std::optional<double>> numbers_; // the present row's fields as numbers, from field 1
    std::vector<bool> parsed_;

    std::size_t firstSets_ = 0; // the file's first NUMBER_OF_SETS
    std::size_t nextSection_ = 0;
    std::size_t sets_ = 0; // the NUMBER_OF_SETS in force: the latest line of it, the first until one is met
    // A block announced and not yet met: by a NUMBER_OF_SETS above 0 or by a format line since the last BEGIN_DATA
    // (before the first, the file's first NUMBER_OF_SETS announces one wherever it stands).
    bool setsAnnounced_ = false;
    bool formatAnnounced_ = false;
    bool blockWhereEndShouldBe();
    // The header's values: the same for every specimen, whichever line came first.
    Specimen header_;
};

bool MeasureToolReader::nextNonEmptyLine(LineStart start)
{
    while (lines_->readLine(raw_)) {
        line_ = TrimBlanks(raw_);
        if (line_.empty())
            continue;
        if (start == LineStart::KeepsTab) {
            // The trimmed line ends where this one does, and begins at or after its first character not a blank.
            const std::size_t end = static_cast<std::size_t>(line_.data() - raw_.data()) + line_.size();
            const std::size_t from = raw_.find_first_not_of(' ');
            line_ = std::string_view(raw_).substr(from, end - from);
        }
        SplitTabFields(line_, fields_);
        return true;
    }
    line_ = {};
    fields_.clear();
    return false;
}

TextImportResult MeasureToolReader::run()
{
    TextImportResult result;
    if (!HoldsMarkBeforeLastLine(bytes_, "nm560")) {
        result.message = std::string(kMeasureToolNoSpectralData);
        return result;
    }

    // The first NUMBER_OF_SETS line, its keyword at the very start of the line and followed by a TAB.
    {
        TextLineReader scan(bytes_);
        std::string line;
        std::vector<std::string_view> fields;
        bool found = false;
        std::optional<std::int64_t> count;
        while (scan.readLine(line)) {
            SplitTabFields(line, fields);
            if (EqualsIgnoreCase(FieldAt(fields, 1), "NUMBER_OF_SETS")) {
                found = !scan.atEnd();
                count = CgatsStrictInteger(FieldAt(fields, 2));
                break;
            }
        }
        if (!found) {
            result.message = std::string(kMeasureToolNoSets);
            return result;
        }
        // A count with a fraction or without a number would make another number of specimens.
        if (!count) {
            result.message = RefusalAt(kCgatsNotANumber, scan.lineNumber(), "NUMBER_OF_SETS");
            return result;
        }
        if (*count < 0 || static_cast<std::uint64_t>(*count) > kMaxImportedSpecimens) {
            result.message = std::string(kSpecimenStorageError);
            return result;
        }
        firstSets_ = static_cast<std::size_t>(*count);
    }

    // The rows under each format line are looked at before any is read: which TABs they begin with, and, where
    // these offer more than one table, which tables hold them all. A file whose every group of rows has one
    // layout is read as it stands.
    pass_ = Pass::Groups;
    runPass();
    if (!tuning_.oneLayoutStraightIn ||
        !std::all_of(sections_.begin(), sections_.end(), [](const Section& s) { return s.plain; })) {
        // A name counts against a layout only where it is, as written, a text that some layout holds in a
        // colorant: where a text other than a placeholder is among those texts (in the tables asked again), the
        // rows are looked at once more for names that are such texts.
        const auto survey = [&] {
            pass_ = Pass::Survey;
            watched_.clear();
            if (anyField_) {
                // Asked again, first the texts the colorants hold anywhere, in the layouts that read a row least
                // shifted by its own fields: gathered once for the file, before any row is weighed. The names and
                // sample numbers a table reads are compared with them.
                collecting_ = true;
                runPass();
                collecting_ = false;
                if (stopForRuledOut())
                    return;
                for (const auto& [text, held] : inColorants_)
                    watched_.insert(text);
                runPass();
                if (stopForRuledOut())
                    return;
                for (Section& s : sections_)
                    decide(s);
                return;
            }
            // The takes are the same in every pass of a look: they are noted for the count of the rows in the first.
            noteTakes_ = true;
            runPass();
            noteTakes_ = false;
            if (stopForRuledOut())
                return;
            bool others = false;
            for (const Section& s : sections_)
                for (std::uint32_t t = 0; t < s.texts.size(); ++t)
                    others = others || (s.texts.held(t) && !Placeholder(s.texts.text(t)));
            if (others) {
                for (const Section& s : sections_)
                    for (std::uint32_t t = 0; t < s.texts.size(); ++t)
                        if (s.texts.held(t))
                            watched_.insert(s.texts.text(t));
                runPass();
                if (stopForRuledOut())
                    return;
            }
            for (Section& s : sections_)
                decide(s);
        };
        // Both looks, the tables weighed from nothing each time.
        const auto looks = [&] {
            anyField_ = false;
            inColorants_.clear();
            weighed_ = {};
            mayWeigh_ = {kWeighedInAFile, kWeighedInAFile};
            survey();
            if (stopForRuledOut())
                return;
            // Where no table holds a section's rows as a writer writes them and no layout reads a row cut short (its
            // fields before the spectrum as a writer writes them), the rows are asked again with any text in a
            // colorant and any sample number; a section that these leave without a whole table, or in doubt, keeps
            // the refusal it had unless theirs comes at a later row.
            if (std::any_of(sections_.begin(), sections_.end(),
                            [](const Section& s) { return !s.plain && !s.whole && !s.overCap && !s.cut; })) {
                std::vector<Section> strict = std::move(sections_);
                anyField_ = true;
                survey();
                if (stopForRuledOut())
                    return;
                for (std::size_t i = 0; i < strict.size() && i < sections_.size(); ++i)
                    if (strict[i].plain || strict[i].whole || strict[i].overCap ||
                        !((sections_[i].whole && sections_[i].refuseRow == kNoRow) ||
                          (sections_[i].refuseRow != kNoRow && sections_[i].refuseRow > strict[i].refuseRow)))
                        sections_[i] = std::move(strict[i]);
            }
        };
        looks();
        // Where a key (an ink's name, a quoted fraction or number) asked what the other rows of its group rule out,
        // the looks stop there; those are found, and the rows weighed with them known.
        if (ruledOutAsked_) {
            pass_ = Pass::RuledOut;
            ruledOut_.clear();
            textRows_.clear();
            runPass();
            // A reading is ruled out where some group has no layout of it left.
            readingOut_.assign(sections_.size(), {false, false});
            for (std::size_t k = 0; k < sections_.size() && k < ruledOut_.size(); ++k)
                for (const auto& [tabs, g] : sections_[k].groups) {
                    const auto at = ruledOut_[k].find(tabs);
                    const std::uint64_t out = at == ruledOut_[k].end() ? 0 : at->second;
                    std::array<bool, 2> left{};
                    for (std::size_t j = 0; j < g.offered.size(); ++j)
                        if ((out >> (kEndsShort + j) & 1u) == 0 && (out >> (kTextInColorant + j) & 1u) == 0)
                            left[g.offered[j].numberColumn] = true;
                    for (const bool r : {false, true})
                        if (!left[r] && (r ? sections_[k].numberColumn : sections_[k].indented))
                            readingOut_[k][r] = true;
                }
            ruledOutKnown_ = true;
            looks();
        }
        ruledOutSettled_ = true;
        // A layout that takes another's name where the same text stands in the same column of every other row (a
        // column of one text) is let off: the rows are counted for those texts, and looked at again where one is.
        if (std::any_of(candidates_.begin(), candidates_.end(), [&](const Candidate& c) { return mayBeLetOff(c.section, c.text); })) {
            pass_ = Pass::Count;
            if (runPass()) {
                for (Candidate& c : candidates_) {
                    const std::size_t rows = c.section < sections_.size() ? sections_[c.section].rowTabs.size() : 0;
                    if (rows < 2 || c.rows + 1 < rows)
                        continue;
                    c.letOff = anyLetOff_ = true;
                    c.letOffRow = c.rows == rows            ? kNoRow
                                  : c.lacking != kNoRow     ? c.lacking
                                  : c.lastRow == kNoRow     ? 0
                                                            : c.lastRow + 1;
                }
                if (anyLetOff_)
                    looks();
            }
        }
    }
    pass_ = Pass::Read;
    const bool ok = runPass();
    if (!ok) {
        result.message = std::move(message_);
        return result;
    }
    for (const auto& s : document_->specimens()) {
        s->AcquireDate = header_.AcquireDate;
        s->Instrument = header_.Instrument;
        s->Geometry = header_.Geometry;
        s->InstrIlluminant = header_.InstrIlluminant;
        s->Filter = header_.Filter;
    }
    ComputeImportedColorimetry(*document_);
    result.document = std::move(document_);
    return result;
}

// One pass through the file: a survey of the rows (pass_ Groups or Survey) or the reading.
bool MeasureToolReader::runPass()
{
    lines_.emplace(bytes_);
    sets_ = firstSets_;
    setsAnnounced_ = firstSets_ > 0;
    formatAnnounced_ = false;
    formatRead_ = false;
    header_ = Specimen{};
    message_.clear();
    if (pass_ != Pass::Read && pass_ != Pass::Count)
        sections_.clear();
    nextSection_ = 0;
    fileRow_ = 0;
    document_ = std::make_unique<CollectionDocument>();
    document_->setViewing(settings_.viewing);
    bool ok = true;
    try {
        while (ok && nextNonEmptyLine()) {
            const std::string_view key = FieldAt(fields_, 1);
            if (EqualsIgnoreCase(key, "BEGIN_DATA")) {
                ok = dataRows();
            } else if (EqualsIgnoreCase(key, "NUMBER_OF_SETS") && line_.data() == raw_.data()) {
                ok = numberOfSets();
            } else if (EqualsIgnoreCase(key, "BEGIN_DATA_FORMAT")) {
                ok = formatLine();
            } else if (EqualsIgnoreCase(key, "CREATED")) {
                // month/day/year to year-month-day
                const std::string value = MeasureToolQuoted(line_);
                std::vector<std::string_view> parts;
                std::string slashed = value;
                for (char& c : slashed)
                    if (c == '/')
                        c = '\t';
                SplitTabFields(slashed, parts);
                header_.AcquireDate = std::string(FieldAt(parts, 3)) + "-" + PadTwo(std::string(FieldAt(parts, 1))) +
                                      "-" + PadTwo(std::string(FieldAt(parts, 2)));
            } else if (EqualsIgnoreCase(key, "INSTRUMENTATION")) {
                const std::string value = MeasureToolQuoted(line_);
                header_.Instrument = value;
                if (EqualsIgnoreCase(value, "ColorEye XTH")) {
                    header_.Geometry = "sphere (SCI)";
                    header_.InstrIlluminant = "Xenon";
                } else if (EqualsIgnoreCase(value, "Eye-One Pro") || EqualsIgnoreCase(value, "Spectrolino")) {
                    header_.Geometry = "45/0";
                    header_.InstrIlluminant = "A";
                }
            } else if (EqualsIgnoreCase(key, "MEASUREMENT_SOURCE")) {
                measurementSource(MeasureToolQuoted(line_));
            }
        }
        // A file that ends before the data block a NUMBER_OF_SETS or a data format announces was cut short: the
        // first of them or any later one.
        if (ok && (setsAnnounced_ || formatAnnounced_))
            ok = refuse(RefusalAt(setsAnnounced_ ? kCgatsCutSets : kCgatsCutHeader, lines_->lineNumber()));
    } catch (const std::bad_alloc&) {
        ok = refuse(std::string(kSpecimenStorageError));
    }
    return ok;
}

void MeasureToolReader::measurementSource(const std::string& value)
{
    const std::size_t at = FindIgnoreCase(value, "Filter=");
    if (at == std::string::npos)
        return;
    std::string filter = value.substr(at + 7);
    if (EqualsIgnoreCase(filter, "No"))
        filter = "None";
    header_.Filter = filter;
    if (EqualsIgnoreCase(header_.Instrument, "Spectrolino") && EqualsIgnoreCase(filter, "D65"))
        header_.InstrIlluminant = "D65";
}

bool MeasureToolReader::formatLine()
{
    const std::string conversionError = std::string(kMeasureToolConversionError) + "the data format.";
    if (!nextNonEmptyLine(LineStart::KeepsTab))
        return refuse(conversionError);
    // A format line that begins with TABs is indented by them, or its last TAB stands for the sample number's
    // column with no name ("<TAB>SAMPLE_NAME..." over rows "1<TAB>A1..."): its rows tell which. Each reading is
    // a table of its own, with the spectrum where its names put it.
    indent_ = LeadingTabs(line_);
    std::vector<std::string_view> names(fields_.begin() + static_cast<std::ptrdiff_t>(indent_), fields_.end());
    const auto tableOf = [](const std::vector<std::string_view>& columns) -> std::optional<Table> {
        const auto grid = SpectrumPlace(columns);
        if (!grid)
            return std::nullopt;
        Table t;
        t.grid = *grid;
        for (std::size_t c = 1; c < grid->first; ++c)
            t.names.emplace_back(FieldAt(columns, c));
        for (std::size_t c = 1; c < grid->first; ++c)
            if (PlainName(FieldAt(columns, c)) == "samplename") {
                t.nameColumn = c;
                break;
            }
        static const std::array<std::string_view, 7> colorants{"rgbr", "rgbg", "rgbb", "cmykc", "cmykm", "cmyky", "cmykk"};
        for (std::size_t c = 1; c < grid->first; ++c)
            if (std::find(colorants.begin(), colorants.end(), PlainName(FieldAt(columns, c))) != colorants.end())
                t.colorants.push_back(c);
        return t;
    };
    indented_ = tableOf(names);
    numberColumn_.reset();
    const bool numberNamed =
        std::any_of(names.begin(), names.end(), [](std::string_view n) { return PlainName(n) == "sampleid"; });
    if (indent_ > 0 && !numberNamed) {
        names.insert(names.begin(), std::string_view{});
        numberColumn_ = tableOf(names);
    }
    if (!indented_ && !numberColumn_) {
        // A spectrum right after the first column leaves a row's sample number or its name without a column: a
        // row's first field is its sample number, its second its name.
        if (names.size() >= 3 && !ColumnWavelength(FieldAt(names, 1)) && GridFrom(names, 2))
            return refuse(RefusalAt(conversionError, lines_->lineNumber()) +
                          (PlainName(FieldAt(names, 1)) == "samplename"
                               ? " The format line has no sample-number column."
                               : " The format line has one column before the spectrum, for the sample number and the name."));
        if (const auto why = WhyNoSpectrum(names))
            return refuse(RefusalAt(conversionError, lines_->lineNumber(), why->first) + " " + why->second);
        return refuse(RefusalAt(conversionError, lines_->lineNumber()) + " The format line names no spectrum on one grid.");
    }
    // The rows under the format line, every block of it included, are one section of the survey, read anew.
    if (pass_ == Pass::Read || pass_ == Pass::Count) {
        section_ = nextSection_++;
    } else {
        if (noteTakes_ && !sections_.empty())
            dropCandidates();
        candidatesBefore_ = candidates_.size();
        if (firstTexts_.size() < sections_.size() + 1)
            firstTexts_.resize(sections_.size() + 1);
        firstTexts_[sections_.size()] = FirstTexts{};
        sections_.emplace_back();
        sections_.back().indented = indented_;
        sections_.back().numberColumn = numberColumn_;
        sections_.back().plain = !(indented_ && numberColumn_);
        section_ = sections_.size() - 1;
    }
    sectionRow_ = 0;
    formatRead_ = true;
    formatAnnounced_ = true;
    // The first look ends at a format line of two readings.
    if (pass_ == Pass::Groups && !sections_[section_].plain)
        return false;
    return true;
}

// END_DATA, as the keyword of a line or alone on its line behind TABs (the end of an indented block); a row
// behind a TAB whose name is END_DATA, its values after it, is a row.
bool MeasureToolReader::atEndData() const
{
    return EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA") || EqualsIgnoreCase(TrimBlanks(line_), "END_DATA");
}

// The layouts a row of `tabs` TABs may stand in. Each reading of the format line has its own indentation:
// the TABs the row shares with it are the table's, and the row's further TABs its indentation or the last one
// or two of them empty first fields (an empty sample number, then an empty name). So a row has at most three
// layouts in each reading, whatever its TABs, and is judged in time in proportion to its length.
//
// Indentation comes first. A layout is of the first turn where it reads the TABs the row and the format line
// both begin with as the format line's own indentation, as the indented reading does (and the nameless
// column's reading of a row with fewer TABs than the format line, none of them an empty field); of the second
// where the nameless column's reading takes the row's TAB that stands where the format line's last does for
// its indentation or its empty sample number, and the row's further TABs as that reading's own further TABs;
// of the third where it takes a TAB the row shares with its reading's indentation for an empty first field.
std::vector<MeasureToolReader::Layout> MeasureToolReader::layoutsFor(std::size_t tabs) const
{
    std::vector<Layout> layouts;
    for (const bool numberColumn : {false, true}) {
        if (!(numberColumn ? numberColumn_ : indented_))
            continue;
        const std::size_t shared = std::min(tabs, indentOf(numberColumn));
        for (std::size_t empties = 0; empties <= 2 && empties <= tabs; ++empties) {
            const std::size_t k = tabs - empties;
            const int rank = k < shared ? 2 : numberColumn && tabs >= indent_ ? 1 : 0;
            layouts.push_back({numberColumn, k, rank});
        }
    }
    return layouts;
}

// The present row's field as a number, read once (nothing past the row's end); a reference, so that the many rules
// that ask copy nothing.
const std::optional<double>& MeasureToolReader::number(std::size_t field)
{
    static const std::optional<double> none;
    if (field < 1 || field > fields_.size())
        return none;
    if (!parsed_[field]) {
        numbers_[field] = CgatsStrictNumber(fields_[field - 1]);
        parsed_[field] = true;
    }
    return numbers_[field];
}

// The present row's fields not yet read as numbers.
void MeasureToolReader::newRow()
{
    spectrumSeenCount_ = 0;
    numbers_.assign(fields_.size() + 1, std::nullopt);
    parsed_.assign(fields_.size() + 1, false);
}

// Whether a layout holds the present row as a writer of MeasureTool charts writes one: every spectral column a
// number (a field in quotes, "" too, is text; bad: the first that is not, the count where all are), each of
// MeasureTool's own colorant columns RGB_R to CMYK_K a number, nothing or a device's placeholder (Placeholder),
// and the sample number, where a column of its own holds it, nothing or a whole number, perhaps after letters
// (SampleNumber); in the tables asked again (anyField_), any text in a colorant and any sample number. Where the
// spectrum is whole and a colorant's text is no placeholder, colorant: that column.
bool MeasureToolReader::holds(const Layout& l, std::size_t& bad, std::size_t& colorant)
{
    if (!numbersWhole(l, bad))
        return false;
    // A spectrum off the row's scale holds the row in no table; a text in its colorants still names the refusal.
    if (offTheRowsScale(l) || reflectanceBeforeSpectrum(l) || colorantFirstInSpectrum(l)) {
        colorant = colorantText(l);
        return false;
    }
    return anyField_ || writersFields(l, colorant);
}

// Whether a layout reads the present row's spectrum whole: every spectral column a number (else bad: the first
// that is not), on the scale of the row (offTheRowsScale).
bool MeasureToolReader::spectrumWhole(const Layout& l, std::size_t& bad)
{
    return numbersWhole(l, bad) && !offTheRowsScale(l);
}

// Whether every spectral column of a layout holds a number in the present row (else bad: the first that does not).
bool MeasureToolReader::numbersWhole(const Layout& l, std::size_t& bad)
{
    bad = spectrumOf(l).bad;
    return bad == table(l.numberColumn).grid.count;
}

// Whether a layout's spectrum, every value a number, holds values of two scales: more than half of them reflectance
// factors of 1.5 or less, and one over 2 and over twice each of those, as a colorant's 99.7, 96 or 189 read among
// 0.27 and 0.30. A spectrum that rises smoothly past 2, in per cent or fluorescent, has no such gap.
bool MeasureToolReader::twoScales(const Layout& l)
{
    return spectrumOf(l).two;
}

// The present row's spectrum in a layout: its values read once, for their numbers and their scale together.
MeasureToolReader::SpectrumSeen& MeasureToolReader::spectrumOf(const Layout& l)
{
    for (std::size_t i = 0; i < spectrumSeenCount_; ++i)
        if (spectrumSeen_[i].numberColumn == l.numberColumn && spectrumSeen_[i].indent == l.indent)
            return spectrumSeen_[i];
    const Table& t = table(l.numberColumn);
    const std::size_t from = l.indent + t.grid.first;
    SpectrumSeen seen{l.numberColumn, l.indent, 0, false, false, -1, -1};
    std::size_t small = 0;
    double mostSmall = 0, most = 0;
    for (; seen.bad < t.grid.count; ++seen.bad) {
        const std::size_t field = from + seen.bad;
        if (field > fields_.size())
            break;
        if (!parsed_[field]) {
            numbers_[field] = CgatsStrictNumber(fields_[field - 1]);
            parsed_[field] = true;
        }
        if (!numbers_[field])
            break;
        const double v = *numbers_[field];
        if (v <= 1.5) {
            ++small;
            mostSmall = std::max(mostSmall, v);
        }
        most = std::max(most, v);
    }
    seen.reflectance = seen.bad == t.grid.count && 2 * small > t.grid.count;
    seen.two = seen.reflectance && most > 2 && most > 2 * mostSmall;
    // A row has at most six layouts, and a rule asks of one more (a field further on): past the room, worked out anew.
    if (spectrumSeenCount_ == spectrumSeen_.size())
        spectrumSeenCount_ = 0;
    spectrumSeen_[spectrumSeenCount_] = seen;
    return spectrumSeen_[spectrumSeenCount_++];
}

// The spectral column of a layout's spectrum of two scales that holds its largest value, and the value as written.
std::string MeasureToolReader::offScaleValue(const Layout& l)
{
    const Table& t = table(l.numberColumn);
    const std::size_t from = l.indent + t.grid.first;
    std::size_t most = 0;
    for (std::size_t k = 1; k < t.grid.count; ++k)
        if (*number(from + k) > *number(from + most))
            most = k;
    return "nm" + std::to_string(t.grid.start + t.grid.step * static_cast<std::int64_t>(most)) + ": " +
           std::string(FieldAt(fields_, from + most));
}

// Whether a layout whose spectrum is all numbers reads it off the row's scale: of two scales (twoScales), where another
// layout of the row reads its spectrum in numbers on one scale. Where no layout does, the values stand as they are.
bool MeasureToolReader::offTheRowsScale(const Layout& l)
{
    if (!spectrumOf(l).two)
        return false;
    if (const signed char off = spectrumOf(l).off; off >= 0)
        return off != 0;
    // The row's other layouts (as layoutsFor gives them, with no list made).
    bool oneScale = false;
    const std::size_t tabs = LeadingTabs(line_);
    for (const bool numberColumn : {false, true})
        for (std::size_t empties = 0; (numberColumn ? numberColumn_ : indented_) && !oneScale && empties <= 2 &&
                                      empties <= tabs;
             ++empties)
            if (const Layout m{numberColumn, tabs - empties, 0}; m.numberColumn != l.numberColumn || m.indent != l.indent) {
                std::size_t bad = 0;
                oneScale = numbersWhole(m, bad) && !twoScales(m);
            }
    spectrumOf(l).off = oneScale ? 1 : 0;
    return oneScale;
}

// Whether a layout whose spectrum stands among reflectance factors reads one in the field just before it: a bare
// number of 1.5 or less with a fraction in its last colorant, as 0.60 in RGB_G before 0.61 and 0.62, its other
// colorants writer's numbers none of them such a fraction (7 or 49.8 in RGB_R); or one below 1 as the row's name
// (0.5911 before 0.6285 and 0.6803, keyed "40"; a name 1.01 may be a patch's number). That is where another layout
// reads the value as the first of a spectrum on one scale, each of its colorants filled as a writer fills them
// (colorantsFilled). Such a layout holds the row in no table, though it still reads the spectrum whole: where the
// other layout holds a text that this one reads as the name, the row reads two ways. A layout that reads the row at
// its reading's own indentation, each field under its column's name, never reads so.
bool MeasureToolReader::reflectanceBeforeSpectrum(const Layout& l)
{
    const Table& t = table(l.numberColumn);
    const std::size_t last = l.indent + t.grid.first - 1;
    const bool named = t.nameColumn == t.grid.first - 1;
    if (l.indent == indentOf(l.numberColumn) || !spectrumOf(l).reflectance || t.grid.first < 2 ||
        (!named && std::find(t.colorants.begin(), t.colorants.end(), t.grid.first - 1) == t.colorants.end()) ||
        !Reflectance(number(last)) || (named && *number(last) >= 1))
        return false;
    // Among colorants of a writer's numbers, none a reflectance factor: 7 or 49.8 beside 0.60, not 0.4 beside 0.3.
    std::size_t whole = 0;
    for (const std::size_t c : t.colorants)
        if (c != t.grid.first - 1) {
            const std::optional<double>& v = number(l.indent + c);
            if (!v || Reflectance(v))
                return false;
            ++whole;
        }
    if (whole == 0 && !named)
        return false;
    const std::size_t tabs = LeadingTabs(line_);
    for (const bool numberColumn : {false, true})
        for (std::size_t empties = 0; (numberColumn ? numberColumn_ : indented_) && empties <= 2 && empties <= tabs;
             ++empties)
            if (const Layout m{numberColumn, tabs - empties, 0}; m.indent + table(numberColumn).grid.first == last) {
                // Where this layout reads a name, the other names the row by no bare number: "40" or P1 before
                // 0.5911, not 1 before 0.5, which may as well be a sample number and a name.
                std::size_t bad = 0;
                if (numbersWhole(m, bad) && !twoScales(m) && colorantsFilled(m) &&
                    !(named && number(m.indent + table(numberColumn).nameColumn)))
                    return true;
            }
    return false;
}

// Whether a layout reads a colorant's value as the first of a spectrum of reflectance factors, and a value beyond: a
// bare number with fewer decimals than each spectral value after it (0 or 0.0 before 0.89 and 0.88, then 0.87 beyond),
// where another layout reads it in its last colorant and, from the next field and within the row, a spectrum of
// fractions on one scale, the colorants of both a writer's numbers (colorantsFilled). Such a layout holds the row in
// no table.
bool MeasureToolReader::colorantFirstInSpectrum(const Layout& l)
{
    const Table& t = table(l.numberColumn);
    const std::size_t first = l.indent + t.grid.first;
    // The other layout's spectrum, one field on and as long, ends at or before the last field.
    if (spectrumEnd(l) + 1 > fields_.size() || t.grid.count < 2)
        return false;
    const std::string_view f = FieldAt(fields_, first);
    if (f.empty() || !std::all_of(f.begin(), f.end(), [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; }))
        return false;
    const auto decimals = [](std::string_view v) {
        const std::size_t dot = v.find('.');
        return dot == std::string_view::npos ? std::size_t{0} : v.size() - dot - 1;
    };
    SpectrumSeen& seen = spectrumOf(l);
    if (seen.colorantFirst >= 0)
        return seen.colorantFirst != 0;
    bool found = false;
    if (seen.reflectance) {
        const std::size_t tabs = LeadingTabs(line_);
        for (const bool numberColumn : {false, true})
            for (std::size_t empties = 0;
                 !found && (numberColumn ? numberColumn_ : indented_) && empties <= 2 && empties <= tabs; ++empties) {
                const Layout m{numberColumn, tabs - empties, 0};
                const Table& tm = table(numberColumn);
                if (m.indent + tm.grid.first != first + 1 || spectrumEnd(m) > fields_.size() ||
                    std::find(tm.colorants.begin(), tm.colorants.end(), tm.grid.first - 1) == tm.colorants.end())
                    continue;
                bool fractions = true;
                for (std::size_t k = 0; k < tm.grid.count && fractions; ++k) {
                    const std::string_view v = FieldAt(fields_, m.indent + tm.grid.first + k);
                    fractions = v.find('.') != std::string_view::npos && decimals(v) > decimals(f);
                }
                std::size_t bad = 0;
                found = fractions && numbersWhole(m, bad) && !twoScales(m) && colorantsFilled(m);
            }
        found = found && colorantsFilled(l);
    }
    // spectrumOf may have worked out another layout's spectrum in the room since: asked again, not kept by reference.
    spectrumOf(l).colorantFirst = found ? 1 : 0;
    return found;
}

// Whether each colorant of a layout holds a writer's value: a number that is no reflectance factor (Reflectance), or a
// quoted or per-cent number ("100", 50%); not nothing, TBD or any other text.
bool MeasureToolReader::colorantsFilled(const Layout& l)
{
    for (const std::size_t c : table(l.numberColumn).colorants) {
        const std::size_t field = l.indent + c;
        if (const std::optional<double>& v = number(field); v ? Reflectance(v) : !Placeholder(FieldAt(fields_, field)))
            return false;
    }
    return true;
}

// Whether the fields before a layout's spectrum are as a writer writes them: each colorant a number, nothing or
// a placeholder (else colorant: the first that holds another text), and the sample number one.
bool MeasureToolReader::writersFields(const Layout& l, std::size_t& colorant) const
{
    colorant = colorantText(l);
    if (colorant != 0)
        return false;
    const Table& t = table(l.numberColumn);
    return t.nameColumn == 1 || SampleNumber(FieldAt(fields_, l.indent + 1));
}

// Whether, for a row cut short, a layout reads the key and the name as a writer might: neither the name nor,
// read with a nameless first column, the key named after it is TBD, N.A. or none, a colorant's word. Any other key
// there may be a writer's, so a row it leaves a value short stays cut short.
bool MeasureToolReader::writersKeyAndName(const Layout& l) const
{
    const auto unset = [&](std::size_t c) {
        return MeasureToolRuleOf(FieldAt(fields_, l.indent + c)).name == AsName::Unset;
    };
    return !unset(table(l.numberColumn).nameColumn) && !(keyColumn(l, 2) && unset(2));
}

// Whether a column of a layout holds the row's sample number or a key before its name: the first column, and,
// read with a nameless first column, the one named after it where it is no colorant.
bool MeasureToolReader::keyColumn(const Layout& l, std::size_t c) const
{
    const Table& t = table(l.numberColumn);
    return c < t.nameColumn &&
           (c == 1 || (c == 2 && l.numberColumn &&
                       std::find(t.colorants.begin(), t.colorants.end(), 2) == t.colorants.end()));
}

// The colorant columns that hold a text other than a placeholder in a layout of the present row (first: the first
// of them, 0 where none does).
std::size_t MeasureToolReader::colorantTexts(const Layout& l, std::size_t* first) const
{
    std::size_t texts = 0;
    for (const std::size_t c : table(l.numberColumn).colorants)
        if (const std::string_view f = FieldAt(fields_, l.indent + c); ColorantText(f))
            if (texts++ == 0 && first)
                *first = c;
    return texts;
}

// How far a layout's reading of the present row looks shifted: twice its texts. Its texts: the colorants' other than
// placeholders; a sample number of neither a writer's form nor a key's that another layout reading the row whole
// reads as the name (a patch's name taken for the sample number); a name or sample number that is a text, no
// placeholder, that a colorant holds in another row of the file (inColorantElsewhere). A value beyond the last name
// weighs nothing: where it comes of a colorant's value read among the spectral ones, the scale of the row rules that
// layout out, and where a name moves, the rules of the names taken decide (nameTaken).
std::size_t MeasureToolReader::shiftedBy(const Layout& l, const std::vector<Layout>& offered,
                                         const std::array<bool, 6>& whole, bool elsewhere)
{
    const Table& t = table(l.numberColumn);
    std::size_t texts = colorantTexts(l);
    // A sample number of neither form counts where another layout reading the row whole reads it as the name; so
    // does a key after the nameless column, before the name.
    for (const std::size_t c : {std::size_t{1}, std::size_t{2}}) {
        if (!keyColumn(l, c))
            continue;
        if (const std::size_t number = l.indent + c; WeighedAsNumber(FieldAt(fields_, number)))
            for (std::size_t i = 0; i < offered.size(); ++i)
                if (whole[i] && offered[i].indent + table(offered[i].numberColumn).nameColumn == number) {
                    ++texts;
                    break;
                }
    }
    // Under SAMPLE_NAME first, the name's column is the sample number's: its field counts once.
    for (const std::size_t c : {std::size_t{1}, t.nameColumn == 1 ? std::size_t{0} : t.nameColumn})
        if (const std::string_view f = FieldAt(fields_, l.indent + c);
            elsewhere && c != 0 && WeighedElsewhere(f) && inColorantElsewhere(f))
            ++texts;
    return 2 * texts;
}

// Where a layout takes another layout's name: it reads, in one of MeasureTool's own colorant columns RGB_R to CMYK_K,
// a patch's name, or as the row's sample number or a key before its name a patch's name of neither a writer's form
// nor a key's (the table of words says which), while another layout of the row's group reads the same field as the
// row's name. A text in a colorant (no placeholder: Paper, A1, P-1, a date) is taken from any layout that reads the
// row's spectrum whole, whatever it reads before its name or beyond, unless that text is this layout's own name too.
// Any other name is taken only from a layout that holds the row as a writer writes it (writersRow), and not from one
// that reads a value beyond the last name where this one reads the row to its last field and has its name taken back
// (takesName). A name taken for the sample number or a key counts only against a layout whose reading has a
// sample-number column. The one let-off: the same text in the same column of every other row under the format line
// (a column of one text, such as "100" in every RGB_R; letOff). The column of the layout's that holds the name (else
// 0). A table whose layout takes a name so in any row is not whole.
std::size_t MeasureToolReader::nameTaken(const std::vector<Layout>& offered, std::size_t j)
{
    const Layout& l = offered[j];
    const Table& t = table(l.numberColumn);
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const Layout& m = offered[i];
        const Table& tm = table(m.numberColumn);
        const std::size_t nameField = m.indent + tm.nameColumn;
        if (i == j || nameField <= l.indent)
            continue;
        const std::size_t c = nameField - l.indent;
        if (c >= t.grid.first)
            continue;
        // Nothing and a bare number are no patch's name (the present row's numbers are read once).
        if (nameField > fields_.size() || fields_[nameField - 1].empty() || number(nameField))
            continue;
        const std::string_view name = FieldAt(fields_, nameField);
        const MeasureToolWordRule& rule = MeasureToolRuleOf(name);
        const bool inColorant = std::find(t.colorants.begin(), t.colorants.end(), c) != t.colorants.end();
        if (inColorant ? rule.name != AsName::Patch
                       : c >= t.nameColumn || rule.number != AsNumber::Patch || tm.nameColumn == 1)
            continue;
        // A key equal to the layout's own name takes no name: the row is keyed by its name.
        if (!inColorant && FieldAt(fields_, l.indent + t.nameColumn) == name)
            continue;
        const bool beyond = spectrumEnd(m) < fields_.size() && spectrumEnd(l) == fields_.size();
        // A text that is also this layout's own name stays its name: only the weaker rule below asks about it.
        const bool text = inColorant && rule.colorant == InColorant::Text &&
                          FieldAt(fields_, l.indent + t.nameColumn) != name;
        // A text is taken so even where the names change places both ways (keyedBack), whatever this layout's name
        // (an ink's too) that the other reads as its key: Magenta named, Paper in CMYK_C and a value beyond, where the
        // other layout reads Paper keyed by Magenta to the row's last field.
        if (text) {
            if (named_[i] < 0) {
                std::size_t bad = 0;
                named_[i] = spectrumWhole(m, bad) && !namesItsOwnText(m) ? 1 : 0;
            }
            if (named_[i] == 0)
                continue;
        } else {
            if (writers_[i] < 0)
                writers_[i] = writersRow(m, i) ? 1 : 0;
            if (writers_[i] == 0 || (beyond && takesName(m, l)) || (!inColorant && chartKey(name, l, i)))
                continue;
        }
        if (letOff(t.names[c - 1], name))
            continue;
        // Noted where it may stand in every other row: past the first rows, where it stands in all but one of them.
        if (noteTakes_ && (sectionRow_ <= kFirstRows || mayBeLetOff(section_, name)))
            noteCandidate(section_, t.names[c - 1], name);
        return c;
    }
    return numberTraded(offered, j);
}

// Whether a field that a layout reads as its key, where another layout reads it as the name, is a chart's own key all
// the same: an ink's name keying a tint (the layout's name a per-cent or quoted number: Magenta "50"), or an ink's
// name or a quoted fraction ("1.5") where another row of the group rules the other layout out (ruledOut).
bool MeasureToolReader::chartKey(std::string_view key, const Layout& l, std::size_t other) const
{
    const MeasureToolWord w = MeasureToolWordOf(key);
    const bool ink = w == MeasureToolWord::Text && InkName(key);
    if (!ink && w != MeasureToolWord::QuotedOther)
        return false;
    const MeasureToolWord name = MeasureToolWordOf(FieldAt(fields_, l.indent + table(l.numberColumn).nameColumn));
    return ruledOut(other, kTextInColorant) ||
           (ink && (name == MeasureToolWord::PerCent || name == MeasureToolWord::QuotedWhole ||
                    name == MeasureToolWord::QuotedOther));
}

// Where a layout names the row by a bare number that another reads in a colorant, and reads as its sample number or
// key that one's name, a number in quotes, a bare whole number or a writer's sample number (P1, A01; on the first
// look, as the key named after the nameless column), while another row of the group rules that one out for a text in a colorant
// (ruledOutElsewhere): a tint copied with one row a TAB deeper reads so, "0" named 0 with 0.87 in CMYK_K, as much as a
// chart keyed "3" and named 13, and a row P1 that lost its sample number, named 10 with 35 in CMYK_C. The row reads two
// ways, and the other row does not decide it: the column of this layout's that holds the other's name (else 0).
std::size_t MeasureToolReader::numberTraded(const std::vector<Layout>& offered, std::size_t j)
{
    const Layout& a = offered[j];
    const std::size_t aName = a.indent + table(a.numberColumn).nameColumn;
    if (!number(aName))
        return 0;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const Layout& b = offered[i];
        const Table& tb = table(b.numberColumn);
        const std::size_t bName = b.indent + tb.nameColumn;
        if (i == j || aName <= b.indent || bName <= a.indent ||
            std::find(tb.colorants.begin(), tb.colorants.end(), aName - b.indent) == tb.colorants.end() ||
            !keyColumn(a, bName - a.indent))
            continue;
        // On the first look, a sample number is of a writer's form: only the key named after the nameless column
        // may hold any text there.
        // So may the sample number itself where the other layout reads the row at the format line's own TABs, and
        // a row of the group names a patch that it holds in a colorant: "100" named 37 beside A02 and Paper.
        const bool sampleNumber = a.numberColumn && bName - a.indent == 1 && b.indent == indentOf(b.numberColumn);
        if (!anyField_ && !(a.numberColumn && bName - a.indent == 2) && !sampleNumber)
            continue;
        const MeasureToolWord w = MeasureToolWordOf(FieldAt(fields_, bName));
        if (w != MeasureToolWord::QuotedWhole && w != MeasureToolWord::QuotedOther &&
            w != MeasureToolWord::WritersNumber && w != MeasureToolWord::WholeNumber)
            continue;
        if (!anyField_ && sampleNumber && !ruledOut(i, kNamedText))
            continue;
        if (std::size_t bad = 0; spectrumWhole(a, bad) && spectrumWhole(b, bad) && ruledOutElsewhere(i))
            return bName - a.indent;
    }
    return 0;
}

// Whether a layout reads the row's name as another reads it, a patch's name, before its own name: in a colorant, as
// its sample number or a key, or in another column before its name.
bool MeasureToolReader::takesName(const Layout& m, const Layout& l) const
{
    const Table& tm = table(m.numberColumn);
    const std::size_t name = l.indent + table(l.numberColumn).nameColumn;
    if (name <= m.indent || name - m.indent >= tm.grid.first || name - m.indent == tm.nameColumn)
        return false;
    const std::size_t c = name - m.indent;
    return PatchName(FieldAt(fields_, name)) &&
           (c < tm.nameColumn || std::find(tm.colorants.begin(), tm.colorants.end(), c) != tm.colorants.end());
}

// Whether the names change places both ways, the other layout reading the row to its last field: a layout that
// reads a value beyond the last name, where the other reads this one's name, a patch's name, as its sample number or
// key. Such a row rules neither out for another row.
bool MeasureToolReader::keyedBack(const Layout& m, const Layout& l) const
{
    const std::size_t name = l.indent + table(l.numberColumn).nameColumn;
    return spectrumEnd(l) < fields_.size() && spectrumEnd(m) == fields_.size() && name > m.indent &&
           keyColumn(m, name - m.indent) && PatchName(FieldAt(fields_, name)) &&
           !(m.numberColumn && name - m.indent == 1 && InkName(FieldAt(fields_, name)));
}

// Whether another row of the present row's group rules a layout of the group out (found before the rows are weighed
// again, where a name was taken only from a layout holding the row as a writer writes it: ruledOutKnown_): a row
// that ends before the layout's spectrum does (kEndsShort), or one whose text the layout holds in a colorant where
// another layout of that row reads it as the name, with the spectrum whole, and takes no name back (kTextInColorant);
// and, ruling out no layout but asked as those are, a row that the layout reads to its last field (kEndsAtLast); and of
// kTextInColorant, those whose text is a patch's name other than "" (kNamedText).
bool MeasureToolReader::ruledOut(std::size_t layout, unsigned kind) const
{
    const std::uint64_t* out = groupFound(ruledOut_);
    return out && (*out >> (kind + layout) & 1u) != 0;
}

// The layouts of the present row's group that it rules out (ruledOut), marked in the group's bits.
void MeasureToolReader::markRuledOut(const std::vector<Layout>& offered, std::uint64_t& out,
                                     std::array<std::size_t, 6>& textRows)
{
    const std::size_t row = sectionRow_ - 1;
    for (std::size_t j = 0; j < offered.size(); ++j) {
        const Layout& l = offered[j];
        if (spectrumEnd(l) > fields_.size())
            out |= std::uint64_t{1} << (kEndsShort + j);
        else if (spectrumEnd(l) == fields_.size())
            out |= std::uint64_t{1} << (kEndsAtLast + j);
        if (textRows[j] == kManyRows)
            continue;
        const Table& t = table(l.numberColumn);
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const Layout& m = offered[i];
            const std::size_t nameField = m.indent + table(m.numberColumn).nameColumn;
            if (i == j || nameField <= l.indent ||
                std::find(t.colorants.begin(), t.colorants.end(), nameField - l.indent) == t.colorants.end() ||
                MeasureToolRuleOf(FieldAt(fields_, nameField)).colorant != InColorant::Text ||
                FieldAt(fields_, nameField) == FieldAt(fields_, l.indent + t.nameColumn))
                continue;
            if (std::size_t bad = 0; spectrumWhole(m, bad) && !namesItsOwnText(m)) {
                // Where the names change places both ways, the row rules the layout out for no other row, but it
                // still holds a patch's name in a colorant: a bare number that this layout names another row by
                // is weighed against it (numberTraded).
                const bool back = keyedBack(m, l);
                if (!back)
                    out |= std::uint64_t{1} << (kTextInColorant + j);
                if (FieldAt(fields_, nameField) != "\"\"")
                    out |= std::uint64_t{1} << (kNamedText + j);
                textRows[j] = textRows[j] == kNoRow || textRows[j] == row ? row : kManyRows;
                if (!back)
                    break;
            }
        }
    }
}

// Whether a layout holds the present row as a writer writes it: every spectral value a number; each of RGB_R to
// CMYK_K a number, nothing, a placeholder or TBD, N.A. or none. Whatever it reads as the sample number or a key (2,
// P-1, TBD, 1.5, "0.5", Cyan), that does not leave its name to be read in another layout's colorant.
bool MeasureToolReader::writersRow(const Layout& m, std::size_t layout)
{
    const Table& tm = table(m.numberColumn);
    std::size_t bad = 0;
    if (!spectrumWhole(m, bad))
        return false;
    for (const std::size_t k : tm.colorants)
        if (MeasureToolRuleOf(FieldAt(fields_, m.indent + k)).colorant == InColorant::Text)
            return false;
    const std::string_view name = FieldAt(fields_, m.indent + tm.nameColumn);
    for (std::size_t k = 1; k < tm.nameColumn; ++k)
        if (std::find(tm.colorants.begin(), tm.colorants.end(), k) == tm.colorants.end())
            if (const std::string_view f = FieldAt(fields_, m.indent + k); f != name && !keyKeepsName(m, k, f, layout))
                return false;
    return true;
}

// Whether a field that a layout reads before the row's name, as its sample number or a key, leaves the name as a
// writer writes it, as a writer's 2 does. In a column the format line names (SampleID, Key, STATUS): TBD, N.A.,
// none, a placeholder, a fraction (1.5, "0.5"), a key's form (P-1, #3, Row 1) and a writer's form do; an ink's name
// (Cyan, keying a chart by its inks) does where every row of the group is long enough for the layout (ruledOut);
// any other patch's name (Paper, "Paper", 100%) does not. In the column with no name that a format line's last TAB
// may stand for, only a writer's form or a quoted fraction ("0.5", which a spreadsheet writes for a key of its own and
// no writer for a name) does, or an ink's name where the format line's own reading is ruled out.
bool MeasureToolReader::keyKeepsName(const Layout& m, std::size_t column, std::string_view f, std::size_t layout) const
{
    const MeasureToolWordRule& rule = MeasureToolRuleOf(f);
    const bool ink = rule.word == MeasureToolWord::Text && InkName(f);
    if (m.numberColumn && column == 1) {
        if (rule.number != AsNumber::Patch || rule.word == MeasureToolWord::QuotedOther)
            return true;
        if (!ink)
            return false;
        // An ink's name keying a tint keeps the tint's name, whatever the other rows: Magenta "50", Cyan 20%.
        const MeasureToolWord name = MeasureToolWordOf(FieldAt(fields_, m.indent + table(m.numberColumn).nameColumn));
        if (name == MeasureToolWord::PerCent || name == MeasureToolWord::QuotedWhole)
            return true;
        if (!ruledOutKnown_)
            ruledOutAsked_ = true;
        return !ruledOutKnown_ || readingRuledOut(false);
    }
    if (ink)
        return !ruledOut(layout, kEndsShort);
    return rule.number != AsNumber::Patch || rule.word == MeasureToolWord::QuotedOther;
}


// Whether a layout reads as the row's name or sample number a text that it holds in a colorant of the same row.
bool MeasureToolReader::namesItsOwnText(const Layout& l) const
{
    const Table& t = table(l.numberColumn);
    for (const std::size_t n : {std::size_t{1}, t.nameColumn})
        if (const std::string_view f = FieldAt(fields_, l.indent + n); HoldsText(f))
            for (const std::size_t c : t.colorants)
                if (FieldAt(fields_, l.indent + c) == f)
                    return true;
    return false;
}

// Whether a text stands in a column (by its name in the format line) of every other row under the present format
// line, in some layout that reads that row's spectrum whole.
bool MeasureToolReader::letOff(std::string_view column, std::string_view text)
{
    if (!anyLetOff_)
        return false;
    const Candidate* c = candidate(section_, column, text);
    return c && c->letOff && (c->letOffRow == kNoRow || c->letOffRow == sectionRow_ - 1);
}

// Which layouts of the present row do not read it least shifted (shifted), asked again: a layout that takes another's
// name (moved, nameTaken), and one weighed (shiftedBy, with or without the names a colorant holds elsewhere) as more
// shifted than the lightest layout of its own reading that takes none, or of both where it puts a text into a
// colorant; and a layout that reads the row alike with one of those. (A layout with no column for the row's sample
// number in front reads the row's colorants among its spectral values: the scale of the row rules it out.)
void MeasureToolReader::leastShifted(const std::vector<Layout>& offered, const std::array<std::size_t, 6>& moved,
                                     bool elsewhere, std::array<bool, 6>& shifted)
{
    std::array<std::size_t, 2> fewest; // of each reading's layouts
    fewest.fill(std::numeric_limits<std::size_t>::max());
    std::array<bool, 6> whole{};
    std::array<std::size_t, 6> by{};
    // A layout that reads as the name or the sample number a text it holds in a colorant of the same row stands in
    // no whole table: it holds the row in none, and is weighed against by none.
    for (std::size_t j = 0; j < offered.size(); ++j) {
        std::size_t bad = 0;
        whole[j] = spectrumWhole(offered[j], bad) && !namesItsOwnText(offered[j]);
    }
    // A layout that takes another's name stands in no whole table, and sets no bar for the others.
    for (std::size_t j = 0; j < offered.size(); ++j)
        if (whole[j]) {
            by[j] = shiftedBy(offered[j], offered, whole, elsewhere);
            if (moved[j] == 0)
                fewest[offered[j].numberColumn] = std::min(fewest[offered[j].numberColumn], by[j]);
        }
    for (std::size_t j = 0; j < offered.size(); ++j) {
        const Layout& l = offered[j];
        shifted[j] = !whole[j] || moved[j] != 0 ||
                     (colorantText(l) == 0 ? by[j] > fewest[l.numberColumn]
                                           : by[j] > std::min(fewest[0], fewest[1]));
    }
    for (std::size_t j = 0; j < offered.size(); ++j)
        for (std::size_t i = 0; i < offered.size() && !shifted[j]; ++i)
            if (i != j && whole[i] && shifted[i] && alike(offered[i], offered[j]))
                shifted[j] = true;
}

// The first of MeasureTool's own colorant columns that holds a text other than a placeholder in a layout of the
// present row; 0 where none does.
std::size_t MeasureToolReader::colorantText(const Layout& l) const
{
    std::size_t first = 0;
    colorantTexts(l, &first);
    return first;
}

// Whether two layouts read the present row alike: the same name and the same values at the same wavelengths.
bool MeasureToolReader::alike(const Layout& a, const Layout& b)
{
    const Table& ta = table(a.numberColumn);
    const Table& tb = table(b.numberColumn);
    if (ta.grid.start != tb.grid.start || ta.grid.step != tb.grid.step || ta.grid.count != tb.grid.count ||
        NameField(FieldAt(fields_, a.indent + ta.nameColumn)) != NameField(FieldAt(fields_, b.indent + tb.nameColumn)))
        return false;
    for (std::size_t k = 0; k < ta.grid.count; ++k)
        if (*number(a.indent + ta.grid.first + k) != *number(b.indent + tb.grid.first + k))
            return false;
    return true;
}

// A row of the survey: its group, and in each layout of the group that has held every row before it, whether
// it holds this one, the texts it holds in colorants and the names among the watched texts; for two layouts
// that hold it, whether they read it otherwise.
void MeasureToolReader::surveyRow()
{
    Section& s = sections_[section_];
    const std::size_t tabs = LeadingTabs(line_);
    const std::size_t row = sectionRow_++;
    const auto [at, made] = s.groups.try_emplace(tabs);
    GroupSurvey& g = at->second;
    if (made) {
        g.offered = layoutsFor(tabs);
        g.layouts.resize(g.offered.size());
        g.differs.assign(g.offered.size() * g.offered.size(), kNoRow);
        g.ties.assign(g.offered.size() * g.offered.size(), kNoRow);
        s.order.push_back(tabs);
        s.plain = s.plain && g.offered.size() == 1;
    }
    if (pass_ == Pass::Groups)
        return;
    rowTabs_ = tabs;
    newRow();
    if (pass_ == Pass::RuledOut) {
        if (ruledOut_.size() <= section_)
            ruledOut_.resize(section_ + 1);
        if (textRows_.size() <= section_)
            textRows_.resize(section_ + 1);
        auto [rows, fresh] = textRows_[section_].try_emplace(tabs);
        if (fresh)
            rows->second.fill(kNoRow);
        markRuledOut(g.offered, ruledOut_[section_][tabs], rows->second);
        return;
    }
    s.rowTabs.push_back(tabs);
    if (row < kFirstRows)
        for (const std::string_view f : fields_)
            if (FirstTexts& ft = firstTexts_[section_]; HoldsText(f) && ft.count[row] <= kFirstTexts) {
                if (ft.count[row] < kFirstTexts)
                    ft.hashes[row][ft.count[row]] = std::hash<std::string_view>{}(f);
                ++ft.count[row];
            }
    fileRowNow_ = fileRow_++;
    if (collecting_) {
        // The texts of the layouts that read the row least shifted by its own fields alone.
        std::array<std::size_t, 6> moved{};
        writers_.fill(-1);
        named_.fill(-1);
        for (std::size_t j = 0; g.offered.size() > 1 && j < g.offered.size(); ++j)
            moved[j] = nameTaken(g.offered, j);
        std::array<bool, 6> shifted{};
        leastShifted(g.offered, moved, false, shifted);
        for (std::size_t j = 0; j < g.offered.size(); ++j) {
            const Layout& l = g.offered[j];
            if (!shifted[j])
                for (const std::size_t c : table(l.numberColumn).colorants)
                    if (const std::string_view f = FieldAt(fields_, l.indent + c); HoldsText(f)) {
                        if (const auto at = inColorants_.find(f); at == inColorants_.end())
                            inColorants_.emplace(std::string(f), HeldIn{fileRowNow_, false});
                        else
                            at->second.more = at->second.more || at->second.row != fileRowNow_;
                    }
        }
        return;
    }
    // The layouts that take another's name at this row (nameTaken): they hold the row in none, in either look.
    std::array<std::size_t, 6> moved{};
    writers_.fill(-1);
    named_.fill(-1);
    for (std::size_t j = 0; g.offered.size() > 1 && j < g.offered.size(); ++j)
        moved[j] = nameTaken(g.offered, j);
    fieldText_.assign(fields_.size() + 1, SurveyTexts::kNone);
    const auto add = [&](std::size_t j, bool named, std::size_t field) {
        std::uint32_t& id = fieldText_[field];
        if (id == SurveyTexts::kNone)
            id = s.texts.number(FieldAt(fields_, field));
        if (!named)
            s.texts.hold(id);
        LayoutSurvey& ls = g.layouts[j];
        auto& list = named ? ls.named : ls.texts;
        std::size_t& kept = named ? ls.namedKept : ls.textsKept;
        if (list.empty() || list.back().first != id)
            list.emplace_back(id, row);
        if (list.size() >= 2 * kept + 64) {
            s.texts.keepFirst(list);
            kept = list.size();
        }
    };
    std::array<std::size_t, 6> rowTexts{}; // each layout's texts in colorants in this row
    // Asked again, with any text in a colorant, a row is held only in the layouts of its group that read it least
    // shifted (shiftedBy): a patch's name or a sample number in a colorant, and a patch's name as the sample number;
    // a colorant's value among the spectral ones is the scale's to rule out (spectrumWhole). A layout that puts a text
    // into a colorant is weighed against the layouts of both readings, any other
    // against those of its own reading. A layout that takes another's name (nameTaken), or reads as
    // its name or sample number a text it holds in a colorant, holds the row in none (the others are still weighed
    // against the first). Nor does a layout hold the row where it reads the row alike with a layout that does not
    // hold it so (leastShifted).
    std::array<bool, 6> shifted{};
    if (anyField_)
        leastShifted(g.offered, moved, true, shifted);
    const auto held = [&](std::size_t j, std::size_t& bad, std::size_t& colorant) {
        if (!holds(g.offered[j], bad, colorant))
            return false;
        if (!shifted[j] && moved[j] == 0)
            return true;
        colorant = colorantText(g.offered[j]);
        return false;
    };
    for (std::size_t j = 0; j < g.offered.size(); ++j) {
        LayoutSurvey& ls = g.layouts[j];
        const Layout& l = g.offered[j];
        if (!ls.held)
            continue;
        if (!held(j, ls.stopBad, ls.stopColorant)) {
            ls.held = false;
            ls.stop = row;
            if (ls.stopColorant != 0) {
                ls.stopColumn = table(l.numberColumn).names[ls.stopColorant - 1];
                ls.stopText = std::string(FieldAt(fields_, l.indent + ls.stopColorant));
            }
            if (ls.stopBad == table(l.numberColumn).grid.count && offTheRowsScale(l))
                ls.stopScale = offScaleValue(l);
            if (const Table& t = table(l.numberColumn); moved[j] != 0) {
                const std::string& column = t.names[moved[j] - 1];
                for (std::size_t i = 0; i < g.offered.size(); ++i)
                    if (g.offered[i].indent + table(g.offered[i].numberColumn).nameColumn == l.indent + moved[j])
                        ls.stopNamedBy |= std::uint32_t{1} << i;
                ls.stopMoved = std::string(FieldAt(fields_, l.indent + moved[j])) + " as its name, or " +
                               (std::find(t.colorants.begin(), t.colorants.end(), moved[j]) != t.colorants.end()
                                    ? "in " + column
                                    : "as its " + (column.empty() ? std::string("sample number") : column));
            }
            // Cut short: its fields run out before its spectrum does, those before the spectrum as a writer
            // writes them (a sample number that is none, a patch's name in a colorant, is no row cut short, nor
            // is one named TBD, N.A. or none, or keyed so after the nameless column: writersKeyAndName), and it
            // takes no other layout's name.
            std::size_t colorant = 0;
            ls.cut = ls.stopBad < table(l.numberColumn).grid.count &&
                     l.indent + table(l.numberColumn).grid.first + ls.stopBad > fields_.size() &&
                     writersFields(l, colorant) && moved[j] == 0 && writersKeyAndName(l);
            continue;
        }
        const Table& t = table(l.numberColumn);
        // Texts and names as written: a bare 100 is a number, never the text "100".
        for (const std::size_t c : t.colorants)
            if (const std::string_view f = FieldAt(fields_, l.indent + c); HoldsText(f)) {
                add(j, false, l.indent + c);
                ++rowTexts[j];
            }
        // Among the tables of a writer, a text in a colorant is a placeholder: a name that is one is kept at
        // once, any other only once the texts are known (in the tables asked again).
        for (const std::size_t c : {std::size_t{1}, t.nameColumn})
            if (const std::string_view f = FieldAt(fields_, l.indent + c); !f.empty())
                if (watched_.empty() ? Placeholder(f) : watched_.contains(f))
                    add(j, true, l.indent + c);
    }
    for (std::size_t a = 0; a < g.offered.size(); ++a)
        for (std::size_t b = a + 1; b < g.offered.size(); ++b) {
            if (!g.layouts[a].held || !g.layouts[b].held)
                continue;
            // Asked again, the first row where one reads otherwise than the other holding no more texts in it.
            const bool tiesOpen = anyField_ && (g.tie(a, b) == kNoRow || g.tie(b, a) == kNoRow);
            if ((g.differ(a, b) == kNoRow || tiesOpen) && !alike(g.offered[a], g.offered[b])) {
                if (g.differ(a, b) == kNoRow)
                    g.differ(a, b) = g.differ(b, a) = row;
                if (anyField_ && rowTexts[a] <= rowTexts[b] && g.tie(a, b) == kNoRow)
                    g.tie(a, b) = row;
                if (anyField_ && rowTexts[b] <= rowTexts[a] && g.tie(b, a) == kNoRow)
                    g.tie(b, a) = row;
            }
        }
}

// The reading of the rows under a format line, all of them (every block of it included) looked at before any is
// read. A table is one reading of the format line with one layout for each group of rows (those that begin with
// the same TABs); it holds a row where the row stands in its layout as a writer of MeasureTool charts writes one
// (holds). It is whole where it holds every row and no name or sample number it reads is, as written, a text it
// holds in a colorant. The rows are read in the whole tables, but those given up by a whole table that holds
// fewer texts in its colorants; where those left read a row otherwise, the one whose layout of that row's group
// comes in an earlier turn is read, and where they come in the same turn the file is refused at the first such
// row. A table of an earlier turn at the first row where it reads otherwise than the one taken, which stops
// before the last row, refuses the file where it stops, as a row cut short does. (A table that holds every row but
// one it finds cut short, beside one taken that reads a value beyond in the others, reads colorant values among
// the spectral ones there: the scale of the rows rules it out.) Where no table is whole, the file is refused at the row
// where the tables that go furthest stop, naming the value lacking in the layout whose spectrum goes furthest
// there, or where every spectrum there is whole, the colorant holding a text (run() asks the rows again first,
// with any text in a colorant and any sample number). Where the format line and the rows' TABs offer one table
// only, it is read as it stands, whatever its colorants and sample numbers hold, and where they offer more than
// 65,536, the file is refused at its first row, before any table is weighed; so it is where the format lines
// before it have weighed all that the file allows. No table is built: they are searched
// group by group, each weighed from what it shares with the one before it, and those that can change nothing
// the choice looks for are left out.
void MeasureToolReader::decide(Section& s) const
{
    mayWeigh_[anyField_] += kWeighedForARow * s.rowTabs.size();
    if (s.plain && tuning_.oneLayoutStraightIn)
        return;
    s.plain = false;
    const std::size_t rows = s.rowTabs.size();
    if (rows == 0) {
        s.whole = true;
        return;
    }
    for (auto& [tabs, g] : s.groups)
        for (LayoutSurvey& ls : g.layouts) {
            s.texts.keepFirst(ls.texts);
            s.texts.keepFirst(ls.named);
        }
    const std::size_t groups = s.order.size();
    std::vector<const GroupSurvey*> groupsInOrder(groups);
    std::unordered_map<std::size_t, std::size_t> groupOfTabs;
    for (std::size_t gi = 0; gi < groups; ++gi) {
        groupsInOrder[gi] = &s.groups.at(s.order[gi]);
        groupOfTabs.emplace(s.order[gi], gi);
    }
    const auto group = [&](std::size_t gi) -> const GroupSurvey& { return *groupsInOrder[gi]; };

    // The tables, counted before any is weighed: for each reading, the product of each group's layouts in it. A
    // file whose rows, by the TABs they begin with, offer more than this is refused at its first row.
    constexpr std::size_t kMostTables = 65536;
    std::array<std::vector<std::vector<std::size_t>>, 2> choices;
    std::size_t count = 0;
    for (const bool numberColumn : {false, true}) {
        if (!(numberColumn ? s.numberColumn : s.indented))
            continue;
        auto& c = choices[numberColumn];
        c.resize(groups);
        std::size_t product = 1;
        for (std::size_t gi = 0; gi < groups; ++gi) {
            for (std::size_t j = 0; j < group(gi).offered.size(); ++j)
                if (group(gi).offered[j].numberColumn == numberColumn)
                    c[gi].push_back(j);
            product = std::min(product * c[gi].size(), kMostTables + 1);
        }
        count = std::min(count + product, kMostTables + 1);
    }
    if (count > kMostTables) {
        s.refuseRow = 0;
        s.overCap = true;
        return;
    }
    // Where the format lines before it have weighed all the file allows, it is refused at its first row too.
    if (weighed_[anyField_] >= mayWeigh_[anyField_]) {
        s.refuseRow = 0;
        s.overCap = s.overFile = true;
        return;
    }

    // Worked out once for the layouts, so that a table costs, group by group, only what changed from the table
    // before it however many rows and texts there are. The texts: each is held by some layouts; one held only by
    // layouts of one group counts for the table that takes one of them (ownTexts), one held by layouts of several
    // groups is counted by the groups and layouts that hold it, the texts of the same holders together (shared).
    // For two layouts (of any groups), the first row from which a name or sample number that one reads is a text
    // that the other holds in a colorant.
    std::vector<std::size_t> base(groups + 1, 0); // each group's first layout, counted over all groups
    for (std::size_t gi = 0; gi < groups; ++gi)
        base[gi + 1] = base[gi] + group(gi).layouts.size();
    const std::size_t layouts = base[groups];
    std::vector<const LayoutSurvey*> surveys(layouts);
    for (std::size_t gi = 0; gi < groups; ++gi)
        for (std::size_t j = 0; j < group(gi).layouts.size(); ++j)
            surveys[base[gi] + j] = &group(gi).layouts[j];
    // Each text's holders, in the order of the layouts, with the first row each holds it in (those of text t from
    // holdersFrom[t]).
    const std::size_t textCount = s.texts.size();
    std::vector<std::size_t> holdersFrom(textCount + 1, 0);
    std::vector<std::pair<std::size_t, std::size_t>> holders;
    {
        for (const LayoutSurvey* ls : surveys)
            for (const auto& [text, from] : ls->texts)
                ++holdersFrom[text + 1];
        for (std::size_t t = 0; t < textCount; ++t)
            holdersFrom[t + 1] += holdersFrom[t];
        std::vector<std::size_t> next(holdersFrom.begin(), holdersFrom.end() - 1);
        holders.resize(holdersFrom[textCount]);
        for (std::size_t l = 0; l < layouts; ++l)
            for (const auto& [text, from] : surveys[l]->texts)
                holders[next[text]++] = {l, from};
    }
    std::vector<std::size_t> ownTexts(layouts, 0);
    struct Shared {
        std::size_t texts = 0;
        std::vector<std::pair<std::size_t, std::uint32_t>> held; // group, and the layouts of it that hold them
    };
    std::vector<Shared> shared;
    {
        const auto groupOf = [&](std::size_t layout) {
            return static_cast<std::size_t>(std::upper_bound(base.begin(), base.end(), layout) - base.begin()) - 1;
        };
        const auto holdersOf = [&](std::size_t t) {
            return std::span(holders).subspan(holdersFrom[t], holdersFrom[t + 1] - holdersFrom[t]);
        };
        // The texts held by layouts of several groups, those of the same holders side by side.
        std::vector<std::uint32_t> spread;
        for (std::uint32_t t = 0; t < textCount; ++t) {
            const auto by = holdersOf(t);
            if (by.empty())
                continue;
            if (groupOf(by.front().first) == groupOf(by.back().first)) {
                for (const auto& holder : by)
                    ++ownTexts[holder.first];
                continue;
            }
            spread.push_back(t);
        }
        const auto sameHolders = [&](std::uint32_t a, std::uint32_t b) {
            return std::ranges::equal(holdersOf(a), holdersOf(b), {}, &std::pair<std::size_t, std::size_t>::first,
                                      &std::pair<std::size_t, std::size_t>::first);
        };
        // In the order of a hash of their holders, then of the holders.
        std::vector<std::pair<std::size_t, std::uint32_t>> sorted;
        sorted.reserve(spread.size());
        for (const std::uint32_t t : spread) {
            std::size_t h = 0;
            for (const auto& holder : holdersOf(t))
                h = (h ^ holder.first) * 0x100000001b3ULL;
            sorted.emplace_back(h, t);
        }
        std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return std::ranges::lexicographical_compare(holdersOf(a.second), holdersOf(b.second), {},
                                                        &std::pair<std::size_t, std::size_t>::first,
                                                        &std::pair<std::size_t, std::size_t>::first);
        });
        for (std::size_t i = 0; i < sorted.size(); ++i)
            spread[i] = sorted[i].second;
        for (std::size_t i = 0; i < spread.size(); ++i) {
            if (i > 0 && sameHolders(spread[i - 1], spread[i])) {
                ++shared.back().texts;
                continue;
            }
            Shared sh;
            sh.texts = 1;
            for (const auto& holder : holdersOf(spread[i])) {
                const std::size_t gi = groupOf(holder.first);
                if (sh.held.empty() || sh.held.back().first != gi)
                    sh.held.emplace_back(gi, 0);
                sh.held.back().second |= std::uint32_t{1} << (holder.first - base[gi]);
            }
            shared.push_back(std::move(sh));
        }
    }
    // Each layout's entries of shared texts, one list after another (those of layout l from sharedFrom[l]).
    std::vector<std::size_t> sharedFrom(layouts + 1, 0), sharedBy;
    {
        std::vector<std::vector<std::size_t>> by(layouts);
        for (std::size_t e = 0; e < shared.size(); ++e)
            for (const auto& [gi, mask] : shared[e].held)
                for (std::size_t j = 0; j < group(gi).layouts.size(); ++j)
                    if ((mask >> j & 1) != 0)
                        by[base[gi] + j].push_back(e);
        for (std::size_t l = 0; l < layouts; ++l) {
            sharedFrom[l + 1] = sharedFrom[l] + by[l].size();
            sharedBy.insert(sharedBy.end(), by[l].begin(), by[l].end());
        }
    }
    std::vector<std::size_t> namedAgainst(layouts * layouts, kNoRow);
    bool anyNamed = false; // some name or sample number a text that some layout holds in a colorant
    for (std::size_t a = 0; a < groups; ++a)
        for (std::size_t i = 0; i < group(a).layouts.size(); ++i)
            if (!group(a).layouts[i].named.empty())
                for (const auto& [name, named] : group(a).layouts[i].named)
                    for (std::size_t h = holdersFrom[name]; h < holdersFrom[name + 1]; ++h) {
                        const auto [b, from] = holders[h];
                        std::size_t& row = namedAgainst[(base[a] + i) * layouts + b];
                        row = std::min(row, std::max(named, from));
                        anyNamed = true;
                    }

    // The tables are taken in turn as the digits of a counter, the first group's layout turning fastest: a search
    // from the last group to the first, one layout of a group at a time, which keeps what the layouts chosen so
    // far hold together: their texts, by each shared entry's count of the groups whose layout holds it, and for
    // the groups from each one to the last, the rows they hold together (and where a name or sample number one
    // reads is a text another holds in a colorant), and, once the one taken is known, the first row where they
    // read otherwise than it and where they tie with it. Each of these only
    // falls (the texts only grow) as further groups are chosen, so a search that asks skip(group) after each
    // choice leaves out every table that shares the layouts chosen so far where none of them could change what
    // it looks for.
    std::vector<std::size_t> layout(groups, 0), first(groups, 0), below(groups + 1, 1), bestBefore(groups + 1, rows);
    std::vector<std::size_t> holding(shared.size(), 0);
    std::vector<std::size_t> reachFrom(groups + 1, rows);
    std::vector<std::size_t> differFrom(groups + 1, kNoRow), differAt(groups + 1, 0), tiedFrom(groups + 1, kNoRow);
    std::size_t texts = 0;
    const auto enter = [&](std::size_t gi, std::size_t j) {
        const std::size_t l = base[gi] + j;
        texts += ownTexts[l];
        for (std::size_t k = sharedFrom[l]; k < sharedFrom[l + 1]; ++k)
            if (holding[sharedBy[k]]++ == 0)
                texts += shared[sharedBy[k]].texts;
    };
    const auto leave = [&](std::size_t gi, std::size_t j) {
        const std::size_t l = base[gi] + j;
        texts -= ownTexts[l];
        for (std::size_t k = sharedFrom[l]; k < sharedFrom[l + 1]; ++k)
            if (--holding[sharedBy[k]] == 0)
                texts -= shared[sharedBy[k]].texts;
    };
    const auto settle = [&](std::size_t k, bool againstFirst) {
        const LayoutSurvey& ls = group(k).layouts[layout[k]];
        std::size_t reach = std::min(reachFrom[k + 1], ls.held ? rows : ls.stop);
        if (anyNamed) {
            const std::size_t lk = base[k] + layout[k];
            for (std::size_t b = k; b < groups; ++b) {
                const std::size_t lb = base[b] + layout[b];
                if (!surveys[lk]->named.empty())
                    reach = std::min(reach, namedAgainst[lk * layouts + lb]);
                if (!surveys[lb]->named.empty())
                    reach = std::min(reach, namedAgainst[lb * layouts + lk]);
            }
        }
        reachFrom[k] = reach;
        if (againstFirst) {
            const bool same = layout[k] == first[k];
            const std::size_t row = same ? kNoRow : group(k).differed(first[k], layout[k]);
            if (row <= differFrom[k + 1]) {
                differFrom[k] = row;
                differAt[k] = k;
            } else {
                differFrom[k] = differFrom[k + 1];
                differAt[k] = differAt[k + 1];
            }
            tiedFrom[k] = std::min(tiedFrom[k + 1], same ? kNoRow : group(k).tied(layout[k], first[k]));
        }
    };
    // The most rows that the tables sharing the layouts chosen so far (from group k) can hold: no more than those
    // layouts hold together, nor than the layout of each group before that holds the most (up to a name of its own
    // that is a text it holds).
    const auto mostRows = [&](std::size_t k) { return std::min(reachFrom[k], bestBefore[k]); };
    // Every table in turn, reading by reading, but those skip leaves out: visit(its number in turn, the rows it
    // holds), its layouts in `layout` and its texts in `texts`.
    const auto forEachTable = [&](bool againstFirst, const auto& skip, const auto& visit) {
        std::size_t seq = 0;
        for (const bool numberColumn : {false, true}) {
            if (!(numberColumn ? s.numberColumn : s.indented))
                continue;
            const auto& choice = choices[numberColumn];
            for (std::size_t gi = 0; gi < groups; ++gi) {
                below[gi + 1] = below[gi] * choice[gi].size();
                std::size_t best = 0;
                for (const std::size_t j : choice[gi]) {
                    const LayoutSurvey& ls = group(gi).layouts[j];
                    const std::size_t l = base[gi] + j;
                    best = std::max(best, std::min(ls.held ? rows : ls.stop,
                                                   ls.named.empty() ? rows : namedAgainst[l * layouts + l]));
                }
                bestBefore[gi + 1] = std::min(bestBefore[gi], best);
            }
            std::fill(holding.begin(), holding.end(), 0);
            texts = 0;
            const auto down = [&](const auto& self, std::size_t k) -> void {
                for (const std::size_t j : choice[k]) {
                    layout[k] = j;
                    enter(k, j);
                    settle(k, againstFirst);
                    ++weighed_[anyField_];
                    if (skip(k))
                        seq += below[k];
                    else if (k == 0)
                        visit(seq++, reachFrom[0]);
                    else
                        self(self, k - 1);
                    leave(k, j);
                }
            };
            down(down, groups - 1);
        }
    };
    const auto rank = [&](const std::vector<std::size_t>& c, std::size_t gi) { return group(gi).offered[c[gi]].rank; };

    // The whole tables, but those given up by a whole table that holds fewer texts in its colorants, and of those
    // the first in the order of its layouts' turns, group by group (the one taken).
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    std::size_t firstSeq = kNoRow;
    std::size_t furthest = 0;
    // The earliest turn of each group's layouts in each reading.
    std::array<std::vector<int>, 2> earliest;
    for (const bool numberColumn : {false, true})
        for (std::size_t gi = 0; gi < choices[numberColumn].size(); ++gi) {
            int least = 2;
            for (const std::size_t j : choices[numberColumn][gi])
                least = std::min(least, group(gi).offered[j].rank);
            earliest[numberColumn].push_back(least);
        }
    // Whether a table sharing the layouts chosen so far may come before the one taken in the order of turns: the
    // groups not chosen yet each in its earliest turn, the others in theirs.
    const auto mayComeBefore = [&](std::size_t k) {
        const bool numberColumn = group(k).offered[layout[k]].numberColumn;
        for (std::size_t gi = 0; gi < groups; ++gi)
            if (const int turn = gi < k ? earliest[numberColumn][gi] : rank(layout, gi); turn != rank(first, gi))
                return turn < rank(first, gi);
        return false;
    };
    // No table sharing the layouts chosen so far goes further than the furthest yet, and none is whole or each
    // holds more texts than the fewest yet; or, once one is taken, none holds fewer texts nor comes before it.
    const auto skipFirst = [&](std::size_t k) {
        return (mostRows(k) <= furthest && (mostRows(k) < rows || texts > fewest)) ||
               (firstSeq != kNoRow && texts >= fewest && !mayComeBefore(k));
    };
    forEachTable(false, skipFirst, [&](std::size_t seq, std::size_t reach) {
        furthest = std::max(furthest, reach);
        if (reach != rows || texts > fewest)
            return;
        bool before = texts < fewest;
        for (std::size_t gi = 0; !before && gi < groups; ++gi)
            if (rank(layout, gi) != rank(first, gi)) {
                before = rank(layout, gi) < rank(first, gi);
                break;
            }
        if (before) {
            fewest = texts;
            first = layout;
            firstSeq = seq;
        }
    });

    const auto tableOf = [&](const Layout& l) -> const Table& { return *(l.numberColumn ? s.numberColumn : s.indented); };
    // Refused at the row where tables stop, naming the value lacking in the layout whose spectrum goes furthest
    // (where every spectrum there is whole, the colorant that holds a text, or a format conversion error): the
    // tables that stop there weighed in turn, each by its layout of that row's group.
    struct Refusal {
        std::size_t row = 0, group = 0;
        std::optional<std::size_t> lacking;
        const ColumnGrid* grid = nullptr;
        const LayoutSurvey* colorant = nullptr;
        const LayoutSurvey* moved = nullptr;
        const LayoutSurvey* scale = nullptr;
        const LayoutSurvey* date = nullptr;
    };
    const auto refusalAt = [&](std::size_t row) {
        Refusal r;
        r.row = row;
        s.refuseRow = std::min(row, rows - 1);
        r.group = groupOfTabs.at(s.rowTabs[s.refuseRow]);
        return r;
    };
    const auto weigh = [&](Refusal& r, std::size_t reach, std::size_t j) {
        const Layout& l = group(r.group).offered[j];
        const LayoutSurvey& ls = group(r.group).layouts[j];
        const ColumnGrid& g = tableOf(l).grid;
        if (reach != r.row || ls.held || ls.stop != r.row)
            return;
        if (ls.stopBad < g.count && (!r.lacking || ls.stopBad > *r.lacking)) {
            r.lacking = ls.stopBad;
            r.grid = &g;
        }
        if (ls.stopBad == g.count && ls.stopColorant != 0 && !r.colorant)
            r.colorant = &ls;
        if (ls.stopBad == g.count && ls.stopColorant != 0 && MeasureToolDate(ls.stopText) && !r.date)
            r.date = &ls;
        if (ls.stopBad == g.count && !ls.stopMoved.empty() && !r.moved)
            r.moved = &ls;
        if (ls.stopBad == g.count && !ls.stopScale.empty() && !r.scale)
            r.scale = &ls;
    };
    const auto refuseWith = [&](const Refusal& r) {
        s.refuseField.clear();
        s.refuseColorant.clear();
        s.refuseScale.clear();
        s.refuseMoved.clear();
        // A layout reading the row's spectrum whole with a date in a colorant says more than one a value short: the
        // row holds its values, and a date was typed where a number belongs.
        if (r.moved)
            s.refuseMoved = r.moved->stopMoved;
        else if (r.date)
            s.refuseColorant = r.date->stopColumn + ": " + r.date->stopText;
        else if (r.grid)
            s.refuseField = "nm" + std::to_string(r.grid->start + r.grid->step * static_cast<std::int64_t>(*r.lacking));
        else if (r.colorant)
            s.refuseColorant = r.colorant->stopColumn + ": " + r.colorant->stopText;
        else if (r.scale)
            s.refuseScale = r.scale->stopScale;
    };

    s.whole = firstSeq != kNoRow;
    for (const auto& [tabs, g] : s.groups)
        for (const LayoutSurvey& l : g.layouts)
            s.cut = s.cut || (!l.held && l.cut);
    if (!s.whole) {
        Refusal r = refusalAt(furthest);
        // Those that go as far, each layout of the row's group weighed once (again it would change nothing).
        // Where no name is a text some layout holds, a table holds the rows its layouts all hold: the first
        // tables in turn to take each layout of that group that stops there and go as far take it in the order of
        // the readings and of that group's layouts in each, where each other group has a layout that goes as far.
        if (!anyNamed) {
            for (const bool numberColumn : {false, true}) {
                if (!(numberColumn ? s.numberColumn : s.indented))
                    continue;
                const auto& choice = choices[numberColumn];
                bool others = true;
                for (std::size_t gi = 0; others && gi < groups; ++gi)
                    if (gi != r.group)
                        others = std::any_of(choice[gi].begin(), choice[gi].end(), [&](std::size_t j) {
                            const LayoutSurvey& ls = group(gi).layouts[j];
                            return ls.held || ls.stop >= furthest;
                        });
                if (others)
                    for (const std::size_t j : choice[r.group])
                        weigh(r, furthest, j);
            }
            refuseWith(r);
            return;
        }
        // Else the first table in turn that takes each layout of that group stopping there and goes as far is
        // searched for alone, in that layout's reading, and the layouts weighed in the order of those tables.
        std::array<std::size_t, 6> firstAt;
        firstAt.fill(kNoRow);
        const GroupSurvey& at = group(r.group);
        for (std::size_t j = 0; j < at.offered.size(); ++j) {
            if (at.layouts[j].held || at.layouts[j].stop != furthest)
                continue;
            forEachTable(
                false,
                [&](std::size_t k) {
                    return firstAt[j] != kNoRow || group(k).offered[layout[k]].numberColumn != at.offered[j].numberColumn ||
                           (k == r.group && layout[k] != j) || mostRows(k) < furthest;
                },
                [&](std::size_t seq, std::size_t reach) {
                    if (reach == furthest)
                        firstAt[j] = seq;
                });
        }
        std::array<std::size_t, 6> order{0, 1, 2, 3, 4, 5};
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return firstAt[a] < firstAt[b]; });
        for (const std::size_t j : order)
            if (firstAt[j] != kNoRow)
                weigh(r, furthest, j);
        // Where those say nothing of the row, what any layout of its group that stops there says.
        if (!r.lacking && !r.colorant && !r.moved && !r.scale)
            for (std::size_t j = 0; j < at.offered.size(); ++j)
                weigh(r, furthest, j);
        refuseWith(r);
        return;
    }
    // Where the whole tables left read a row otherwise than the one taken and their layouts of that row's group
    // come in the same turn or an earlier one, the rows from there are in doubt. Asked again, with any text in a
    // colorant, a whole table holding more texts leaves the rows in doubt too at a row it reads otherwise holding
    // no more texts in that row. A table of an earlier turn at the first row where it reads otherwise than the
    // one taken, which stops before the last row: the rows are refused where it stops, as when a row cut short ends
    // it (the first in turn of those that stop first).
    std::size_t doubt = kNoRow;
    std::size_t stopsReach = kNoRow;
    std::vector<std::size_t> stops(groups, 0);
    // The first rows where a layout of each group reads otherwise than the one taken and ties with it, the least
    // over the groups before each (so that those chosen later can bring them no lower).
    // Those of layouts in the same turn as the one taken or an earlier one (which alone leave rows in doubt), and
    // in an earlier one (which alone stop the rows).
    std::vector<std::size_t> tiedBefore(groups + 1, kNoRow);
    std::vector<std::size_t> doubtBefore(groups + 1, kNoRow), stopBefore(groups + 1, kNoRow);
    for (std::size_t gi = 0; gi < groups; ++gi) {
        tiedBefore[gi + 1] = tiedBefore[gi];
        doubtBefore[gi + 1] = doubtBefore[gi];
        stopBefore[gi + 1] = stopBefore[gi];
        const GroupSurvey& g = group(gi);
        for (std::size_t j = 0; j < g.offered.size(); ++j) {
            if (j != first[gi]) {
                const std::size_t row = g.differed(first[gi], j);
                tiedBefore[gi + 1] = std::min(tiedBefore[gi + 1], g.tied(j, first[gi]));
                if (g.offered[j].rank <= g.offered[first[gi]].rank)
                    doubtBefore[gi + 1] = std::min(doubtBefore[gi + 1], row);
                if (g.offered[j].rank < g.offered[first[gi]].rank)
                    stopBefore[gi + 1] = std::min(stopBefore[gi + 1], row);
            }
        }
    }
    // Left out: the tables sharing the layouts chosen so far where none whole can bring the doubt lower (none
    // whole, or each holding more texts than the fewest where the texts are not asked again, or no row where
    // they read otherwise or tie lower than the doubt), and none can stop earlier than the one that stops first
    // yet, or than the doubt (which then decides alone): none reads a row otherwise than the one taken before it
    // stops, and more than one of its layouts stops.
    // The first row where a table reads otherwise than the one taken is that of the groups chosen so far unless a
    // group before reads otherwise as early (the first such group counts), so a table leaves rows in doubt or
    // stops the rows only where the groups chosen so far do in a turn that allows it, or a group before may.
    const auto skipSecond = [&](std::size_t k) {
        const std::size_t row = differFrom[k];
        const std::size_t where = differAt[k];
        const bool differs = row != kNoRow;
        const bool whole =
            mostRows(k) == rows &&
            ((texts <= fewest && ((differs && row < doubt && rank(layout, where) <= rank(first, where)) ||
                                  (doubtBefore[k] <= row && doubtBefore[k] < doubt))) ||
             (anyField_ && std::min(tiedFrom[k], tiedBefore[k]) < doubt));
        // A table that stops the rows stops earlier than the threshold, after the row it reads otherwise.
        const std::size_t threshold = std::min(stopsReach, doubt);
        const bool stopping =
            threshold > 0 &&
            ((differs && row < threshold - 1 && row < mostRows(k) && rank(layout, where) < rank(first, where)) ||
             (stopBefore[k] <= row && stopBefore[k] < threshold - 1 && stopBefore[k] < mostRows(k)));
        return !whole && !stopping;
    };
    forEachTable(true, skipSecond, [&](std::size_t seq, std::size_t reach) {
        const std::size_t row = differFrom[0];
        const std::size_t where = differAt[0];
        if (reach == rows) {
            if (texts == fewest && seq != firstSeq && row != kNoRow && rank(layout, where) <= rank(first, where))
                doubt = std::min(doubt, row);
            if (anyField_)
                doubt = std::min(doubt, tiedFrom[0]);
            return;
        }
        if (stopsReach != kNoRow && reach >= stopsReach)
            return;
        // A table that stops where its layout takes another's name is ruled out by that row: it stops nothing.
        // Unless the one taken does not read that name as the row's name itself, or its layout there reads the
        // same fields as the spectrum as the one taken: the two differ only in which field before the spectrum
        // names the row, so the row rules neither out (a copy whose row lost its sample number reads so in both,
        // one field over).
        for (std::size_t gi = 0; gi < groups; ++gi)
            if (const LayoutSurvey& ls = group(gi).layouts[layout[gi]];
                !ls.held && ls.stop == reach && !ls.stopMoved.empty()) {
                const Layout& stopping = group(gi).offered[layout[gi]];
                const Layout& taken = group(gi).offered[first[gi]];
                if ((ls.stopNamedBy >> first[gi] & 1u) != 0 &&
                    stopping.indent + table(stopping.numberColumn).grid.first !=
                        taken.indent + table(taken.numberColumn).grid.first)
                    return;
            }
        if (row < reach && rank(layout, where) < rank(first, where)) {
            stopsReach = reach;
            stops = layout;
        }
    });
    // The table taken.
    for (std::size_t gi = 0; gi < groups; ++gi)
        s.chosen[s.order[gi]] = group(gi).offered[first[gi]];
    if (stopsReach != kNoRow && stopsReach < doubt) {
        Refusal r = refusalAt(stopsReach);
        weigh(r, stopsReach, stops[r.group]);
        refuseWith(r);
        return;
    }
    if (doubt != kNoRow) {
        s.refuseRow = doubt;
        s.refuseDoubt = true;
    }
}

// A row counted for the texts that a layout takes from another as a name (candidates_): whether some layout of its
// group that reads its spectrum whole holds the text in the same column.
void MeasureToolReader::countRow()
{
    const std::size_t row = sectionRow_++;
    if (section_ >= sections_.size())
        return;
    newRow();
    for (const Layout& l : layoutsFor(LeadingTabs(line_))) {
        const Table& t = table(l.numberColumn);
        std::size_t bad = 0;
        if (!spectrumWhole(l, bad))
            continue;
        for (std::size_t k = 1; k < t.grid.first; ++k) {
            const std::string_view f = FieldAt(fields_, l.indent + k);
            if (!HoldsText(f))
                continue;
            Candidate* found = candidate(section_, t.names[k - 1], f);
            if (!found || found->lastRow == row)
                continue;
            Candidate& c = *found;
            if (c.lacking == kNoRow && row != (c.lastRow == kNoRow ? 0 : c.lastRow + 1))
                c.lacking = c.lastRow == kNoRow ? 0 : c.lastRow + 1;
            ++c.rows;
            c.lastRow = row;
        }
    }
}

// The name and the values of the data row in fields_, in the layout the survey chose for its group (or the one
// its TABs offer), its values straight in.
bool MeasureToolReader::readRow(Specimen& s)
{
    if (section_ >= sections_.size())
        return refuse(dataFormatAt());
    const Section& sec = sections_[section_];
    const std::size_t row = sectionRow_++;
    if (row == sec.refuseRow)
        return refuse(sec.overFile ? RefusalAt(std::string(kMeasureToolConversionError) +
                                                   "the data format. Its rows and those of the format lines before "
                                                   "it offer more ways to read the TABs they begin with than the "
                                                   "reader weighs in one file.",
                                               lines_->lineNumber())
                      : sec.overCap ? RefusalAt(std::string(kMeasureToolConversionError) +
                                                  "the data format. Its rows offer more than 65,536 ways to read "
                                                  "the TABs they begin with.",
                                              lines_->lineNumber())
                      : !sec.refuseField.empty()
                          ? RefusalAt(kCgatsNotANumber, lines_->lineNumber(), sec.refuseField)
                      : !sec.refuseColorant.empty()
                          ? RefusalAt(std::string(kMeasureToolConversionError) + "the data format.",
                                      lines_->lineNumber(), sec.refuseColorant)
                      : !sec.refuseScale.empty()
                          ? RefusalAt(std::string(kMeasureToolConversionError) + "the data format.",
                                      lines_->lineNumber(), sec.refuseScale) +
                                " The row's values stand on two scales."
                      : !sec.refuseMoved.empty() ? dataFormatAt() + " The row reads two ways: " + sec.refuseMoved + "."
                      : sec.refuseDoubt ? dataFormatAt() + " The row reads two ways, and nothing in the file tells which."
                                                 : dataFormatAt());
    // Refused at a later row, whatever this one holds.
    if (sec.refuseRow != kNoRow)
        return true;
    Layout l;
    if (sec.plain) {
        l = layoutsFor(LeadingTabs(line_)).front();
    } else if (const auto at = sec.chosen.find(LeadingTabs(line_)); at != sec.chosen.end()) {
        l = at->second;
    } else {
        return refuse(dataFormatAt());
    }
    const Table& t = table(l.numberColumn);
    const ColumnGrid& grid = t.grid;
    s.Id1 = NameField(FieldAt(fields_, l.indent + t.nameColumn));
    s.DataStart = grid.start;
    s.DataEnd = grid.end;
    s.DataInc = grid.step;
    if (!s.ResizeSampledData(static_cast<std::int64_t>(grid.count)))
        return refuse(std::string(kMeasureToolConversionError) + s.Id1 + " value " + std::to_string(kMaxSampledValues));
    const std::size_t from = l.indent + grid.first;
    for (std::size_t k = 0; k < grid.count; ++k) {
        const auto v = CgatsStrictNumber(FieldAt(fields_, from + k));
        if (!v)
            return refuse(RefusalAt(kCgatsNotANumber, lines_->lineNumber(),
                                    "nm" + std::to_string(grid.start + grid.step * static_cast<std::int64_t>(k))));
        s.DataOriginal[k] = *v;
    }
    return true;
}

// A NUMBER_OF_SETS line, its keyword at the very start of the line and followed by a TAB: the count of the
// blocks after it, each read as the first line's count is.
bool MeasureToolReader::numberOfSets()
{
    const auto count = CgatsStrictInteger(FieldAt(fields_, 2));
    if (!count)
        return refuse(RefusalAt(kCgatsNotANumber, lines_->lineNumber(), "NUMBER_OF_SETS"));
    if (*count < 0 || static_cast<std::uint64_t>(*count) > kMaxImportedSpecimens)
        return refuse(std::string(kSpecimenStorageError));
    sets_ = static_cast<std::size_t>(*count);
    setsAnnounced_ = sets_ > 0;
    return true;
}

// A line that begins a data block, a data format or a count of sets where the present block's rows or its
// END_DATA should be: the block before it was never closed, and the file is refused there, naming it, so that
// no block is read in part and none taken for rows of another.
bool MeasureToolReader::blockWhereEndShouldBe()
{
    for (const std::string_view key : {"BEGIN_DATA", "BEGIN_DATA_FORMAT", "NUMBER_OF_SETS"})
        if (EqualsIgnoreCase(FieldAt(fields_, 1), key))
            return refuse(RefusalAt(std::string(kCgatsUnendedBlock) + std::string(key) + " line.", lines_->lineNumber()));
    return true;
}

// The rows of one block, each a specimen of its own after those of the blocks before it: up to the
// NUMBER_OF_SETS in force at its BEGIN_DATA, or to an END_DATA before them.
bool MeasureToolReader::dataRows()
{
    setsAnnounced_ = false;
    formatAnnounced_ = false;
    // The blocks under one format line share it and its one writer: what the rows of earlier blocks settled
    // (a reading given up, the layouts of a group) holds for this block's rows as well.
    auto& specimens = document_->specimens();
    for (std::size_t row = 0; row < sets_; ++row) {
        // A block shorter than NUMBER_OF_SETS ends at END_DATA; a file that ends first was cut.
        if (!nextNonEmptyLine(LineStart::KeepsTab))
            return refuse(RefusalAt(kCgatsCutBlock, lines_->lineNumber()));
        if (atEndData())
            return true;
        if (!blockWhereEndShouldBe())
            return false;
        if (!formatRead_)
            return refuse(std::string(kMeasureToolConversionError) + std::string(FieldAt(fields_, 2)) + " value 0");
        if (pass_ == Pass::Count) {
            countRow();
            continue;
        }
        if (pass_ != Pass::Read) {
            surveyRow();
            // A survey asked what the other rows rule out before it was known ends, to be run again once it is.
            if (pass_ == Pass::Survey && stopForRuledOut())
                return false;
            // The first look ends at the first row whose TABs offer a choice of layouts.
            if (pass_ == Pass::Groups && !sections_[section_].plain)
                return false;
            continue;
        }
        // The blocks together within the import's limit of specimens.
        if (specimens.size() >= kMaxImportedSpecimens)
            return refuse(std::string(kSpecimenStorageError));
        auto s = std::make_shared<Specimen>();
        s->Type = SpectrumType::Reflective;
        if (!readRow(*s))
            return false;
        s->DrawWithSpecColor = settings_.drawWithSpecimenColor;
        specimens.push_back(std::move(s));
    }
    // The announced rows are followed by END_DATA (rows beyond the announced count are not read).
    while (nextNonEmptyLine()) {
        if (EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA"))
            return true;
        if (!blockWhereEndShouldBe())
            return false;
    }
    return refuse(RefusalAt(kCgatsCutBlock, lines_->lineNumber()));
}

} // namespace

TextImportResult ReadMeasureToolTextTuned(std::string_view bytes, const TextImportSettings& settings,
                                          const MeasureToolReadTuning& tuning)
{
    MeasureToolReader reader(bytes, settings, tuning);
    return reader.run();
}

TextImportResult ReadMeasureToolText(std::string_view bytes, const TextImportSettings& settings)
{
    return ReadMeasureToolTextTuned(bytes, settings, {});
}

} // namespace kv
