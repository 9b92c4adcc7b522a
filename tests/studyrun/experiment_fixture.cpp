#include "tests/studyrun/experiment_fixture.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "cli/experiment_command.h"
#include "studyrun/study_runner.h"
#include "tests/support/study_file_text.h"

namespace fex::testing {

namespace fs = std::filesystem;

ExperimentFolder::ExperimentFolder() = default;

std::string ExperimentFolder::WriteStudy(const std::string& name, const std::string& body, const std::string& run) {
    const std::string text = ExampleModelTable() + "\n[run]\n" + run + "\n" + body;
    WriteText(folder_.File(name), text);
    return folder_.File(name);
}

ExperimentOutcome ExperimentFolder::Run(const std::vector<std::string>& args) const {
    std::ostringstream out, err;
    ExperimentOutcome o;
    o.status = experiment::RunExperimentFromCommandLine("fexexp", args, BuildVariant::Full, out, err, false);
    o.out = out.str();
    o.err = err.str();
    return o;
}

std::string FirstDifference(const fs::path& a, const fs::path& b, const std::vector<std::string>& except) {
    std::set<std::string> names;
    for (const auto* folder : {&a, &b}) {
        for (const auto& entry : fs::directory_iterator(*folder)) names.insert(entry.path().filename().string());
    }
    for (const std::string& name : names) {
        if (std::find(except.begin(), except.end(), name) != except.end()) continue;
        if (!fs::exists(a / name) || !fs::exists(b / name)) return name + " is in one folder only";
        if (ReadText((a / name).string()) != ReadText((b / name).string())) return name + " differs";
    }
    return {};
}

void CutInLine(const std::string& file, int line) {
    const std::string text = ReadText(file);
    std::size_t pos = 0;
    for (int l = 1; l < line; ++l) pos = text.find('\n', pos) + 1;
    const std::size_t end = text.find('\n', pos);
    WriteText(file, text.substr(0, pos + (end - pos) / 2));
}

}  // namespace fex::testing
