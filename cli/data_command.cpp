/*
 * Dispatches a command line to one of three subcommands and provides the argument reader they can
 * share. RunDataCommand answers help requests itself, finds the subcommand by name in a table, and
 * returns the status of its run function. DataArguments sorts arguments into options and operands
 * in one pass and stops at the first mistake, which it keeps as a message instead of raising an
 * exception.
 */
#include "cli/data_command.h"

#include <algorithm>
#include <array>
#include <optional>

namespace fex::cli {

namespace {

std::array<DataSubcommand, 3> MakeTable() {
    return {DriversSubcommand(), ObservationsSubcommand(), NetcdfSubcommand()};
}

void ProgramHelp(const std::string& program, std::ostream& out) {
    out << "usage: " << program << " COMMAND [OPTIONS] FILE...\n"
        << "Converts site data to the model's driver and observation files.\n\nCommands:\n";
    for (const DataSubcommand& c : DataSubcommands()) {
        // Pads the names to a common column: a name of 7 characters is followed by 7 blanks. The
        // limit of 13 leaves at least one blank after a longer name and keeps the unsigned
        // subtraction from wrapping round.
        out << "  " << c.name << std::string(14 - std::min<std::size_t>(13, std::string(c.name).size()), ' ') << c.summary
            << "\n";
    }
    out << "\n" << program << " COMMAND --help describes a command.\n"
        << "  --help     this text\n"
        << "  --version  the program's name and version\n\n"
        << "Exit status: 0 done, 1 the input could not be converted or the output not written (nothing is\n"
        << "written then), 2 a usage error (also an output file that is one of the inputs).\n";
}

}  // namespace

std::span<const DataSubcommand> DataSubcommands() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    static const std::array<DataSubcommand, 3> table = MakeTable();
    return table;
}

int RunDataCommand(const std::string& program, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    if (args.empty()) {
        ProgramHelp(program, err);
        return DataUsage;
    }
    if (args.front() == "--help" || args.front() == "-h") {
        ProgramHelp(program, out);
        return DataOk;
    }
    for (const DataSubcommand& c : DataSubcommands()) {
        if (args.front() != c.name) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // Looked for anywhere after the command, before the subcommand reads its arguments, so
        // help is given even when the rest of the line is wrong.
        if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
            out << "usage: " << program << ' ' << c.help;
            return DataOk;
        }
        return c.run(rest, out, err);
    }
    err << program << ": unknown command '" << args.front() << "'; expected one of";
    for (const DataSubcommand& c : DataSubcommands()) err << ' ' << c.name;
    err << " (" << program << " --help)\n";
    return DataUsage;
}

// The lists must spell the options with their leading dashes, as names are compared and stored
// that way. After a problem the remaining arguments are left unread, so a caller should look at
// Problem() before relying on the operands or values.
DataArguments::DataArguments(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
                             std::initializer_list<const char*> flags) {
    const auto among = [](std::initializer_list<const char*> list, const std::string& a) {
        return std::any_of(list.begin(), list.end(), [&](const char* o) { return a == o; });
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An argument with a single dash, such as "-x", counts as an operand.
        if (!a.starts_with("--")) {
            operands_.push_back(a);
            continue;
        }
        std::string name = a;
        std::optional<std::string> inlineValue;
        // Only the first '=' divides: "--name=a=b" gives the value "a=b", and "--name=" gives an
        // empty one.
        if (const std::size_t eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        if (Has(name)) {
            problem_ = "the option " + name + " is given twice";
            return;
        }
        // A flag is stored with an empty value so that Has finds it. Written with '=', a flag
        // matches neither branch and is reported as unknown.
        if (among(flags, name) && !inlineValue) {
            values_.emplace_back(name, "");
        } else if (among(valueOptions, name)) {
            if (!inlineValue && i + 1 >= args.size()) {
                problem_ = "the option " + name + " needs a value";
                return;
            }
            // The next argument is taken as the value even if it begins with dashes; the increment
            // keeps the loop from reading it again.
            values_.emplace_back(name, inlineValue ? *inlineValue : args[++i]);
        } else {
            problem_ = "unknown option " + a;
            return;
        }
    }
}

bool DataArguments::Has(const std::string& option) const { return Value(option) != nullptr; }

// The pointer leads into values_, so it is good only while this object lives. Null means the
// option was not given, which differs from an empty value.
const std::string* DataArguments::Value(const std::string& option) const {
    for (const auto& [name, value] : values_) {
        if (name == option) return &value;
    }
    return nullptr;
}

}  // namespace fex::cli
