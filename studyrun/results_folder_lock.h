#pragma once

#include <filesystem>
#include <string>

namespace fex::experiment {

// The name of the file in a results folder that a study holds locked while it writes there.
inline constexpr const char* kResultsLockName = "study.lock";

// An advisory lock (flock) on a results folder's study.lock, held from construction until
// destruction. The kernel drops it when the process ends however it ends, so a killed study
// leaves no stale lock; a second holder, in this process or another, is refused at once.
class ResultsFolderLock {
public:
    // Makes study.lock when it is missing. Raises Exception when another study holds the
    // lock (naming the folder) or the file cannot be opened.
    explicit ResultsFolderLock(const std::filesystem::path& folder);
    ~ResultsFolderLock();
    ResultsFolderLock(const ResultsFolderLock&) = delete;
    ResultsFolderLock& operator=(const ResultsFolderLock&) = delete;

private:
    int fd_ = -1;
};

// What a study is told when another one holds the folder.
std::string FolderInUseMessage(const std::filesystem::path& folder);

}  // namespace fex::experiment
