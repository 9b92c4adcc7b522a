// fexexp with MPI: started by mpirun or srun the ranks share the study's members; started
// on its own it runs on the machine's threads as the build without MPI does.
#include <mpi.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "studyrun/mpi_member_runner.h"
#include "studyrun/study_runner.h"
#include "app/program_name.h"
#include "app/program_start.h"
#include "cli/experiment_command.h"
#include "interruption/run_interruption.h"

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
    std::ostream& out = rank == 0 ? std::cout : silent;
    std::ostream& err = rank == 0 ? std::cerr : silent;
    ExperimentOptions options;
    int status = ParseExperimentCommandLine(program, args, options, out, err);
    int ready = status < 0 ? 1 : 0, allReady = 0;
    StudyOutcome outcome;
    std::unique_ptr<PreparedStudy> prepared;
    if (ready) {
        prepared = PrepareStudy(RequestFromOptions(program, options, variant, err, errIsTerminal), outcome);
        ready = prepared ? 1 : 0;
        status = ExitStatusOf(outcome);
    }
    MPI_Allreduce(&ready, &allReady, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    if (!allReady) {
        if (ready) {
            if (rank == 0) std::cerr << program << ": another rank could not read the study:\n";
            status = ExitUsage;
        }
        MPI_Finalize();
        return status;
    }

    if (rank != 0) {
        ServeMembers(*prepared->model);
        MPI_Finalize();
        return 0;
    }
    if (ranks == 1) {
        LocalMemberRunner runner(*prepared->model, prepared->request.threads);
        RunPreparedStudy(*prepared, runner, outcome);
        MPI_Finalize();
        return ExitStatusOf(outcome);
    }
    {
        MpiMemberRunner runner(ranks);
        RunPreparedStudy(*prepared, runner, outcome);
        status = ExitStatusOf(outcome);
        if (runner.Interrupted() && runner.StopReason().empty()) {
            // A signal to rank 0: members still running on the workers are not waited for.
            MPI_Abort(MPI_COMM_WORLD, status);
        }
    }
    MPI_Finalize();
    return status;
}
