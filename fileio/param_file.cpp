/*
 * Reads and writes a model's parameter file, a text of 26-character fields: a header with model
 * name and version, a line for each state, a line for each parameter, and the residual. Lines are
 * matched to states and parameters by position, so both directions must keep the same order and
 * field widths. Reading checks the header first and collects the values in local arrays before
 * handing them over; writing builds the whole text in memory before the file is touched.
 */
#include "fileio/param_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "fileio/atomic_file.h"
#include "fileio/file_location.h"
#include "fileio/io_errors.h"
#include "fileio/number_format.h"
#include "fileio/number_parse.h"
#include "fileio/text_reader.h"

namespace fex {
namespace {

constexpr std::size_t Field = 26;  // 25 characters and the blank that follows them
constexpr std::size_t StateLineKeep = 5 * Field;
constexpr std::size_t HeaderKeep = 4096;
constexpr const char* MsgIncompatible =
    "The parameter file selected is not compatible with this model. No parameters read.";
constexpr const char* UnitsHeading = "Units                     Holdconstant              Reset";
constexpr const char* ResidualLabel = "Total Residual ";
constexpr double MissingResidual = 999.0;

// Strips control characters as well as blanks. The casts keep bytes above 127 from turning
// negative and being stripped too. The result points into the caller's text.
std::string_view TrimControl(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

// Makes names comparable whatever their case and blanks: "My Model" and "mymodel" both give
// "mymodel".
std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The version written after the model name in the first line, or "Unknown" when the
// line does not start with the model's name.
std::string VersionInHeader(const TModelDef& def, std::string_view line) {
    const std::string_view name = line.substr(0, std::min(line.size(), Field));
    if (WithoutBlanks(TrimControl(name)) != WithoutBlanks(def.ModelName)) return "Unknown";
    // The version runs up to the next blank: "1.2   Units" gives "1.2". A line no longer than the
    // name field gives an empty version.
    std::string_view version = TrimControl(line.substr(name.size()));
    return std::string(version.substr(0, version.find(' ')));
}

std::string_view FieldOf(std::string_view line, std::size_t index) {
    const std::size_t start = index * Field;
    // A short line yields empty fields, where `substr` would throw for a start beyond the end.
    // Index 3 starts at character 78, counted from 0.
    if (start >= line.size()) return {};
    return line.substr(start, Field);
}

// Only the first visible character decides, so "True" and "t" are both true, and an empty or
// absent field is false.
bool FlagOf(std::string_view field) {
    const std::string_view text = TrimControl(field);
    return !text.empty() && (text.front() == 'T' || text.front() == 't');
}

}  // namespace

void ReadParamFile(const TModelDef& def, const std::string& fileName, int paramCount, TParamArray& params,
                   double& residual, TStateArray& states, int stateCount) {
    // The counts are held to the array limits because entries run from 1 to the count; the local
    // arrays below have one element more, leaving index 0 unused.
    paramCount = std::clamp(paramCount, 0, MaxParams);
    stateCount = std::clamp(stateCount, 0, MaxStates);
    TextReader reader(fileName);
    std::string line;
    long lineNumber = 1;
    try {
        reader.ReadHeaderLine(line, HeaderKeep, MaxHeaderLineLength);
    } catch (const EInOutError& error) {
        RaiseWithLocation(error, LineLocation("Parameter file", fileName, lineNumber));
    }
    const std::string version = VersionInHeader(def, line);
    // A file without this model's header passes only if the model's own version is "Unknown"; its
    // first line is then read again as data.
    if (version == "Unknown") reader.Rewind();
    if (version != def.ModelVersion) throw EInvalidParFile(MsgIncompatible);

    // Everything is read before anything is taken over, so a file that fails half way
    // leaves the caller's values as they were.
    std::array<double, MaxStates + 1> stateValues{};
    std::array<bool, MaxStates + 1> hold{};
    std::array<bool, MaxStates + 1> reset{};
    std::array<double, MaxParams + 1> paramValues{};
    double newResidual = 0.0;
    try {
        for (int i = 1; i <= stateCount; ++i) {
            lineNumber = reader.LineNumber();
            reader.ReadLine(line, StateLineKeep);
            // Fields 0 and 2, where the writer puts name and units, are not looked at.
            stateValues[i] = ConvertFieldToNumber(FieldOf(line, 1));
            hold[i] = FlagOf(FieldOf(line, 3));
            reset[i] = FlagOf(FieldOf(line, 4));
        }
        for (int j = 1; j <= paramCount; ++j) {
            // Noted before the line is read, because the reader may have moved on to a later line
            // when an error is raised.
            lineNumber = reader.LineNumber();
            // The name is skipped by width, as it may itself contain blanks or digits.
            reader.SkipInLine(Field);
            if (!reader.ReadNumber(paramValues[j])) RaiseInOutError(MsgReadBeyondEnd);
            reader.SkipLine();
        }
        lineNumber = reader.LineNumber();
        reader.SkipInLine(Field);
        // A file that ends before the residual is still accepted.
        if (!reader.ReadNumber(newResidual)) newResidual = 0.0;
    } catch (const Exception& error) {
        RaiseWithLocation(error, LineLocation("Parameter file", fileName, lineNumber));
    }

    for (int i = 1; i <= stateCount; ++i) {
        states[i].Value = stateValues[i];
        states[i].HoldConstant = hold[i];
        states[i].Reset = reset[i];
    }
    for (int j = 1; j <= paramCount; ++j) params[j].Value = paramValues[j];
    // A residual of zero, read or assumed, reaches the caller as 999.
    residual = newResidual == 0.0 ? MissingResidual : newResidual;
}

void WriteParamFile(const TModelDef& def, const std::string& fileName, int paramCount, const TParamArray& params,
                    double residual, const TStateArray& states, int stateCount) {
    paramCount = std::clamp(paramCount, 0, MaxParams);
    stateCount = std::clamp(stateCount, 0, MaxStates);
    std::string text;
    text.reserve(131 * static_cast<std::size_t>(stateCount + 1) + 79 * static_cast<std::size_t>(paramCount) + 53);
    const auto field = [&text](std::string_view value) { AppendText(text, value, 25, Align::Left); };
    field(def.ModelName);
    text += ' ';
    // Each 25-wide field needs its blank, since the reader finds fields at multiples of 26.
    field(def.ModelVersion);
    text += ' ';
    AppendText(text, UnitsHeading, 77, Align::Left, false);
    text += "\r\n";
    for (int i = 1; i <= stateCount; ++i) {
        field(states[i].Name);
        text += ' ';
        AppendScientific(text, states[i].Value, 15, 25, Align::Left);
        text += ' ';
        field(states[i].Units);
        text += ' ';
        field(states[i].HoldConstant ? "True" : "False");
        text += ' ';
        field(states[i].Reset ? "True" : "False");
        text += "\r\n";
    }
    for (int j = 1; j <= paramCount; ++j) {
        field(params[j].Name);
        text += ' ';
        AppendScientific(text, params[j].Value, 15, 25, Align::Left);
        text += ' ';
        field(params[j].Units);
        text += "\r\n";
    }
    field(ResidualLabel);
    text += ' ';
    AppendGeneral(text, residual, 15, 25, Align::Left);
    text += "\r\n";
    // Anything raised while the text is built leaves an existing file as it was.
    WriteTextFileAtomically(fileName, text);
}

}  // namespace fex
