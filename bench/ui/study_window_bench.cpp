// A 200-member ensemble of the example's ten years run from the experiment window (its
// Run command: worker threads, the progress window refreshed ten times a second) and by
// fexexp on the study file the window saved, on the same two threads. Goal: the window
// no more than 5 % slower. The two take turns and the best of each counts, so that load
// from other programs disturbs both alike.
#include <QApplication>
#include <QSpinBox>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "desktop/desktop_session.h"
#include "studyrun/study_runner.h"
#include "bench/experiment_bench_study.h"
#include "equations/model_definitions.h"
#include "ui/experiment/experiment_window.h"
#include "ui/parameter_picker.h"
#include "ui/study_results/study_results_window.h"
#include "ui/user_dialogs.h"

namespace {

namespace fs = std::filesystem;
using namespace fex;

constexpr std::size_t Members = 200;

// Lets the window run with nobody there: messages go to stderr and are answered Ok, and file
// dialogs return no file.
class SilentDialogs final : public ui::UserDialogs {
public:
    ui::Answer Message(QWidget*, ui::MessageKind, const QString& text, ui::Buttons) override {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        return ui::Answer::Ok;
    }
    std::optional<QString> OpenFile(QWidget*, const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const ui::FileDialogRequest&) override { return std::nullopt; }
};

// Wall time, not processor time, because the members run in worker threads. Only the difference
// between two calls has a meaning.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each round runs the study first from the window and then through RunStudy, called in this
// process rather than as a separate program. The order matters: the second run reads the
// study.toml in the first run's results folder.
void BM_WindowAgainstFexexp(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "fex_study_window_bench";
    // Clears what an earlier run may have left, so that result folders such as window0 do not
    // exist yet.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string study = WriteBenchStudy(folder, "ensemble", Members);
    DesktopSession session;
    session.Start();
    SilentDialogs dialogs;
    ui::TFmParamList picker(session, dialogs);
    ui::TFmStudyResults results(dialogs, session.sim.variant);
    ui::TFmExperiment window(session, dialogs, picker, results);
    if (!window.OpenStudy(QString::fromStdString(study))) {
        state.SkipWithError("the study did not open");
        return;
    }
    // The spin box is looked up by its object name, so renaming it in the window breaks this line.
    // The 2 must match request.threads below, or the two sides cannot be compared.
    window.findChild<QSpinBox*>(QStringLiteral("sbThreads"))->setValue(2);
    double windowBest = 1e30, fexexpBest = 1e30;
    int round = 0;
    for (auto _ : state) {
        const fs::path fromWindow = folder / ("window" + std::to_string(round));
        const fs::path fromFexexp = folder / ("fexexp" + std::to_string(round));
        ++round;
        double start = WallSeconds();
        const bool completed = window.RunInto(QString::fromStdString(fromWindow.string()));
        windowBest = std::min(windowBest, WallSeconds() - start);
        // SkipWithError ends the loop before the next round, but the rest of this round still
        // runs.
        if (!completed) state.SkipWithError("the study from the window did not complete");
        experiment::StudyRequest request;
        request.studyFile = (fromWindow / "study.toml").string();
        request.resultsFolder = fromFexexp.string();
        request.threads = 2;
        request.variant = session.sim.variant;
        request.program = "fexexp";
        // Taken after the request is filled in, so only the run itself is timed.
        start = WallSeconds();
        const experiment::StudyOutcome outcome = experiment::RunStudy(request);
        fexexpBest = std::min(fexexpBest, WallSeconds() - start);
        if (outcome.status != experiment::StudyStatus::Completed) {
            state.SkipWithError(experiment::MessageLines(outcome, "fexexp").c_str());
        }
    }
    state.counters["window_s"] = windowBest;
    state.counters["fexexp_s"] = fexexpBest;
    // The goal is met up to 1.05, for example 63 s from the window against 60 s.
    state.counters["window_over_fexexp"] = windowBest / fexexpBest;
    fs::remove_all(folder);
}
// The 200 in the name is plain text and must be changed together with Members.
BENCHMARK(BM_WindowAgainstFexexp)->Name("StudyWindow/Ensemble200")->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // QApplication reads the platform when constructed, so the default is set first; a platform
    // chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
