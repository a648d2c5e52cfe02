#include "model/ColourBox.h"

#include "colour/CIECAM02.h"

namespace kv {

std::optional<RGB8> ColorBoxRGB(const Specimen& specimen, const MonitorModel& monitor)
{
    if (!ColourAvailable(specimen))
        return std::nullopt;
    // F = 1 and both adapting luminances 1000 cd/m2 make CMCCAT2000's degree of adaptation
    // 0.08 log10(1000) + 0.76 = 1: complete adaptation.
    const XYZ adapted = CMCCAT2000Adapt(specimen.Xt, specimen.Yt, specimen.Zt, specimen.Xn, specimen.Yn,
                                        specimen.Zn, monitor.white[0], monitor.white[1], monitor.white[2],
                                        1.0, 1000.0, 1000.0);
    return XYZtoRGB8(adapted.X, adapted.Y, adapted.Z, monitor.xyzToRgb, monitor.invGamma, kCompandingPower);
}

} // namespace kv
