// Built into every test program, beside HeldInputCheck.cpp: the program's one application object outlives
// every test, and Qt's word that an object was used on the wrong thread fails the test it came in.
//
// A test that ends the application object (one of its own, made and destroyed) leaves every later test of
// the program without an event dispatcher: their ports' notifiers, timers and queued calls then do nothing,
// and Qt only warns. Such a test fails where it ends the object, and so does a test that ends with a different
// object than it began with (a second one made over the first, which Qt does not allow). An end in a suite's
// set-up or tear-down fails the next test to begin. Each end fails one test only.
//
// The thread warnings below are what Qt prints, and then carries on, when a notifier, a timer or a child is
// made or switched on a thread other than its object's (or on a thread with no event dispatcher): the object
// then never fires, a fault that shows only later, or never, as a wait that times out.
#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

std::atomic<bool> gEnded{false}; // an application object has been destroyed since the last look

void ApplicationEnds()
{
    gEnded = true;
}

// Run by Qt each time an application object is made (and at once for one that exists): its destructor then
// calls ApplicationEnds, as Qt calls the routines added since the object was made and forgets them.
void ApplicationMade()
{
    qAddPostRoutine(&ApplicationEnds);
}

class ApplicationCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        began_ = QCoreApplication::instance();
        if (gEnded.exchange(false))
            ADD_FAILURE() << "The program's application object was ended before this test, outside any test (a "
                             "suite's set-up or tear-down, or an environment).";
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (gEnded.exchange(false))
            ADD_FAILURE() << "The test ends the program's application object: every later test runs with no "
                             "event dispatcher. Use the program's own (TestApplication.h, SerialTestSupport.h).";
        else if (began_ != nullptr && QCoreApplication::instance() != began_)
            ADD_FAILURE() << "The test ends with a different application object than it began with: make the "
                             "program's one application object before the first test that needs it.";
    }
    QCoreApplication* began_ = nullptr;
};

bool IsThreadWarning(const QString& text)
{
    return text.startsWith(QLatin1String("QSocketNotifier:")) ||
           text.contains(QLatin1String("threads started with QThread")) ||
           text.contains(QLatin1String("from another thread")) ||
           text.contains(QLatin1String("in a different thread")) ||
           text.contains(QLatin1String("is not the object's thread"));
}

QtMessageHandler gShown = nullptr; // the handler that prints, as before this one

void FailOnThreadWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (gShown != nullptr)
        gShown(type, context, text);
    if (type != QtDebugMsg && type != QtInfoMsg && IsThreadWarning(text) &&
        ::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        ADD_FAILURE() << "Qt says an object was used on the wrong thread: " << text.toStdString();
}

[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationCheck);
    gShown = qInstallMessageHandler(&FailOnThreadWarning);
    return true;
}();

} // namespace

Q_COREAPP_STARTUP_FUNCTION(ApplicationMade)
