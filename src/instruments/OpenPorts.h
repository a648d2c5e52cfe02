#pragma once
// The serial ports this program has open, each with the link that holds it. The judgement of what stands in
// a port's way asks it whether a lock that names this program's own process is really one of this
// program's windows (a lock names a process id only, which another user's file can name as well); and when
// the program ends every port still open is closed through it, so that no lock file and no line taken for
// the program's own use outlive the program.
//
// Links are opened and closed on the user-interface thread; the list itself may be asked from any thread.
#include <QString>

namespace kv {

class SerialLink;

namespace OpenPorts {

// `link` holds the port of that name from now on, until Remove.
void Add(SerialLink* link, const QString& portName);
void Remove(SerialLink* link);
// True when a link of this program holds the port, by its name or by another name of the same device.
bool Holds(const QString& portName);
// Closes every port still open, each through its link (which lets its lock go).
void CloseAll();

} // namespace OpenPorts
} // namespace kv
