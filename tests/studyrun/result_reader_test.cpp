/*
 * Runs small studies through ExperimentFolder, reads the folders they leave with ReadStudyResults,
 * and compares the result with the study text, with other files of the run and with a fresh
 * simulation. RunAndRead takes a study body from text to StudyResults; Parameters and Observations
 * supply parts the tests share, and a test adds its own method table. The convergence test fills a
 * StudyResults by hand instead, and the last test damages copies of one good folder to check the
 * error text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/objectives.h"
#include "studyrun/result_reader.h"
#include "fileio/observation_file.h"
#include "fileio/output_columns.h"
#include "fileio/param_file.h"
#include "engine/simulation.h"
#include "model/calculate.h"
#include "model/exceptions.h"
#include "study/dream_zs.h"
#include "tests/studyrun/experiment_fixture.h"
#include "tests/support/study_file_text.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;
using experiment::ReadStudyResults;
using experiment::StudyResults;

// The order of the two tables matters: Womega is parameter 0 and aNf parameter 1 in what is read
// back, and the sensitivity test relies on it for its row numbers.
const std::string Parameters =
    "\n" + ParameterTable("Womega", "40.0", "80.0") + "\n" + ParameterTable("aNf", "1.0", "2.0");

// The text ends inside the [objective] table, so whatever a caller appends has to open a table of
// its own, or its keys would be taken as part of the objective.
std::string Observations(const std::string& kind) {
    return "\n[observations]\nfile = \"" + (fs::path(FEX_SOURCE_DIR) / "examples" / "observed.csv").string() +
           "\"\n\n[objective]\nkind = \"" + kind + "\"\nvariables = [\"NepT\", \"Wr\"]\n";
}

// A study of the example run by fexexp's own entry into `name`, and read back.
StudyResults RunAndRead(ExperimentFolder& f, const std::string& name, const std::string& body) {
    const std::string study = f.WriteStudy(name + ".toml", body);
    const auto outcome = f.Run({study, "--results", f.Path(name), "--quiet"});
    // An ASSERT can't be used in a function that returns a value, so after a failed run the read
    // below still goes ahead and may throw; the program's error text is in this message.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return ReadStudyResults(f.Path(name));
}

TEST(StudyResultsReader, EnsembleQuantilesAreReadPerVariableInTimeOrder) {
    ExperimentFolder f;
    const StudyResults r = RunAndRead(f, "ensemble", Parameters +
                                                         "\n[outputs]\nvariables = [\"Cf\", \"NepT\"]\n"
                                                         "\n[method]\nkind = \"ensemble\"\nsamples = 6\nseed = 2\n");
    EXPECT_EQ(r.membersCompleted, 6u);
    EXPECT_EQ(r.membersFailed, 0u);
    ASSERT_EQ(r.quantiles.size(), 2u);
    EXPECT_EQ(r.quantiles[0].variable, "Cf");
    EXPECT_EQ(r.quantiles[1].variable, "NepT");
    ASSERT_NE(r.QuantilesOf("NepT"), nullptr);
    EXPECT_EQ(r.QuantilesOf("Wr"), nullptr);
    for (const auto& q : r.quantiles) {
        ASSERT_GT(q.times.size(), 50u);
        EXPECT_EQ(q.times, r.quantiles[0].times);
        for (std::size_t t = 0; t < q.times.size(); ++t) {
            if (t > 0) {
                EXPECT_GT(q.times[t], q.times[t - 1]);
            }
            EXPECT_EQ(q.members[t], 6.0);
            // The first index is the quantile level, from q05 at 0 to q95 at 4, and the second is
            // the time. Neighbouring levels may be equal but may not cross.
            for (int k = 1; k < 5; ++k) EXPECT_LE(q.quantiles[k - 1][t], q.quantiles[k][t]);
        }
    }
}

// The best evaluation read from the trace is the one fexexp wrote to calibrated.par, and a
// run of its values gives the objective the trace holds for it.
TEST(StudyResultsReader, BestEvaluationIsTheCalibratedOneAndItsRunReproducesItsObjective) {
    // The two kinds improve in opposite directions, wss downwards and nse upwards. Running both
    // shows that BestEvaluation follows the study's objective and doesn't just take the smallest
    // value.
    for (const std::string kind : {"wss", "nse"}) {
        SCOPED_TRACE(kind);
        ExperimentFolder f;
        const StudyResults r =
            RunAndRead(f, "calibrate", Parameters + Observations(kind) +
                                           "\n[method]\nkind = \"calibrate\"\nmax-evaluations = 14\n");
        ASSERT_EQ(r.trace.size(), 14u);
        const experiment::TraceRow* best = r.BestEvaluation();
        ASSERT_NE(best, nullptr);

        Simulation calibrated;
        StartUp(calibrated);
        ModelData& m = calibrated.model;
        ReadParamFile(m.ModelDef, f.Path("calibrate/calibrated.par"), m.ModelDef.NumParams, m.ParamVars,
                      m.TotalResidual, m.StateVars, m.ModelDef.NumStates);
        for (std::size_t i = 0; i < r.parameters.size(); ++i) {
            // Rounding to 15 digits is worst just above a power of ten: a value near 1 moves by at
            // most 5e-15, half of what the check allows.
            const double written = m.ParamVars[FindSymbolIndex(m, skParam, r.parameters[i])].Value;
            // The parameter file keeps 15 significant digits.
            EXPECT_NEAR(best->parameters[i], written, 1e-14 * std::abs(written)) << r.parameters[i];
        }

        // The values come from the trace and not from calibrated.par, so that file's rounding
        // doesn't enter the objective. run.values follows the order of the names given here, which
        // the pairing loop below repeats.
        const auto run = experiment::RunWithParameters(r.settings, BuildVariant::Full, best->parameters, {"NepT", "Wr"});
        ASSERT_EQ(run.error, "");
        const ObservationSet observed = ReadObservationFile(
            r.settings.observationFile->string(), OutputColumnsOf(m.ModelDef, m.DriverVars, m.StateVars, m.ProcessVars));
        std::vector<FitPairs> pairs;
        for (std::size_t v = 0; v < 2; ++v) {
            const ObservedSeries* s = observed.Find(v == 0 ? "NepT" : "Wr");
            ASSERT_NE(s, nullptr);
            pairs.push_back(PairWithSimulation(run.times, run.values[v], s->times, s->values, s->sd));
        }
        const auto objective = CombinedObjective(*ObjectiveKindNamed(kind), pairs);
        ASSERT_TRUE(objective.has_value());
        EXPECT_NEAR(*objective, best->objective, 1e-9 * std::max(1.0, std::abs(best->objective)));
        for (const auto& row : r.trace) {
            // A failed evaluation has no objective to rank. It reads as NaN, for which both
            // comparisons below would be false.
            if (!row.error.empty()) continue;
            if (kind == "wss") {
                EXPECT_GE(row.objective, best->objective);
            } else {
                EXPECT_LE(row.objective, best->objective);
            }
        }
    }
}

// The posterior draws start where the sampler's summary starts: their mean is the mean
// posterior.csv holds.
TEST(StudyResultsReader, PosteriorDrawsFromThePosteriorStartHaveTheSummarisedMean) {
    ExperimentFolder f;
    const StudyResults r = RunAndRead(f, "mcmc", Parameters + Observations("wss") +
                                                     "\n[method]\nkind = \"mcmc\"\nchains = 3\nmax-evaluations = 30\n"
                                                     "seed = 5\n");
    ASSERT_EQ(r.posterior.size(), 2u);
    ASSERT_FALSE(r.chains.empty());
    // This is a generation number, not a row number: the rows of all the chains from that
    // generation on are pooled into one mean.
    const std::size_t from = r.PosteriorStart();
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(r.posterior[p].parameter, r.parameters[p]);
        double sum = 0;
        std::size_t n = 0;
        for (const auto& row : r.chains) {
            if (row.generation < from) continue;
            sum += row.parameters[p];
            ++n;
        }
        ASSERT_GT(n, 0u);
        EXPECT_NEAR(sum / static_cast<double>(n), r.posterior[p].mean, 1e-12 * std::abs(r.posterior[p].mean));
    }
}

// The sampler's own rule, read back: every parameter's R-hat at most the study's
// max-r-hat and its bulk ESS at least its min-ess, after the generations the rule needs.
TEST(StudyResultsReader, PosteriorConvergedOnlyByTheStudysRuleAfterEnoughGenerations) {
    struct Case {
        std::size_t generations;
        std::vector<std::pair<double, double>> rHatAndEss;
        bool converged;
    };
    const std::size_t enough = study::DreamSettings{}.minGenerations;
    // The first case sits on both limits, 1.02 and 250, and passes, so both are inclusive; the
    // next two miss one limit by a little. A NaN has to count as not converged, although neither
    // "above the maximum" nor "below the minimum" is true of it, and an empty posterior must not
    // pass for want of a failing parameter.
    for (const Case& c : std::vector<Case>{{enough, {{1.005, 300}, {1.02, 250}}, true},
                                           {enough, {{1.005, 300}, {1.0201, 250}}, false},
                                           {enough, {{1.005, 300}, {1.02, 249.9}}, false},
                                           {enough - 1, {{1.0, 900}, {1.0, 900}}, false},
                                           {enough, {{1.0, 900}, {NAN, 900}}, false},
                                           {enough, {{1.0, 900}, {1.0, NAN}}, false},
                                           {enough, {}, false}}) {
        StudyResults r;
        r.settings.method.maxRHat = 1.02;
        r.settings.method.minEss = 250;
        // One row is enough to set the generation. Its number is compared with the minimum as it
        // stands: `enough` passes and `enough - 1` doesn't.
        r.chains.push_back({});
        r.chains.back().generation = c.generations;
        for (const auto& [rHat, ess] : c.rHatAndEss) {
            r.posterior.emplace_back();
            r.posterior.back().rHat = rHat;
            r.posterior.back().essBulk = ess;
        }
        EXPECT_EQ(r.PosteriorConverged(), c.converged) << c.generations << " generations";
    }
}

TEST(StudyResultsReader, SensitivityRowsGoToTheStudysMethod) {
    ExperimentFolder f;
    const std::string outputs = "\n[outputs]\nvariables = [\"Cf\", \"NepT\"]\n";
    const StudyResults morris = RunAndRead(
        f, "morris", Parameters + outputs + "\n[method]\nkind = \"morris\"\ntrajectories = 3\nlevels = 4\n");
    // Two parameters by two variables make four rows, with the variable changing fastest: row 1 is
    // Womega with NepT, and row 3, checked for Sobol below, is aNf with NepT.
    EXPECT_EQ(morris.morris.size(), 4u);
    EXPECT_TRUE(morris.sobol.empty());
    EXPECT_EQ(morris.morris[1].parameter, "Womega");
    EXPECT_EQ(morris.morris[1].variable, "NepT");
    const StudyResults sobol = RunAndRead(f, "sobol", Parameters + outputs + "\n[method]\nkind = \"sobol\"\nsamples = 4\n");
    EXPECT_EQ(sobol.sobol.size(), 4u);
    EXPECT_TRUE(sobol.morris.empty());
    EXPECT_EQ(sobol.sobol[3].parameter, "aNf");
    EXPECT_EQ(sobol.sobol[3].variable, "NepT");
}

TEST(StudyResultsReader, AFolderThatCannotBeReadIsRefusedNamingTheFileAndLine) {
    ExperimentFolder f;
    RunAndRead(f, "good", Parameters + Observations("wss") + "\n[outputs]\nvariables = [\"NepT\"]\n" +
                              "\n[method]\nkind = \"ensemble\"\nsamples = 3\n");
    struct Case {
        const char* name;
        std::string file;  // in the folder
        // The file's new text from its old; nullopt removes the file.
        std::function<std::optional<std::string>(const std::string&)> spoil;
        std::string message;  // a part of the error
    };
    const std::vector<Case> cases = {
        {"no study file", "study.toml", [](const std::string&) { return std::nullopt; }, "holds no study.toml"},
        {"a word for a number", "quantiles.csv",
         [](const std::string& t) {
             const std::size_t line3 = t.find('\n', t.find('\n') + 1) + 1;
             return std::optional(t.substr(0, line3) + "NepT,14,3,abc,1,1,1,1,1\n" + t.substr(t.find('\n', line3) + 1));
         },
         "quantiles.csv line 3: \"abc\" is not a number"},
        {"a missing column", "quantiles.csv",
         [](const std::string&) { return std::optional<std::string>("variable,time,members,mean,q05\nNepT,7,3,1,1\n"); },
         "no column \"q25\""},
        {"a short row", "members.csv", [](const std::string& t) { return std::optional(t + "4,50\n"); },
         "members.csv line 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils its own copy, numbered by its place in `cases`. The subtraction works
        // because `c` refers to the element inside the vector and isn't a copy of it.
        const fs::path folder = f.Path(std::string("spoilt_") + std::to_string(&c - cases.data()));
        fs::copy(f.Path("good"), folder);
        const auto text = c.spoil(ReadText(folder / c.file));
        if (text) {
            WriteText(folder / c.file, *text);
        } else {
            fs::remove(folder / c.file);
        }
        try {
            ReadStudyResults(folder);
            ADD_FAILURE() << "read without a fault";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace fex::testing
