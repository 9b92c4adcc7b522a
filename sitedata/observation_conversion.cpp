/*
 * Turns daily site fluxes into observation rows on the model's time axis and writes them as a CSV
 * file with a JSON provenance record beside it. ConvertToObservations picks the period, drops leap
 * days, filters by quality and settles which columns exist. The text, JSON and summary functions
 * then only format that result, relying on its present and hasSd flags. A flux without a model
 * column is not written but is mentioned in the choices.
 */
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "fileio/atomic_file.h"
#include "fileio/number_format.h"
#include "sitedata/site_conversion.h"

namespace fex::site {

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// A null result means the flux has no single model column to be compared with. Callers build
// strings from the result, so they must rule out null first, which the present flags do after
// conversion.
const char* ObservedSymbol(FluxKind kind) {
    switch (kind) {
        case FluxKind::Nep: return "NepT";
        case FluxKind::Gpp: return "PsT";
        case FluxKind::Et: return "EtT";
        case FluxKind::Reco: return nullptr;  // the model has no one column of it: plant and soil apart
    }
    return nullptr;
}

// Walks the chosen period day by day, raising the model time and keeping the days with at least
// one accepted flux. Throws if there are no fluxes, the options make no sense or no day is left.
SiteObservations ConvertToObservations(const SiteData& data, const ObservationOptions& options) {
    SiteObservations out;
    out.source = data;
    bool any = false;
    for (int f = 0; f < FluxKindCount; ++f) any = any || !data.fluxes[f].empty();
    const std::string files = data.files.empty() ? std::string() : data.files.front();
    if (!any) {
        throw ESiteDataError(files + ": no fluxes (NEE_VUT_REF, GPP_NT_VUT_REF, RECO_NT_VUT_REF, LE_F_MDS); expected a "
                                     "tower file with fluxes");
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(options.minQuality >= 0 && options.minQuality <= 1)) {
        throw ESiteDataError("--min-quality must be between 0 and 1 (the share of measured or well-filled values)");
    }
    const long first = DayNumber(data.firstDate);
    const long last = DayNumber(data.LastDate());
    // The period may reach beyond the data on either side; such days give no rows, but those
    // before the data still move the model time on.
    const long start = options.start ? DayNumber(*options.start) : first;
    const long end = options.end ? DayNumber(*options.end) : last;
    if (end < start) {
        throw ESiteDataError("the end " + IsoText(DateOfDayNumber(end)) + " comes before the start " +
                             IsoText(DateOfDayNumber(start)));
    }
    out.start = DateOfDayNumber(start);
    out.end = DateOfDayNumber(end);
    for (int f = 0; f < FluxKindCount; ++f) {
        // Set only for a flux that has both data and a model column, which lets later code use
        // ObservedSymbol without a null check.
        out.present[static_cast<std::size_t>(f)] = !data.fluxes[f].empty() && ObservedSymbol(static_cast<FluxKind>(f));
        if (!data.fluxes[f].empty() && !ObservedSymbol(static_cast<FluxKind>(f))) {
            out.choices.push_back(std::string(ObservedFluxName(static_cast<FluxKind>(f))) +
                                  ": not written, the model gives it only as plant (RPT) and soil (RST) respiration apart");
        }
    }
    double time = 0;
    for (long day = start; day <= end; ++day) {
        const CivilDate date = DateOfDayNumber(day);
        // Skipped before time is raised, so the days on either side of a leap day get consecutive
        // model times. It is listed as dropped only if the data cover it.
        if (IsLeapDay(date)) {
            if (day >= first && day <= last) out.droppedLeapDays.push_back(date);
            continue;
        }
        time += 1;
        // Comes after time is raised: with a start 10 days before the data and no leap day
        // between, the first data day has time 11. It also keeps the index below within the data.
        if (day < first || day > last) continue;
        const auto d = static_cast<std::size_t>(day - first);
        bool anyValue = false;
        std::array<double, FluxKindCount> v{}, s{};
        for (int f = 0; f < FluxKindCount; ++f) {
            const auto k = static_cast<std::size_t>(f);
            v[k] = s[k] = NaN;
            if (!out.present[k]) continue;
            const DailyFlux& flux = data.fluxes[f][d];
            if (std::isnan(flux.value)) continue;
            // A quality equal to the limit is kept. The NaN check comes first, so the count holds
            // only days that had a value.
            if (flux.quality < options.minQuality) {
                ++out.leftOutForQuality[k];
                continue;
            }
            v[k] = flux.value;
            // An sd of zero, below zero or NaN is stored as NaN. One usable sd is enough for the
            // flux to get an sd column.
            s[k] = flux.sd > 0 ? flux.sd : NaN;
            out.hasSd[k] = out.hasSd[k] || !std::isnan(s[k]);
            anyValue = true;
        }
        // A day without an accepted flux gives no row, yet its model time is used up, so the times
        // in the file may have gaps.
        if (!anyValue) continue;
        out.times.push_back(time);
        // Absent fluxes are filled with NaN as well, so every value and sd vector stays as long as
        // times and one row index fits them all.
        for (std::size_t k = 0; k < FluxKindCount; ++k) {
            out.values[k].push_back(v[k]);
            out.sd[k].push_back(s[k]);
        }
    }
    if (out.times.empty()) {
        throw ESiteDataError(files + ": no day from " + IsoText(out.start) + " to " + IsoText(out.end) +
                             " has a flux of quality " + FormatGeneral(options.minQuality) + " or better");
    }
    // Both inserts go to the front, so the source line, inserted second, ends up first, followed
    // by the reader's conversion notes and then the choices made here.
    out.choices.insert(out.choices.begin(), data.conversions.begin(), data.conversions.end());
    out.choices.insert(out.choices.begin(), "source: " + std::string(SourceKindName(data.kind)) + ", " + files);
    out.choices.push_back("each flux is a daily total, written as <symbol>_daily: compared with the change of the model's "
                          "cumulative column over that day");
    out.choices.push_back("days whose quality fraction is below " + FormatGeneral(options.minQuality) + " left out");
    out.choices.push_back("model time 1 is " + IsoText(out.start) + "; leap days dropped");
    return out;
}

// The header and the rows must skip columns by the same present and hasSd tests, or values would
// slide under the wrong names.
std::string ObservationFileText(const SiteObservations& o) {
    std::string text = "time";
    for (std::size_t k = 0; k < FluxKindCount; ++k) {
        if (!o.present[k]) continue;
        const std::string symbol = ObservedSymbol(static_cast<FluxKind>(k));
        text += "," + symbol + "_daily";
        if (o.hasSd[k]) text += "," + symbol + "_daily_sd";
    }
    text += "\n";
    for (std::size_t r = 0; r < o.times.size(); ++r) {
        text += FormatGeneral(o.times[r]);
        for (std::size_t k = 0; k < FluxKindCount; ++k) {
            if (!o.present[k]) continue;
            text += ',';
            text += std::isnan(o.values[k][r]) ? std::string("NA") : FormatGeneral(o.values[k][r], 10);
            if (!o.hasSd[k]) continue;
            text += ',';
            // An sd is written only beside a value; either one missing gives NA, which keeps the
            // number of fields constant.
            text += std::isnan(o.sd[k][r]) || std::isnan(o.values[k][r]) ? std::string("NA")
                                                                         : FormatGeneral(o.sd[k][r], 10);
        }
        text += "\n";
    }
    return text;
}

// Records where the rows came from and which choices shaped them. This JSON type sorts its keys by
// name, so the order of the assignments does not show in the file.
std::string ObservationProvenanceJson(const SiteObservations& o, const std::string& observationFile) {
    nlohmann::json j;
    j["observation_file"] = observationFile;
    j["source"] = SourceKindName(o.source.kind);
    j["source_files"] = o.source.files;
    j["start"] = IsoText(o.start);
    j["end"] = IsoText(o.end);
    j["rows"] = o.times.size();
    nlohmann::json columns = nlohmann::json::object();
    for (std::size_t k = 0; k < FluxKindCount; ++k) {
        if (!o.present[k]) continue;
        columns[std::string(ObservedSymbol(static_cast<FluxKind>(k))) + "_daily"] = {
            {"flux", ObservedFluxName(static_cast<FluxKind>(k))},
            {"has_sd", o.hasSd[k]},
            {"days_left_out_for_quality", o.leftOutForQuality[k]}};
    }
    j["columns"] = columns;
    j["choices"] = o.choices;
    return j.dump(2) + "\n";
}

std::string ObservationSummary(const SiteObservations& o, const std::string& observationFile) {
    std::string text = observationFile + ": " + std::to_string(o.times.size()) + " days with fluxes, " + IsoText(o.start) +
                       " to " + IsoText(o.end) + " (model time 1 = " + IsoText(o.start) + ")\n";
    for (std::size_t k = 0; k < FluxKindCount; ++k) {
        if (!o.present[k]) continue;
        text += "  " + std::string(ObservedSymbol(static_cast<FluxKind>(k))) + "_daily: " +
                ObservedFluxName(static_cast<FluxKind>(k)) + (o.hasSd[k] ? ", with sd" : "") + ", " +
                std::to_string(o.leftOutForQuality[k]) + " days below the quality limit\n";
    }
    for (const std::string& c : o.choices) {
        // Finds the notes on omitted fluxes by their wording, so the text pushed in
        // ConvertToObservations must keep the words "not written" for them to appear here.
        if (c.find("not written") != std::string::npos) text += "  " + c + "\n";
    }
    text += "  provenance: " + observationFile + ".json\n";
    return text;
}

// Both names are checked against the source files and both texts are built before the first write,
// so a refusal leaves nothing written.
void WriteSiteObservations(const SiteObservations& o, const std::string& observationFile) {
    const std::string provenance = observationFile + ".json";
    RefuseOutputAmongInputs(o.source.files, observationFile);
    RefuseOutputAmongInputs(o.source.files, provenance);
    const std::string text = ObservationFileText(o);
    const std::string json = ObservationProvenanceJson(o, observationFile);
    WriteTextFileAtomically(observationFile, text);
    WriteTextFileAtomically(provenance, json);
}

}  // namespace fex::site
