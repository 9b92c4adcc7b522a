#pragma once

#include <QString>
#include <functional>
#include <vector>

// Each group of windows registers a function that renders its screenshots into the
// given folder; fexshots runs them all.
namespace fex::shots {

using ShotFunction = std::function<void(const QString& folder)>;

struct ShotEntry {
    const char* name;
    ShotFunction render;
};

inline std::vector<ShotEntry>& Registry() {
    static std::vector<ShotEntry> entries;
    return entries;
}

struct Register {
    Register(const char* name, ShotFunction render) { Registry().push_back({name, std::move(render)}); }
};

}  // namespace fex::shots
