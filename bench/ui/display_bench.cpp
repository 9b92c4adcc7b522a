/*
 * Measures the output display on a century of synthetic daily rows: loading the file, updating a
 * chart of ten series, repainting it, and repainting after a wheel step. CenturyFile writes the
 * rows once, and every Bench points a display window at that same file. The chart benchmarks load
 * the data and select their series through ShowChartWithTenSeries before their timed loops begin.
 * ParseWithFromChars does the bare parsing that BM_LoadAgainstParseFloor sets against the
 * display's own loading. A QApplication must exist before a Bench is made, which main sees to.
 */
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "fileio/output_file.h"
#include "model/stypes.h"
#include "ui/output_display/output_display.h"
#include "ui/output_display/output_table_model.h"
#include "ui/parameter_picker.h"
#include "ui/user_dialogs.h"

// A hundred years of daily rows, as the display meets them after a long run.
namespace {

constexpr int Rows = 36500;

// Answers each dialog at once so that no benchmark waits for a user: messages go to stderr and
// count as Ok, file dialogs return no file.
class SilentDialogs final : public fex::ui::UserDialogs {
public:
    fex::ui::Answer Message(QWidget*, fex::ui::MessageKind, const QString& text, fex::ui::Buttons) override {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        return fex::ui::Answer::Ok;
    }
    std::optional<QString> OpenFile(QWidget*, const fex::ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const fex::ui::FileDialogRequest&) override { return std::nullopt; }
};

std::string CenturyFile() {
    static const std::string file = [] {
        const std::string name = QDir::temp().filePath(QStringLiteral("fex_display_bench.out")).toStdString();
        using namespace fex;
        Simulation sim;
        StartUp(sim);
        ModelData& m = sim.model;
        OpenOutputFile(sim.outputFile, m, name, m.ModelDef.NumStates, m.StateVars, true, m.ProcessVars,
                       m.ModelDef.NumProcesses);
        for (int r = 0; r < Rows; ++r) {
            // One cycle per 365 rows. Driver i stays within 5 of 10 * i; state i stays within 30 %
            // of 100 * i, plus a drift that reaches about 365 at the last row.
            const double season = std::sin(2 * M_PI * r / 365.0);
            for (int i = 1; i <= m.ModelDef.NumDrivers; ++i) m.DriverVars[i].Value = 10 * i + 5 * season;
            for (int i = 1; i <= m.ModelDef.NumStates; ++i) m.StateVars[i].Value = 100.0 * i * (1 + 0.3 * season) + r * 0.01;
            // Process values start after the states, so entries 1 to NumStates of ProcessVars are
            // not set here. Column i swings between -i and i, faster as i grows: a cycle takes
            // about 6283 / i rows, or 63 rows at i = 100.
            for (int i = m.ModelDef.NumStates + 1; i <= m.ModelDef.NumProcesses; ++i) {
                m.ProcessVars[i].Value = std::cos(r * 0.001 * i) * i;
            }
            WriteOutputRow(sim.outputFile, m, m.ModelDef.NumStates, m.StateVars, m.ModelDef.NumProcesses, m.ProcessVars, r);
        }
        CloseOutputFile(sim.outputFile);
        return name;
    }();
    return file;
}

// Peak resident memory of the whole process, from the VmHWM line that Linux gives in kB, or 0 if
// that line is not found. It does not fall when memory is freed, so it also covers benchmarks that
// ran earlier.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Members are destroyed in reverse order, so the display goes before the picker, dialogs and
// session it was built with. Keep the declaration order.
struct Bench {
    fex::DesktopSession session;
    SilentDialogs dialogs;
    std::unique_ptr<fex::ui::TFmParamList> picker;
    std::unique_ptr<fex::ui::TFmDisplayData> display;

    Bench() {
        session.Start();
        picker = std::make_unique<fex::ui::TFmParamList>(session, dialogs);
        display = std::make_unique<fex::ui::TFmDisplayData>(session, dialogs, *picker);
        display->SetDataFileName(CenturyFile());
        display->resize(1600, 1000);
    }

    void ShowChartWithTenSeries() {
        display->LoadOutputFile();
        display->SetDataStale(false);
        display->show();
        QListWidget* list = display->SeriesList();
        list->clearSelection();
        // Picks rows 3, 23 and so on up to 183, so the list must have at least 184 entries.
        for (int i = 0; i < 10; ++i) list->item(3 + i * 20)->setSelected(true);
    }
};

void BM_LoadOutputFile(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.display->LoadOutputFile();
        benchmark::DoNotOptimize(bench.display->Table().DataRowCount());
    }
    state.counters["rows"] = bench.display->Table().DataRowCount();
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_UpdateChartTenSeries(benchmark::State& state) {
    Bench bench;
    bench.ShowChartWithTenSeries();
    for (auto _ : state) bench.display->UpdateChart();
    state.counters["points"] = bench.display->Chart().Series(10)->data()->size() * 10.0;
}

void BM_RepaintChart(benchmark::State& state) {
    Bench bench;
    bench.ShowChartWithTenSeries();
    bench.display->UpdateChart();
    // The immediate refresh paints within the call; a queued one could leave the painting outside
    // the timed loop.
    for (auto _ : state) bench.display->Chart().replot(QCustomPlot::rpImmediateRefresh);
    state.counters["chart_w"] = bench.display->Chart().width();
    state.counters["chart_h"] = bench.display->Chart().height();
}

// One wheel step, in or out by turns so the view stays near the whole century, and the
// repaint it asks for.
void BM_RepaintAfterWheelStep(benchmark::State& state) {
    Bench bench;
    bench.ShowChartWithTenSeries();
    bench.display->UpdateChart();
    // Handles pending events, such as those from showing the window, before the chart's centre is
    // read.
    QApplication::processEvents();
    fex::ui::OutputChart& chart = bench.display->Chart();
    const QPointF centre = chart.axisRect()->rect().center();
    int step = 0;
    for (auto _ : state) {
        // 120 is one notch of a common wheel in Qt's units, so even steps turn one way and odd
        // steps turn back.
        const int delta = (step++ % 2 == 0) ? 120 : -120;
        QWheelEvent wheel(centre, chart.mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &wheel);
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] = chart.Series(10)->data()->size() * 10.0;
}

// Processor time of the calling thread: neither waiting for the disk nor work done in other
// threads counts.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The floor of the display's loading: the file read in 1 MiB blocks past its two header
// lines and every field turned into a double by from_chars, into one store.
std::size_t ParseWithFromChars(const std::string& name, std::vector<double>& values) {
    values.clear();
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    constexpr std::size_t Block = 1 << 20;
    // Each read asks for a full block behind the kept text, so an unfinished line must fit in the
    // extra 64 KiB.
    std::vector<char> buffer(Block + (1 << 16));  // room for a partial line of the last block
    std::size_t kept = 0;
    int headerLines = 2;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + kept, Block);
        const std::size_t size = kept + static_cast<std::size_t>(std::max<ssize_t>(got, 0));
        const char* p = buffer.data();
        const char* const end = buffer.data() + size;
        // Only text up to the block's last line end is read now; the rest waits for more.
        const char* last = got > 0 ? static_cast<const char*>(::memrchr(p, '\n', size)) : end - 1;
        // A block without a line end gives stop = p: nothing is parsed and all of it is kept. At
        // the end of the file last is end - 1, so stop is end and a last line without a line end
        // is parsed too.
        const char* const stop = last == nullptr ? p : last + 1;
        while (headerLines > 0 && p < stop) {
            p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p))) + 1;
            --headerLines;
        }
        while (p < stop) {
            while (p < stop && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
            if (p == stop) break;
            double v = 0;
            p = std::from_chars(p, stop, v).ptr;
            values.push_back(v);
        }
        kept = static_cast<std::size_t>(end - stop);
        // Moves the unfinished line to the front, where the next read adds to it. If 100 bytes
        // follow the last line end, kept is 100 and the next block is read in at offset 100.
        std::memmove(buffer.data(), stop, kept);
        if (got <= 0) break;
    }
    ::close(fd);
    return values.size();
}

// The display's loading against its floor (goal: at most 1.5). Run it pinned to one
// processor (taskset -c N): the two sides take turns and the least of each counts.
void BM_LoadAgainstParseFloor(benchmark::State& state) {
    Bench bench;
    std::vector<double> values;
    // Room for 36,501 rows of 229 numbers, about 67 MB, so that growing the vector is not timed.
    // The clear in ParseWithFromChars keeps this capacity between iterations.
    values.reserve(static_cast<std::size_t>(Rows + 1) * 229);
    double load = 1e30, floor = 1e30;
    std::size_t numbers = 0;
    for (auto _ : state) {
        double start = CpuSeconds();
        bench.display->LoadOutputFile();
        load = std::min(load, CpuSeconds() - start);
        start = CpuSeconds();
        numbers = ParseWithFromChars(CenturyFile(), values);
        floor = std::min(floor, CpuSeconds() - start);
    }
    state.counters["load_ms"] = load * 1e3;
    state.counters["from_chars_ms"] = floor * 1e3;
    state.counters["numbers"] = static_cast<double>(numbers);
    state.counters["load_vs_from_chars"] = load / floor;
}

BENCHMARK(BM_LoadAgainstParseFloor)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_LoadOutputFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateChartTenSeries)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RepaintChart)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RepaintAfterWheelStep)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when constructed. Offscreen needs no
    // screen, and a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(CenturyFile().c_str());
    return 0;
}
