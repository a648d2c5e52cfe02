// The benchmark programs' main: Google Benchmark's own, and then the windows that a benchmark left to be
// deleted go while Qt is whole. The programs keep their application to the end of the process, and from
// Qt 6.8 on, the deletes still posted as the process exits are carried out while Qt clears the main thread's
// data, after its platform plug-in has gone (a window's backing store then ends in a crash).
#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
