#include "studyrun/mpi_member_runner.h"

#include <mpi.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "interruption/run_interruption.h"

namespace fex::experiment {

namespace {

enum Tag : int { WorkTag = 1, ResultTag = 2, StopTag = 3 };

// A member's outputs as one message: its place, four counts, the numbers and the error.
std::vector<char> Pack(std::uint64_t index, const MemberOutputs& o) {
    const std::uint64_t head[5] = {index, o.metrics.size(), o.times.size(), o.series.size(), o.error.size()};
    const std::size_t numbers = 1 + o.metrics.size() + o.times.size() + o.series.size();
    std::vector<char> bytes(sizeof head + numbers * sizeof(double) + o.error.size());
    char* p = bytes.data();
    const auto put = [&p](const void* data, std::size_t n) {
        if (n != 0) std::memcpy(p, data, n);
        p += n;
    };
    put(head, sizeof head);
    put(&o.objective, sizeof(double));
    put(o.metrics.data(), o.metrics.size() * sizeof(double));
    put(o.times.data(), o.times.size() * sizeof(double));
    put(o.series.data(), o.series.size() * sizeof(double));
    put(o.error.data(), o.error.size());
    return bytes;
}

MemberOutputs Unpack(const std::vector<char>& bytes, std::uint64_t& index) {
    std::uint64_t head[5];
    const char* p = bytes.data();
    std::memcpy(head, p, sizeof head);
    p += sizeof head;
    index = head[0];
    MemberOutputs o;
    const auto get = [&p](void* data, std::size_t n) {
        if (n != 0) std::memcpy(data, p, n);
        p += n;
    };
    get(&o.objective, sizeof(double));
    o.metrics.resize(head[1]);
    get(o.metrics.data(), head[1] * sizeof(double));
    o.times.resize(head[2]);
    get(o.times.data(), head[2] * sizeof(double));
    o.series.resize(head[3]);
    get(o.series.data(), head[3] * sizeof(double));
    o.error.resize(head[4]);
    get(o.error.data(), head[4]);
    return o;
}

// Waits for a message with `tag` from `source`, polling so that a signal is noticed. A
// reply that comes soon is caught at once (a short member, or the next member for a
// worker that has just answered); after a millisecond the waiting rank sleeps between
// polls and leaves the processor to the ranks that run members.
bool WaitFor(int source, int tag, MPI_Status& status) {
    const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    for (;;) {
        int arrived = 0;
        MPI_Iprobe(source, tag, MPI_COMM_WORLD, &arrived, &status);
        if (arrived) return true;
        if (PendingInterruption() != 0) return false;
        if (std::chrono::steady_clock::now() < spinUntil) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
}

}  // namespace

MpiMemberRunner::MpiMemberRunner(int ranks) : ranks_(ranks) {}

MpiMemberRunner::~MpiMemberRunner() {
    for (int r = 1; r < ranks_; ++r) MPI_Send(nullptr, 0, MPI_DOUBLE, r, StopTag, MPI_COMM_WORLD);
}

void MpiMemberRunner::Run(const study::PointSet& points, const MemberEnded& ended) {
    std::deque<int> free;
    for (int r = 1; r < ranks_; ++r) free.push_back(r);
    std::vector<double> work;
    std::vector<char> reply;
    std::size_t next = 0, busy = 0;
    while (next < points.size() || busy > 0) {
        while (next < points.size() && !free.empty() && !interrupted_) {
            work.assign(1, static_cast<double>(next));
            work.insert(work.end(), points[next].begin(), points[next].end());
            MPI_Send(work.data(), static_cast<int>(work.size()), MPI_DOUBLE, free.front(), WorkTag, MPI_COMM_WORLD);
            free.pop_front();
            ++next;
            ++busy;
        }
        if (busy == 0) break;
        MPI_Status status;
        if (!WaitFor(MPI_ANY_SOURCE, ResultTag, status)) {
            // The members still running are lost; the record has every one that ended.
            interrupted_ = true;
            return;
        }
        int bytes = 0;
        MPI_Get_count(&status, MPI_BYTE, &bytes);
        reply.resize(static_cast<std::size_t>(bytes));
        MPI_Recv(reply.data(), bytes, MPI_BYTE, status.MPI_SOURCE, ResultTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        free.push_back(status.MPI_SOURCE);
        --busy;
        std::uint64_t index = 0;
        MemberOutputs outputs = Unpack(reply, index);
        ended(static_cast<std::size_t>(index), std::move(outputs));
    }
}

std::string MpiMemberRunner::Description() const {
    return std::to_string(ranks_) + " MPI ranks (" + std::to_string(ranks_ - 1) + " running members)";
}

void ServeMembers(const StudyModel& model) {
    std::vector<double> work;
    std::vector<double> parameters;
    for (;;) {
        MPI_Status status;
        if (!WaitFor(0, MPI_ANY_TAG, status)) return;
        int count = 0;
        MPI_Get_count(&status, MPI_DOUBLE, &count);
        work.resize(static_cast<std::size_t>(count));
        MPI_Recv(work.data(), count, MPI_DOUBLE, 0, status.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        if (status.MPI_TAG == StopTag || work.empty()) return;
        parameters.assign(work.begin() + 1, work.end());
        const MemberOutputs outputs = RunOneMember(model, parameters);
        const std::vector<char> reply = Pack(static_cast<std::uint64_t>(work[0]), outputs);
        MPI_Send(reply.data(), static_cast<int>(reply.size()), MPI_BYTE, 0, ResultTag, MPI_COMM_WORLD);
    }
}

}  // namespace fex::experiment
