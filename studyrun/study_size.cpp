/*
 * Estimates how much memory and disk a study would take and turns a shortfall into a message, so
 * that an oversized study can be refused before it writes anything. EstimateStudySize reads the
 * member count, parameters, output variables and row count from the model and its settings, then
 * adds up parts that grow with the threads, the batch and the members. RoomFor measures the
 * machine, and SizeRefusal compares the two results, using ByteText for the figures. All sums are
 * in doubles, and a limit that cannot be read becomes infinity, which refuses nothing.
 */
#include "studyrun/study_size.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/ensemble.h"
#include "studyrun/member_journal.h"
#include "study/method_needs.h"

namespace fex::experiment {

namespace {

namespace fs = std::filesystem;

// The bytes of a vector's heap block beyond its elements (the allocator's own), and a
// vector with its header.
constexpr double kBlock = 16;
constexpr double kVector = sizeof(std::vector<double>) + kBlock;
// A number in a results file's text, with its separator.
constexpr double kNumberText = 25;
// The program, the model with its drivers and the study's fixed tables.
constexpr double kFixedMemory = 64e6;
// A model run's own state beyond its kept columns, per thread.
constexpr double kRunMemory = 4e6;
constexpr double kFixedDisk = 1e6;
// Members an ensemble asks for at a time (its method's batch).
constexpr double kEnsembleBatch = 4096;

// The members follow from the method: with 4 parameters, 10 Morris trajectories give 10 × 5 = 50
// members and 1000 Sobol samples give 1000 × 6 = 6000. Calibrate and Mcmc count their evaluation
// limit, so they may run fewer. Operands are converted before multiplying, which keeps huge
// settings from wrapping round.
double MembersOf(const study::StudySettings& s) {
    const study::MethodSettings& m = s.method;
    const double k = static_cast<double>(s.parameters.size());
    switch (m.kind) {
        case study::MethodKind::Ensemble: return static_cast<double>(m.samples);
        case study::MethodKind::Morris: return static_cast<double>(m.trajectories) * (k + 1);
        case study::MethodKind::Sobol: return static_cast<double>(m.samples) * (k + 2);
        case study::MethodKind::Calibrate:
        case study::MethodKind::Mcmc: return static_cast<double>(m.maxEvaluations);
    }
    return 0;
}

}  // namespace

StudySize EstimateStudySize(const StudyModel& model, unsigned threads, std::size_t seriesBlockBytes) {
    const study::StudySettings& s = model.Settings();
    const study::MethodKind kind = s.method.kind;
    const double n = MembersOf(s);
    const double k = static_cast<double>(s.parameters.size());
    const double v = s.outputs ? static_cast<double>(s.outputs->variables.size()) : 0.0;
    const std::size_t rows = ExpectedRows(model.Base());
    // When no row count can be told beforehand (0), ten million rows stand in, so the estimate
    // errs on the large side instead of counting the series as nothing.
    const double t = rows != 0 ? static_cast<double>(rows) : 1e7;
    const double columns = static_cast<double>(model.Columns().size());
    const double seriesBytes = model.KeepsSeries() ? (1 + v) * t * sizeof(double) : 0.0;
    // hardware_concurrency may return 0 when the count is unknown; at least one runner is counted.
    const double runners = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());

    const double point = kVector + 8 * k;
    const double outputs = sizeof(MemberOutputs) + kBlock + 8 * v;
    const double running = sizeof(EnsembleMember) + point + sizeof(fex::MemberResult) + columns * 32 + 64 * 8;
    const double recorded = 64 + sizeof(JournalEntry) + point + kBlock + 8 * v;  // on resuming
    const double csvRow = kNumberText * (k + v + 2) + 20;
    const double sortedRecord = 2 * csvRow + 24;  // the record put in member order at the end

    StudySize size;
    size.members = n;
    double perMember = recorded + sortedRecord;
    double held = 0;
    // What is added to perMember is multiplied by the member count below; what is added to held is
    // counted once. Only an ensemble uses held, because it has at most one batch of members in
    // hand.
    switch (kind) {
        case study::MethodKind::Ensemble: {
            perMember += point + 8;
            held = std::min(n, kEnsembleBatch) * (point + outputs + running);
            // The series block is capped by the caller's limit: 1000 members with 2 variables and
            // 3650 rows would need 58.4 MB, and a smaller seriesBlockBytes replaces that figure.
            if (v != 0) held += std::min(static_cast<double>(seriesBlockBytes), n * v * t * sizeof(double));
            break;
        }
        case study::MethodKind::Morris:
        case study::MethodKind::Sobol: perMember += 2 * point + outputs + running + kVector + 8 * v + 32; break;
        case study::MethodKind::Calibrate: perMember += point + 64; break;
        case study::MethodKind::Mcmc: perMember += 2 * point + kVector + seriesBytes; break;
    }
    // This part grows with the runners, not the members: each is charged two full sets of the
    // model's columns over all rows, plus one member's series if series are kept.
    const double runs = runners * (kRunMemory + 2 * t * columns * sizeof(double) + seriesBytes);
    size.memoryBytes = kFixedMemory + runs + held + n * perMember;

    // With 4 parameters and 3 variables a row is taken as 25 × 9 + 20 = 245 bytes, and each member
    // is charged two such rows.
    double files = kFixedDisk + 2 * n * csvRow;
    if (model.KeepsSeries()) files += kMemberSeriesMark.size() + n * (32 + seriesBytes);
    const double quantileRows = v * t * kNumberText * 9;
    switch (kind) {
        case study::MethodKind::Ensemble: files += quantileRows; break;
        case study::MethodKind::Morris:
        case study::MethodKind::Sobol: files += k * v * kNumberText * 12; break;
        case study::MethodKind::Calibrate: files += n * (csvRow + kNumberText); break;
        case study::MethodKind::Mcmc: files += n * kNumberText * (k + 4) + quantileRows; break;
    }
    size.diskBytes = files;
    return size;
}

MachineRoom RoomFor(const fs::path& folder) {
    MachineRoom room;
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 on failure, so both values must be positive before they are multiplied.
    room.memoryBytes = pages > 0 && page > 0 ? static_cast<double>(pages) * static_cast<double>(page) : INFINITY;
    // Made absolute first: the parent of a bare relative name is an empty path, whereas an
    // absolute one can be climbed until an existing folder or the root is reached.
    fs::path at = fs::absolute(folder);
    std::error_code ec;
    while (!fs::is_directory(at, ec) && at.has_relative_path()) at = at.parent_path();
    struct statvfs fsInfo {};
    room.diskBytes = statvfs(at.c_str(), &fsInfo) == 0
                         ? static_cast<double>(fsInfo.f_bavail) * static_cast<double>(fsInfo.f_frsize)
                         : INFINITY;
    return room;
}

// Memory is tested first, so a study that exceeds both limits is told of memory alone. A need
// exactly equal to the room passes.
std::string SizeRefusal(const StudySize& need, const MachineRoom& room, const fs::path& folder) {
    char count[32];
    // From 1e15 on the count switches to three significant digits, which keeps it short enough for
    // the buffer.
    std::snprintf(count, sizeof count, need.members < 1e15 ? "%.0f" : "%.3g", need.members);
    if (need.memoryBytes > room.memoryBytes) {
        return std::string("the study is too large for this machine: its ") + count + " members need about " +
               ByteText(need.memoryBytes) + " of memory, and the machine has " + ByteText(room.memoryBytes) +
               " in all; nothing was written. Ask for fewer members";
    }
    if (need.diskBytes > room.diskBytes) {
        return std::string("the study's results would not fit on the disk: its ") + count + " members need about " +
               ByteText(need.diskBytes) + " in " + folder.string() + ", where " + ByteText(room.diskBytes) +
               " is free; nothing was written. Ask for fewer members or name a results folder on a larger disk";
    }
    return {};
}

std::string ByteText(double bytes) {
    static constexpr const char* units[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    std::size_t u = 0;
    // The bound on u stops at the last unit, which also ends the loop for an infinite figure. For
    // example, 1,440,000,000 is divided three times and printed as "1.4 GB".
    while (bytes >= 1000 && u + 1 < std::size(units)) {
        bytes /= 1000;
        ++u;
    }
    char text[48];
    std::snprintf(text, sizeof text, bytes < 10 && u != 0 ? "%.1f %s" : "%.0f %s", bytes, units[u]);
    return text;
}

}  // namespace fex::experiment
