#pragma once
// "Measure Light Sources": lamps measured with an emissive instrument, named automatically and described once
// for a whole series, on the measurement frame. The reading of every instrument is its emissive acquirer;
// this window adds the light source's fields, the naming, the production date and where a lamp goes next.
#include "measure/AcquirerEmissive.h"
#include "measure/EmissiveFeed.h"
#include "measure/SpotWindowForm.h"

namespace kv {

class WinMeasSpecEmis final : public SpotWindowForm {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 615;

    explicit WinMeasSpecEmis(QWidget* parent = nullptr);

    // Routing: also to the lighting window when ticked, before the difference window.
    QCheckBox* ChkLighting;

protected:
    void setButtons() override;
    void attachReader(std::unique_ptr<Acquirer> acquirer) override { feed_.connect(std::move(acquirer)); }
    Acquirer* reader() const override { return feed_.reader(); }
    bool mayStart() override;
    void measureNow() override;
    void afterFiling(const QString& acquireDate) override;
    void readingCounted() override;
    std::vector<SpecimenRoute> completionRoutes() const override;

private:
    void takeHeldReadings();
    void scheduleHeldReadings();

    EmissiveFeed feed_{*this};
};

WinMeasSpecEmis* WinMeasSpecEmisInstance();
WinMeasSpecEmis* WinMeasSpecEmisIfOpen();

} // namespace kv
