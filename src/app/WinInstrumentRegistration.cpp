/*
 * Gives the instrument window its hooks for messages, beeps and other tool windows, then registers
 * it with the shell by name. The setup is in place before the shell can open the window, and the
 * hooks keep a reference to the shell, which must therefore outlive them.
 */
#include "app/WinInstrumentRegistration.h"

#include "app/Shell.h"
#include "collection/WindowPlacement.h"
#include "measure/InstrumentTables.h"
#include "measure/WinInstrument.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QMessageBox>

namespace kv {

void RegisterInstrumentWindow(Shell& shell)
{
    WinInstrumentSetup setup;
    setup.app = &AppInstance();
    // The library folder and the extra serial ports are left to the window, which reads the settings (or
    // the simulators' environment) each time it opens.
    setup.hooks.message = [](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, WinInstrumentInstance());
        box.exec();
    };
    setup.hooks.beep = [] { QApplication::beep(); };
    setup.hooks.windowAvailable = [&shell](const QString& name) { return shell.HasToolWindow(name); };
    setup.hooks.openWindow = [&shell](const QString& name) {
        if (QWidget* window = shell.ShowToolWindow(name)) {
            App& app = AppInstance();
            // Only the specimen or chart window that belongs to the current SpectrumType is moved
            // to its stored place; a window of another name stays where the shell put it.
            for (const bool chart : {false, true})
                if (const MeasurementWindowPlace* place = MeasurementWindowFor(app.SpectrumType, chart))
                    if (name == QLatin1String(place->name))
                        PlaceFrame(window, QPoint(static_cast<int>(app.*place->left), static_cast<int>(app.*place->top)));
        }
    };
    setup.hooks.closeWindow = [](const QString& name) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == name && window->isVisible()) window->close();
    };
    SetWinInstrumentSetup(std::move(setup));
    // The window is asked for when the shell runs this function, not at registration.
    shell.RegisterToolWindow(QStringLiteral("WinInstrument"), [] { return static_cast<QWidget*>(WinInstrumentInstance()); });
}

} // namespace kv
