#include "instruments/OpenPorts.h"

#include "instruments/PortHold.h"
#include "instruments/SerialLink.h"

#include <QFile>

#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace kv::OpenPorts {
namespace {

struct Entry {
    SerialLink* link;
    QString device; // the device's path
    dev_t number;   // the device's own number, 0 when it is no device: one device may go by several names
};

std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

// Looked at, never opened.
dev_t DeviceNumber(const QString& device)
{
    struct stat info {};
    if (::stat(QFile::encodeName(device).constData(), &info) != 0 || !S_ISCHR(info.st_mode))
        return 0;
    return info.st_rdev;
}

} // namespace

void Add(SerialLink* link, const QString& portName)
{
    const QString device = DevicePath(portName);
    const dev_t number = DeviceNumber(device);
    const std::lock_guard lock(Mutex());
    Entries().push_back({link, device, number});
}

void Remove(SerialLink* link)
{
    const std::lock_guard lock(Mutex());
    std::erase_if(Entries(), [link](const Entry& e) { return e.link == link; });
}

bool Holds(const QString& portName)
{
    const QString device = DevicePath(portName);
    const dev_t number = DeviceNumber(device);
    const std::lock_guard lock(Mutex());
    for (const Entry& e : Entries())
        if (e.device == device || (number != 0 && e.number == number))
            return true;
    return false;
}

void CloseAll()
{
    std::vector<SerialLink*> links;
    {
        const std::lock_guard lock(Mutex());
        for (const Entry& e : Entries())
            links.push_back(e.link);
    }
    // Each close takes its link off the list.
    for (SerialLink* link : links)
        link->close();
}

} // namespace kv::OpenPorts
