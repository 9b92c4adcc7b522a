#include "studyrun/study_runner.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "studyrun/member_journal.h"
#include "studyrun/member_source.h"
#include "studyrun/progress_line.h"
#include "studyrun/result_files.h"
#include "studyrun/results_folder.h"
#include "studyrun/study_facts.h"
#include "studyrun/study_json.h"
#include "interruption/run_interruption.h"
#include "fileio/atomic_file.h"
#include "fileio/param_file.h"
#include "model/calculate.h"
#include "study/calibration.h"
#include "study/dream_zs.h"
#include "study/ensemble_statistics.h"
#include "study/morris_method.h"
#include "study/sample_designs.h"
#include "study/sobol_indices.h"
#include "study/study_file.h"
#include "study/study_file_error.h"

#ifndef FEX_VERSION
#define FEX_VERSION "unknown"
#endif

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ParameterSymbols(const study::StudySettings& s) {
    std::vector<std::string> symbols;
    for (const auto& p : s.parameters) symbols.push_back(p.symbol);
    return symbols;
}

std::vector<std::string> OutputVariables(const study::StudySettings& s) {
    return s.outputs ? s.outputs->variables : std::vector<std::string>{};
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteStudyJson(const fs::path& folder, const PreparedStudy& p, const MemberRunner& runner, const StudyFacts& o) {
    const study::StudySettings& s = p.settings;
    const study::MethodSettings& m = s.method;
    StudyRecord r;
    r.program = p.request.program;
    r.version = FEX_VERSION;
    r.studyFile = fs::absolute(p.request.studyFile).string();
    r.method = MethodKindName(m.kind);
    r.seed = m.seed;
    r.settings = {m.samples,  std::string(DesignKindName(m.design)), m.trajectories,
                  m.levels,   std::string(CalibrationAlgorithmName(m.algorithm)),
                  m.maxEvaluations, m.starts, m.chains};
    for (const auto& q : s.parameters) {
        r.parameters.push_back({q.symbol, q.min, q.max, std::string(DistributionName(q.distribution))});
    }
    r.ranOn = runner.Description();
    r.facts = o;
    r.study = study::StudyFileText(s, folder / "study.toml");
    WriteStudyRecord(folder, r);
}

class StudyRun {
public:
    StudyRun(const PreparedStudy& p, MemberSource& source, const fs::path& folder, StudyFacts& outcome)
        : p_(p), s_(p.settings), model_(*p.model), source_(source), folder_(folder), outcome_(outcome) {}

    void Run() {
        switch (s_.method.kind) {
            case study::MethodKind::Ensemble: Ensemble(); break;
            case study::MethodKind::Morris: Morris(); break;
            case study::MethodKind::Sobol: Sobol(); break;
            case study::MethodKind::Calibrate: Calibrate(); break;
            case study::MethodKind::Mcmc: Mcmc(); break;
        }
    }

private:
    study::PointSet Values(const study::PointSet& unit) const { return study::ValuesAtProbabilities(s_.parameters, unit); }

    static std::vector<study::MemberResult> Metrics(std::vector<MemberOutputs>& outputs) {
        std::vector<study::MemberResult> members;
        members.reserve(outputs.size());
        for (auto& o : outputs) {
            members.push_back(o.Failed() ? study::MemberResult::Failure(o.error)
                                         : study::MemberResult{std::move(o.metrics), {}});
        }
        return members;
    }

    void Quantiles(const std::vector<study::MemberResult>& members, const std::vector<double>& times) {
        const auto variables = OutputVariables(s_);
        if (variables.empty()) return;
        WriteQuantiles(folder_, variables, times, study::SummariseEnsemble(members, variables.size(), times.size()));
    }

    void Ensemble() {
        const auto points = Values(study::UnitDesign(s_.method.design, s_.method.samples, s_.parameters.size(), s_.method.seed));
        source_.ExpectTotal(points.size());
        auto outputs = source_.Evaluate(points);
        std::vector<double> times;
        std::vector<study::MemberResult> members;
        for (auto& o : outputs) {
            if (o.Failed()) {
                members.push_back(study::MemberResult::Failure(o.error));
                continue;
            }
            if (times.empty()) times = o.times;
            // A member whose output times differ cannot enter the quantiles at those times.
            if (o.times != times) {
                members.push_back(study::MemberResult::Failure("other output times"));
                continue;
            }
            members.push_back({std::move(o.series), {}});
        }
        Quantiles(members, times);
    }

    void Morris() {
        const auto design = study::MakeMorrisDesign(s_.parameters.size(), s_.method.trajectories, s_.method.levels, s_.method.seed);
        source_.ExpectTotal(design.unitPoints.size());
        auto outputs = source_.Evaluate(Values(design.unitPoints));
        WriteMorris(folder_, ParameterSymbols(s_), OutputVariables(s_), study::AnalyseMorris(design, Metrics(outputs)));
    }

    void Sobol() {
        const auto design = study::MakeSaltelliDesign(s_.parameters.size(), s_.method.samples);
        source_.ExpectTotal(design.unitPoints.size());
        auto outputs = source_.Evaluate(Values(design.unitPoints));
        study::BootstrapSettings bootstrap;
        bootstrap.seed = s_.method.seed;
        const auto analysis = study::AnalyseSobol(design, Metrics(outputs), bootstrap);
        WriteSobol(folder_, ParameterSymbols(s_), OutputVariables(s_), analysis);
        outcome_.sobolBaseRowsUsed = analysis.blocksUsed;
    }

    void Calibrate() {
        study::CalibrationSettings c;
        c.algorithm = s_.method.algorithm;
        for (const auto& q : s_.parameters) {
            c.lower.push_back(q.min);
            c.upper.push_back(q.max);
        }
        c.logScale = study::LogScaledParameters(s_);
        // The search starts from the parameter file's values, brought into the bounds.
        c.start = model_.BaseValues();
        for (std::size_t i = 0; i < c.start.size(); ++i) c.start[i] = std::clamp(c.start[i], c.lower[i], c.upper[i]);
        c.starts = s_.method.starts;
        c.maxEvaluations = s_.method.maxEvaluations;
        c.seed = s_.method.seed;
        source_.ExpectTotal(c.maxEvaluations);

        std::vector<double> objectives;
        const study::MemberFunction objective = [&](const std::vector<double>& x) {
            auto outputs = source_.Evaluate({x});
            MemberOutputs& o = outputs.front();
            objectives.push_back(o.objective);
            if (o.Failed()) return study::MemberResult::Failure(o.error);
            return study::MemberResult{{model_.Minimised(o.objective)}, {}};
        };
        const study::CalibrationResult result = study::Calibrate(objective, c);
        WriteTrace(folder_, ParameterSymbols(s_), result, objectives);
        CalibrationFacts& facts = outcome_.calibration.emplace();
        if (result.best.empty()) return;
        const double best = model_.Minimised(result.bestObjective);
        auto m = std::make_unique<ModelData>(model_.Base());
        for (std::size_t i = 0; i < result.best.size(); ++i) {
            m->ParamVars[FindSymbolIndex(*m, skParam, s_.parameters[i].symbol)].Value = result.best[i];
        }
        WriteParamFile(m->ModelDef, (folder_ / "calibrated.par").string(), m->ModelDef.NumParams, m->ParamVars, best,
                       m->StateVars, m->ModelDef.NumStates);
        facts.calibrated = true;
        facts.bestObjective = best;
        facts.bestStart = result.bestStart + 1;
        for (const auto& st : result.starts) {
            facts.starts.push_back({st.evaluations, model_.Minimised(st.bestObjective), st.outcome});
        }
    }

    void Mcmc() {
        study::DreamSettings d;
        for (const auto& q : s_.parameters) {
            d.lower.push_back(q.min);
            d.upper.push_back(q.max);
        }
        d.chains = s_.method.chains;
        d.maxEvaluations = s_.method.maxEvaluations;
        d.seed = s_.method.seed;
        source_.ExpectTotal(d.maxEvaluations);
        std::vector<double> times;
        const study::BatchFunction density = [&](const study::PointSet& points) {
            auto outputs = source_.Evaluate(points);
            std::vector<study::MemberResult> results;
            results.reserve(outputs.size());
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                MemberOutputs& o = outputs[i];
                if (o.Failed()) {
                    results.push_back(study::MemberResult::Failure(o.error));
                    continue;
                }
                if (times.empty()) times = o.times;
                std::vector<double> values;
                values.reserve(1 + o.series.size());
                values.push_back(model_.LogDensity(o.objective, points[i]));
                if (o.times == times) values.insert(values.end(), o.series.begin(), o.series.end());
                results.push_back({std::move(values), {}});
            }
            return results;
        };
        const study::DreamResult result = study::RunDreamZs(density, d);
        WriteChains(folder_, ParameterSymbols(s_), result);
        WritePosterior(folder_, ParameterSymbols(s_), result);
        Quantiles(study::PosteriorOutputs(result), times);
        outcome_.posterior = PosteriorFacts{result.generations, result.converged, result.acceptanceRate,
                                            result.posteriorDraws};
    }

    const PreparedStudy& p_;
    const study::StudySettings& s_;
    const StudyModel& model_;
    MemberSource& source_;
    fs::path folder_;
    StudyFacts& outcome_;
};

void Tell(const StudyObserver& observer, StudyOutcome& outcome, std::string text, bool warning = false) {
    StudyMessage message{std::move(text), warning};
    if (observer.message) observer.message(message);
    outcome.messages.push_back(std::move(message));
}

bool Refused(const StudyObserver& observer, StudyOutcome& outcome, std::string text) {
    outcome.status = StudyStatus::Unusable;
    Tell(observer, outcome, std::move(text));
    return false;
}

// The results folder made, and the study's copy in it, unless it holds another study's
// results or this study's without a request to carry them on.
bool OpenFolder(const PreparedStudy& p, StudyOutcome& outcome) {
    const StudyRequest& r = p.request;
    const fs::path& folder = outcome.resultsFolder;
    const fs::path studyCopy = folder / "study.toml";
    try {
        fs::create_directories(folder);
        const std::string text = study::StudyFileText(p.settings, studyCopy);
        if (r.resume && fs::exists(studyCopy)) {
            if (ReadText(studyCopy) != text) {
                return Refused(r.observer, outcome,
                               folder.string() + " holds the results of another study (its study.toml differs from " +
                                   r.studyFile + "): name another folder");
            }
        } else if (!r.resume && fs::exists(outcome.membersFile)) {
            return Refused(r.observer, outcome,
                           folder.string() +
                               " already holds a study's results: add --resume to carry it on, or name another folder");
        }
        WriteTextFileAtomically(studyCopy.string(), text);
    } catch (const std::exception& e) {
        return Refused(r.observer, outcome, folder.string() + ": " + e.what());
    }
    return true;
}

}  // namespace

std::unique_ptr<PreparedStudy> PrepareStudy(const StudyRequest& request, StudyOutcome& outcome) {
    outcome = {};
    outcome.resultsFolder = request.resultsFolder;
    outcome.membersFile = outcome.resultsFolder / "members.csv";
    outcome.studyJson = outcome.resultsFolder / "study.json";
    auto prepared = std::make_unique<PreparedStudy>();
    prepared->request = request;
    const std::string& file = request.studyFile;
    try {
        prepared->settings = request.settings ? *request.settings
                                              : study::ReadStudyFile(file, study::BuiltInModelSymbols());
    } catch (const std::exception& e) {
        Refused(request.observer, outcome, e.what());
        return nullptr;
    }
    std::vector<std::string> warnings;
    try {
        prepared->model = std::make_unique<StudyModel>(prepared->settings, request.variant, warnings);
    } catch (const std::exception& e) {
        Refused(request.observer, outcome, file + ": " + e.what());
        return nullptr;
    }
    for (auto& w : warnings) Tell(request.observer, outcome, std::move(w), true);
    return prepared;
}

void RunPreparedStudy(const PreparedStudy& p, MemberRunner& runner, StudyOutcome& outcome) {
    const StudyRequest& r = p.request;
    const fs::path& folder = outcome.resultsFolder;
    if (!OpenFolder(p, outcome)) return;

    const auto fail = [&](StudyStatus status, std::string text) {
        outcome.status = status;
        Tell(r.observer, outcome, std::move(text));
    };
    StudyColumns columns = StudyColumnsOf(p.settings);
    MemberJournal journal(folder, std::move(columns.parameters), std::move(columns.metrics), p.model->KeepsSeries());
    StudyFacts facts;
    try {
        journal.Start(r.resume);
        WriteStudyJson(folder, p, runner, facts);
    } catch (const std::exception& e) {
        return fail(StudyStatus::Unusable, e.what());
    }

    StudyObserver observer = r.observer;
    observer.memberFailed = [&outcome, &r](std::size_t member, const std::string& error) {
        outcome.failures.push_back({member, error});
        if (r.observer.memberFailed) r.observer.memberFailed(member, error);
    };
    ProgressLine progress(r.progressLine, std::move(observer));
    MemberSource source(runner, journal, progress);
    try {
        StudyRun run(p, source, folder, facts);
        run.Run();
    } catch (const StudyInterrupted&) {
        progress.End();
        outcome.signal = PendingInterruption();
        const int signal = outcome.signal;
        return fail(StudyStatus::Interrupted,
                    "interrupted" + (signal ? std::string(" by ") + InterruptionName(signal) : std::string()) + "; " +
                        outcome.membersFile.string() + " holds the " + std::to_string(source.OnRecord()) +
                        " members that ended: add --resume to carry on");
    } catch (const EReplayMismatch& e) {
        progress.End();
        return fail(StudyStatus::Unusable, e.what());
    } catch (const std::exception& e) {
        progress.End();
        return fail(StudyStatus::Stopped, e.what());
    }
    progress.End();

    facts.state = "finished";
    try {
        journal.Finish();
    } catch (const std::exception& e) {
        return fail(StudyStatus::Stopped, e.what());
    }
    outcome.members = facts.members = source.Members();
    outcome.failed = facts.failed = source.Failed();
    outcome.fromRecord = facts.fromRecord = source.Replayed();
    try {
        WriteStudyJson(folder, p, runner, facts);
    } catch (const std::exception& e) {
        return fail(StudyStatus::Stopped, e.what());
    }
    if (outcome.failed != 0) {
        return fail(StudyStatus::MembersFailed,
                    std::to_string(outcome.failed) + " of " + std::to_string(outcome.members) +
                        " members failed (status and message in " + outcome.membersFile.string() +
                        "); the statistics leave them out");
    }
    outcome.status = StudyStatus::Completed;
    if (facts.posterior && !facts.posterior->converged) {
        std::ostringstream text;
        text << "the chains have not converged (an R-hat above " << study::kConvergedRHat
             << ", or fewer than " << study::DreamSettings{}.minGenerations
             << " generations); give the study more max-evaluations before trusting the posterior";
        Tell(r.observer, outcome, text.str());
    }
}

StudyOutcome RunStudy(const StudyRequest& request) {
    StudyOutcome outcome;
    try {
        const auto prepared = PrepareStudy(request, outcome);
        if (!prepared) return outcome;
        LocalMemberRunner runner(*prepared->model, request.threads, request.stop);
        RunPreparedStudy(*prepared, runner, outcome);
    } catch (const std::exception& e) {
        outcome.status = StudyStatus::Unusable;
        Tell(request.observer, outcome, e.what());
    }
    return outcome;
}

std::string MessageLines(const StudyOutcome& outcome, std::string_view program) {
    std::string lines;
    for (const StudyMessage& m : outcome.messages) lines += std::string(program) + ": " + m.text + '\n';
    return lines;
}

}  // namespace fex::experiment
