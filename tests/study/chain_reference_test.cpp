/*
 * Writes generated chains to a CSV file, lets an R script compute R-hat, bulk ESS and tail ESS
 * from it, and compares each answer with DiagnoseChains on the same chains in memory. The case
 * name ties a line of R output back to its chains. The files must be complete before Rscript
 * starts, and they stay in a temporary folder if a check fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "study/chain_diagnostics.h"
#include "tests/study/chain_draws.h"

// The diagnostics against the reference implementation of their authors (the R package
// `posterior`, installed by scripts/install-deps.sh) on the same draws.

namespace fex::study {
namespace {

using testing::Ar1Chains;

// The name is a CSV field and later a word read up to white space, so it must be unique and free
// of commas and spaces. The chains of a case need equal lengths, since the script shapes them into
// one matrix.
struct DrawsCase {
    const char* name;
    ChainDraws chains;
};

std::vector<DrawsCase> Cases() {
    std::vector<DrawsCase> cases;
    cases.push_back({"correlated", Ar1Chains(4, 200, 0.6, 0.0, 21)});
    cases.push_back({"odd_shifted", Ar1Chains(4, 101, 0.3, 0.3, 22)});
    ChainDraws heavy = Ar1Chains(3, 150, 0.2, 0.0, 23);
    for (auto& c : heavy) {
        // Cubing keeps the order and sign of the draws but stretches the tails: 3 becomes 27.
        for (double& x : c) x = x * x * x;
    }
    cases.push_back({"heavy_tails", std::move(heavy)});
    ChainDraws ties = Ar1Chains(4, 120, 0.5, 0.0, 24);
    for (auto& c : ties) {
        // Rounds to the nearest half, 1.3 to 1.5 for example, so that many draws are equal and
        // must share ranks.
        for (double& x : c) x = std::round(2.0 * x) / 2.0;
    }
    cases.push_back({"ties", std::move(ties)});
    cases.push_back({"short", Ar1Chains(2, 7, 0.0, 0.0, 25)});
    cases.push_back({"antithetic", Ar1Chains(8, 60, -0.6, 0.0, 26)});
    cases.push_back({"one_chain", Ar1Chains(1, 300, 0.4, 0.0, 27)});
    ChainDraws stuck = Ar1Chains(3, 80, 0.95, 0.0, 28);
    stuck[2].assign(80, stuck[2][0]);  // one chain that never moved
    cases.push_back({"stuck_chain", std::move(stuck)});
    return cases;
}

// matrix() fills column by column, so each column is one chain only while the rows come chain by
// chain with rising iteration, as the test writes them.
constexpr const char* kScript = R"(suppressMessages(library(posterior))
d <- read.csv(commandArgs(TRUE)[1], colClasses = c("character", "integer", "integer", "numeric"))
for (name in unique(d$case)) {
  x <- d[d$case == name, ]
  m <- matrix(x$value, nrow = max(x$iteration), ncol = max(x$chain))
  f <- suppressWarnings(c(rhat(m), ess_bulk(m), ess_tail(m)))
  cat(name, sprintf("%.17g", f), "\n")
}
)";

TEST(ChainDiagnosticsReference, SameAsTheAuthorsImplementation) {
    // A missing R package fails the test instead of skipping it.
    ASSERT_EQ(std::system("Rscript -e 'library(posterior)' >/dev/null 2>&1"), 0)
        << "Rscript with the R package posterior is needed: scripts/install-deps.sh installs them";
    // The process id keeps test runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fex_chain_reference_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto cases = Cases();
    {
        // The enclosing block closes this stream, and so flushes it, before R reads the file.
        std::ofstream draws(dir / "draws.csv");
        draws << "case,chain,iteration,value\n";
        char number[32];
        for (const DrawsCase& c : cases) {
            for (std::size_t chain = 0; chain < c.chains.size(); ++chain) {
                for (std::size_t t = 0; t < c.chains[chain].size(); ++t) {
                    // Seventeen significant digits bring back the same double, so both sides work
                    // on identical draws.
                    std::snprintf(number, sizeof number, "%.17g", c.chains[chain][t]);
                    draws << c.name << ',' << chain + 1 << ',' << t + 1 << ',' << number << '\n';
                }
            }
        }
        std::ofstream(dir / "reference.R") << kScript;
    }
    const std::string command = "Rscript " + (dir / "reference.R").string() + " " + (dir / "draws.csv").string() +
                                " > " + (dir / "reference.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream answers(dir / "reference.txt");
    std::size_t compared = 0;
    for (std::string line; std::getline(answers, line);) {
        std::istringstream fields(line);
        std::string name;
        std::string text[3];
        fields >> name >> text[0] >> text[1] >> text[2];
        const DrawsCase* c = nullptr;
        for (const DrawsCase& k : cases) {
            if (name == k.name) c = &k;
        }
        ASSERT_NE(c, nullptr) << line;
        const ChainDiagnostics ours = DiagnoseChains(c->chains);
        const double mine[3] = {ours.rHat, ours.essBulk, ours.essTail};
        const char* what[3] = {"R-hat", "bulk ESS", "tail ESS"};
        for (int k = 0; k < 3; ++k) {
            // Tested before std::stod, which would throw on this text; where R has no figure, ours
            // must be NaN.
            if (text[k] == "NA") {
                EXPECT_TRUE(std::isnan(mine[k])) << name << " " << what[k] << " " << mine[k];
                continue;
            }
            const double reference = std::stod(text[k]);
            // The tolerance is relative: for an ESS of 200 it is 2e-7.
            EXPECT_NEAR(mine[k], reference, 1e-9 * std::fabs(reference)) << name << " " << what[k];
        }
        ++compared;
    }
    // Catches a script that printed too few lines, which the loop alone would let pass.
    EXPECT_EQ(compared, cases.size());
    // Kept where they disagree, to look at.
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fex::study
