// fexexp with MPI: started by mpirun or srun the ranks share the study's members; started
// on its own it runs on the machine's threads as the build without MPI does.
#include <mpi.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "studyrun/mpi_member_runner.h"
#include "studyrun/study_runner.h"
#include "app/program_name.h"
#include "app/program_start.h"
#include "cli/run_interruption.h"

namespace {

// Set by the launchers of OpenMPI, of the PMI and PMIx process managers (srun among them).
bool StartedByLauncher() {
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"}) {
        if (std::getenv(name) != nullptr) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace fex::experiment;
    const std::string program = ProgramName(argc, argv, "fexexp");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (AnsweredVersion(program, args)) return 0;
    const auto variant = CompiledBuildVariant;
    const bool errIsTerminal = ::isatty(STDERR_FILENO) != 0;
    if (!StartedByLauncher()) {
        fex::InstallInterruptionHandlers();
        return RunExperimentFromCommandLine(program, args, variant, std::cout, std::cerr, errIsTerminal);
    }

    MPI_Init(&argc, &argv);
    fex::InstallInterruptionHandlers();
    int rank = 0, ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);

    // Every rank reads the study; only rank 0 speaks. All go on only if all could read it.
    std::ostringstream silent;
    PreparedStudy prepared;
    int status = PrepareStudy(program, args, variant, rank == 0 ? std::cout : silent, rank == 0 ? std::cerr : silent,
                              prepared);
    int ready = status == ReadyToRun ? 1 : 0, allReady = 0;
    MPI_Allreduce(&ready, &allReady, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    if (!allReady) {
        if (rank != 0 && status == ReadyToRun) status = ExitUsage;
        if (rank == 0 && status == ReadyToRun) {
            std::cerr << program << ": another rank could not read the study:\n" << silent.str();
            status = ExitUsage;
        }
        MPI_Finalize();
        return status;
    }

    if (rank != 0) {
        ServeMembers(*prepared.model);
        MPI_Finalize();
        return 0;
    }
    if (ranks == 1) {
        LocalMemberRunner runner(*prepared.model, prepared.options.threads);
        status = RunStudy(program, prepared, runner, std::cerr, errIsTerminal);
        MPI_Finalize();
        return status;
    }
    {
        MpiMemberRunner runner(ranks);
        status = RunStudy(program, prepared, runner, std::cerr, errIsTerminal);
        if (runner.Interrupted()) {
            // Members still running on the workers cannot be waited for.
            MPI_Abort(MPI_COMM_WORLD, status);
        }
    }
    MPI_Finalize();
    return status;
}
