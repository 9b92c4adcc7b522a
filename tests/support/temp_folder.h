#pragma once

#include <filesystem>
#include <string>

namespace fex::testing {

// A fresh folder, removed with everything in it when the object goes. As the current
// folder it stands in for where the user works: typed and chosen names are relative to it.
class TempFolder {
public:
    enum class Use { Aside, AsCurrent };
    explicit TempFolder(Use use = Use::Aside);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::string ReadText(const std::filesystem::path& fileName);
void WriteText(const std::filesystem::path& fileName, const std::string& text);

}  // namespace fex::testing
