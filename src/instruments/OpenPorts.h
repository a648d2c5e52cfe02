#pragma once
// The serial ports this program has open, each with the link that holds it. The judgement of what stands in
// a port's way asks it whether a lock that names this program's own process is really one of this
// program's windows (a lock names a process id only, which another user's file can name as well); and when
// the program ends every port still open is closed through it, so that no lock file and no line taken for
// the program's own use outlive the program. It also keeps the place of every port tried, so that what a try
// given up left in the lock folder in this program's name goes at the end as well.
//
// Links are opened and closed on the user-interface thread; the list itself may be asked from any thread.
namespace kv {

class SerialLink;
struct PortPlace;

namespace OpenPorts {

// `link` holds the port at `place` from now on, until Remove.
void Add(SerialLink* link, const PortPlace& place);
void Remove(SerialLink* link);
// True when a link of this program holds the device at `place`, by its name or by another name of it.
bool Holds(const PortPlace& place);
// A try is about to be made at `place`.
void Tried(const PortPlace& place);
// Closes every port still open, each through its link (which lets its lock go), then removes what the
// program's tries left at the clearing places of the ports tried (RemoveOwnClearingLock, PortHold.h).
void CloseAll();

} // namespace OpenPorts
} // namespace kv
