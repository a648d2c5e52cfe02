#pragma once
// What every simulated library shares: a call log, refusals injected by a test (the nth call whose log
// line starts with a given text returns a given code), and readings handed out in turn.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#define KV_SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace kvsim {

struct Refusal {
    std::string prefix;
    int nth = 0; // 0: every matching call
    int seen = 0;
    std::int64_t code = 0;
};

class Journal {
public:
    void reset()
    {
        std::lock_guard lock(mutex_);
        log_.clear();
        refusals_.clear();
        logging_ = true;
    }
    void setLogging(bool on) { logging_ = on; }
    // Records the call and gives the code a refusal injects for it, 0 when none.
    std::int64_t call(const std::string& line)
    {
        std::lock_guard lock(mutex_);
        if (logging_) log_ += line + "\n";
        std::int64_t code = 0;
        for (Refusal& r : refusals_)
            if (line.compare(0, r.prefix.size(), r.prefix) == 0) {
                ++r.seen;
                if (code == 0 && (r.nth == 0 || r.nth == r.seen)) code = r.code;
            }
        return code;
    }
    void refuse(const char* prefix, int nth, std::int64_t code)
    {
        std::lock_guard lock(mutex_);
        refusals_.push_back({prefix, nth, 0, code});
    }
    // Copies the log (NUL-terminated, cut to size) and gives its full length.
    std::int64_t copyLog(char* buffer, std::int64_t size)
    {
        std::lock_guard lock(mutex_);
        if (buffer && size > 0) {
            const std::size_t n = std::min<std::size_t>(log_.size(), static_cast<std::size_t>(size - 1));
            std::memcpy(buffer, log_.data(), n);
            buffer[n] = 0;
        }
        return static_cast<std::int64_t>(log_.size());
    }

private:
    std::mutex mutex_;
    std::string log_;
    std::vector<Refusal> refusals_;
    bool logging_ = true;
};

// Readings of a fixed length, handed out in turn and starting over after the last.
class Readings {
public:
    void set(const float* values, int count, int length)
    {
        values_.assign(values, values + static_cast<std::size_t>(count) * static_cast<std::size_t>(length));
        length_ = length;
        next_ = 0;
    }
    void clear() { values_.clear(); next_ = 0; }
    // Copies the next reading into out (n values); a level of 0.5 everywhere when none was set.
    void next(float* out, int n)
    {
        if (values_.empty() || length_ <= 0) {
            for (int i = 0; i < n; ++i) out[i] = 0.5f;
            return;
        }
        const std::size_t count = values_.size() / static_cast<std::size_t>(length_);
        const float* reading = values_.data() + (next_ % count) * static_cast<std::size_t>(length_);
        ++next_;
        for (int i = 0; i < n; ++i) out[i] = i < length_ ? reading[i] : 0.0f;
    }

private:
    std::vector<float> values_;
    int length_ = 0;
    std::size_t next_ = 0;
};

} // namespace kvsim
