#pragma once
// What stands in a serial port's way, judged in one place: the lock file that Qt keeps for the port and the
// name beside it that Qt takes while it clears a stale lock (`<lock>.rmlock`), looked at without opening
// them; the lock read, by a read that cannot wait (PortLock.h); its holder (a running program, one that has
// ended, a program on another computer, a window of this program); the device itself; and the words the
// user reads of each. The link asks it before each try at the port and after each refused try, and keeps
// to itself only the tries, the port and the wait.
#include "instruments/SerialLink.h"

#include <QString>

namespace kv {

// The device behind a port's name, by the rule QSerialPort documents for its names: a path stays as it is,
// a short name is a device of /dev.
QString DevicePath(const QString& portName);

// The lock file that QSerialPort keeps for a port, by the rule it follows: "LCK.." and the device's name
// below /dev with '/' made '_', in the first of its folders that can be read and either holds that file or
// can be written to. Empty when no folder serves.
QString LockFilePath(const QString& portName);

// What holds a port, and what the user reads of it.
struct PortHold {
    enum class Kind {
        Free,    // nothing seen in the way
        Passing, // held by something that a moment may end (a running program letting go): tried again
        Lasting, // waiting changes nothing: refused at once
    };
    Kind kind = Kind::Free;
    // What the user reads after the driver's own failure; empty only when Free.
    QString said;
};

// Before a try: what can be seen without one. A lock's place or its clearing place holding anything that
// Qt's open could wait on or read without end, a lock this user may not read, and a port that a window of
// this program holds are Lasting; anything else is Free, for the try to meet.
PortHold LookBeforeTry(const QString& portName);

// After a try that was refused as `refused`: what held the port. InUse is looked into (the lock, then the
// device) and is Passing where a moment may change it; every other refusal is Lasting, in its own words.
// `said` is never empty: a port held by nothing any longer that was still refused is said in Qt's words.
PortHold JudgeRefusal(const QString& portName, const PortOpenTry& refused);

// A try that has not come back within its time: something in the lock folder holds Qt's read of the lock,
// which this program cannot end. Names the lock file, and its owner where it can be seen.
QString TryNotBackText(const QString& portName, int seconds);

} // namespace kv
