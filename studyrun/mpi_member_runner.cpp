#include "studyrun/mpi_member_runner.h"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "interruption/run_interruption.h"

namespace fex::experiment {

namespace {

enum Tag : int { WorkTag = 1, ResultTag = 2, StopTag = 3, GoneTag = 4 };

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

// Waits for a message with `tag` from `source`; false when a signal came first. After a
// first millisecond of polling (a short member's reply is caught at once) the wait sleeps
// between polls, each time the fraction 1/`patience` of the time waited so far (20 us to
// 5 ms), so that a long wait wakes the rank rarely and leaves the processors to the ranks
// that run members. Where the reply holds up the study (a worker with nothing to run,
// rank 0 with no member in hand beside the running ones) a patience of 200 notices it
// within 0.5 % of the member's time; where every worker has a member in hand beside the one
// it runs, 4 will do and the polling costs nothing.
bool WaitFor(int source, int tag, MPI_Status& status, int patience = 200) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    for (;;) {
        int arrived = 0;
        MPI_Iprobe(source, tag, MPI_COMM_WORLD, &arrived, &status);
        if (arrived) return true;
        if (PendingInterruption() != 0) return false;
        const auto waited = duration_cast<nanoseconds>(steady_clock::now() - start);
        if (patience > 4 && waited < milliseconds(1)) {
            std::this_thread::yield();
            continue;
        }
        std::this_thread::sleep_for(std::clamp<nanoseconds>(waited / patience, microseconds(20), milliseconds(5)));
    }
}

std::string ReceiveText(const MPI_Status& status) {
    int count = 0;
    MPI_Get_count(&status, MPI_CHAR, &count);
    std::string text(static_cast<std::size_t>(count), '\0');
    MPI_Recv(text.data(), count, MPI_CHAR, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return text;
}

// Members sent to a worker before it has answered the last: enough for it never to wait for
// rank 0, few enough that a stopped batch loses little.
constexpr std::size_t kAhead = 2;

}  // namespace

MpiMemberRunner::MpiMemberRunner(int ranks)
    : ranks_(ranks), gone_(static_cast<std::size_t>(ranks), false), stopSent_(gone_) {}

MpiMemberRunner::~MpiMemberRunner() {
    StopWorkers();
    // Every worker answers the stop before it leaves; taking the answers leaves no message
    // behind for another runner or for MPI_Finalize. A signal here ends the wait.
    std::vector<char> discard;
    while (std::find(gone_.begin() + 1, gone_.end(), false) != gone_.end()) {
        MPI_Status status;
        if (!WaitFor(MPI_ANY_SOURCE, MPI_ANY_TAG, status)) return;
        if (status.MPI_TAG == GoneTag) gone_[status.MPI_SOURCE] = true;
        int bytes = 0;
        MPI_Get_count(&status, MPI_BYTE, &bytes);
        discard.resize(static_cast<std::size_t>(bytes));
        MPI_Recv(discard.data(), bytes, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
                 MPI_STATUS_IGNORE);
    }
}

void MpiMemberRunner::StopWorkers() {
    for (int r = 1; r < ranks_; ++r) {
        if (!gone_[r] && !stopSent_[r]) MPI_Send(nullptr, 0, MPI_DOUBLE, r, StopTag, MPI_COMM_WORLD);
        stopSent_[r] = true;
    }
}

void MpiMemberRunner::Run(const study::PointSet& points, const MemberEnded& ended) {
    std::vector<std::deque<std::size_t>> ahead(static_cast<std::size_t>(ranks_));
    std::vector<double> work;
    std::vector<char> reply;
    std::exception_ptr failure;
    bool stopping = false;
    std::size_t next = 0, busy = 0;
    const auto stop = [&] {
        if (stopping) return;
        stopping = true;
        StopWorkers();
    };
    const auto allGone = [&] { return std::find(gone_.begin() + 1, gone_.end(), false) == gone_.end(); };
    for (;;) {
        // One member to each worker in turn, so that a short batch is spread over them all.
        for (bool sent = true; sent && !stopping && next < points.size();) {
            sent = false;
            for (int r = 1; r < ranks_ && next < points.size(); ++r) {
                if (gone_[r] || ahead[r].size() >= kAhead) continue;
                work.assign(1, static_cast<double>(next));
                work.insert(work.end(), points[next].begin(), points[next].end());
                MPI_Send(work.data(), static_cast<int>(work.size()), MPI_DOUBLE, r, WorkTag, MPI_COMM_WORLD);
                ahead[r].push_back(next++);
                ++busy;
                sent = true;
            }
        }
        if (stopping ? allGone() : busy == 0) break;
        MPI_Status status;
        const std::size_t live = static_cast<std::size_t>(std::count(gone_.begin() + 1, gone_.end(), false));
        if (!WaitFor(MPI_ANY_SOURCE, MPI_ANY_TAG, status, busy > live && !stopping ? 4 : 200)) {
            // The members still running are lost; the record has every one that ended.
            interrupted_ = true;
            return;
        }
        const int from = status.MPI_SOURCE;
        if (status.MPI_TAG == GoneTag) {
            const std::string why = ReceiveText(status);
            gone_[from] = true;
            busy -= ahead[from].size();
            ahead[from].clear();
            if (!stopping) stopReason_ = "rank " + std::to_string(from) + " left the study (" + why + ")";
            stop();
            continue;
        }
        int bytes = 0;
        MPI_Get_count(&status, MPI_BYTE, &bytes);
        reply.resize(static_cast<std::size_t>(bytes));
        MPI_Recv(reply.data(), bytes, MPI_BYTE, from, ResultTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        std::uint64_t index = 0;
        MemberOutputs outputs = Unpack(reply, index);
        auto& sentTo = ahead[from];
        sentTo.erase(std::find(sentTo.begin(), sentTo.end(), static_cast<std::size_t>(index)));
        --busy;
        if (failure) continue;
        try {
            ended(static_cast<std::size_t>(index), std::move(outputs));
        } catch (...) {
            failure = std::current_exception();
            stop();
        }
    }
    if (failure) std::rethrow_exception(failure);
    if (stopping) interrupted_ = true;
}

std::string MpiMemberRunner::Description() const {
    return std::to_string(ranks_) + " MPI ranks (" + std::to_string(ranks_ - 1) + " running members)";
}

void ServeMembers(const StudyModel& model) {
    // A member's outputs go back without waiting for rank 0 to take them, so that the next
    // member starts at once; the send is completed before the next one.
    std::vector<char> reply;
    MPI_Request sending = MPI_REQUEST_NULL;
    const auto leave = [&sending](const std::string& why) {
        MPI_Wait(&sending, MPI_STATUS_IGNORE);
        MPI_Send(why.data(), static_cast<int>(why.size()), MPI_CHAR, 0, GoneTag, MPI_COMM_WORLD);
    };
    std::vector<double> work;
    std::vector<double> parameters;
    for (;;) {
        MPI_Status status;
        // A stop overtakes the members sent ahead.
        int stopped = 0;
        MPI_Iprobe(0, StopTag, MPI_COMM_WORLD, &stopped, &status);
        if (!stopped && !WaitFor(0, MPI_ANY_TAG, status)) return leave(InterruptionName(PendingInterruption()));
        int count = 0;
        MPI_Get_count(&status, MPI_DOUBLE, &count);
        work.resize(static_cast<std::size_t>(count));
        MPI_Recv(work.data(), count, MPI_DOUBLE, 0, status.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        if (status.MPI_TAG == StopTag || work.empty()) return leave("stopped");
        parameters.assign(work.begin() + 1, work.end());
        MemberOutputs outputs;
        try {
            outputs = RunOneMember(model, parameters);
        } catch (const std::exception& e) {
            return leave(e.what());
        }
        MPI_Wait(&sending, MPI_STATUS_IGNORE);
        reply = Pack(static_cast<std::uint64_t>(work[0]), outputs);
        MPI_Isend(reply.data(), static_cast<int>(reply.size()), MPI_BYTE, 0, ResultTag, MPI_COMM_WORLD, &sending);
        // A signal ends the worker once the member it came in is back with rank 0.
        if (PendingInterruption() != 0) return leave(InterruptionName(PendingInterruption()));
    }
}

}  // namespace fex::experiment
