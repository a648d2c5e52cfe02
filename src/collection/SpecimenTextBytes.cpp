#include "collection/SpecimenTextBytes.h"

#include "collection/PastedText.h"
#include "collection/WinProgress.h"
#include "files/CgatsWriter.h"
#include "model/ParallelMap.h"
#include "model/SpecimenClipboard.h"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

std::size_t& LongFrom()
{
    static std::size_t fields = kLongSpecimenTextFields;
    return fields;
}

std::function<void()>& StartObserver()
{
    static std::function<void()> observer;
    return observer;
}

// The fields the text of the specimens holds, from a sample of them: looking at every specimen of a million
// would take longer than some copies.
std::size_t EstimatedFields(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    constexpr std::size_t kSampled = 64;
    const std::size_t n = specimens.size();
    const std::size_t sampled = std::min(n, kSampled);
    std::size_t fields = 0;
    for (std::size_t k = 0; k < sampled; ++k)
        if (const auto& s = specimens[k * n / sampled])
            fields += kClipboardFixedFields + static_cast<std::size_t>(std::max<std::int64_t>(s->NumData, 0));
    return sampled == 0 ? 0 : fields / sampled * n;
}

// A run that is no UTF-8 made as Qt's conversion of the whole text makes it: each byte of no character
// replaced as Qt replaces it. A run begins where a record begins, behind a form feed or at the start of the
// text, where no sequence of bytes can begin that ends in another run, so each run is converted alone; a
// byte-order mark at a run's start is kept here, since only the text's very first is dropped.
void AsQtConvertsIt(std::string& run)
{
    if (const auto converted = Utf8AsQtConvertsIt(QByteArrayView(run.data(), static_cast<qsizetype>(run.size()))))
        run.assign(converted->constData(), static_cast<std::size_t>(converted->size()));
}

} // namespace

void SetLongSpecimenTextFields(std::size_t fields)
{
    LongFrom() = fields == 0 ? kLongSpecimenTextFields : fields;
}

void SetSpecimenTextStartObserver(std::function<void()> observer)
{
    StartObserver() = std::move(observer);
}

std::string CopyLeftOutMessage(const std::vector<CopyLeftOut>& leftOut, bool nothingCopied)
{
    std::vector<std::string> uncarried;
    std::vector<std::string> withoutValues;
    for (const auto& [name, noSpectralValue] : leftOut)
        (noSpectralValue ? withoutValues : uncarried).push_back(name);
    std::string text;
    const auto sentence = [&text](std::string_view said) {
        if (!text.empty())
            text += ' ';
        text += said;
    };
    if (nothingCopied)
        sentence(kCopyNothing);
    if (!uncarried.empty())
        sentence(NamedSpecimens(nothingCopied ? kCopyNothingCarried : kCopyLeftOut, uncarried));
    if (!withoutValues.empty())
        sentence(NamedSpecimens(nothingCopied ? kCopyNothingWithoutValues : kCopyLeftOutWithoutValues, withoutValues));
    return text;
}

QByteArray SpecimenTextBytes(const std::vector<std::shared_ptr<Specimen>>& given, char decimalChar,
                             const QString& message, QWidget* over, std::vector<CopyLeftOut>* leftOut)
{
    // A record that the reader would refuse, pasted or dropped, would refuse every record beside it: such a
    // specimen is left out, and named. The records are looked at over the cores, as they are written; most
    // copies carry every specimen, and are not copied again.
    std::vector<unsigned char> carries(given.size());
    ParallelFor(given.size(), [&](std::size_t i) { carries[i] = !given[i] || SpecimenClipboardCarries(*given[i]); });
    const bool all = std::all_of(carries.begin(), carries.end(), [](unsigned char c) { return c != 0; });
    std::vector<std::shared_ptr<Specimen>> carried;
    if (!all) {
        carried.reserve(given.size());
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (carries[i])
                carried.push_back(given[i]);
            else if (leftOut)
                leftOut->push_back({ExportedName(*given[i], i), !SpecimenClipboardHoldsValues(*given[i])});
        }
    }
    const std::vector<std::shared_ptr<Specimen>>& specimens = all ? given : carried;
    const std::size_t n = specimens.size();
    // Long work however short: input given while a few rows are written is dropped as that given while a
    // million are, and a slower machine takes no input for a text that takes long there.
    ProgressOperation progress(message.arg(n), static_cast<std::int64_t>(n), EstimatedFields(specimens) >= LongFrom(),
                               over);
    ParallelControl control;
    if (progress.shown())
        control.progress = [&progress](std::size_t done, std::size_t) {
            progress.advance(static_cast<std::int64_t>(done));
        };
    if (StartObserver())
        StartObserver()();
    QByteArray bytes;
    // Made at the size first asked for, not grown as a byte array grows, which would take room for more.
    const bool written = WriteSpecimenClipboardText(specimens, decimalChar, [&bytes](std::size_t size) {
        if (bytes.isEmpty())
            bytes = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
        else
            bytes.resize(static_cast<qsizetype>(size));
        return bytes.data();
    }, control, &AsQtConvertsIt);
    if (!written)
        return {};
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // The room the writing asked for beyond the text, if any, goes back.
    if (bytes.capacity() > bytes.size())
        bytes.squeeze();
    return bytes;
}

} // namespace kv
