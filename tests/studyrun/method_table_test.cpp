/*
 * Checks that the table of study methods agrees with the needs declared for them, and that the
 * study file reader enforces those needs. Study composes a small study text from chosen tables and
 * [method] lines, ParseStudyText reads it, and the tests compare the key, line and message of the
 * error. LineOf finds the expected line number in the composed text, so the cases stay right when
 * the tables ahead of [method] change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "study/model_symbols.h"
#include "study/study_file.h"
#include "study/study_file_error.h"
#include "studyrun/methods/method_table.h"
#include "tests/support/study_file_text.h"

namespace fex::experiment {
namespace {

// The study is passed as text; this path matters here as the beginning of each expected error
// message.
const std::filesystem::path kStudy = "/site/study.toml";

const study::ModelSymbols& Symbols() {
    static const study::ModelSymbols symbols = study::BuiltInModelSymbols();
    return symbols;
}

// A study of method `kind`: the tables named in `tables` ("o" observations, "j"
// objective, "u" outputs) and the [method] table's further lines.
std::string Study(const std::string& kind, const std::string& tables, const std::string& method = "") {
    std::string text = "[model]\nparameters = \"a.par\"\ndrivers = \"a.drr\"\n" +
                       testing::ParameterTable("Womega", "1.0", "2.0");
    if (tables.find('o') != std::string::npos) text += "[observations]\nfile = \"o.csv\"\n";
    if (tables.find('j') != std::string::npos) text += "[objective]\nkind = \"wss\"\nvariables = [\"NepT\"]\n";
    if (tables.find('u') != std::string::npos) text += "[outputs]\nvariables = [\"Cf\"]\n";
    return text + "[method]\nkind = \"" + kind + "\"\n" + method;
}

// Matches whole lines only, so "samples = 1" is not found in "samples = 10". In "a\nb\n" the line
// b matches at index 1, one newline is counted up to there, and the result is 2. It returns 0 when
// nothing matches, which includes the very first line, as no newline precedes it.
int LineOf(const std::string& text, const std::string& line) {
    const auto at = text.find("\n" + line + "\n");
    return at == std::string::npos ? 0 : static_cast<int>(std::count(text.begin(), text.begin() + at + 1, '\n')) + 1;
}

TEST(StudyMethods, EveryMethodIsFoundByItsNameAndReadsKeysTheFileHas) {
    // Equal sizes, together with the lookup of every entry below, rule out a method missing from
    // the table as well as a surplus one.
    ASSERT_EQ(StudyMethods().size(), study::AllMethodNeeds().size());
    for (const study::MethodNeeds& needs : study::AllMethodNeeds()) {
        const std::string name(needs.name);
        SCOPED_TRACE(name);
        const StudyMethod& method = MethodFor(needs.kind);
        // Compares addresses: the method must refer to the declared entry itself, not to a copy
        // with equal contents.
        EXPECT_EQ(&method.Needs(), &needs);
        EXPECT_EQ(study::ParseStudyText(Study(name, "oju"), kStudy, Symbols()).method.kind, needs.kind);
        EXPECT_EQ(study::MethodKindName(needs.kind), needs.name);
        // A key the reader takes is refused for its value, not as unknown.
        for (const std::string_view key : needs.keys) {
            // An array holding a number is the wrong value for each of these keys, so one text
            // serves them all. Keys are tried singly, because parsing stops at the first error.
            const std::string text = Study(name, "oju", std::string(key) + " = [1]\n");
            try {
                study::ParseStudyText(text, kStudy, Symbols());
                ADD_FAILURE() << key << " = [1] accepted";
            } catch (const study::EStudyFileError& e) {
                EXPECT_EQ(e.Key(), "method." + std::string(key));
                // The key alone would not settle it, since an error about an unknown key could
                // carry the same name; the text has to be checked too.
                EXPECT_EQ(std::string(e.what()).find("unknown key"), std::string::npos) << e.what();
            }
        }
    }
}

// The whole message, as a study file's reader has always given it: file, line of the
// key that fails (the method's kind for a missing table), key and text.
TEST(StudyMethods, ReaderEnforcesWhatEachMethodNeeds) {
    // `tables` takes the letters of Study. `lineOf` is the full text of the line the error should
    // point to, and it stays empty with `says` when the study is accepted.
    struct Case {
        std::string kind, tables, method;
        std::optional<std::string> key;  // nullopt: the study is accepted
        std::string lineOf, says;
    };
    // Limits are tried from both sides: 3 chains need 6 evaluations, so 5 is refused and 6
    // accepted. The same 5 passes for calibrate, and one sample passes for ensemble, because those
    // limits belong to mcmc and sobol alone. With 600 chains and no max-evaluations line, the
    // default is too small and the error points to [method]. When mcmc lacks both tables,
    // observations is reported first.
    const Case cases[] = {
        {"ensemble", "", "", "outputs", "kind = \"ensemble\"", "ensemble needs an [outputs] table naming the variables to study"},
        {"morris", "oj", "", "outputs", "kind = \"morris\"", "morris needs an [outputs] table naming the variables to study"},
        {"sobol", "oj", "", "outputs", "kind = \"sobol\"", "sobol needs an [outputs] table naming the variables to study"},
        {"sobol", "u", "samples = 1", "method.samples", "samples = 1", "sobol needs at least 2 samples"},
        {"sobol", "u", "samples = 2", std::nullopt, "", ""},
        {"ensemble", "u", "samples = 1", std::nullopt, "", ""},
        {"calibrate", "ju", "", "observations", "kind = \"calibrate\"", "calibrate needs an [observations] table with the measured values"},
        {"calibrate", "ou", "", "objective", "kind = \"calibrate\"", "calibrate needs an [objective] table"},
        {"calibrate", "oj", "", std::nullopt, "", ""},
        {"mcmc", "u", "", "observations", "kind = \"mcmc\"", "mcmc needs an [observations] table with the measured values"},
        {"mcmc", "o", "", "objective", "kind = \"mcmc\"", "mcmc needs an [objective] table"},
        {"mcmc", "oj", "", std::nullopt, "", ""},
        {"mcmc", "oj", "chains = 3\nmax-evaluations = 5", "method.max-evaluations", "max-evaluations = 5",
         "mcmc needs at least two evaluations per chain"},
        {"mcmc", "oj", "chains = 600", "method.max-evaluations", "[method]", "mcmc needs at least two evaluations per chain"},
        {"mcmc", "oj", "chains = 3\nmax-evaluations = 6", std::nullopt, "", ""},
        {"calibrate", "oj", "chains = 3\nmax-evaluations = 5", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        // A newline is added only when there are method lines, which keeps the last of them
        // findable by LineOf without leaving a blank line otherwise.
        const std::string text = Study(c.kind, c.tables, c.method.empty() ? "" : c.method + "\n");
        SCOPED_TRACE(text);
        try {
            const study::StudySettings s = study::ParseStudyText(text, kStudy, Symbols());
            EXPECT_FALSE(c.key) << "accepted";
        } catch (const study::EStudyFileError& e) {
            // Has to end the test here, because the optional key is dereferenced below.
            ASSERT_TRUE(c.key) << e.what();
            const int line = LineOf(text, c.lineOf);
            // Guards the case table itself: a mistyped `lineOf` gives 0 and is reported as such,
            // not as a wrong line from the reader.
            ASSERT_GT(line, 0) << c.lineOf;
            EXPECT_EQ(e.Key(), *c.key);
            EXPECT_EQ(e.Line(), line);
            EXPECT_EQ(std::string(e.what()),
                      kStudy.string() + ", line " + std::to_string(line) + ": " + *c.key + ": " + c.says);
        }
    }
}

}  // namespace
}  // namespace fex::experiment
