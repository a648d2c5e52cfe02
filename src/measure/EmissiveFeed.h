#pragma once
// How an emissive window hands its reader to the measurement frame. Two things set emissive readers apart:
// an i1 trigger in the light-source window may deliver several samples, each a reading of its own, and a
// PR-xxx announces its wavelength grid only with its reply, so a new step arrives as a held reading whose
// grid the frame's series does not have yet. The feed keeps the reader shared, reshapes the series when
// the grid moved, and takes the held readings one after the other.
#include "measure/MeasurementWindow.h"

#include <memory>

namespace kv {

class EmissiveFeed {
public:
    explicit EmissiveFeed(MeasurementWindow& window) : window_(window) {}

    // The reader (nullptr to let go of one); the window's series takes its shape.
    void connect(std::unique_ptr<Acquirer> acquirer);
    Acquirer* reader() const { return source_.get(); }
    bool holding() const { return source_ && source_->HasHeldReading(); }

    // Takes every held reading, after reshaping the series when the grid moved. Returns true when a
    // specimen in progress had to start again on the new grid (the window says so).
    bool takeHeld();

private:
    MeasurementWindow& window_;
    std::shared_ptr<Acquirer> source_;
    AcquisitionGrid shaped_;
};

} // namespace kv
