// A message box too tall for the screen, as the program shows a refusal that quotes what another program or
// user wrote: short lines that fill the screen (of any size the program is used on, 1024 x 768 to
// 1600 x 1000) but for a few lines, then "A" and a run of N characters that no rule of line breaking may
// break, then one more line, so that the box is cut to the screen within the run. The box is timed from its show to its
// window shown and the program idle again (the user waits that long, taking no input), at N = 10,000 and
// 100,000, for runs of no-break spaces (U+00A0), narrow no-break spaces (U+202F), figure spaces (U+2007) and,
// as the baseline measured in the same run, letters. Beside each: the growth from the smaller N (about 10 for
// work in proportion to the text) and the ratio to the letters at the same N. Goal: a run of any kind within
// x1.5 of the letters' time at the same N, and at most 15 times the time for 10 times the run. A box that was
// not cut within the run, or that leaves out anything of the message before its ellipsis, fails the run.
#include "BenchGoal.h"
#include "BenchWindows.h"
#include "collection/PlainText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr std::int64_t kSmaller = 10000;
constexpr std::int64_t kLarger = 100000;

struct Kind {
    const char* name;
    QChar character;
};
constexpr Kind kKinds[] = {
    {"letters", QChar(u'a')},
    {"no-break spaces", QChar(0x00A0)},
    {"narrow no-break spaces", QChar(0x202F)},
    {"figure spaces", QChar(0x2007)},
};

// How many short lines fill what the screen leaves a box's text, its frame, margins and buttons aside, but for
// a few lines: fewer than the narrowest run of 10,000 characters needs.
int ShortLines()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int free = screen ? screen->availableGeometry().height() - 64 - 120 : 480;
    return std::max(1, free / QFontMetrics(QApplication::font("QLabel")).lineSpacing() - 4);
}

QString Message(const Kind& kind, std::int64_t n)
{
    QString run(static_cast<qsizetype>(n), kind.character);
    if (kind.character == QChar(u'a'))
        for (qsizetype i = 0; i < run.size(); ++i)
            run[i] = QChar(static_cast<char16_t>(u'a' + i % 26));
    return QStringLiteral("x\r\n").repeated(ShortLines()) + QStringLiteral("A") + run + QStringLiteral("\r\nB");
}

void BM_TooTallMessageBoxShown(benchmark::State& state, const Kind& kind)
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
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // What the box shows is the message from its start, the places the rule lets a line break (zero-width
        // spaces) aside, up to an ellipsis within the run: nothing of it left out anywhere.
        QString shown = label ? label->text() : QString();
        shown.remove(QChar(0x200B));
        const bool cut = shown.endsWith(QChar(0x2026));
        shown.chop(1);
        if (!cut || !message.startsWith(shown) || shown.size() <= message.indexOf(QLatin1Char('A')) + 1)
            kv::bench::FailGuard(state, std::string("bench_message_box: the box of ") + kind.name +
                                            " did not show its message whole up to an ellipsis within the run");
        if (kv::WrittenText(box) != message)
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
        kv::bench::ReportGoal(state, std::string("a box cut within a run of 100,000 ") + kind.name,
                              "within x1.5 of letters, at most x15 from 10,000",
                              kv::bench::SecondsText(best) + ", " + kv::bench::RatioText(overLetters) +
                                  " of letters, " + kv::bench::RatioText(growth) + " from 10,000",
                              overLetters > 0.0 && overLetters <= 1.5 && growth > 0.0 && growth <= 15.0);
}

void Configure(benchmark::internal::Benchmark* b)
{
    b->Arg(kSmaller)->Arg(kLarger)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Letters first: every other kind is measured against them.
BENCHMARK_CAPTURE(BM_TooTallMessageBoxShown, letters, kKinds[0])->Apply(Configure);
BENCHMARK_CAPTURE(BM_TooTallMessageBoxShown, no_break_spaces, kKinds[1])->Apply(Configure);
BENCHMARK_CAPTURE(BM_TooTallMessageBoxShown, narrow_no_break_spaces, kKinds[2])->Apply(Configure);
BENCHMARK_CAPTURE(BM_TooTallMessageBoxShown, figure_spaces, kKinds[3])->Apply(Configure);

} // namespace
