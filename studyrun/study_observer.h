#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace fex::experiment {

// A study's progress as a window shows it.
struct StudyProgress {
    std::size_t done = 0;
    std::size_t total = 0;
    std::size_t failed = 0;
    double secondsLeft = -1.0;  // negative until a member has run in this session
};

// One line of what a study has to tell its user, without the program's name. Warnings
// are the corrections made to the run options, which a quiet program leaves unsaid.
struct StudyMessage {
    std::string text;
    bool warning = false;
};

// Told of every member that ends (from the thread that reports it, one call at a time),
// of every failed one by its number (0-based) and message, and of every message as it
// arises, so that a program can print it where it belongs among its progress lines.
struct StudyObserver {
    std::function<void(const StudyProgress&)> progress;
    std::function<void(std::size_t member, const std::string& error)> memberFailed;
    std::function<void(const StudyMessage&)> message;
};

}  // namespace fex::experiment
