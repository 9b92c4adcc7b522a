#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>

#include "studyrun/study_observer.h"

namespace fex::experiment {

// One line on a terminal, redrawn in place: members done of the total, failures, and the
// time left as the members run in this session so far predict it. Without a terminal
// (`out` null) only the observer hears of the members.
class ProgressLine {
public:
    ProgressLine(std::ostream* out, StudyObserver observer = {})
        : out_(out), enabled_(out != nullptr), observer_(std::move(observer)) {}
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
    std::ostream* out_;
    bool enabled_;
    StudyObserver observer_;
    bool shown_ = false;
    bool started_ = false;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
    std::size_t ranNow_ = 0;
};

}  // namespace fex::experiment
