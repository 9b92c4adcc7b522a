#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

namespace fex::experiment {

// A study's progress as a window shows it.
struct StudyProgress {
    std::size_t done = 0;
    std::size_t total = 0;
    std::size_t failed = 0;
    double secondsLeft = -1.0;  // negative until a member has run in this session
};

// Told of every member that ends (from the thread that reports it, one call at a time)
// and of every failed one by its number (0-based) and message.
struct ProgressObserver {
    std::function<void(const StudyProgress&)> progress;
    std::function<void(std::size_t member, const std::string& error)> memberFailed;
};

// One line on a terminal, redrawn in place: members done of the total, failures, and the
// time left as the members run in this session so far predict it.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool enabled, ProgressObserver observer = {})
        : out_(out), enabled_(enabled), observer_(std::move(observer)) {}
    ~ProgressLine() { End(); }

    // `total` may grow (calibrate and mcmc give an upper bound). Members taken from the
    // record of an earlier run count as done but not towards the rate.
    void Update(std::size_t done, std::size_t total, std::size_t failed, bool ranNow);
    void MemberFailed(std::size_t member, const std::string& error) const {
        if (observer_.memberFailed) observer_.memberFailed(member, error);
    }
    void End();

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& out_;
    bool enabled_;
    ProgressObserver observer_;
    bool shown_ = false;
    bool started_ = false;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
    std::size_t ranNow_ = 0;
};

}  // namespace fex::experiment
