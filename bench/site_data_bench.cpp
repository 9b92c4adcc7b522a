// A 20-year half-hourly tower file converted to a driver file, against reading the same
// file's numbers once with std::from_chars: the ratio says what the conversion costs
// beyond reading. Goal: at most 1.5.

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "sitedata/site_conversion.h"
#include "sitedata/site_readers.h"

namespace {

// TowerFile starts in 2001, so Years / 4 counts the leap days: 2004, 2008, 2012, 2016 and 2020
// give 5. With 20 * 365 + 5 = 7305 days of 48 half-hours the file has 350,640 rows.
constexpr int Years = 20;
constexpr int ExtraColumns = 36;  // a release's other variables, which the conversion skips

// The process id in the name keeps two runs at the same time apart. The folder is made if absent,
// so each caller can rely on it, and main removes it at the end.
std::string Folder() {
    const auto folder = std::filesystem::temp_directory_path() / ("fex_site_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

// About 350,000 rows of 51 columns, ~150 MB, written once per program.
const std::string& TowerFile() {
    // The static is filled by the first call, and later calls return the stored name. The
    // benchmarks call this ahead of their timing loops, so writing the file is not counted.
    static const std::string file = [] {
        const std::string name = Folder() + "/tower.csv";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        // The 15 names here and the 36 extras must keep the order in which the row loop writes:
        // two time stamps, the 13 entries of values, then the extras.
        std::string line =
            "TIMESTAMP_START,TIMESTAMP_END,TA_F,SW_IN_F,P_F,TS_F_MDS_1,CO2_F_MDS,NEE_VUT_REF,NEE_VUT_REF_QC,"
            "NEE_VUT_USTAR50_RANDUNC,GPP_NT_VUT_REF,RECO_NT_VUT_REF,LE_F_MDS,LE_F_MDS_QC,LE_RANDUNC";
        for (int k = 0; k < ExtraColumns; ++k) line += ",VAR_" + std::to_string(k);
        line += "\n";
        std::fwrite(line.data(), 1, line.size(), f);
        const fex::site::CivilDate first{2001, 1, 1};
        const long start = fex::site::DayNumber(first);
        char buffer[64];
        for (long day = start; day < start + Years * 365 + Years / 4; ++day) {
            const fex::site::CivilDate d = fex::site::DateOfDayNumber(day);
            const fex::site::CivilDate next = fex::site::DateOfDayNumber(day + 1);
            for (int h = 0; h < 48; ++h) {
                line.clear();
                const int m0 = h * 30, m1 = m0 + 30;
                // The last half-hour of a day ends at minute 1440, which is written as 00:00 of
                // the next day: h = 47 on 1 January 2001 gives 200101012330,200101020000.
                const fex::site::CivilDate& d1 = m1 == 1440 ? next : d;
                std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d,%04d%02d%02d%02d%02d", d.year, d.month, d.day,
                              m0 / 60, m0 % 60, d1.year, d1.month, d1.day, (m1 % 1440) / 60, m1 % 60);
                line += buffer;
                // A daily wave that is 0 at h = 18 (09:00), 1 at h = 30 (15:00) and -1 at h = 6
                // (03:00). The second value is cut off at zero, so it stays 0 for about half of
                // each day.
                const double phase = std::sin(6.283185307 * (h - 18) / 48.0);
                const double values[13] = {8 + 10 * phase, std::fmax(0.0, 600 * phase), h % 7 == 0 ? 0.2 : 0.0,
                                           8 + phase, 410 + 5 * phase, 2 - 8 * phase, 0, 0.9, 7 * phase, 3 + phase,
                                           150 * phase, 1, 8};
                for (const double v : values) {
                    std::snprintf(buffer, sizeof buffer, ",%.3f", v);
                    line += buffer;
                }
                for (int k = 0; k < ExtraColumns; ++k) {
                    std::snprintf(buffer, sizeof buffer, ",%.4f", phase * (k + 1) + 0.001 * h);
                    line += buffer;
                }
                line += '\n';
                std::fwrite(line.data(), 1, line.size(), f);
            }
        }
        std::fclose(f);
        return name;
    }();
    return file;
}

// Every number of the file, each field read with std::from_chars: the reading the
// conversion is measured against.
double PlainParse(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    std::vector<char> buffer(1 << 20);
    // Holds the start of a line that a block end cut off, until a later block brings its line end.
    // Text after the last line end is not summed, so the file must end with one, as TowerFile's
    // does.
    std::string carry;
    double sum = 0;
    bool header = true;
    const auto parseLine = [&](const char* first, const char* last) {
        if (header) {
            header = false;
            return;
        }
        while (first < last) {
            const char* comma = static_cast<const char*>(std::memchr(first, ',', static_cast<std::size_t>(last - first)));
            const char* end = comma ? comma : last;
            // Stays 0 where from_chars finds no number, so an empty field adds nothing to the sum.
            double v = 0;
            std::from_chars(first, end, v);
            sum += v;
            first = end + 1;
        }
    };
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        const char* p = buffer.data();
        const char* end = p + got;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!nl) {
                carry.append(p, end);
                break;
            }
            // Only a line split between blocks is copied; the others are parsed in place in the
            // buffer.
            if (!carry.empty()) {
                carry.append(p, nl);
                parseLine(carry.data(), carry.data() + carry.size());
                carry.clear();
            } else {
                parseLine(p, nl);
            }
            p = nl + 1;
        }
    }
    std::fclose(f);
    return sum;
}

// The whole path that is timed: reading the tower file, converting, and writing the driver file.
// PlainParse writes nothing, so the writing counts fully towards the ratio.
void Convert(const std::string& fileName, const std::string& output) {
    fex::site::DriverOptions options;
    options.nh4Deposition = 0.35;
    const fex::site::SiteDrivers drivers = fex::site::ConvertToDrivers(fex::site::ReadFluxnet({fileName}), options);
    fex::site::WriteSiteDrivers(drivers, output);
}

void BM_PlainFromCharsParse(benchmark::State& state) {
    const std::string& file = TowerFile();
    for (auto _ : state) benchmark::DoNotOptimize(PlainParse(file));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file)));
}

void BM_ConvertToDriverFile(benchmark::State& state) {
    const std::string& file = TowerFile();
    const std::string output = Folder() + "/tower.drr";
    for (auto _ : state) Convert(file, output);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file)));
}

// Both in each iteration, alternating, and the ratio of their fastest times (the least
// disturbed by other work on the machine) as a counter.
void BM_ConversionOverPlainParse(benchmark::State& state) {
    const std::string& file = TowerFile();
    const std::string output = Folder() + "/tower_ratio.drr";
    double convert = std::numeric_limits<double>::infinity(), parse = convert;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainParse(file));
        const auto t1 = std::chrono::steady_clock::now();
        Convert(file, output);
        const auto t2 = std::chrono::steady_clock::now();
        // Each minimum is kept by itself, so the two may come from different iterations: parses of
        // 1.0 and 1.2 s with conversions of 1.6 and 1.5 s give a ratio of 1.5.
        parse = std::min(parse, std::chrono::duration<double>(t1 - t0).count());
        convert = std::min(convert, std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ratio"] = convert / parse;
    state.counters["rows"] = static_cast<double>(Years * 365 + Years / 4) * 48;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

BENCHMARK(BM_PlainFromCharsParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToDriverFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversionOverPlainParse)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Written out instead of using BENCHMARK_MAIN so that the folder with the tower file and the
// converted ones is deleted once the benchmarks are done.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
