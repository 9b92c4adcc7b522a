/*
 * Turns counts of finished members into a bar redrawn on one terminal line and a report to the
 * observer. An update works out the time left, tells the observer, and only then decides whether a
 * redraw is due, so the observer is not throttled with the terminal.
 */
#include "studyrun/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace fex::experiment {

namespace {

std::string Duration(double seconds) {
    // Adding a half before the cut rounds to the nearest second: 59.6 becomes 60 and prints as "1m
    // 00s".
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%ldh %02ldm", s / 3600, s / 60 % 60);
    } else if (s >= 60) {
        std::snprintf(text, sizeof text, "%ldm %02lds", s / 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%lds", s);
    }
    return text;
}

}  // namespace

void ProgressLine::Update(std::size_t done, std::size_t total, std::size_t failed, bool ranNow) {
    if (!enabled_ && !observer_.progress) return;
    const Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        start_ = now;
        // Set back by more than the redraw interval, so that the first update draws at once.
        lastDrawn_ = now - std::chrono::seconds(1);
    }
    if (ranNow) ++ranNow_;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // With 10 members run in 20 s and 30 to go this gives 60 s; -1 tells the observer that there
    // is no rate yet.
    const double left = ranNow_ > 0 && done < total
                            ? elapsed / static_cast<double>(ranNow_) * static_cast<double>(total - done)
                            : (done >= total ? 0.0 : -1.0);
    if (observer_.progress) observer_.progress({done, total, failed, left});
    if (!enabled_) return;
    if (done < total && now - lastDrawn_ < std::chrono::milliseconds(200)) return;
    lastDrawn_ = now;
    constexpr std::size_t Width = 30;
    // An empty study shows a full bar instead of dividing by zero.
    const std::size_t filled = total == 0 ? Width : std::min(Width, done * Width / total);
    std::string line = "\r[" + std::string(filled, '#') + std::string(Width - filled, '.') + "] " +
                       std::to_string(done) + "/" + std::to_string(total) + " members";
    if (failed != 0) line += ", " + std::to_string(failed) + " failed";
    if (ranNow_ > 0 && done < total) line += ", " + Duration(left) + " left";
    line += "   ";
    *out_ << line << std::flush;
    shown_ = true;
}

void ProgressLine::End() {
    if (shown_) *out_ << '\n' << std::flush;
    shown_ = false;
}

}  // namespace fex::experiment
