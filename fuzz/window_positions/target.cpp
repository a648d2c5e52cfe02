// The window-positions file reader, over the file's bytes, and the placement of what it read on a screen.
#include "../FuzzInput.h"

#include "app/WindowPositions.h"
#include "settings/AppSettings.h"

#include <QList>
#include <QRect>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kv::App app;
    kv::ApplyWindowPositionsText(app, kv::fuzz::Text(data, size));
    const QRect screen(0, 0, 1600, 1000);
    kv::KeepPositionsOnScreens(app, {screen}, screen);
    kv::WindowPositionsText(app, app.WToolsLeft, app.WToolsTop);
    return 0;
}
