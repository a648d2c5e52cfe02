#include "PtyDevice.h"

#include "DeviceTicks.h"

#include "instruments/PortHold.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kv::sim {
namespace {

// The devices whose threads serve their lines now, for the tests' clock to look at.
std::mutex& ServingMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<PtyDevice*>& Serving()
{
    static std::vector<PtyDevice*> devices;
    return devices;
}

// Bytes waiting to be read at this end of the line. The kernel hands written bytes to the other end from a
// worker of its own, later; a look at poll() first hands over whatever is on its way, so that the count
// does not depend on when that worker ran.
int Waiting(int fd)
{
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 0);
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

// A driver opens the line through QSerialPort, which locks it with a file named after the device
// ("LCK..pts_7" for /dev/pts/7) in its lock folder, and removes that file only after it has closed the
// device; while it clears a stale lock it holds a lock of its own beside it ("LCK..pts_7.rmlock"). A
// pseudo-terminal's number is given out again as soon as nobody holds either end, so a line whose last user
// has just closed it, in this process or another, can meet that user's lock for a moment, and a try given up
// elsewhere can leave its clearing lock behind for good. Two rules keep every test clear of them:
// - a device holds its end of the line until the driver has let go of the other (LetGo below): the number
//   is free only once the driver's close, lock file and all, is over;
// - a line that still carries either file is not served: another number is taken (OpenFreeLine).
// The places are the program's own (PlaceOf), which the tests hold against the file Qt makes.
bool CarriesLock(const std::string& device)
{
    const PortPlace place = PlaceOf(QString::fromStdString(device));
    for (const QString& path : {place.lock, place.clearing}) {
        struct stat info {};
        if (!path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0)
            return true;
    }
    return false;
}

// True once no one holds the far end of the line: the master end reads as hung up.
bool FarEndClosed(int master)
{
    pollfd p{master, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

// The master ends of lines given up by their devices while a driver still held the far end.
std::mutex& LingeringMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<int>& Lingering()
{
    static std::vector<int> masters;
    return masters;
}

// Frees the lines whose drivers have let go since their devices went.
void ReleaseLetGo()
{
    std::lock_guard lock(LingeringMutex());
    auto& masters = Lingering();
    masters.erase(std::remove_if(masters.begin(), masters.end(),
                                 [](int m) {
                                     if (!FarEndClosed(m))
                                         return false;
                                     ::close(m);
                                     return true;
                                 }),
                  masters.end());
}

// Gives up a device's master end: at once when nobody holds the far end, or else once the driver that
// holds it has closed it (the next device made or let go looks).
void LetGo(int master)
{
    if (master < 0)
        return;
    if (FarEndClosed(master)) {
        ::close(master);
        return;
    }
    std::lock_guard lock(LingeringMutex());
    Lingering().push_back(master);
}

// Lines that carry a lock are passed over, up to this many.
constexpr int kMaxPassedOver = 16;

// Master ends handed out before any the system gives (OfferLineFirst), under OfferedMutex.
std::mutex& OfferedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::deque<int>& Offered()
{
    static std::deque<int> masters;
    return masters;
}

// The names of the lines passed over, under PassedOverMutex.
std::mutex& PassedOverMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& PassedOverNames()
{
    static std::vector<std::string> names;
    return names;
}

int NextMaster()
{
    {
        std::lock_guard lock(OfferedMutex());
        if (!Offered().empty()) {
            const int m = Offered().front();
            Offered().pop_front();
            return m;
        }
    }
    return posix_openpt(O_RDWR | O_NOCTTY);
}

} // namespace

int OpenFreeLine(std::string& portName)
{
    std::vector<int> passedOver;
    int master = -1;
    while (master < 0 && static_cast<int>(passedOver.size()) <= kMaxPassedOver) {
        const int m = NextMaster();
        if (m < 0)
            break;
        const char* name = grantpt(m) == 0 && unlockpt(m) == 0 ? ptsname(m) : nullptr;
        if (!name) {
            ::close(m);
            break;
        }
        if (CarriesLock(name)) {
            // Held meanwhile, so that the next try gets another number.
            passedOver.push_back(m);
            std::lock_guard lock(PassedOverMutex());
            PassedOverNames().emplace_back(name);
            continue;
        }
        master = m;
        portName = name;
    }
    for (const int m : passedOver)
        ::close(m);
    return master;
}

void OfferLineFirst(int master)
{
    std::lock_guard lock(OfferedMutex());
    Offered().push_back(master);
}

std::vector<std::string> LinesPassedOver()
{
    std::lock_guard lock(PassedOverMutex());
    return PassedOverNames();
}

PtyDevice::PtyDevice(std::int32_t baud) : baud_(baud)
{
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_[0] = wake_[1] = -1;
    ReleaseLetGo();
    master_ = OpenFreeLine(portName_);
    if (master_ < 0)
        return;
    slave_ = ::open(portName_.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ >= 0) {
        // Raw from the start: no echo, no line editing, no CR/LF translation.
        termios tio{};
        if (tcgetattr(slave_, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(slave_, TCSANOW, &tio);
        }
    }
}

void PtyDevice::start()
{
    if (master_ < 0 || wake_[0] < 0 || running_)
        return;
    running_ = true;
    thread_ = std::thread([this] { serve(); });
    std::lock_guard serving(ServingMutex());
    Serving().push_back(this);
}

PtyDevice::~PtyDevice()
{
    stop();
    if (slave_ >= 0)
        ::close(slave_);
    LetGo(master_);
    for (const int fd : wake_)
        if (fd >= 0)
            ::close(fd);
    ReleaseLetGo();
}

void PtyDevice::stop()
{
    {
        std::lock_guard serving(ServingMutex());
        auto& devices = Serving();
        devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
    }
    running_ = false;
    if (thread_.joinable())
        thread_.join();
}

void PtyDevice::serve()
{
    char buffer[512];
    while (running_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, 5);
        if (ready <= 0)
            continue;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
            writeReleased();
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        {
            std::lock_guard work(workMutex_);
            working_ = true;
        }
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            std::lock_guard lock(deviceMutex_);
            receive(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        std::lock_guard work(workMutex_);
        working_ = false;
    }
}

bool PtyDevice::atWork() const
{
    std::lock_guard work(workMutex_);
    return working_ || releasing_ || Waiting(master_) > 0;
}

void PtyDevice::settle() const
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (atWork() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool PtyDevice::AnyAtWork()
{
    std::lock_guard serving(ServingMutex());
    return std::any_of(Serving().begin(), Serving().end(), [](const PtyDevice* d) { return d->atWork(); });
}

bool PtyDevice::NextDue(std::int64_t& tick)
{
    std::lock_guard serving(ServingMutex());
    bool any = false;
    for (const PtyDevice* d : Serving()) {
        std::lock_guard lock(d->mutex_);
        if (!d->held_.empty() && (!any || d->held_.front().due < tick)) {
            tick = d->held_.front().due;
            any = true;
        }
    }
    return any;
}

void PtyDevice::ReleaseDue(std::int64_t tick)
{
    std::lock_guard serving(ServingMutex());
    for (PtyDevice* d : Serving()) {
        std::lock_guard work(d->workMutex_);
        bool released = false;
        {
            std::lock_guard lock(d->mutex_);
            while (!d->held_.empty() && d->held_.front().due <= tick) {
                d->released_.push_back(std::move(d->held_.front()));
                d->held_.pop_front();
                released = true;
            }
        }
        if (!released)
            continue;
        d->releasing_ = true;
        const char wake = 1;
        [[maybe_unused]] const ssize_t n = ::write(d->wake_[1], &wake, 1);
    }
}

std::int64_t PtyDevice::lineTicks(std::size_t characters) const
{
    // Ten bits a character (start, eight data, stop), rounded up to whole ticks.
    const std::int64_t bits = static_cast<std::int64_t>(characters) * 10 * 60;
    return (bits + baud_ - 1) / baud_;
}

void PtyDevice::writeReleased()
{
    std::lock_guard device(deviceMutex_);
    for (;;) {
        std::vector<Held> replies;
        {
            std::lock_guard lock(mutex_);
            replies.swap(released_);
        }
        for (const Held& r : replies)
            send(r);
        std::lock_guard work(workMutex_);
        std::lock_guard lock(mutex_);
        if (released_.empty()) {
            releasing_ = false;
            return;
        }
    }
}

void PtyDevice::send(const Held& r)
{
    if (!r.split) {
        writeAll(r.text);
        return;
    }
    writeAll(std::string_view(r.text).substr(0, r.text.size() / 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    writeAll(std::string_view(r.text).substr(r.text.size() / 2));
}

void PtyDevice::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // Readable at the driver's end before the device counts as done with it.
    pollfd p{slave_, POLLIN, 0};
    ::poll(&p, 1, 0);
}

void PtyDevice::injectFault(SimFault fault, std::string command)
{
    std::lock_guard lock(mutex_);
    faults_.emplace_back(fault, std::move(command));
}

void PtyDevice::sendUnasked(std::string_view bytes) { writeAll(bytes); }

std::vector<std::string> PtyDevice::log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

void PtyDevice::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

void PtyDevice::record(std::string command)
{
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(command));
}

void PtyDevice::reply(std::string_view command, std::string text, std::int64_t workTicks)
{
    bool faulty = false;
    SimFault fault{};
    {
        std::lock_guard lock(mutex_);
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            // The fault's command, whole or followed by its arguments.
            const std::string& key = it->second;
            if (key.empty() || command == key ||
                (command.size() > key.size() && command.compare(0, key.size(), key) == 0 &&
                 (command[key.size()] == ' ' || command[key.size()] == ','))) {
                fault = it->first;
                faulty = true;
                faults_.erase(it);
                break;
            }
        }
    }
    Held r;
    if (faulty) {
        switch (fault) {
        case SimFault::Silent:
            return;
        case SimFault::Short:
            text = text.substr(0, text.size() / 2) + text.back();
            break;
        case SimFault::Garbled:
            for (std::size_t i = text.size() / 3; i < 2 * text.size() / 3; ++i)
                if (text[i] >= '0' && text[i] <= '9')
                    text[i] = '#';
            break;
        case SimFault::Split:
            r.split = true;
            break;
        }
    }
    r.text = std::move(text);
    std::int64_t now = 0;
    if (!DeviceTicks::Installed(now)) {
        send(r);
        return;
    }
    // The clock stands at the tick the command arrived. An instrument answers in order, so a reply never
    // falls due before the one ahead of it.
    r.due = now + std::max<std::int64_t>(1, std::max<std::int64_t>(workTicks, 0) + lineTicks(r.text.size()));
    std::lock_guard lock(mutex_);
    if (!held_.empty())
        r.due = std::max(r.due, held_.back().due);
    held_.push_back(std::move(r));
}

} // namespace kv::sim
