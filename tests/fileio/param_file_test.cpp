/*
 * Writes a parameter file from a model filled with random values, changes single lines of it and
 * checks what the reader makes of the result. The file holds a header, one line per state, one per
 * parameter and a residual line, so a line's index tells which variable it carries. Tests of good
 * input read into copies preset with values the file does not hold, which shows what was really
 * read. Tests of failing input read into the model itself and require that nothing in it changes.
 */
#include "fileio/param_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "fileio/io_errors.h"
#include "fileio/number_format.h"

namespace fex {
namespace {

using testing::ReadText;
using testing::WriteText;

// Splits at CR LF only; a lone LF stays inside its line. A final line end adds no empty line, but
// a last line without one is kept: "a\r\nb" and "a\r\nb\r\n" both give two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Compares exactly, without a tolerance, and up to MaxStates, so a write past the states in use is
// noticed too. The arrays count from 1; element 0 is not looked at.
bool SameStates(const TStateArray& a, const TStateArray& b) {
    for (int i = 1; i <= MaxStates; ++i) {
        if (a[i].Name != b[i].Name || a[i].Value != b[i].Value || a[i].Units != b[i].Units ||
            a[i].Symbol != b[i].Symbol || a[i].HoldConstant != b[i].HoldConstant || a[i].Reset != b[i].Reset)
            return false;
    }
    return true;
}

bool SameParams(const TParamArray& a, const TParamArray& b) {
    for (int i = 1; i <= MaxParams; ++i) {
        if (a[i].Name != b[i].Name || a[i].Value != b[i].Value || a[i].Units != b[i].Units || a[i].Symbol != b[i].Symbol)
            return false;
    }
    return true;
}

// Reverses Lines, except that the last line always gets a line end.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

class ParamFile : public testing::SimulationTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because the counts and arrays used below belong to the model
        // it prepares.
        SimulationTest::SetUp();
        ns = model.ModelDef.NumStates;
        np = model.ModelDef.NumParams;
        // The fixed seed gives the same values in every run, so a failure can be repeated.
        std::mt19937_64 random(11);
        std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
        std::uniform_int_distribution<int> exponent(-30, 30);
        for (int i = 1; i <= ns; ++i) {
            model.StateVars[i].Value = mantissa(random) * std::pow(10.0, exponent(random));
            // The two patterns yield all four pairs of flags: state 1 has only Reset, 2 neither, 3
            // only HoldConstant and 9 both. Swapped flags would therefore be noticed.
            model.StateVars[i].HoldConstant = i % 3 == 0;
            model.StateVars[i].Reset = i % 4 == 1;
        }
        for (int j = 1; j <= np; ++j) model.ParamVars[j].Value = mantissa(random) * std::pow(10.0, exponent(random));
        // The layout test looks for the exact text of these two values, so they replace the random
        // ones.
        model.StateVars[2].Value = 0.0;
        model.ParamVars[3].Value = 1.0 / 3.0;
        model.TotalResidual = 12.5;
        name = folder.File("set.par");
    }

    // Reads into fresh copies of the model's arrays, as the reload dialog does.
    void ReadCopies(const std::string& fileName) {
        states = model.StateVars;
        params = model.ParamVars;
        // The value -1 and the two true flags are markers: a flag that reads as False must have
        // been stored, and a value still at -1 was not reached. Names, units and symbols stay the
        // model's own.
        for (int i = 1; i <= ns; ++i)
            states[i] = {model.StateVars[i].Name, -1, model.StateVars[i].Units, model.StateVars[i].Symbol, true, true};
        for (int j = 1; j <= np; ++j) params[j].Value = -1;
        residual = -1;
        ReadParamFile(model.ModelDef, fileName, np, params, residual, states, ns);
    }

    // Starts from a valid file each time, so edits do not add up between calls. In the lines
    // passed to edit, 0 is the header, i is state i, ns + j is parameter j, and the last is the
    // residual.
    std::string WrittenLines(const std::function<void(std::vector<std::string>&)>& edit) {
        WriteParamFile(model.ModelDef, name, np, model.ParamVars, model.TotalResidual, model.StateVars, ns);
        auto lines = Lines(ReadText(name));
        edit(lines);
        WriteText(name, Joined(lines));
        return name;
    }

    std::string name;
    int ns = 0;
    int np = 0;
    TStateArray states;
    TParamArray params;
    double residual = 0;
};

TEST_F(ParamFile, LayoutOfTheWrittenFile) {
    WriteParamFile(model.ModelDef, name, np, model.ParamVars, model.TotalResidual, model.StateVars, ns);
    const std::string text = ReadText(name);
    const auto lines = Lines(text);
    // One header, 61 states, 112 parameters and one residual line. Other tests use 61 directly as
    // the offset of the parameter lines, so they depend on this count as well.
    ASSERT_EQ(lines.size(), 175u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(lines[0],
              "TRQ FEX                   6.4.4.5                   Units                     Holdconstant              Reset"
              "                    ");
    for (int i = 1; i <= ns; ++i) {
        // Five fields of 25 characters with four blanks between them: 5 * 25 + 4 = 129. The fields
        // start at 0, 26, 52, 78 and 104.
        ASSERT_EQ(lines[i].size(), 129u) << i;
        EXPECT_EQ(lines[i].substr(0, 26), TextLeft25(model.StateVars[i].Name) + " ");
        EXPECT_EQ(lines[i].substr(26, 26), TextLeft25(FormatScientific(model.StateVars[i].Value, 15)) + " ");
        EXPECT_EQ(lines[i].substr(52, 26), TextLeft25(model.StateVars[i].Units) + " ");
        EXPECT_EQ(lines[i].substr(78), TextLeft25(model.StateVars[i].HoldConstant ? "True" : "False") + " " +
                                           TextLeft25(model.StateVars[i].Reset ? "True" : "False"));
    }
    EXPECT_EQ(lines[2].substr(26, 26), "0.00000000000000E+000     ");
    // Parameter lines have no flags, which leaves three fields: 3 * 25 + 2 = 77.
    for (int j = 1; j <= np; ++j) ASSERT_EQ(lines[ns + j].size(), 77u) << j;
    EXPECT_EQ(lines[ns + 3].substr(26, 26), "3.33333333333333E-001     ");
    // The residual is written in short form, not in the scientific form of the other values.
    EXPECT_EQ(lines[174], "Total Residual            12.5                     ");
}

TEST_F(ParamFile, RoundTripTo15DigitsWithFlags) {
    WriteParamFile(model.ModelDef, name, np, model.ParamVars, model.TotalResidual, model.StateVars, ns);
    ReadCopies(name);
    for (int i = 1; i <= ns; ++i) {
        // The file keeps 15 digits, which may not restore the last bits of a double. The values
        // are therefore compared as 15-digit text, not with ==.
        EXPECT_EQ(FormatScientific(states[i].Value, 15), FormatScientific(model.StateVars[i].Value, 15)) << i;
        EXPECT_EQ(states[i].HoldConstant, model.StateVars[i].HoldConstant) << i;
        EXPECT_EQ(states[i].Reset, model.StateVars[i].Reset) << i;
        EXPECT_EQ(states[i].Name, model.StateVars[i].Name);
    }
    for (int j = 1; j <= np; ++j)
        EXPECT_EQ(FormatScientific(params[j].Value, 15), FormatScientific(model.ParamVars[j].Value, 15)) << j;
    EXPECT_EQ(residual, 12.5);
}

TEST_F(ParamFile, HeaderVariants) {
    const std::string units = " Units                     Holdconstant              Reset";
    // The name is taken from the first 25 columns, ignoring case, blanks and tabs. The version
    // must start in its own column and match in full: 6.4.4.5.1 and 6.4.4 fail, and so does a
    // version placed directly after the name. Headings after the version are optional.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"TRQ FEX                   6.4.4.5" + units, true},
        {"trq fex                   6.4.4.5" + units, true},
        {"TRQFEX                    6.4.4.5", true},
        {"  T R Q   F E X           6.4.4.5   ", true},
        {"TRQ FEX\t                  6.4.4.5", true},
        {"TRQ FEX                   6.4.4.6" + units, false},
        {"TRQ FEX                   6.4.4.5.1", false},
        {"TRQ FEX                   6.4.4", false},
        {"TRQ FEX                   ", false},
        {"TRQ FEX 6.4.4.5", false},
        {"Other model               6.4.4.5" + units, false},
        {"", false},
    };
    for (const auto& [header, accepted] : cases) {
        SCOPED_TRACE(header);
        WrittenLines([&](std::vector<std::string>& lines) { lines[0] = header; });
        if (accepted) {
            ReadCopies(name);
            // An accepted header is not enough; the first state must have been read from the line
            // below it.
            EXPECT_EQ(FormatScientific(states[1].Value, 15), FormatScientific(model.StateVars[1].Value, 15));
            continue;
        }
        try {
            ReadCopies(name);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidParFile& e) {
            EXPECT_EQ(e.Message(), "The parameter file selected is not compatible with this model. No parameters read.");
        }
        // The marker is still there, so the header is refused before any state is stored.
        EXPECT_EQ(states[1].Value, -1);
    }
    // Without a header the first state line is taken for one, and its name is not the model's.
    WrittenLines([](std::vector<std::string>& lines) { lines.erase(lines.begin()); });
    EXPECT_THROW(ReadCopies(name), EInvalidParFile);
}

TEST_F(ParamFile, FlagsByTheirFirstLetter) {
    // The first character that is not blank decides, in either case, and the rest of the word is
    // ignored: "   Tomorrow" counts as true. Blank fields and words with another first letter are
    // false.
    const std::vector<std::tuple<std::string, bool>> cases = {
        {"True", true}, {"true", true}, {"T", true}, {"t", true}, {"   Tomorrow", true}, {"tRUE", true},
        {"False", false}, {"false", false}, {"", false}, {"   ", false}, {"yes", false}, {"1", false},
    };
    WrittenLines([&](std::vector<std::string>& lines) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            std::string& line = lines[1 + k];
            // The first 78 characters hold name, value and units and stay as written; the same
            // word then goes into both flag fields of states 1 to 12.
            line = line.substr(0, 78) + TextLeft25(std::get<0>(cases[k])) + " " + TextLeft25(std::get<0>(cases[k]));
        }
        lines[20] = lines[20].substr(0, 51);  // ends before both flag fields
        lines[21] = lines[21].substr(0, 84);  // ends inside the hold field
    });
    ReadCopies(name);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(states[1 + k].HoldConstant, std::get<1>(cases[k])) << std::get<0>(cases[k]);
        EXPECT_EQ(states[1 + k].Reset, std::get<1>(cases[k])) << std::get<0>(cases[k]);
    }
    // ReadCopies set these flags to true, so false here means that an absent field is stored as
    // false and not skipped.
    EXPECT_FALSE(states[20].HoldConstant);
    EXPECT_FALSE(states[20].Reset);
    // Cutting at 84 leaves six characters of the hold field, enough for its first letter. The
    // model's Reset is true for state 21 (21 % 4 == 1), yet it reads as false because that field
    // is gone.
    EXPECT_EQ(states[21].HoldConstant, model.StateVars[21].HoldConstant);
    EXPECT_FALSE(states[21].Reset);
}

TEST_F(ParamFile, Residual) {
    // A residual that is zero, blank or absent reads as 999. Otherwise the number at the front
    // counts, and words after a blank or further lines are ignored.
    const std::vector<std::pair<std::function<void(std::vector<std::string>&)>, double>> cases = {
        {[](auto& lines) { lines.back() = "Total Residual            0"; }, 999},
        {[](auto& lines) { lines.pop_back(); }, 999},
        {[](auto& lines) { lines.back() = "Total Residual            "; }, 999},
        {[](auto& lines) { lines.back() = "Total Residual            -4.25E-3 and words"; }, -4.25e-3},
        {[](auto& lines) { lines.push_back("anything after the residual line"); lines.push_back("x y z"); }, 12.5},
    };
    for (const auto& [edit, expected] : cases) {
        WrittenLines(edit);
        ReadCopies(name);
        EXPECT_EQ(residual, expected);
    }
    // Zero is written as a plain 0, and by the same rule it comes back as 999, so a zero residual
    // does not survive a round trip.
    model.TotalResidual = 0;
    WriteParamFile(model.ModelDef, name, np, model.ParamVars, model.TotalResidual, model.StateVars, ns);
    EXPECT_EQ(Lines(ReadText(name)).back(), "Total Residual            0                        ");
    ReadCopies(name);
    EXPECT_EQ(residual, 999);
}

TEST_F(ParamFile, StatesByColumnParametersAnywhereAfterTheName) {
    WrittenLines([](std::vector<std::string>& lines) {
        // The number starts four blanks late but still ends inside its field, so the blanks around
        // it do no harm.
        lines[5] = TextLeft25("blanks around") + "    -2.500000000000E-003  ";
        // The value field covers columns 26 to 51. The number starts at 34, so the field ends
        // after "-2.500000000000E-0", which is the valid number -2.5.
        lines[6] = TextLeft25("shifted") + "         " + "-2.500000000000E-003";
        // A parameter's value is found by skipping blanks and tabs after the name, whatever the
        // column. The forms "+.5e1" and "7." are accepted as 5 and 7.
        lines[61 + 7] = "p7" + std::string(60, ' ') + "\t+.5e1   units";
        lines[61 + 8] = TextLeft25("p8") + "\t\t 7.  g";
    });
    ReadCopies(name);
    EXPECT_EQ(states[5].Value, -2.5e-3);
    EXPECT_EQ(states[6].Value, -2.5);  // the field holds only the front of the shifted number
    EXPECT_EQ(params[7].Value, 5);
    EXPECT_EQ(params[8].Value, 7);

    const std::string value = "1.000000000000E+000";
    WrittenLines([&](std::vector<std::string>& lines) {
        // The number starts at column 37, so its E falls on column 51, the last of the field. An
        // exponent without digits is no number, and the reader throws instead of using the front
        // part.
        lines[5] = std::string(52 - 15, ' ') + value + "  g C m-2";
    });
    try {
        ReadCopies(name);
        ADD_FAILURE() << "read a value cut by its column";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1.000000000000E' is not a valid floating point value\nParameter file " + name + ", line 6");
    }
}

TEST_F(ParamFile, LineEndsAndFileEndsOfEveryKind) {
    WriteParamFile(model.ModelDef, name, np, model.ParamVars, model.TotalResidual, model.StateVars, ns);
    std::string text = ReadText(name);
    std::string lf;
    // Dropping each CR leaves bare LF line ends. Removing the last LF as well makes the residual
    // line end with the file.
    for (char c : text)
        if (c != '\r') lf += c;
    lf.pop_back();  // no final line end
    WriteText(name, lf);
    ReadCopies(name);
    EXPECT_EQ(FormatScientific(states[ns].Value, 15), FormatScientific(model.StateVars[ns].Value, 15));
    EXPECT_EQ(FormatScientific(params[np].Value, 15), FormatScientific(model.ParamVars[np].Value, 15));
    EXPECT_EQ(residual, 12.5);
}

// A failing read leaves the arrays and the residual as they were.
TEST_F(ParamFile, FailedReadChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> edit;
        const char* message;
        int line;  // the location added under the message
    };
    // A bad state value is quoted in the message, while a bad parameter or residual gives a
    // general one. Running out of lines differs too: a missing state line reads as an empty value,
    // a missing parameter line as the end of the file. In both cases the line reported is the
    // first one missing, 31 after 30 lines and 122 after 121.
    const std::vector<Case> cases = {
        {"state value", [](auto& l) { l[40] = l[40].substr(0, 26) + TextLeft25("twelve") + " " + l[40].substr(52); },
         "'twelve' is not a valid floating point value", 41},
        {"parameter value", [](auto& l) { l[61 + 50] = "p50                       1.5x"; }, "Invalid numeric input", 112},
        {"residual", [](auto& l) { l.back() = "Total Residual            none"; }, "Invalid numeric input", 175},
        {"out of range", [](auto& l) { l[61 + 112] = "p112                      1e400"; }, "Invalid numeric input", 174},
        {"ends among the parameters", [](auto& l) { l.resize(61 + 60); }, "Read beyond end of file", 122},
        {"ends among the states", [](auto& l) { l.resize(30); }, "'' is not a valid floating point value", 31},
        {"binary bytes", [](auto& l) { l[61 + 2] = std::string(26, '\0') + "\x01\xff"; }, "Invalid numeric input",
         64},
        {"a header line without end", [](auto& l) { l = {std::string(1 << 17, 'x')}; }, MsgHeaderLineTooLong, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WrittenLines(c.edit);
        // The copies hold the full doubles while the file holds 15 digits, so storing values from
        // the file before the failure would show up in the exact comparison below.
        const TStateArray statesBefore = model.StateVars;
        const TParamArray paramsBefore = model.ParamVars;
        // Set after the file was written with 12.5, so a residual stored by the failing read would
        // differ from 3.5.
        model.TotalResidual = 3.5;
        try {
            ReadParamFile(model.ModelDef, name, np, model.ParamVars, model.TotalResidual, model.StateVars, ns);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message + ("\nParameter file " + name + ", line " + std::to_string(c.line)));
        }
        EXPECT_TRUE(SameStates(model.StateVars, statesBefore));
        EXPECT_TRUE(SameParams(model.ParamVars, paramsBefore));
        EXPECT_EQ(model.TotalResidual, 3.5);
        // The next case writes its file from the model, and this value goes into it.
        model.TotalResidual = 12.5;
    }
    try {
        ReadParamFile(model.ModelDef, folder.File("absent.par"), np, model.ParamVars, model.TotalResidual,
                      model.StateVars, ns);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        // A file that cannot be found has no line to point to, so the message is compared without
        // an added location.
        EXPECT_EQ(e.Message(), "File not found");
    }
}

}  // namespace
}  // namespace fex
