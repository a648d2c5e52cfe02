#pragma once
// Reaches a simulated instrument library's KvSim_ controls; the driver under test loads the same file, so
// both see one simulator.
#include "base/TickClock.h"

#include <QDir>
#include <QLibrary>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kv::test {

inline QString SimFolder() { return QStringLiteral(KV_SIM_DIR); }

class SimLibrary {
public:
    explicit SimLibrary(const char* baseName) : library_(QDir(SimFolder()).filePath(QString::fromLatin1(baseName)))
    {
        EXPECT_TRUE(library_.load()) << library_.errorString().toStdString();
        call<void()>("KvSim_Reset");
    }

    template <class Signature, class... Args>
    std::invoke_result_t<Signature*, Args...> call(const char* name, Args... args)
    {
        auto* function = reinterpret_cast<Signature*>(library_.resolve(name));
        EXPECT_NE(function, nullptr) << name;
        return function(args...);
    }

    void refuse(const char* prefix, int nth, std::int64_t code)
    {
        call<void(const char*, int, std::int64_t)>("KvSim_Refuse", prefix, nth, code);
    }
    void setReadings(const std::vector<float>& values, int count, int length)
    {
        call<void(const float*, int, int)>("KvSim_SetReadings", values.data(), count, length);
    }
    std::string log()
    {
        const auto size = call<std::int64_t(char*, std::int64_t)>("KvSim_Log", nullptr, std::int64_t{0});
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        call<std::int64_t(char*, std::int64_t)>("KvSim_Log", text.data(), size + 1);
        text.resize(static_cast<std::size_t>(size));
        return text;
    }
    // The log lines that start with prefix, in order.
    std::vector<std::string> lines(const std::string& prefix = {})
    {
        std::vector<std::string> out;
        const std::string text = log();
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    }

private:
    QLibrary library_;
};

// Ticks that run 30 at every reading, so any wait reaches its deadline at once.
class LeapingTicks {
public:
    LeapingTicks()
    {
        TickClock::setTickSource([now = std::int64_t{1}]() mutable { return now += 30; });
    }
    ~LeapingTicks() { TickClock::resetTickSource(); }
};

// Four readings of n values, all equal to the seeded values 0.50, 0.52, 0.48, 0.50 in turn.
inline std::vector<float> SeededReadings(int n)
{
    std::vector<float> values;
    for (float v : {0.50f, 0.52f, 0.48f, 0.50f})
        for (int i = 0; i < n; ++i) values.push_back(v);
    return values;
}

} // namespace kv::test
