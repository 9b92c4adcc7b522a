#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace fex::cli {

// Exit statuses of fexdata.
inline constexpr int DataOk = 0;
inline constexpr int DataFailed = 1;   // the input could not be converted or the output not written
inline constexpr int DataUsage = 2;    // the command line is wrong (also an output that is an input)

// One subcommand of fexdata: `fexdata NAME ARGS...`. Each lives in a file of its own and
// has its line in the table of data_command.cpp.
struct DataSubcommand {
    const char* name;
    const char* summary;  // one line for the program's --help
    const char* help;     // its own --help
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

DataSubcommand DriversSubcommand();
DataSubcommand ObservationsSubcommand();
DataSubcommand NetcdfSubcommand();

std::span<const DataSubcommand> DataSubcommands();

// `program` is the name fexdata was started by; `args` are the arguments after it.
int RunDataCommand(const std::string& program, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

// The options' shared reading: "--name value" pairs and flags, and the file operands.
class DataArguments {
public:
    DataArguments(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
                  std::initializer_list<const char*> flags);

    // Empty when the arguments are well formed; else what is wrong.
    const std::string& Problem() const { return problem_; }
    bool Has(const std::string& option) const;
    const std::string* Value(const std::string& option) const;
    const std::vector<std::string>& Operands() const { return operands_; }

private:
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<std::string> operands_;
    std::string problem_;
};

}  // namespace fex::cli
