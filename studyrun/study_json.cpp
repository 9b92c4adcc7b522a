/*
 * Converts a study record to the text of study.json and back. Document builds an ordered JSON
 * value that StudyJsonText lays out by hand; ReadStudyRecord parses a file and Record picks the
 * fields out again. The two directions share key names and a convention for optional parts: a part
 * that is not set has no keys, and the reader tells from the presence of a key which part to fill.
 * A change to one of Document and Record needs its counterpart in the other.
 */
#include "studyrun/study_json.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fileio/atomic_file.h"
#include "fileio/csv_text.h"
#include "fileio/utf8_text.h"
#include "model/exceptions.h"
#include "studyrun/results_folder.h"
#include "studyrun/result_write.h"

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

// The library's own writing differs from the file's in places (whole doubles as 40.0,
// \b and \f as short escapes, invalid UTF-8 refused, one layout for every level), so the
// document is built as library values and written here value by value.
void AppendString(std::string& out, std::string_view raw) {
    const std::string text = ValidUtf8(raw);
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    // Six characters of escape and the terminating null fit.
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
                    out += code;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Writes a value and all it contains on one line, calling itself for the elements of objects and
// arrays. Line breaks between the top-level keys are left to StudyJsonText.
void AppendValue(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (it != value.begin()) out += ", ";
                AppendString(out, it.key());
                out += ": ";
                AppendValue(out, it.value());
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (it != value.begin()) out += ", ";
                AppendValue(out, *it);
            }
            out += ']';
            break;
        }
        case Json::value_t::string:
            AppendString(out, value.get_ref<const std::string&>());
            break;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        // Whole numbers are not passed through a double, so 2^53 + 1 keeps its last digit.
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            break;
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            break;
        case Json::value_t::number_float: {
            const double v = value.get<double>();
            // JSON has no NaN or infinity, so both become null and Number reads either back as
            // NaN. A whole double such as 40 is written without a fraction, which Number accepts
            // as well.
            out += std::isfinite(v) ? NumberText(v) : "null";
            break;
        }
        default:
            out += "null";
            break;
    }
}

// The order of the assignments is the order of the keys in the file.
Json Document(const StudyRecord& r) {
    Json doc = Json::object();
    doc["program"] = r.program;
    doc["version"] = r.version;
    doc["study_file"] = r.studyFile;
    doc["method"] = r.method;
    doc["seed"] = r.seed;
    // An ordered_json object keeps its members in a vector, so adding a key to `doc` can move them
    // and leave this reference dangling. Each such reference is therefore filled completely before
    // the next key of `doc` is set.
    Json& settings = doc["settings"] = Json::object();
    settings["samples"] = r.settings.samples;
    settings["design"] = r.settings.design;
    settings["trajectories"] = r.settings.trajectories;
    settings["levels"] = r.settings.levels;
    settings["algorithm"] = r.settings.algorithm;
    settings["max_evaluations"] = r.settings.maxEvaluations;
    settings["starts"] = r.settings.starts;
    settings["chains"] = r.settings.chains;
    Json& parameters = doc["parameters"] = Json::array();
    for (const StudyJsonParameter& p : r.parameters) {
        Json& q = parameters.emplace_back(Json::object());
        q["symbol"] = p.symbol;
        q["min"] = p.min;
        q["max"] = p.max;
        q["distribution"] = p.distribution;
    }
    // Left out when there are none; Record takes a missing key as an empty list.
    if (!r.inputs.empty()) {
        Json& inputs = doc["inputs"] = Json::array();
        for (const StudyInputDigest& d : r.inputs) {
            Json& input = inputs.emplace_back(Json::object());
            input["what"] = d.what;
            input["file"] = d.file;
            input["sha256"] = d.sha256;
        }
    }
    doc["ran_on"] = r.ranOn;
    const StudyFacts& f = r.facts;
    doc["state"] = std::string(StudyStateName(f.state));
    doc["members"] = f.members;
    doc["failed_members"] = f.failed;
    doc["members_from_record"] = f.fromRecord;
    if (f.sobolBaseRowsUsed) doc["sobol_base_rows_used"] = *f.sobolBaseRowsUsed;
    // Three cases: without calibration facts no key is written, an unsuccessful calibration leaves
    // just "calibrated": false, and a successful one is known by its "best_objective" without the
    // flag. Record tests for the keys in the same order.
    if (const auto& c = f.calibration; c && !c->calibrated) {
        doc["calibrated"] = false;
    } else if (c) {
        doc["best_objective"] = c->bestObjective;
        doc["best_start"] = c->bestStart;
        // Written only when there were some; the reader's default of 0 covers the missing key.
        if (c->failedEvaluations != 0) doc["failed_evaluations"] = c->failedEvaluations;
        Json& starts = doc["starts"] = Json::array();
        for (const CalibrationStartFacts& s : c->starts) {
            Json& start = starts.emplace_back(Json::object());
            start["evaluations"] = s.evaluations;
            start["best_objective"] = s.bestObjective;
            start["outcome"] = s.outcome;
        }
    }
    // The four keys go together, and Record takes "generations" as the sign that the others are
    // there.
    if (const auto& d = f.posterior) {
        doc["generations"] = d->generations;
        doc["converged"] = d->converged;
        doc["acceptance_rate"] = d->acceptanceRate;
        doc["posterior_draws"] = d->posteriorDraws;
    }
    doc["study"] = r.study;
    return doc;
}

// The counterpart of the null that AppendValue writes for a number that is not finite.
double Number(const Json& value) {
    return value.is_null() ? std::numeric_limits<double>::quiet_NaN() : value.get<double>();
}

// The parser marks only whole numbers without a sign as unsigned, so -1 and 3.0 are both refused
// here rather than converted. A missing key raises the library's own exception from `at`.
std::size_t Count(const Json& doc, const char* key) {
    const Json& value = doc.at(key);
    if (!value.is_number_unsigned()) throw Exception(std::string("\"") + key + "\" is not a count");
    return value.get<std::size_t>();
}

// Required keys are read with `at`, which throws when one is missing; optional ones are asked for
// with `contains` first. Keys it does not know are ignored. Messages raised here do not name the
// file, as ReadStudyRecord adds that.
StudyRecord Record(const Json& doc) {
    StudyRecord r;
    r.program = doc.at("program").get<std::string>();
    r.version = doc.at("version").get<std::string>();
    r.studyFile = doc.at("study_file").get<std::string>();
    r.method = doc.at("method").get<std::string>();
    r.seed = doc.at("seed").get<std::uint64_t>();
    const Json& s = doc.at("settings");
    // Filled by position: the order here has to follow the declaration order of the settings'
    // members, not that of the keys in the file.
    r.settings = {Count(s, "samples"),
                  s.at("design").get<std::string>(),
                  Count(s, "trajectories"),
                  Count(s, "levels"),
                  s.at("algorithm").get<std::string>(),
                  Count(s, "max_evaluations"),
                  Count(s, "starts"),
                  Count(s, "chains")};
    for (const Json& p : doc.at("parameters")) {
        r.parameters.push_back({p.at("symbol").get<std::string>(), Number(p.at("min")), Number(p.at("max")),
                                p.at("distribution").get<std::string>()});
    }
    if (doc.contains("inputs")) {
        for (const Json& d : doc.at("inputs")) {
            r.inputs.push_back({d.at("what").get<std::string>(), d.at("file").get<std::string>(),
                                d.at("sha256").get<std::string>()});
        }
    }
    r.ranOn = doc.at("ran_on").get<std::string>();
    StudyFacts& f = r.facts;
    const auto state = StudyStateNamed(doc.at("state").get<std::string>());
    if (!state) throw Exception("\"state\" is not running, finished, no-statistics, cancelled or interrupted");
    f.state = *state;
    f.members = Count(doc, "members");
    f.failed = Count(doc, "failed_members");
    f.fromRecord = Count(doc, "members_from_record");
    if (doc.contains("sobol_base_rows_used")) f.sobolBaseRowsUsed = Count(doc, "sobol_base_rows_used");
    if (doc.contains("calibrated")) {
        f.calibration.emplace().calibrated = doc.at("calibrated").get<bool>();
    } else if (doc.contains("best_objective")) {
        // The flag is set here because a successful calibration is stored without it.
        CalibrationFacts& c = f.calibration.emplace();
        c.calibrated = true;
        c.bestObjective = Number(doc.at("best_objective"));
        c.bestStart = Count(doc, "best_start");
        if (doc.contains("failed_evaluations")) c.failedEvaluations = Count(doc, "failed_evaluations");
        for (const Json& start : doc.at("starts")) {
            c.starts.push_back({Count(start, "evaluations"), Number(start.at("best_objective")),
                                start.at("outcome").get<std::string>()});
        }
    }
    if (doc.contains("generations")) {
        f.posterior = PosteriorFacts{Count(doc, "generations"), doc.at("converged").get<bool>(),
                                     Number(doc.at("acceptance_rate")), Count(doc, "posterior_draws")};
    }
    r.study = doc.at("study").get<std::string>();
    return r;
}

}  // namespace

// The names are part of the file format, and StudyStateNamed searches them, so each state needs a
// distinct one. The empty result is reached only by a value outside the enumeration.
std::string_view StudyStateName(StudyState state) {
    switch (state) {
        case StudyState::Running: return "running";
        case StudyState::Finished: return "finished";
        case StudyState::NoStatistics: return "no-statistics";
        case StudyState::Cancelled: return "cancelled";
        case StudyState::Interrupted: return "interrupted";
    }
    return {};
}

// Inverts StudyStateName by trying each state, which keeps the names in one place. A new state has
// to join this list too, or files that carry it are refused on reading.
std::optional<StudyState> StudyStateNamed(std::string_view name) {
    for (const StudyState s : {StudyState::Running, StudyState::Finished, StudyState::NoStatistics, StudyState::Cancelled,
                               StudyState::Interrupted}) {
        if (StudyStateName(s) == name) return s;
    }
    return std::nullopt;
}

// Puts each top-level key on its own line, indented by two spaces, with its whole value after it,
// so a list of parameters takes one line however long it is.
std::string StudyJsonText(const StudyRecord& record) {
    const Json doc = Document(record);
    std::string text = "{\n";
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it != doc.begin()) text += ",\n";
        text += "  ";
        AppendString(text, it.key());
        text += ": ";
        AppendValue(text, it.value());
    }
    return text + "\n}\n";
}

void WriteStudyRecord(const fs::path& folder, const StudyRecord& record) {
    WriteResultText(folder / "study.json", StudyJsonText(record));
}

StudyRecord ReadStudyRecord(const fs::path& file) {
    // Outside the try block, so a failure to read the file goes up as it was raised.
    const std::string text = ReadWholeFile(file);
    try {
        // Errors of the library, from parsing or from a missing or mistyped key, and those of
        // Record both leave as Exception with the file's name in front, so callers have one type
        // to catch.
        return Record(Json::parse(text));
    } catch (const Json::exception& e) {
        throw Exception(file.string() + ": " + e.what());
    } catch (const Exception& e) {
        throw Exception(file.string() + ": " + e.what());
    }
}

}  // namespace fex::experiment
