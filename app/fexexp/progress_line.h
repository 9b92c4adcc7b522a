#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>

namespace fex::experiment {

// One line on a terminal, redrawn in place: members done of the total, failures, and the
// time left as the members run in this session so far predict it.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}
    ~ProgressLine() { End(); }

    // `total` may grow (calibrate and mcmc give an upper bound). Members taken from the
    // record of an earlier run count as done but not towards the rate.
    void Update(std::size_t done, std::size_t total, std::size_t failed, bool ranNow);
    void End();

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& out_;
    bool enabled_;
    bool shown_ = false;
    bool started_ = false;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
    std::size_t ranNow_ = 0;
};

}  // namespace fex::experiment
