#pragma once
// The program's QApplication: one handler around all event delivery catches whatever escapes an event
// handler, shows it and keeps the program running; documents the system hands over reach the shell; and
// three rules hold in every window: a control without the keyboard focus never takes the wheel
// (collection/WheelFocus.h), every label shows its text as written (collection/PlainText.h), and a text
// field's menu and paste ask the clipboard's owner no more than a window's do (collection/TextFields.h).
// Qt's termination request (QEvent::Quit) is the shell's Quit.
#include <QApplication>

#include <functional>

namespace kv {

class KvApplication : public QApplication {
    Q_OBJECT
public:
    KvApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Where a caught failure is reported; by default a message box.
    static void SetFailureReporter(std::function<void(const QString&)> reporter);
    // The text shown for a caught failure.
    static QString FailureText(const QString& what);

protected:
    bool event(QEvent* event) override;

private:
    void reportFailure(const QString& what);
    bool reporting_ = false;
};

} // namespace kv
