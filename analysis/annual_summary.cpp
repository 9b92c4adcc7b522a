/*
 * Turns a run's output rows into yearly totals and carbon, nitrogen and water balances, and writes
 * them as CSV. SummariseYears checks the columns and times first, then cuts the rows into years
 * counted from the first row and has a YearReader work out each year between two row indexes.
 * Cumulative states go through Total, which bridges resets, while pools are the plain difference
 * of the two end rows. The order of kTotals ties together the totals, their units and the CSV
 * headings.
 */
#include "analysis/annual_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "fileio/atomic_file.h"
#include "fileio/csv_text.h"
#include "model/exceptions.h"

namespace fex {
namespace {

// The order here is the order of AnnualRecord::totals, of AnnualSummary::totalUnits and of the CSV
// columns, which are matched by index alone.
constexpr AnnualTotal kTotals[] = {
    {"GPP", "PsT"},
    {"NPP", "NPPT"},
    {"NPP foliage", "NPPFT"},
    {"NPP wood", "NPPWT"},
    {"NPP root", "NPPRT"},
    {"Plant respiration", "RPT"},
    {"Soil respiration", "RST"},
    {"NEP", "NepT"},
    {"Litterfall C", "lambdaCT"},
    {"Litterfall N", "lambdaNT"},
    {"Precipitation", "PptT"},
    {"Interception", "PptIT"},
    {"Evapotranspiration", "EtT"},
    {"Discharge", "QgT"},
    {"Water losses", "QwT"},
    {"N deposition", "DnT"},
    {"N fixation", "UnfixT"},
    {"N uptake", "UNT"},
    {"N translocation", "tauNT"},
    {"Gross N mineralization", "MnT"},
    {"N immobilization", "InnT"},
    {"Net N mineralization", "NminT"},
    {"N leaching", "QnT"},
};

constexpr std::string_view kPools[] = {"CTE", "NTE", "Wr", "Wg", "Ws"};

// Times of the rows are written with 15 significant digits; bounds are met within this.
double Tolerance(double t) { return 1e-9 * std::max(1.0, std::fabs(t)); }

// Keeps a reference to the table and a span of its times, so the table must outlive the reader.
class YearReader {
public:
    YearReader(const OutputColumnTable& table, const AnnualSummaryOptions& options)
        : table_(table), times_(table.Times()), resetEvery_(options.resetEvery) {}

    // The change of a cumulative state from row a to row b, across the resets between.
    double Total(std::string_view symbol, std::size_t a, std::size_t b) const {
        // Each stretch between resets adds its own rise. With rows 0, 10, 20, then a reset, then
        // 5, 12, the loop adds 20 - 0, restarts from x[0] = 0, and the return adds 12 - 0, giving
        // 32. A reset right after row a adds nothing but still moves the starting value to x[0];
        // one right after row b is left to the next year.
        const std::span<const double> x = table_.Values(symbol);
        double total = 0;
        double from = x[a];
        for (std::size_t i = a + 1; i <= b; ++i) {
            if (ResetAfter(i - 1)) {
                total += x[i - 1] - from;
                from = x[0];
            }
        }
        return total + (x[b] - from);
    }

    double Change(std::string_view symbol, std::size_t a, std::size_t b) const {
        const std::span<const double> x = table_.Values(symbol);
        return x[b] - x[a];
    }

    // Whether the run reset its marked states between row i and the next. The reset follows
    // the row of each multiple of the period; one between two rows leaves its year unknown.
    bool ResetAfter(std::size_t i) const {
        if (resetEvery_ <= 0 || i + 1 >= times_.size()) return false;
        const double ta = times_[i];
        const double tb = times_[i + 1];
        // The first multiple of the period at or after ta. The tolerance keeps a row written a
        // hair above 365 from being moved on to 730, and the lower limit of 1 means time 0 is no
        // reset.
        const double k = std::max(1.0, std::ceil((ta - Tolerance(ta)) / resetEvery_));
        const double reset = k * resetEvery_;
        // A reset at tb itself comes after row tb, so it belongs to the next pair of rows.
        if (!(reset < tb - Tolerance(tb))) return false;
        // Bridging needs the value just before the reset, so the reset must fall on row ta and be
        // the sole one before tb. With a period of 365, rows 365 and 366 pass, rows 360 and 370
        // fail the first test, and rows 365 and 800 fail the second because 730 is skipped.
        if (std::fabs(reset - ta) > Tolerance(ta) || (k + 1) * resetEvery_ < tb - Tolerance(tb)) {
            throw Exception("The reset of the marked states at time " + Text(reset) +
                            " lies between the output rows at " + Text(ta) + " and " + Text(tb) +
                            ", so the annual totals cannot be known; write output at every reset.");
        }
        return true;
    }

    static std::string Text(double value) {
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    }

private:
    const OutputColumnTable& table_;
    std::span<const double> times_;
    double resetEvery_;
};

BalanceCheck Balance(double storageChange, double netInflow, double grossFlux) {
    BalanceCheck b;
    b.storageChange = storageChange;
    b.netInflow = netInflow;
    b.residual = storageChange - netInflow;
    b.grossFlux = grossFlux;
    // The limit scales with the flux: a gross flux of 1000 allows a residual of 0.001. With no
    // flux, a nonzero residual is flagged.
    b.flagged = std::fabs(b.residual) > ResidualTolerance * grossFlux;
    return b;
}

AnnualRecord ReadYear(const YearReader& r, int year, std::size_t a, std::size_t b) {
    AnnualRecord rec;
    rec.year = year;
    for (const AnnualTotal& t : kTotals) rec.totals.push_back(r.Total(t.symbol, a, b));
    auto total = [&](std::string_view symbol) { return r.Total(symbol, a, b); };
    rec.carbon = Balance(r.Change("CTE", a, b), total("NepT"), total("PsT") + total("RPT") + total("RST"));
    rec.nitrogen = Balance(r.Change("NTE", a, b), total("UnfixT") + total("DnT") - total("QnT"),
                           total("UnfixT") + total("DnT") + total("QnT"));
    rec.water = Balance(r.Change("Wr", a, b) + r.Change("Wg", a, b) + r.Change("Ws", a, b),
                        total("PptT") - total("QwT"), total("PptT") + total("QwT"));
    return rec;
}

// Collects the missing names before raising, so one message lists them together. It must run
// before SummariseYears reads units through the pointers from FindColumn.
void RequireColumns(const OutputColumnTable& table) {
    std::string missing;
    for (const std::string& symbol : AnnualSummarySymbols()) {
        if (table.FindColumn(symbol) == nullptr) missing += (missing.empty() ? "" : ", ") + symbol;
    }
    if (!missing.empty()) throw Exception("The annual summary needs the output columns " + missing + ".");
}

// The index of the last row at or before `t`, or of none (-1).
std::ptrdiff_t LastRowAtOrBefore(std::span<const double> times, double t) {
    // upper_bound finds the first row after t, and the row before it is the answer: for rows 0,
    // 10, 20 and t = 15 it points at 20, giving index 1.
    const auto after = std::upper_bound(times.begin(), times.end(), t + Tolerance(t));
    return (after - times.begin()) - 1;
}

void AppendNumber(std::string& line, double value) {
    char text[64];
    line += ',';
    line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendBalanceHeader(std::string& line, std::string_view name, const std::string& units) {
    for (std::string_view part : {"storage change", "net inflow", "residual", "gross flux"}) {
        line += ',' + CsvField(std::string(name) + " " + std::string(part) + " (" + units + ")");
    }
    line += ',' + std::string(name) + " flagged";
}

// The order of the values must match the headings from AppendBalanceHeader.
void AppendBalance(std::string& line, const BalanceCheck& b) {
    AppendNumber(line, b.storageChange);
    AppendNumber(line, b.netInflow);
    AppendNumber(line, b.residual);
    AppendNumber(line, b.grossFlux);
    line += b.flagged ? ",true" : ",false";
}

}  // namespace

std::span<const AnnualTotal> AnnualTotals() { return kTotals; }

std::vector<std::string> AnnualSummarySymbols() {
    std::vector<std::string> symbols;
    for (const AnnualTotal& t : kTotals) symbols.emplace_back(t.symbol);
    for (std::string_view p : kPools) symbols.emplace_back(p);
    return symbols;
}

AnnualSummary SummariseYears(const OutputColumnTable& table, const AnnualSummaryOptions& options) {
    RequireColumns(table);
    if (!(options.yearLength > 0)) throw Exception("The length of a year must be greater than zero.");
    const std::span<const double> times = table.Times();
    // The binary search for year bounds and the reset test both rely on rising times; the negated
    // comparison also rejects NaN.
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (!(times[i] > times[i - 1])) {
            throw Exception("The output's times must increase from row to row; the time " + YearReader::Text(times[i]) +
                            " follows " + YearReader::Text(times[i - 1]) + ".");
        }
    }
    AnnualSummary summary;
    for (const AnnualTotal& t : kTotals) summary.totalUnits.push_back(table.FindColumn(t.symbol)->units);
    summary.carbonUnits = table.FindColumn("CTE")->units;
    summary.nitrogenUnits = table.FindColumn("NTE")->units;
    summary.waterUnits = table.FindColumn("Wr")->units;
    // A change needs two rows; with fewer, the summary carries units but no years.
    if (times.size() < 2) return summary;

    const YearReader reader(table, options);
    const double origin = times.front();
    for (int year = 1;; ++year) {
        const double start = origin + (year - 1) * options.yearLength;
        const double end = origin + year * options.yearLength;
        if (start >= times.back() - Tolerance(times.back())) break;
        // The start is never before the first row, so the index cannot be -1 when cast to an
        // unsigned type.
        const auto a = static_cast<std::size_t>(LastRowAtOrBefore(times, start));
        const auto b = static_cast<std::size_t>(LastRowAtOrBefore(times, end));
        // No later row falls in this year, so it gets no record, though its number is used up.
        // With rows 0, 400, 800 and years of 365, year 1 is skipped, and year 2 runs from row 0 to
        // row 400 and is marked incomplete.
        if (b == a) continue;
        AnnualRecord rec = ReadYear(reader, year, a, b);
        rec.startTime = times[a];
        rec.endTime = times[b];
        rec.complete = std::fabs(times[a] - start) <= Tolerance(start) && std::fabs(times[b] - end) <= Tolerance(end);
        summary.years.push_back(std::move(rec));
    }
    return summary;
}

void WriteAnnualSummaryCsv(const std::string& fileName, const AnnualSummary& summary) {
    std::string text = "year,start,end,complete";
    // Needs one unit per entry of kTotals, as SummariseYears fills them.
    for (std::size_t k = 0; k < std::size(kTotals); ++k) {
        text += ',' + CsvField(std::string(kTotals[k].label) + " (" + summary.totalUnits[k] + ")");
    }
    AppendBalanceHeader(text, "C", summary.carbonUnits);
    AppendBalanceHeader(text, "N", summary.nitrogenUnits);
    AppendBalanceHeader(text, "H2O", summary.waterUnits);
    text += "\r\n";
    for (const AnnualRecord& rec : summary.years) {
        text += std::to_string(rec.year);
        AppendNumber(text, rec.startTime);
        AppendNumber(text, rec.endTime);
        text += rec.complete ? ",true" : ",false";
        for (double total : rec.totals) AppendNumber(text, total);
        AppendBalance(text, rec.carbon);
        AppendBalance(text, rec.nitrogen);
        AppendBalance(text, rec.water);
        text += "\r\n";
    }
    WriteTextFileAtomically(fileName, text);
}

}  // namespace fex
