/*
 * Checks that simulations do not influence each other, whether started by hand on threads through
 * PerformRun or as members of RunEnsemble. The fixture prepares one short run, and the tests vary
 * it by latitude, driver file or starting states. Most comparisons set one run against a reference
 * run of the same inputs, bit for bit where both results are in memory and within the rounding of
 * the output file where one is read from disk. Further tests cover how rows reach a destination in
 * memory, and how errors, cancellation and the callbacks of an ensemble behave.
 */
#include "engine/ensemble.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/row_destination.h"
#include "engine/run_preflight.h"
#include "engine/simulation.h"
#include "model/exceptions.h"
#include "tests/engine/run_fixture.h"

namespace fex::testing {
namespace {

// Long enough for more than two reset periods of 15 days, so the resets are part of what the runs
// compare.
constexpr int Days = 40;

// Fixture whose model is the common starting point: a test either copies it into simulations of
// its own or hands it to RunEnsemble together with a layout and members.
class SimulationsTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Tamax cycles between 18 and 26 so that the days differ: day 8 gives 26, day 9 gives 18
        // again.
        WriteDrivers(Days, [](int day) { return 18.0 + (day % 9); });
        model.StopTime = Days;
        model.RunOptions.NormalRun = false;
        model.RunOptions.ResetStates = true;
        model.RunOptions.ResetStatesEvery = 15;
        model.StateVars[StateIndex("Jday")].Reset = true;
    }

    // A copy of the test's model with a latitude of its own, writing to its own file.
    std::unique_ptr<Simulation> Member(int k, const std::string& output) const {
        auto member = std::make_unique<Simulation>();
        member->model = model;
        // The driver's two rows live outside the model, so copying the model does not bring them
        // along; they start from the model's driver values.
        member->driver.PrevRow = model.DriverVars;
        member->driver.NextRow = model.DriverVars;
        member->model.ParamVars[FindSymbolIndex(model, skParam, "Deltad")].Value = 30.0 + 3.0 * k;
        member->model.OutputFileName = output;
        return member;
    }

    // A layout of one parameter and no states, so a member that fits it carries exactly one
    // parameter value and an empty state list.
    EnsembleLayout Latitude() const { return EnsembleLayout(model, {"Deltad"}); }

    // Uses the same formula as Member: place 0 gets 30, place 1 gets 33, place 2 gets 36. Every
    // member therefore differs from its neighbours.
    static std::vector<EnsembleMember> Latitudes(int n) {
        std::vector<EnsembleMember> members(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) members[static_cast<std::size_t>(k)].params = {30.0 + 3.0 * k};
        return members;
    }

    // Compares the bytes of times and values instead of using ==, so 0.0 and -0.0 count as
    // different while two NaNs with the same bits count as equal. The sizes are checked first,
    // which keeps the row and column indices valid for both tables.
    static bool SameBits(const MemoryTable& a, const MemoryTable& b) {
        if (a.RowCount() != b.RowCount() || a.ColumnCount() != b.ColumnCount()) return false;
        for (std::size_t r = 0; r < a.RowCount(); ++r) {
            const double ta = a.Time(r), tb = b.Time(r);
            if (std::memcmp(&ta, &tb, sizeof ta) != 0) return false;
            for (std::size_t c = 0; c < a.ColumnCount(); ++c) {
                const double va = a.Value(r, c), vb = b.Value(r, c);
                if (std::memcmp(&va, &vb, sizeof va) != 0) return false;
            }
        }
        return true;
    }

    // Two states, a driver and two processes, so each kind of output variable is covered. The file
    // column list in the memory test follows this order and must change with it.
    const std::vector<std::string> columns = {"Cf", "Laieos", "Tamax", "NPP", "ET"};
};

TEST_F(SimulationsTest, SideBySideOnThreadsTheyWriteWhatTheyWriteOneAfterAnother) {
    for (const int n : {2, 8}) {
        std::vector<std::string> alone, together;
        for (int k = 0; k < n; ++k) {
            auto sim = Member(k, folder.File("alone-" + std::to_string(k) + ".out"));
            RecordingHost host;
            PerformRun(*sim, host);
            alone.push_back(ReadText(sim->model.OutputFileName));
        }
        // All simulations are built before the first thread starts, so copying the shared model
        // never overlaps with a run.
        std::vector<std::unique_ptr<Simulation>> sims;
        for (int k = 0; k < n; ++k) sims.push_back(Member(k, folder.File("together-" + std::to_string(k) + ".out")));
        std::vector<std::string> errors(static_cast<std::size_t>(n));
        {
            // The enclosing block matters: the jthread destructors join at its end, so the errors
            // and files are read only after every run has finished.
            std::vector<std::jthread> threads;
            for (int k = 0; k < n; ++k) {
                // k is captured by value because the loop changes it while the threads run. Each
                // thread then uses only its own simulation and its own error slot.
                threads.emplace_back([&, k] {
                    // An exception that left the thread function would terminate the whole test
                    // program, so its text is kept and checked after the join.
                    try {
                        RecordingHost host;
                        PerformRun(*sims[static_cast<std::size_t>(k)], host);
                    } catch (const std::exception& e) {
                        errors[static_cast<std::size_t>(k)] = e.what();
                    }
                });
            }
        }
        for (int k = 0; k < n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            EXPECT_EQ(errors[i], "");
            together.push_back(ReadText(sims[i]->model.OutputFileName));
            // Two empty or cut-off files would also compare equal, hence the lower limit on the
            // size.
            EXPECT_GT(together[i].size(), 1000u);
            EXPECT_TRUE(together[i] == alone[i]) << n << " simulations, member " << k;
        }
        EXPECT_NE(alone[0], alone[1]) << "the members differ";
    }
}

TEST_F(SimulationsTest, EnsembleResultsDoNotDependOnTheThreadCount) {
    const auto members = Latitudes(6);
    std::vector<std::vector<MemberResult>> runs;
    // One thread runs the members in sequence, two must share six members, and eight are more than
    // there are members.
    for (const unsigned threads : {1u, 2u, 8u}) {
        EnsembleOptions options;
        options.threads = threads;
        runs.push_back(RunEnsemble(model, BuildVariant::Full, Latitude(), members, columns, options));
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
        ASSERT_EQ(runs[0][k].status, MemberStatus::Completed) << runs[0][k].error;
        // 40 days give 41 rows, because the starting row counts as well.
        EXPECT_EQ(runs[0][k].table.RowCount(), static_cast<std::size_t>(Days + 1));
        for (std::size_t t = 1; t < runs.size(); ++t) {
            EXPECT_EQ(runs[t][k].status, MemberStatus::Completed);
            EXPECT_TRUE(SameBits(runs[0][k].table, runs[t][k].table)) << "member " << k << ", run " << t;
            EXPECT_EQ(runs[0][k].finalStates, runs[t][k].finalStates);
        }
    }
    // Shows that the latitude reaches the results; otherwise the equalities above could hold for
    // members that are all alike.
    EXPECT_FALSE(SameBits(runs[0][0].table, runs[0][1].table));
}

// The rows read once are what every member reads: the file is not opened again, and a
// member with a driver file of its own reads that one.
TEST_F(SimulationsTest, MembersReadTheSharedDriverRowsInsteadOfTheFile) {
    // The reference must run before the rename below, while the driver file is still under the
    // name the model knows.
    const auto reference = RunEnsemble(model, BuildVariant::Full, Latitude(), Latitudes(3), columns, {});
    std::shared_ptr<const DriverTable> table;
    ASSERT_FALSE(ReadDriverTable(model, table).has_value());
    model.DriverData = table;
    const std::string ownFile = folder.File("own.drr");
    // From here on the model's own file name leads nowhere, so member 0 can complete only from the
    // shared rows. The moved file has the same contents, which is why member 1 must match the
    // reference too.
    std::filesystem::rename(model.DriverFileName, ownFile);

    auto members = Latitudes(3);
    members[1].driverFile = ownFile;
    // A file named by the member takes precedence over the shared rows, so this member must fail
    // instead of falling back on them.
    members[2].driverFile = folder.File("missing.drr");
    EnsembleOptions options;
    options.threads = 2;
    const auto shared = RunEnsemble(model, BuildVariant::Full, Latitude(), members, columns, options);
    for (const std::size_t k : {0u, 1u}) {
        ASSERT_EQ(shared[k].status, MemberStatus::Completed) << shared[k].error;
        EXPECT_TRUE(SameBits(shared[k].table, reference[k].table)) << "member " << k;
    }
    EXPECT_EQ(shared[2].status, MemberStatus::Failed);
    EXPECT_NE(shared[2].error.find("Cannot read driver file"), std::string::npos) << shared[2].error;
}

// The file carries 13 significant digits of what the memory holds in full, row for row;
// the memory run writes no file.
TEST_F(SimulationsTest, MemoryHoldsTheFileNumbersAtTheSameTimes) {
    for (const bool endOnly : {false, true}) {
        model.RunOptions.TimeStep = 0.5;
        model.RunOptions.OutputStep = endOnly ? 1.0 : 2.0;
        model.RunOptions.OutputEndOnly = endOnly;
        // The file run and both memory runs must begin with the same states, so these are kept and
        // put back before each run.
        const TStateArray start = model.StateVars;
        RecordingHost host;
        PerformRun(sim, host);
        const auto rows = ReadRows(model.OutputFileName);

        model.StateVars = start;
        const std::string noFile = folder.File("not-written.out");
        model.OutputFileName = noFile;
        MemoryTable table(columns);
        FinalStates final;
        // Each destination gets a complete run of its own. The casts give the braced list one
        // element type, without which the loop would not compile.
        for (RowDestination* destination :
             {static_cast<RowDestination*>(&table), static_cast<RowDestination*>(&final)}) {
            model.StateVars = start;
            sim.rows = destination;
            PerformRun(sim, host);
        }
        // The destinations are locals of this pass while sim belongs to the fixture, so the
        // pointer must not outlive them.
        sim.rows = nullptr;
        EXPECT_FALSE(std::filesystem::exists(noFile));

        ASSERT_EQ(table.RowCount(), rows.size());
        ASSERT_GT(rows.size(), 0u);
        // Column 0 of the file is the time and the drivers follow from column 1, so the process
        // with 1-based index i stands at NumDrivers + i.
        const std::size_t fileColumns[] = {
            StateColumn("Cf"), StateColumn("Laieos"), DriverColumn("Tamax"),
            static_cast<std::size_t>(model.ModelDef.NumDrivers + FindSymbolIndex(model, skProcess, "NPP")),
            static_cast<std::size_t>(model.ModelDef.NumDrivers + FindSymbolIndex(model, skProcess, "ET"))};
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(table.Time(r), rows[r].at(0));
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const double inFile = rows[r].at(fileColumns[c]);
                // Rounding to 13 digits is off by at most half a unit of the last one: near 1 that
                // unit is 1e-12, which gives the relative bound of 5e-13. A zero in the file
                // demands an exact zero in memory.
                EXPECT_NEAR(table.Value(r, c), inFile, 5e-13 * std::fabs(inFile)) << columns[c] << " row " << r;
            }
        }
        ASSERT_TRUE(final.HasRow());
        EXPECT_EQ(final.Time(), rows.back().at(0));
        const double cf = final.State(StateIndex("Cf"));
        EXPECT_NEAR(cf, rows.back().at(StateColumn("Cf")), 5e-13 * cf);
        // The next pass writes a file again and must not create the one whose absence is checked.
        model.OutputFileName = folder.File("run.out");
    }
}

TEST_F(SimulationsTest, UnknownColumnEndsTheRunWithTheLookupError) {
    // Construction stands outside the try block: the table accepts an unknown name, and the lookup
    // fails only once the run uses it.
    MemoryTable table({"Cf", "NoSuchThing"});
    sim.rows = &table;
    RecordingHost host;
    try {
        PerformRun(sim, host);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not find symbol, NoSuchThing in array.");
    }
    sim.rows = nullptr;
}

// A fault on a worker thread is classified as on the calling thread, and ends its member only.
TEST_F(SimulationsTest, AFailingMemberEndsAloneWithItsMessage) {
    const std::string hotFile = folder.File("hot.drr");
    const std::string mildFile = model.DriverFileName;
    WriteDrivers(Days, [](int day) { return day == 5 ? 1e6 : 20.0; });
    // WriteDrivers leaves its file under the model's driver file name, so the hot file is moved
    // aside before the mild one is written in its place.
    std::filesystem::rename(model.DriverFileName, hotFile);
    WriteDrivers(Days, [](int day) { return 18.0 + (day % 9); });

    std::string expected;
    {
        // The faulting run on this thread supplies the expected message. Afterwards the file name
        // and the states are restored, because the ensembles below take this model as their base.
        const TStateArray start = model.StateVars;
        model.DriverFileName = hotFile;
        RecordingHost host;
        try {
            PerformRun(sim, host);
        } catch (const std::exception& e) {
            expected = e.what();
        }
        model.DriverFileName = mildFile;
        model.StateVars = start;
    }
    ASSERT_NE(expected, "") << "the hot day must fault";

    auto members = Latitudes(5);
    members[1].driverFile = hotFile;
    EnsembleOptions options;
    options.threads = 2;
    const auto results = RunEnsemble(model, BuildVariant::Full, Latitude(), members, columns, options);
    // The reference uses the mild file throughout, so the four members beside the failing one can
    // be compared with runs that had no fault near them.
    const auto reference = RunEnsemble(model, BuildVariant::Full, Latitude(), Latitudes(5), columns, {});

    EXPECT_EQ(results[1].status, MemberStatus::Failed);
    EXPECT_EQ(results[1].error, expected);
    EXPECT_GT(results[1].table.RowCount(), 0u) << "the rows before the fault are kept";
    for (const std::size_t k : {0u, 2u, 3u, 4u}) {
        EXPECT_EQ(results[k].status, MemberStatus::Completed) << results[k].error;
        EXPECT_TRUE(SameBits(results[k].table, reference[k].table)) << "member " << k;
    }
}

// The symbols are looked up once, before any member runs: one the model lacks (or of the
// other kind) is an error of the whole ensemble.
TEST_F(SimulationsTest, AnUnknownSymbolIsAnErrorOfTheWholeEnsemble) {
    struct Case {
        std::vector<std::string> params, states;
        std::string missing;
    };
    // The first two cases hide an unknown name behind a valid one; the last two ask for a state
    // among the parameters and a parameter among the states.
    const Case cases[] = {
        {{"Deltad", "NoSuchParam"}, {}, "NoSuchParam"},
        {{"Deltad"}, {"Cf", "NoSuchState"}, "NoSuchState"},
        {{"Cf"}, {}, "Cf"},
        {{}, {"Deltad"}, "Deltad"},
    };
    for (const Case& c : cases) {
        try {
            EnsembleLayout(model, c.params, c.states);
            ADD_FAILURE() << "no error for " << c.missing;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Could not find symbol, " + c.missing + " in array.");
        }
    }
}

TEST_F(SimulationsTest, MembersThatDoNotFitTheLayoutRunNone) {
    // Counts the progress calls over all the rejected ensembles; a count still at zero at the end
    // shows that no member was reported as ended.
    std::size_t ended = 0;
    EnsembleOptions options;
    options.progress = [&](std::size_t, std::size_t) { ++ended; };
    auto tooMany = Latitudes(3);
    tooMany[2].params.push_back(1.0);
    auto withState = Latitudes(3);
    withState[1].states = {5.0};
    // The three lists fail in different ways: a second parameter value, a state value the layout
    // does not have, and a member without the one parameter it needs.
    for (const auto& members : {tooMany, withState, std::vector<EnsembleMember>{EnsembleMember{}}}) {
        EXPECT_THROW(RunEnsemble(model, BuildVariant::Full, Latitude(), members, columns, options),
                     std::invalid_argument);
    }
    ModelData fewerParams = model;
    // Cuts the parameter count to one below the index of Deltad, so the layout points just past
    // the last parameter of this model.
    fewerParams.ModelDef.NumParams = Latitude().ParamIndices()[0] - 1;
    EXPECT_THROW(RunEnsemble(fewerParams, BuildVariant::Full, Latitude(), Latitudes(2), columns, options),
                 std::invalid_argument)
        << "a layout made for another model";
    EXPECT_EQ(ended, 0u);
}

// A member's parameter and state values land where the model itself would carry them.
TEST_F(SimulationsTest, MembersSetTheParametersAndStatesOfTheLayout) {
    const int cf = StateIndex("Cf"), nf = StateIndex("Nf");
    const EnsembleLayout layout(model, {"Deltad"}, {"Cf", "Nf"});
    // The last, empty field is the driver file, so this member reads the model's own.
    const EnsembleMember member{{36.0}, {1.5 * model.StateVars[cf].Value, 0.5 * model.StateVars[nf].Value}, {}};
    ModelData changed = model;
    changed.ParamVars[FindSymbolIndex(model, skParam, "Deltad")].Value = member.params[0];
    changed.StateVars[cf].Value = member.states[0];
    changed.StateVars[nf].Value = member.states[1];

    const auto viaLayout = RunEnsemble(model, BuildVariant::Full, layout, {member}, columns);
    // The default layout has no parameters or states, so a member without values fits it and runs
    // the model as it is.
    const auto direct = RunEnsemble(changed, BuildVariant::Full, {}, {EnsembleMember{}}, columns);
    const auto unchanged = RunEnsemble(model, BuildVariant::Full, {}, {EnsembleMember{}}, columns);
    ASSERT_EQ(viaLayout[0].status, MemberStatus::Completed) << viaLayout[0].error;
    ASSERT_EQ(direct[0].status, MemberStatus::Completed) << direct[0].error;
    EXPECT_TRUE(SameBits(viaLayout[0].table, direct[0].table));
    EXPECT_EQ(viaLayout[0].finalStates, direct[0].finalStates);
    // Without this check, a layout whose values were ignored could pass if the changed model gave
    // the same results as well.
    EXPECT_FALSE(SameBits(viaLayout[0].table, unchanged[0].table));
}

TEST_F(SimulationsTest, CancellingStopsTheEnsembleAndSaysSo) {
    std::stop_source stop;
    std::vector<std::size_t> progress;
    EnsembleOptions options;
    // With one thread the members run in order, so it is certain which two have ended when the
    // stop is requested.
    options.threads = 1;
    options.stop = stop.get_token();
    options.progress = [&](std::size_t done, std::size_t total) {
        progress.push_back(done);
        EXPECT_EQ(total, 4u);
        if (done == 2) stop.request_stop();
    };
    const auto results = RunEnsemble(model, BuildVariant::Full, Latitude(), Latitudes(4), columns, options);
    // The stop comes from the callback of the second member, and the cancelled members make no
    // progress calls of their own.
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(results[0].status, MemberStatus::Completed);
    EXPECT_EQ(results[1].status, MemberStatus::Completed);
    EXPECT_EQ(results[2].status, MemberStatus::Cancelled);
    EXPECT_EQ(results[3].status, MemberStatus::Cancelled);

    // A stop asked for before the start runs nothing.
    std::stop_source early;
    EnsembleOptions stopAtOnce;
    stopAtOnce.threads = 1;
    stopAtOnce.stop = early.get_token();
    // The token shares its state with the source, so a request made after the token was handed out
    // still counts.
    early.request_stop();
    const auto none = RunEnsemble(model, BuildVariant::Full, Latitude(), Latitudes(2), columns, stopAtOnce);
    EXPECT_EQ(none[0].status, MemberStatus::Cancelled);
    EXPECT_EQ(none[0].table.RowCount(), 0u);
}

// Each member is handed over as it ends, with its place, exactly as it is returned, so a
// caller can keep what it needs at once and let the rows go.
TEST_F(SimulationsTest, EachEndedMemberIsHandedOverWithItsPlace) {
    std::vector<std::size_t> places;
    std::vector<MemoryTable> seen(4);
    EnsembleOptions options;
    options.threads = 2;
    options.memberEnded = [&](std::size_t k, MemberResult& r) {
        places.push_back(k);
        EXPECT_EQ(r.status, MemberStatus::Completed) << r.error;
        // Moving the rows out empties the returned result, so the tables are compared with a
        // second ensemble and only the status is read from the first.
        seen[k] = std::move(r.table);
    };
    const auto results = RunEnsemble(model, BuildVariant::Full, Latitude(), Latitudes(4), columns, options);
    const auto reference = RunEnsemble(model, BuildVariant::Full, Latitude(), Latitudes(4), columns, {});
    // Two threads may finish members in varying order; after sorting, the comparison shows that
    // each place was reported exactly once.
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<std::size_t>{0, 1, 2, 3}));
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(SameBits(seen[k], reference[k].table)) << "member " << k;
        EXPECT_EQ(results[k].status, MemberStatus::Completed);
    }
}

}  // namespace
}  // namespace fex::testing
