#pragma once
// What stands in a serial port's way, judged in one place: the lock file that Qt keeps for the port and the
// name beside it that Qt takes while it clears a stale lock (`<lock>.rmlock`), looked at without opening
// them; the lock read, by a read that cannot wait (PortLock.h); its holder (a running program, one that has
// ended, a program on another computer, a window of this program); the device itself; and the words the
// user reads of each. The link asks it before each try at the port and after each refused try, and keeps
// to itself only the tries, the port and the wait.
#include "instruments/SerialLink.h"

#include <QString>

#include <sys/types.h>

namespace kv {

// The device behind a port's name, by the rule QSerialPort documents for its names: a path stays as it is,
// a short name is a device of /dev.
QString DevicePath(const QString& portName);

// Where a port lies, worked out once for each Connect where its lock is judged, and handed to the list of
// open ports, the tries and the words the user reads, so that all of them speak of the same files.
struct PortPlace {
    QString name;     // as the user gave it
    QString device;   // the device's path (DevicePath)
    dev_t number = 0; // the device's own number, 0 when it is no device: one device may go by several names
    // The lock file that QSerialPort keeps for the port, by the rule it follows: "LCK.." and the device's
    // name below /dev with '/' made '_', in the first of its folders that can be read and either holds that
    // file or can be written to. Empty when no folder serves.
    QString lock;
    // The name beside the lock that QLockFile takes while it clears a stale lock; empty with `lock`.
    QString clearing;

    // The same device, by its path or by its number.
    bool sameDevice(const PortPlace& other) const;
};
PortPlace PlaceOf(const QString& portName);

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
PortHold LookBeforeTry(const PortPlace& place);

// After a try that was refused as `refused`: what held the port. InUse is looked into (the lock, then the
// device) and is Passing where a moment may change it; every other refusal is Lasting, in its own words.
// A lock left behind by a program that has ended is one Qt clears itself where the user may remove it, with
// a lock of its own at the clearing place: a refusal with such a lock there says which of the two the user
// could not remove. `said` is never empty: a port held by nothing any longer that was still refused is said
// in Qt's words.
PortHold JudgeRefusal(const PortPlace& place, const PortOpenTry& refused);

// A try that has not come back within `seconds`. What holds it is named only where it can be seen: something
// at the lock's place or at its clearing place that Qt's open waits on (a named pipe or a device, or a link to
// one; not the null device), with its owner. Otherwise the device itself did not answer (a USB adapter that
// stopped answering), and the user is told what helps.
QString TryNotBackText(const PortPlace& place, int seconds);

// A Connect to a port whose last try has not come back: refused before anything is tried, so that a device
// that never answers holds one thread of this program, however often it is tried.
QString TryStillOutText(const PortPlace& place);

// At the program's end: removes the file at the clearing place that a try of this program left there (a
// small regular file of this user's, naming this process). Anything else there is left as it is.
void RemoveOwnClearingLock(const PortPlace& place);

} // namespace kv
