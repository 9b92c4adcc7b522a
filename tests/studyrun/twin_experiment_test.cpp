// The twin experiment: observations made by the model itself with known values of three
// parameters, and a calibration from values 30 % away that must find them again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "studyrun/member_journal.h"
#include "studyrun/study_model.h"
#include "engine/ensemble.h"
#include "engine/simulation.h"
#include "fileio/param_file.h"
#include "model/calculate.h"
#include "study/model_symbols.h"
#include "study/study_file.h"
#include "tests/studyrun/experiment_fixture.h"
#include "tests/support/study_file_text.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;

struct Known {
    const char* symbol;
    double value;  // as the example's parameter file has it
};
// The calibration test compares these with the parameter file exactly, so a change to the example
// stops it there and not with a puzzling result at the end.
const Known Truth[] = {{"Womega", 60.0}, {"aNf", 1.5}, {"mF", 40.0}};
// The header line of the observations is spelled out separately in WriteTwinObservations, so the
// order here must stay the same as there.
const std::vector<std::string> Observed = {"Cf", "Wr", "NepT"};
// Used for the run that makes the observations and for the calibration, so that both simulate the
// same days.
const std::string TwoYears = "start = 1\nstop = 730\nreset-states = 365\noutput-step = 7\n";

// StartUp must come first: it defines the model, and reading the parameter file relies on the
// counts in ModelDef.
std::unique_ptr<Simulation> ExampleModel() {
    auto sim = std::make_unique<Simulation>();
    StartUp(*sim);
    ModelData& m = sim->model;
    ReadParamFile(m.ModelDef, (fs::path(FEX_SOURCE_DIR) / "examples" / "temperate-deciduous.par").string(),
                  m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars, m.ModelDef.NumStates);
    return sim;
}

// The example's run with its own parameter values, every seventh day, written at full
// precision and without noise.
void WriteTwinObservations(ExperimentFolder& f, const std::string& file) {
    // The study file serves to build the StudyModel. Its ensemble is not run as a study:
    // RunEnsemble is called directly with a single default member.
    const std::string study = f.WriteStudy("truth.toml",
                                           ParameterTable("Womega", "40.0", "80.0") +
                                               "\n[outputs]\nvariables = [\"Cf\"]\n\n[method]\nkind = \"ensemble\"\n"
                                               "samples = 1\n",
                                           TwoYears);
    const auto settings = study::ReadStudyFile(study, study::BuiltInModelSymbols());
    std::vector<std::string> warnings;
    const experiment::StudyModel model(settings, BuildVariant::Full, warnings);
    const auto runs = RunEnsemble(model.Base(), BuildVariant::Full, {}, {EnsembleMember{}}, Observed);
    ASSERT_EQ(runs[0].status, MemberStatus::Completed) << runs[0].error;
    const MemoryTable& t = runs[0].table;
    std::string text = "time,Cf,Wr,NepT\n";
    // The table's first row, row 0, is left out of the observations.
    for (std::size_t r = 1; r < t.RowCount(); ++r) {
        text += experiment::NumberText(t.Time(r));
        for (std::size_t c = 0; c < Observed.size(); ++c) text += ',' + experiment::NumberText(t.Value(r, c));
        text += '\n';
    }
    WriteText(file, text);
}

// Writes the observations, then a parameter file with the three values raised by 30 %, calibrates
// from that file through the program, and reads calibrated.par back to compare it with Truth.
TEST(TwinExperiment, CalibrationFindsTheKnownParametersFromThirtyPercentAway) {
    ExperimentFolder f;
    const std::string observations = f.Path("twin.csv");
    WriteTwinObservations(f, observations);

    auto start = ExampleModel();
    ModelData& m = start->model;
    std::string parameters;
    for (const Known& k : Truth) {
        ASSERT_EQ(m.ParamVars[FindSymbolIndex(m, skParam, k.symbol)].Value, k.value) << k.symbol;
        // Womega starts at 78 instead of 60, within a range of 30 to 120; aNf starts at 1.95
        // within 0.75 to 3, and mF at 52 within 20 to 80. The true value is thus neither the start
        // nor a bound of the search.
        m.ParamVars[FindSymbolIndex(m, skParam, k.symbol)].Value = 1.3 * k.value;
        parameters += ParameterTable(k.symbol, experiment::NumberText(0.5 * k.value),
                                     experiment::NumberText(2.0 * k.value)) +
                      "\n";
    }
    const std::string startPar = f.Path("start.par");
    WriteParamFile(m.ModelDef, startPar, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                   m.ModelDef.NumStates);

    std::string study = f.WriteStudy("twin.toml",
                                     parameters + "[observations]\nfile = \"" + observations +
                                         "\"\n\n[objective]\nkind = \"wss\"\nvariables = [\"Cf\", \"Wr\", \"NepT\"]\n\n"
                                         "[method]\nkind = \"calibrate\"\nalgorithm = \"bobyqa\"\nmax-evaluations = 300\n",
                                     TwoYears);
    std::string text = ReadText(study);
    const std::string example = (fs::path(FEX_SOURCE_DIR) / "examples" / "temperate-deciduous.par").string();
    // The fixture's study file names the example's own parameter file, which holds the true
    // values. Pointing it to start.par makes the calibration begin from the shifted ones. If the
    // path were not in the text, replace would throw.
    text.replace(text.find(example), example.size(), startPar);
    WriteText(study, text);

    const auto o = f.Run({study, "--results", f.Path("twin"), "--quiet"});
    ASSERT_EQ(o.status, 0) << o.err;

    auto found = ExampleModel();
    ModelData& c = found->model;
    ReadParamFile(c.ModelDef, f.Path("twin/calibrated.par"), c.ModelDef.NumParams, c.ParamVars, c.TotalResidual,
                  c.StateVars, c.ModelDef.NumStates);
    for (const Known& k : Truth) {
        const double value = c.ParamVars[FindSymbolIndex(c, skParam, k.symbol)].Value;
        // Within 1 %: Womega must end between 59.4 and 60.6.
        EXPECT_NEAR(value, k.value, 0.01 * k.value) << k.symbol;
    }
    // The best objective travels with the parameter set, in its total-residual line.
    EXPECT_GE(c.TotalResidual, 0.0);
    // The observations carry no noise and come from the same model, so the true values reproduce
    // them and the objective can fall almost to zero.
    EXPECT_LT(c.TotalResidual, 1e-3);
}

}  // namespace
}  // namespace fex::testing
