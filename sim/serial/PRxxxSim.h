#pragma once
// A PR-xxx spectroradiometer at 9600 baud: remote mode after six NULs and "PHOTO", commands ended by CR
// answered with their echo, the reply lines and the prompt ">", "Q" leaving remote mode.
#include "PtyDevice.h"

#include <map>
#include <string>
#include <vector>

namespace kv::sim {

struct PRSimReading {
    int status = 0;
    int accessory = -1; // -1: the mounted accessory
    int step = 0;       // 0: the instrument's step
    int last = 780;     // the wavelength of the last row
    bool silent = false; // no reply at all
    bool overflow = false; // the 380 nm row's value is "9.99e+999", past what a double holds
};

// A measurement stored in the instrument's memory. `date` is as the instrument lists it (month-day-year and
// the time); a non-empty `reply` replaces the spectrum reply (after the echo), to serve a malformed one.
struct PRSimRecord {
    std::string number;
    std::string date = "3-1-2026 10:00:00";
    int accessory = 0;
    int step = 4;
    double level = 0.5;
    std::string reply;
};

inline PRSimRecord PRSimStored(std::string number, std::string date, int accessory = 0, int step = 4, double level = 0.5)
{
    PRSimRecord r;
    r.number = std::move(number);
    r.date = std::move(date);
    r.accessory = accessory;
    r.step = step;
    r.level = level;
    return r;
}

// A stored file; a non-zero listingStatus refuses its "D412,".
struct PRSimFile {
    std::string name;
    std::vector<PRSimRecord> records;
    int listingStatus = 0;
};

// The replies of the stored-measurement commands, as the instrument sends them after its echo.
std::string PRSimDirectoryReply(const std::vector<PRSimFile>& memory);
std::string PRSimListingReply(const std::vector<PRSimFile>& memory, const std::string& file);
// The spectrum of record `number` of `file`; empty when the memory holds no such record.
std::string PRSimRecallReply(const std::vector<PRSimFile>& memory, const std::string& number, const std::string& file);

class PRxxxSim final : public PtyDevice {
public:
    PRxxxSim();
    ~PRxxxSim() override;

    // Instrument description; set before the driver connects.
    std::string name = "PR-655";
    std::string serial = "65012345";
    std::string setup = "MS-75,1 deg";
    std::vector<std::string> accessories{"MS-75", "SL-1X", "CA-5"};
    std::vector<std::string> apertures{"1 deg", "1/2 deg", "1/4 deg", "1/8 deg"};
    int mountedAccessory = 0;
    int step = 4;
    // The radiance level of each "M5" in turn (repeating); a value at w nm is level x (1 + (w - 380) / 400).
    std::vector<double> levels{0.50, 0.52, 0.48, 0.50};
    // Departures of single "M5" readings, by their number from 0.
    std::map<int, PRSimReading> readings;
    // Single "M5" readings answered with this text (after the echo) instead, to serve a malformed reply.
    std::map<int, std::string> replies;
    // The stored files ("D411", "D412,", "R5,"). A recall of a record the memory does not hold is answered
    // as a measurement.
    std::vector<PRSimFile> memory{
        {"LAMP1", {PRSimStored("1", "3-1-2026 10:00:00"), PRSimStored("2", "3-1-2026 10:05:00")}, 0},
        {"TILE", {PRSimStored("1", "3-1-2026 9:55:00")}, 0}};
    // Set true to refuse the handshake.
    bool refuseRemote = false;
    // The instrument's own time in ticks; the reply's time on the line comes on top (a spectrum at 4 nm
    // nearly two seconds).
    std::int64_t remoteTicks = 20;  // entering remote mode
    std::int64_t commandTicks = 15; // a query, a setting, a stored file or measurement looked up
    std::int64_t readingTicks = 60; // "M5": the instrument's reading in ordinary light

    // The text of a spectrum reply for one reading, as the instrument sends it after its echo.
    static std::string SpectrumReply(int status, int accessory, int step, double level, int last = 780,
                                     bool overflow = false);
    int measurementsTaken() const;
    int nulsBeforeHandshake() const;

protected:
    void receive(std::string_view bytes) override;

private:
    void answer(const std::string& command);

    std::string line_;
    bool remote_ = false;
    int nuls_ = 0;
    int nulsAtHandshake_ = 0;
    int measurements_ = 0;
};

} // namespace kv::sim
