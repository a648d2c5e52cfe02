/*
 * Shows the export window once for each of three formats and then the specimen editor, and saves a
 * grab of the screen each time as a PNG under /tmp, to be looked at by eye.
 */
#include "exchange/WinExport.h"
#include "exchange/WinEditData.h"
#include "ExchangeTestSupport.h"
#include <QPixmap>
#include <QScreen>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <gtest/gtest.h>
namespace kv {
TEST(Shot, Export)
{
    test::ExchangeApp();
    WinExport* d = WinExportInstance();
    d->move(20, 20);
    d->show();
    int i = 0;
    for (auto f : {ExportFormat::Kelvandrite5, ExportFormat::XRiteCGATS, ExportFormat::CGATS17}) {
        d->chooseFormat(f);
        // Events are handled for 300 ms so the window can repaint before the grab.
        QElapsedTimer t; t.start(); while (t.elapsed() < 300) QCoreApplication::processEvents();
        d->screen()->grabWindow(0).save(QStringLiteral("/tmp/i17_export_%1.png").arg(i++));
    }
    d->hide();
    WinEditData* e = WinEditDataInstance();
    e->createNewSpecimen(nullptr);
    e->buildTable();
    e->move(20, 20);
    e->show();
    QElapsedTimer t; t.start(); while (t.elapsed() < 300) QCoreApplication::processEvents();
    e->screen()->grabWindow(0).save(QStringLiteral("/tmp/i17_editor.png"));
}
}
