#include "instruments/OpenPorts.h"

#include "instruments/PortHold.h"
#include "instruments/SerialLink.h"

#include <mutex>
#include <vector>

namespace kv::OpenPorts {
namespace {

struct Entry {
    SerialLink* link;
    PortPlace place;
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

// The ports tried, each once, under Mutex().
std::vector<PortPlace>& TriedPlaces()
{
    static std::vector<PortPlace> places;
    return places;
}

} // namespace

void Add(SerialLink* link, const PortPlace& place)
{
    const std::lock_guard lock(Mutex());
    Entries().push_back({link, place});
}

void Remove(SerialLink* link)
{
    const std::lock_guard lock(Mutex());
    std::erase_if(Entries(), [link](const Entry& e) { return e.link == link; });
}

bool Holds(const PortPlace& place)
{
    const std::lock_guard lock(Mutex());
    for (const Entry& e : Entries())
        if (e.place.sameDevice(place))
            return true;
    return false;
}

void Tried(const PortPlace& place)
{
    if (place.clearing.isEmpty())
        return;
    const std::lock_guard lock(Mutex());
    for (const PortPlace& p : TriedPlaces())
        if (p.clearing == place.clearing)
            return;
    TriedPlaces().push_back(place);
}

void CloseAll()
{
    std::vector<SerialLink*> links;
    std::vector<PortPlace> tried;
    {
        const std::lock_guard lock(Mutex());
        for (const Entry& e : Entries())
            links.push_back(e.link);
        tried = TriedPlaces();
    }
    // Each close takes its link off the list.
    for (SerialLink* link : links)
        link->close();
    // A try given up while Qt cleared a stale lock leaves Qt's lock at the clearing place, in this program's
    // name, once the program has ended; every later Connect of that user would meet it.
    for (const PortPlace& place : tried)
        RemoveOwnClearingLock(place);
}

} // namespace kv::OpenPorts
