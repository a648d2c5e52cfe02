// A message box of a long message, as the program shows a refusal that quotes what another program or user
// wrote. The box is timed from its show to its window shown and the program idle again (the user waits that
// long, taking no input), at N = 100,000 and 1,000,000 characters, for: short lines that fill the screen but
// for a few, then "A" and a run of N letters, no-break spaces (U+00A0), narrow no-break spaces (U+202F) or
// figure spaces (U+2007); one word of N letters alone; Thai words with no space between them; Devanagari
// words joined by runs of "_"; emoji; and N short lines. Letters are the baseline, measured in the same run.
// Beside each: the growth from 100,000 (at most 10 for work in proportion to the text) and the ratio to the
// letters at the same N. Goal: each kind within x1.5 of the letters' time at the same N, and at most 15 times
// the time for 10 times the text. A box that does not show its message from its start as written, and a part
// of it followed by "…", fails the run.
#include "BenchGoal.h"
#include "BenchWindows.h"
#include "collection/MessageView.h"
#include "collection/PlainText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr std::int64_t kSmaller = 100000;
constexpr std::int64_t kLarger = 1000000;

enum class Layout { AfterLines, Alone, Lines };
struct Kind {
    const char* name;
    const char16_t* piece; // repeated to N characters
    Layout layout;
};
constexpr Kind kKinds[] = {
    {"letters", u"abcdefghijklmnopqrstuvwxyz", Layout::AfterLines},
    {"no-break spaces", u"\u00A0", Layout::AfterLines},
    {"narrow no-break spaces", u"\u202F", Layout::AfterLines},
    {"figure spaces", u"\u2007", Layout::AfterLines},
    {"one long word", u"abcdefghijklmnopqrstuvwxyz", Layout::Alone},
    {"Thai", u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E01\u0E34\u0E19\u0E19\u0E49\u0E33", Layout::Alone},
    {"Devanagari and underscores", u"\u0915\u093F____\u0924\u094D\u0930___\u0928_", Layout::Alone},
    {"emoji", u"\U0001F600\U0001F1E9\U0001F1EA\u2605", Layout::Alone},
    {"short lines", u"x\n", Layout::Lines},
};

// How many short lines fill what the screen leaves a box's text, its frame, margins and buttons aside, but for
// a few lines.
int ShortLines()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int free = screen ? screen->availableGeometry().height() - 64 - 120 : 480;
    return std::max(1, free / QFontMetrics(QApplication::font("QLabel")).lineSpacing() - 4);
}

QString Message(const Kind& kind, std::int64_t n)
{
    const QString piece = QString::fromUtf16(kind.piece);
    const std::int64_t characters = kind.layout == Layout::Lines ? 2 * n : n; // N lines of one letter
    QString run = piece.repeated(static_cast<qsizetype>(characters / piece.size() + 1)).left(characters);
    if (kind.layout == Layout::AfterLines)
        return QStringLiteral("x\r\n").repeated(ShortLines()) + QStringLiteral("A") + run + QStringLiteral("\r\nB");
    return run;
}

void BM_LongMessageBoxShown(benchmark::State& state, const Kind& kind)
{
    kv::bench::StartedApplication();
    kv::InstallPlainTextRule(qApp);
    static std::map<std::pair<std::string, std::int64_t>, double> seconds; // this run's best, by kind and size
    const std::int64_t n = state.range(0);
    const QString message = Message(kind, n);
    double best = 0.0;
    for (auto _ : state) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvandrite"), message, QMessageBox::Ok);
        const auto start = std::chrono::steady_clock::now();
        box.show();
        if (!QTest::qWaitForWindowExposed(&box, 600000))
            kv::bench::FailGuard(state, "bench_message_box: the box was never shown");
        const auto idle = kv::bench::ProcessEventsUntilIdle(0.05);
        const double elapsed = std::chrono::duration<double>(idle - start).count();
        state.SetIterationTime(elapsed);
        best = best == 0.0 ? elapsed : std::min(best, elapsed);
        // The view holds the message as written and shows it from its start, as much as a box shows.
        const auto* view = box.findChild<kv::MessageView*>(QLatin1String(kv::kMessageViewName));
        if (!view || view->message() != message || view->shownLength() < kv::kMostCharactersShown - 16 ||
            view->document()->characterCount() < 2 ||
            view->document()->toRawText().endsWith(kv::kShownInPartMark) != view->showsPart())
            kv::bench::FailGuard(state, std::string("bench_message_box: the box of ") + kind.name +
                                            " does not show its message as written");
        if (kv::WrittenMessage(box) != message)
            kv::bench::FailGuard(state, "bench_message_box: the box does not read back its message");
        box.hide();
        kv::bench::ProcessEventsUntilIdle(0.05);
    }
    seconds[{kind.name, n}] = best;
    state.counters["characters"] = static_cast<double>(message.size());
    const auto smaller = seconds.find({kind.name, kSmaller});
    const auto letters = seconds.find({kKinds[0].name, n});
    const double growth = n == kLarger && smaller != seconds.end() ? best / smaller->second : 0.0;
    const double overLetters = letters != seconds.end() ? best / letters->second : 0.0;
    if (growth > 0.0)
        state.counters["growth"] = growth;
    state.counters["over_letters"] = overLetters;
    if (n == kLarger)
        kv::bench::ReportGoal(state, std::string("a box of 1,000,000 of ") + kind.name,
                              "within x1.5 of letters, at most x15 from 100,000",
                              kv::bench::SecondsText(best) + ", " + kv::bench::RatioText(overLetters) +
                                  " of letters, " + kv::bench::RatioText(growth) + " from 100,000",
                              overLetters > 0.0 && overLetters <= 1.5 && growth > 0.0 && growth <= 15.0);
}

void Configure(benchmark::internal::Benchmark* b)
{
    b->Arg(kSmaller)->Arg(kLarger)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Letters first: every other kind is measured against them.
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, letters, kKinds[0])->Apply(Configure);
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, no_break_spaces, kKinds[1])->Apply(Configure);
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, narrow_no_break_spaces, kKinds[2])->Apply(Configure);
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, figure_spaces, kKinds[3])->Apply(Configure);
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, one_long_word, kKinds[4])->Apply(Configure);
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, thai, kKinds[5])->Apply(Configure);
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, devanagari_and_underscores, kKinds[6])->Apply(Configure);
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, emoji, kKinds[7])->Apply(Configure);
BENCHMARK_CAPTURE(BM_LongMessageBoxShown, short_lines, kKinds[8])->Apply(Configure);

} // namespace
