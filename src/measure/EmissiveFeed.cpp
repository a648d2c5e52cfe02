#include "measure/EmissiveFeed.h"

#include "measure/AcquirerEmissive.h"

namespace kv {

namespace {
bool SameGrid(const AcquisitionGrid& a, const AcquisitionGrid& b)
{
    return a.start == b.start && a.step == b.step && a.count == b.count;
}
// More readings than one trigger can hold: a reader that keeps reporting held readings is not followed.
constexpr int kMaxHeld = 10000;
} // namespace

void EmissiveFeed::connect(std::unique_ptr<Acquirer> acquirer)
{
    source_ = std::move(acquirer);
    shaped_ = source_ ? source_->grid() : AcquisitionGrid{};
    window_.setAcquirer(ShareAcquirer(source_));
}

bool EmissiveFeed::takeHeld()
{
    bool restarted = false;
    for (int i = 0; source_ && i < kMaxHeld; ++i) {
        if (!SameGrid(source_->grid(), shaped_)) {
            restarted = restarted || window_.readingsTaken() > 0;
            shaped_ = source_->grid();
            window_.setAcquirer(ShareAcquirer(source_)); // the polling goes on as it was
        }
        if (!source_->HasHeldReading())
            break;
        window_.measure();
    }
    return restarted;
}

} // namespace kv
