#include "app/LightingRegistration.h"

#include "app/Pictures.h"
#include "app/Shell.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "lighting/WinLighting.h"
#include "lighting/WinMakeImageFromSpecimens.h"
#include "lighting/WinMakeLightSource.h"

namespace kv {

void RegisterLightingWindow(Shell& shell)
{
    WinLighting::SetVectorGraphBackground(CVG_Background);
    shell.RegisterToolWindow(QStringLiteral("WinLighting"), [] { return WinLightingInstance(); });
    // Windows that make specimens add them to the front collection, or to a new one when none is open.
    SetFrontCollectionProvider([&shell](bool createWhenNone) -> WinCollection* {
        QWidget* front = shell.GetFrontDocWindow();
        if (front == nullptr && createWhenNone)
            if (CollectionWindowHandle* made = shell.NewUntitledCollection()) front = made->window();
        return qobject_cast<WinCollection*>(front);
    });
    shell.RegisterToolWindow(QStringLiteral("WinMakeLightSource"), [] { return WinMakeLightSourceInstance(); });
    // The chart-image maker has no action yet; its palette button stays hidden.
    WinMakeImageFromSpecimens::SetPatchOrderIcons(by_rows(), by_columns());
    shell.RegisterToolWindow(QStringLiteral("WinMakeImageFromSpecimens"),
                             [] { return WinMakeImageFromSpecimensInstance(); });
}

} // namespace kv
