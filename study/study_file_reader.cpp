#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

#include <toml++/toml.h>

#include "fileio/csv_text.h"
#include "fileio/observation_file.h"
#include "study/method_needs.h"
#include "study/study_file.h"
#include "study/study_file_error.h"

namespace fex::study {

namespace {

// Every whole-number key with the values a run accepts: the run's counts are the model's
// int, and a period of 0 would stop every member; the method's counts are kept below
// 2^31 so that the members they make (samples times parameters, chains times
// generations) are counted without overflow.
struct IntegerKey {
    // The full name "table.key" as Key() joins it, so that Integer can look the range up by the
    // same text it shows in messages.
    std::string_view name;
    // Both bounds are inclusive.
    std::int64_t least;
    std::int64_t most;
};

// Held as 64-bit values, as TOML integers are, so that a number too large for the run's int is
// compared and refused instead of being cut short first.
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();

// A new whole-number key needs a row here as well as its name in a CheckKeys list, or Integer
// finds no range for it. run.output-offset is the one entry that may be negative.
constexpr IntegerKey kIntegerKeys[] = {
    {"run.start", 0, kIntMax},
    {"run.stop", 0, kIntMax},
    {"run.output-offset", kIntMin, kIntMax},
    {"run.error-mult", 1, kIntMax},
    {"run.repeat-drivers", 1, kIntMax},
    {"run.reset-states", 1, kIntMax},
    {"run.check-time", 1, kIntMax},
    {"method.samples", 1, kIntMax},
    {"method.seed", 0, std::numeric_limits<std::int64_t>::max()},
    {"method.trajectories", 1, kIntMax},
    {"method.levels", 2, kIntMax},
    {"method.max-evaluations", 1, kIntMax},
    {"method.starts", 1, kIntMax},
    {"method.chains", 3, kIntMax},
};

// A name without a row is a mistake in the program, not in the study, so it raises
// std::logic_error, which a handler for EStudyFileError does not catch.
const IntegerKey& IntegerKeyNamed(std::string_view name) {
    for (const IntegerKey& k : kIntegerKeys) {
        if (k.name == name) return k;
    }
    throw std::logic_error("no range for the study key " + std::string(name));
}

// A text of the file as a message shows it: a key or value of megabytes is cut, so that
// the message stays a line.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown) return std::string(text);
    // text[60] is the first byte left out. Where it is a continuation byte (binary 10xxxxxx) the
    // cut steps back to the start of that character: a two-byte character on bytes 59 and 60 moves
    // the cut to 59 and drops out whole.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " characters)";
}

// Pairs a word of the file with the enum value it selects; Pick takes a list of these.
template <typename E>
struct Choice {
    std::string_view name;
    E value;
};

// Holds what the checks need for messages and paths while one study is read. The symbols are kept
// by reference and must outlive it; ParseStudyText uses it as a local, which sees to that. The
// functions that read a value take its node and full key name, so that Fail can give both key and
// line.
class Reader {
public:
    Reader(const std::filesystem::path& file, const ModelSymbols& symbols) : file_(file), symbols_(symbols) {
        // Made absolute first: for a bare name such as "study.toml" parent_path() alone would be
        // empty, and the paths read later would depend on the current folder at the time of their
        // use.
        folder_ = std::filesystem::absolute(file).parent_path();
    }

    [[noreturn]] void Fail(const std::string& key, int line, const std::string& text) const {
        std::string message = file_.string();
        if (line > 0) message += ", line " + std::to_string(line);
        message += ": ";
        if (!key.empty()) message += key + ": ";
        message += text;
        throw EStudyFileError(message, key, line);
    }

    // toml++ counts lines from 1, which leaves 0 free to mean that no line is known.
    static int Line(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

    // Unknown tables are refused before anything else is read. CheckMethodNeeds comes last because
    // it compares the chosen method with the optional tables already read; it also looks up the
    // "kind" nodes without testing for null, which holds because ReadMethod and ReadObjective have
    // required them by then.
    StudySettings Read(const toml::table& root) {
        StudySettings s;
        CheckKeys(root, "", {"model", "run", "parameter", "observations", "objective", "outputs", "method"});
        const toml::table& model = Table(root, "model", true);
        CheckKeys(model, "model", {"parameters", "drivers"});
        s.parameterFile = Path(model, "model", "parameters");
        s.driverFile = Path(model, "model", "drivers");
        if (const toml::table* run = OptionalTable(root, "run")) s.run = ReadRun(*run);
        ReadParameters(root, s);
        if (const toml::table* obs = OptionalTable(root, "observations")) {
            CheckKeys(*obs, "observations", {"file"});
            s.observationFile = Path(*obs, "observations", "file");
        }
        if (const toml::table* objective = OptionalTable(root, "objective")) s.objective = ReadObjective(*objective);
        if (const toml::table* outputs = OptionalTable(root, "outputs")) s.outputs = ReadOutputs(*outputs);
        const toml::table& method = Table(root, "method", true);
        s.method = ReadMethod(method);
        CheckMethodNeeds(root, s);
        return s;
    }

private:
    // Refuses the first key outside `allowed` and lists those that would do. It looks at the keys
    // of this one table, not at those nested in it, so each table is checked by a call of its own.
    // An empty context stands for the root, where the message speaks of tables instead of keys.
    void CheckKeys(const toml::table& t, const std::string& context, std::initializer_list<std::string_view> allowed) const {
        for (auto&& [key, node] : t) {
            bool known = false;
            for (auto a : allowed) known = known || key.str() == a;
            if (known) continue;
            std::string list;
            for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            const std::string name = context.empty() ? Shown(key.str()) : context + "." + Shown(key.str());
            Fail(name, static_cast<int>(key.source().begin.line),
                 context.empty() ? "unknown table; a study has " + list : "unknown key; [" + TableName(context) + "] has " + list);
        }
    }

    // Takes the index off an array table's context and adds a pair of brackets: "parameter[2]"
    // gives "[parameter]", which the message's own brackets turn into "[[parameter]]"; "run" stays
    // "run".
    static std::string TableName(const std::string& context) {
        const auto bracket = context.find('[');
        return bracket == std::string::npos ? context : "[" + context.substr(0, bracket) + "]";
    }

    // The result refers into the parsed tree, so `root` must stay alive while it is used. A key of
    // the right name that holds something else, as run = 5, is refused whether the table is
    // required or not.
    const toml::table& Table(const toml::table& root, std::string_view name, bool required) {
        const toml::node* n = root.get(name);
        if (!n) {
            if (required) Fail(std::string(name), 0, "the table [" + std::string(name) + "] is missing");
            static const toml::table empty;
            return empty;
        }
        if (!n->is_table()) Fail(std::string(name), Line(*n), "must be a table [" + std::string(name) + "]");
        return *n->as_table();
    }

    // Null means that the table is absent; one that is present with the wrong type fails in Table
    // and does not count as absent.
    const toml::table* OptionalTable(const toml::table& root, std::string_view name) {
        if (!root.get(name)) return nullptr;
        return &Table(root, name, false);
    }

    static std::string Key(const std::string& context, std::string_view key) { return context + "." + std::string(key); }

    int TableLine(const toml::table& t) const { return Line(t); }

    // A missing key has no line of its own, so the message gives that of the table it should stand
    // in.
    const toml::node& Need(const toml::table& t, const std::string& context, std::string_view key) {
        const toml::node* n = t.get(key);
        if (!n) Fail(Key(context, key), TableLine(t), "missing");
        return *n;
    }

    // Empty text is refused here for symbols, paths and choices alike, so the steps after it need
    // not allow for it.
    std::string String(const toml::node& n, const std::string& name) {
        if (!n.is_string()) Fail(name, Line(n), "must be a text in quotes");
        std::string value = n.as_string()->get();
        if (value.empty()) Fail(name, Line(n), "must not be empty");
        return value;
    }

    // Joining leaves an absolute path as it is, since operator/ then drops the left side. The
    // result is normalised as text, without looking at the disk: "../data/a.par" in /work/study
    // becomes /work/data/a.par. Whether the file exists is not tested here.
    std::filesystem::path Path(const toml::table& t, const std::string& context, std::string_view key) {
        const std::string value = String(Need(t, context, key), Key(context, key));
        return (folder_ / std::filesystem::path(value)).lexically_normal();
    }

    // Whole numbers are accepted too, so min = 1 works as well as min = 1.0.
    double Number(const toml::node& n, const std::string& name) {
        double value = 0.0;
        if (n.is_integer()) {
            value = static_cast<double>(n.as_integer()->get());
        } else if (n.is_floating_point()) {
            value = n.as_floating_point()->get();
        } else {
            Fail(name, Line(n), "must be a number");
        }
        // TOML can spell inf and nan. With both refused here, the later comparisons of min, max,
        // sd and weights work on finite values.
        if (!std::isfinite(value)) Fail(name, Line(n), "must be a finite number");
        return value;
    }

    // The type decides, not the value: 5.0 is a float in TOML and is refused. `name` must have a
    // row in kIntegerKeys.
    std::int64_t Integer(const toml::node& n, const std::string& name) {
        if (!n.is_integer()) Fail(name, Line(n), "must be a whole number");
        const IntegerKey& range = IntegerKeyNamed(name);
        const std::int64_t value = n.as_integer()->get();
        if (value < range.least) {
            Fail(name, Line(n), "must be at least " + std::to_string(range.least) + ", not " + std::to_string(value));
        }
        if (value > range.most) {
            Fail(name, Line(n), "must be at most " + std::to_string(range.most) + ", not " + std::to_string(value));
        }
        return value;
    }

    // An absent key gives `fallback`, for which ReadMethod passes the setting's own default. The
    // cast to an unsigned type cannot turn a negative number into a huge one, as the [method] rows
    // of the range table have least values of 0 or more.
    std::size_t Count(const toml::table& t, const std::string& context, std::string_view key, std::size_t fallback) {
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        return static_cast<std::size_t>(Integer(*n, Key(context, key)));
    }

    // E has to be named in the call, as it cannot be deduced from a braced list.
    template <typename E>
    E Pick(const toml::node& n, const std::string& name, std::initializer_list<Choice<E>> choices) {
        return PickFrom<E>(n, name, choices, [](const Choice<E>& c) { return c.value; });
    }

    // Compares the exact text, so upper and lower case differ. The list for the message is
    // gathered during the search and is complete once the loop ends without a match. `valueOf`
    // lets the entries be something other than Choice, such as the rows of AllMethodNeeds(), as
    // long as they have a name.
    template <typename E, typename Choices, typename ValueOf>
    E PickFrom(const toml::node& n, const std::string& name, const Choices& choices, ValueOf valueOf) {
        const std::string value = String(n, name);
        std::string list;
        for (const auto& c : choices) {
            if (c.name == value) return valueOf(c);
            list += (list.empty() ? "" : " | ") + std::string(c.name);
        }
        Fail(name, Line(n), "unknown value \"" + Shown(value) + "\"; one of " + list);
    }

    // `dailyTotals`: a name may also be an output's symbol with "_daily", the observation
    // files' column of daily totals.
    std::vector<std::string> Symbols(const toml::table& t, const std::string& context, bool outputs,
                                     bool dailyTotals = false) {
        const std::string name = Key(context, "variables");
        const toml::node& n = Need(t, context, "variables");
        if (!n.is_array() || n.as_array()->empty()) Fail(name, Line(n), "must be a list of symbols, as [\"NepT\", \"Wr\"]");
        std::vector<std::string> symbols;
        std::set<std::string> seen;
        for (const toml::node& item : *n.as_array()) {
            const std::string symbol = String(item, name);
            // With an output NepT, "NepT_daily" passes on the strength of "NepT". The text must be
            // longer than the suffix, so a bare "_daily" is not taken for the daily total of an
            // empty symbol. A name that is not daily still has to pass the plain IsOutput test
            // below.
            const bool daily = dailyTotals && symbol.size() > DailySuffix.size() && symbol.ends_with(DailySuffix) &&
                               symbols_.IsOutput(symbol.substr(0, symbol.size() - DailySuffix.size()));
            if (outputs && !daily && !symbols_.IsOutput(symbol)) {
                Fail(name, Line(item), "the model has no output \"" + Shown(symbol) + "\"");
            }
            // "NepT" and "NepT_daily" are different texts, so an objective may list both. The
            // order of the file is kept, which the weights of an objective rely on.
            if (!seen.insert(symbol).second) Fail(name, Line(item), "\"" + symbol + "\" is named twice");
            symbols.push_back(symbol);
        }
        return symbols;
    }

    // A key absent from the file leaves its member as RunSettings made it. The three helpers take
    // the bare key to look it up and add "run." for messages and for the range table.
    RunSettings ReadRun(const toml::table& t) {
        CheckKeys(t, "run", {"start", "stop", "time-step", "discrete-step", "output-step", "output-offset", "error-mult",
                             "repeat-drivers", "reset-states", "steady-state", "check-time", "end-only", "hold-states"});
        RunSettings r;
        auto integer = [&](std::string_view key, std::optional<std::int64_t>& out) {
            if (const toml::node* n = t.get(key)) out = Integer(*n, Key("run", key));
        };
        auto positive = [&](std::string_view key, std::optional<double>& out) {
            if (const toml::node* n = t.get(key)) {
                out = Number(*n, Key("run", key));
                if (!(*out > 0.0)) Fail(Key("run", key), Line(*n), "must be above 0");
            }
        };
        auto flag = [&](std::string_view key, bool& out) {
            if (const toml::node* n = t.get(key)) {
                if (!n->is_boolean()) Fail(Key("run", key), Line(*n), "must be true or false");
                out = n->as_boolean()->get();
            }
        };
        integer("start", r.start);
        integer("stop", r.stop);
        positive("time-step", r.timeStep);
        positive("discrete-step", r.discreteStep);
        positive("output-step", r.outputStep);
        integer("output-offset", r.outputOffset);
        integer("error-mult", r.errorMult);
        integer("repeat-drivers", r.repeatDrivers);
        integer("reset-states", r.resetStates);
        positive("steady-state", r.steadyState);
        integer("check-time", r.checkTime);
        flag("end-only", r.endOnly);
        flag("hold-states", r.holdStates);
        // With one of the two left out the parameter file's value holds, which is not known here,
        // so there is nothing to compare. Equal values are refused as well. get("stop") is not
        // null at this point, since r.stop was filled from it.
        if (r.start && r.stop && *r.stop <= *r.start) {
            Fail("run.stop", Line(*t.get("stop")), "must be after run.start (" + std::to_string(*r.start) + ")");
        }
        return r;
    }

    // Keeps the order of the file and adds an entry once all its checks have passed. The checks
    // build on each other: min and max come before the distribution, whose tests use them.
    void ReadParameters(const toml::table& root, StudySettings& s) {
        const toml::node* n = root.get("parameter");
        if (!n) Fail("parameter", 0, "no [[parameter]] table: a study varies at least one parameter");
        // Past this test the array holds nothing but tables, so as_table() below does not give
        // null.
        if (!n->is_array_of_tables()) Fail("parameter", Line(*n), "must be written as [[parameter]] tables");
        std::set<std::string> seen;
        int index = 0;
        for (const toml::node& item : *n->as_array()) {
            const toml::table& t = *item.as_table();
            // Counted from 1, so the second table appears as "parameter[2]" in messages.
            const std::string context = "parameter[" + std::to_string(++index) + "]";
            CheckKeys(t, context, {"symbol", "min", "max", "distribution", "mean", "sd"});
            ParameterSpec p;
            const toml::node& symbol = Need(t, context, "symbol");
            p.symbol = String(symbol, Key(context, "symbol"));
            if (!symbols_.IsParameter(p.symbol)) {
                Fail(Key(context, "symbol"), Line(symbol), "the model has no parameter \"" + Shown(p.symbol) + "\"");
            }
            if (!seen.insert(p.symbol).second) Fail(Key(context, "symbol"), Line(symbol), "\"" + p.symbol + "\" is varied twice");
            p.min = Number(Need(t, context, "min"), Key(context, "min"));
            const toml::node& max = Need(t, context, "max");
            p.max = Number(max, Key(context, "max"));
            if (!(p.max > p.min)) Fail(Key(context, "max"), Line(max), "must be above min");
            if (const toml::node* d = t.get("distribution")) {
                p.distribution = Pick<Distribution>(*d, Key(context, "distribution"),
                                                    {{"uniform", Distribution::Uniform},
                                                     {"log-uniform", Distribution::LogUniform},
                                                     {"normal", Distribution::Normal}});
                // The logarithm needs values above 0. max is already known to lie above min, so
                // testing min covers the whole range.
                if (p.distribution == Distribution::LogUniform && !(p.min > 0.0)) {
                    Fail(Key(context, "distribution"), Line(*d), "log-uniform needs min above 0");
                }
            }
            // Fetched ahead of the branches because both use them: the normal one may read *mean
            // once Need has found the key, and the other has to know whether either was given.
            const toml::node* mean = t.get("mean");
            const toml::node* sd = t.get("sd");
            if (p.distribution == Distribution::Normal) {
                p.mean = Number(Need(t, context, "mean"), Key(context, "mean"));
                const toml::node& sdNode = Need(t, context, "sd");
                p.sd = Number(sdNode, Key(context, "sd"));
                if (!(p.sd > 0.0)) Fail(Key(context, "sd"), Line(sdNode), "must be above 0");
                // A normal distribution cut at min and max needs some of its mass between them:
                // mean 0 and sd 1 with min 10 and max 11 leaves less than 1e-22, far below the
                // limit. This comes after the test of sd, as the mass has no meaning for an sd of
                // 0.
                if (!(NormalMassInside(p) > 1e-9)) {
                    Fail(Key(context, "mean"), Line(*mean), "the normal distribution has almost no probability between min and max");
                }
            } else if (mean || sd) {
                // A table that gives a mean but forgets distribution = "normal" ends here instead
                // of running with another distribution. Where both keys are given, mean is the one
                // reported.
                const toml::node& extra = mean ? *mean : *sd;
                Fail(Key(context, mean ? "mean" : "sd"), Line(extra), "only a normal distribution takes a mean and sd");
            }
            s.parameters.push_back(p);
        }
    }

    // The variables are read before the weights, whose number is checked against them. Weights
    // belong to variables by position, the second weight to the second variable.
    ObjectiveSettings ReadObjective(const toml::table& t) {
        CheckKeys(t, "objective", {"kind", "variables", "weights"});
        ObjectiveSettings o;
        o.kind = Pick<ObjectiveKind>(Need(t, "objective", "kind"), "objective.kind",
                                     {{"wss", ObjectiveKind::Wss},
                                      {"loglik", ObjectiveKind::LogLikelihood},
                                      {"nse", ObjectiveKind::Nse},
                                      {"kge", ObjectiveKind::Kge}});
        o.variables = Symbols(t, "objective", true, true);
        if (const toml::node* w = t.get("weights")) {
            if (!w->is_array() || w->as_array()->size() != o.variables.size()) {
                Fail("objective.weights", Line(*w), "must be a list of " + std::to_string(o.variables.size()) + " numbers, one per variable");
            }
            for (const toml::node& item : *w->as_array()) {
                const double weight = Number(item, "objective.weights");
                if (!(weight > 0.0)) Fail("objective.weights", Line(item), "every weight must be above 0");
                o.weights.push_back(weight);
            }
        }
        return o;
    }

    // Unlike an objective, this does not accept the daily suffix: "NepT_daily" passes only if the
    // model itself has an output of that name.
    OutputSettings ReadOutputs(const toml::table& t) {
        CheckKeys(t, "outputs", {"variables", "metric"});
        OutputSettings o;
        o.variables = Symbols(t, "outputs", true);
        if (const toml::node* m = t.get("metric")) {
            o.metric = Pick<OutputMetric>(*m, "outputs.metric",
                                          {{"mean", OutputMetric::Mean},
                                           {"final", OutputMetric::Final},
                                           {"sum", OutputMetric::Sum},
                                           {"max", OutputMetric::Max}});
        }
        return o;
    }

    // The kind is read first because `needs`, taken from it, sets the least samples and
    // evaluations that the other values are held to.
    MethodSettings ReadMethod(const toml::table& t) {
        // One table serves every method, so a file can switch methods by its kind alone;
        // keys of the other methods are checked but not used.
        CheckKeys(t, "method", {"kind", "samples", "design", "seed", "trajectories", "levels", "algorithm",
                                "max-evaluations", "starts", "chains"});
        MethodSettings m;
        m.kind = PickFrom<MethodKind>(Need(t, "method", "kind"), "method.kind", AllMethodNeeds(),
                                      [](const MethodNeeds& n) { return n.kind; });
        const MethodNeeds& needs = NeedsOf(m.kind);
        m.samples = Count(t, "method", "samples", m.samples);
        // Tests the resulting value, so a default that is too small for the method is caught as
        // well. The range table's least of 1 holds for all methods; this limit belongs to the
        // chosen one.
        if (m.samples < needs.leastSamples) {
            Fail("method.samples", LineOf(t, "samples"),
                 std::string(needs.name) + " needs at least " + std::to_string(needs.leastSamples) + " samples");
        }
        if (const toml::node* d = t.get("design")) {
            m.design = Pick<DesignKind>(*d, "method.design",
                                        {{"lhs", DesignKind::LatinHypercube},
                                         {"sobol", DesignKind::Sobol},
                                         {"sobol-unscrambled", DesignKind::SobolUnscrambled},
                                         {"random", DesignKind::Random}});
        }
        m.seed = Count(t, "method", "seed", m.seed);
        m.trajectories = Count(t, "method", "trajectories", m.trajectories);
        m.levels = Count(t, "method", "levels", m.levels);
        // get("levels") is not tested for null: an odd number can come only from the file as long
        // as the default in MethodSettings is even. The test applies whatever the method.
        if (m.levels % 2 != 0) Fail("method.levels", Line(*t.get("levels")), "must be even, so that every level is visited equally often");
        if (const toml::node* a = t.get("algorithm")) {
            m.algorithm = Pick<CalibrationAlgorithm>(*a, "method.algorithm",
                                                     {{"neldermead", CalibrationAlgorithm::NelderMead},
                                                      {"bobyqa", CalibrationAlgorithm::Bobyqa},
                                                      {"crs2", CalibrationAlgorithm::Crs2},
                                                      {"isres", CalibrationAlgorithm::Isres}});
        }
        m.maxEvaluations = Count(t, "method", "max-evaluations", m.maxEvaluations);
        m.starts = Count(t, "method", "starts", m.starts);
        m.chains = Count(t, "method", "chains", m.chains);
        // The limit grows with the chains, so they must be read before it. At two evaluations per
        // chain, 600 chains need 1200, more than the default of 1000 given in the help, so raising
        // chains alone can end here. Where a method needs 0 per chain the product is 0 and the
        // test cannot fail.
        if (m.maxEvaluations < needs.leastEvaluationsPerChain * m.chains) {
            Fail("method.max-evaluations", LineOf(t, "max-evaluations"),
                 std::string(needs.name) + " needs at least " + CountWord(needs.leastEvaluationsPerChain) +
                     " evaluations per chain");
        }
        return m;
    }

    // Holds the rules that span tables. A missing table is reported on the line of method.kind,
    // since it has no line itself and the choice of method is what asks for it.
    void CheckMethodNeeds(const toml::table& root, const StudySettings& s) {
        const MethodNeeds& needs = NeedsOf(s.method.kind);
        const std::string kind(needs.name);
        const int line = Line(*root.get("method")->as_table()->get("kind"));
        const bool objective = needs.objective == TableUse::Required;
        if (objective && !s.observationFile) Fail("observations", line, kind + " needs an [observations] table with the measured values");
        if (objective && !s.objective) Fail("objective", line, kind + " needs an [objective] table");
        if (needs.outputs == TableUse::Required && !s.outputs) {
            Fail("outputs", line, kind + " needs an [outputs] table naming the variables to study");
        }
        // An objective may be given to a method that does not require one, or be absent, so
        // s.objective is tested before its kind is read.
        if (needs.likelihood && s.objective && s.objective->kind != ObjectiveKind::Wss &&
            s.objective->kind != ObjectiveKind::LogLikelihood) {
            Fail("objective.kind", Line(*root.get("objective")->as_table()->get("kind")),
                 kind + " needs a likelihood: \"wss\" or \"loglik\"");
        }
    }

    // The key's line, or the table's where the key is left out and its default falls short.
    static int LineOf(const toml::table& t, std::string_view key) {
        const toml::node* n = t.get(key);
        return n ? Line(*n) : Line(t);
    }

    // Words cover 0 to 3 and larger numbers are written in digits: 2 gives "two", 4 gives "4".
    static std::string CountWord(std::size_t n) {
        constexpr std::string_view words[] = {"no", "one", "two", "three"};
        return n < std::size(words) ? std::string(words[n]) : std::to_string(n);
    }

    std::filesystem::path file_;
    std::filesystem::path folder_;
    const ModelSymbols& symbols_;
};

}  // namespace

// The Reader is made before parsing so that its Fail can word syntax errors too, with a line but
// no key. Fail does not return, so Read gets a root that was parsed to the end.
StudySettings ParseStudyText(std::string_view text, const std::filesystem::path& file, const ModelSymbols& symbols) {
    Reader reader(file, symbols);
    toml::table root;
    try {
        root = toml::parse(text, file.string());
    } catch (const toml::parse_error& e) {
        reader.Fail("", static_cast<int>(e.source().begin.line), std::string(e.description()));
    }
    return reader.Read(root);
}

// Only the loading stands inside the try. A failed load becomes an EStudyFileError without key or
// line, so callers have one type to catch, while errors from ParseStudyText pass through with
// their own key and line.
StudySettings ReadStudyFile(const std::filesystem::path& file, const ModelSymbols& symbols) {
    std::string text;
    try {
        text = ReadWholeFile(file);
    } catch (const Exception& e) {
        throw EStudyFileError(std::string(e.what()), "", 0);
    }
    return ParseStudyText(text, file, symbols);
}

}  // namespace fex::study
