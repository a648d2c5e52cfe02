#include "app/LightingRegistration.h"

#include "app/Pictures.h"
#include "app/Shell.h"
#include "lighting/WinLighting.h"

namespace kv {

void RegisterLightingWindow(Shell& shell)
{
    WinLighting::SetMenuBarFactory([&shell](QWidget* window) { return shell.CreateMenuBar(window); });
    WinLighting::SetVectorGraphBackground(CVG_Background());
    shell.RegisterToolWindow(QStringLiteral("WinLighting"), [] { return WinLightingInstance(); });
}

} // namespace kv
