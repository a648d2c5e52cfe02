// Opening and closing the preferences window with every setting off its start value, so that every control
// is filled and every one is read back and written to the file: against building as many plain Qt controls
// (the same kinds, in one widget) in the same run.
#include "prefs/PrefsBindings.h"
#include "prefs/WinPreferences.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_preferences";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// One plain control (with its label) per binding, of the same kind, in a laid-out widget.
double Baseline()
{
    const auto start = std::chrono::steady_clock::now();
    {
        QWidget widget;
        auto* layout = new QVBoxLayout(&widget);
        for (const kv::PrefBinding& b : kv::PrefBindings()) {
            layout->addWidget(new QLabel(QStringLiteral("Caption:"), &widget));
            switch (b.kind) {
            case kv::PrefControl::Check:
            case kv::PrefControl::RadioPair:
                layout->addWidget(new QCheckBox(QStringLiteral("Check"), &widget));
                break;
            case kv::PrefControl::Integer:
                layout->addWidget(new QSpinBox(&widget));
                break;
            case kv::PrefControl::Choice: {
                auto* popup = new QComboBox(&widget);
                popup->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
                layout->addWidget(popup);
                break;
            }
            default:
                layout->addWidget(new QLineEdit(QStringLiteral("0.5"), &widget));
                break;
            }
        }
        benchmark::DoNotOptimize(widget.sizeHint());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenAndClose(benchmark::State& state)
{
    Application();
    QTemporaryDir dir;
    kv::App app;
    app.ApplyStartupValues('.');
    app.CollLuminanceAmbient = 63.66;
    app.DiffZoneValues = {0.5, 1.5, 2.5, 3.5};
    app.DiffPassFailMetric = "dE2000";
    app.MonRGBName = "Apple";
    app.Graph2DHAxis = 3;
    double window = 0.0, baseline = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += Baseline();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            kv::WinPreferences::Hooks hooks;
            hooks.preferencesPath = dir.filePath(QStringLiteral("prefs"));
            kv::WinPreferences preferences(app, hooks);
            benchmark::DoNotOptimize(preferences.StoreAndSave());
        }
        window += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio"] = window / baseline;
    state.counters["window_ms"] = 1000.0 * window / n;
    state.counters["baseline_ms"] = 1000.0 * baseline / n;
}
BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMillisecond);

} // namespace
