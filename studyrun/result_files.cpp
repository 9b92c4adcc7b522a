#include "studyrun/result_files.h"

#include <cmath>

#include "studyrun/member_journal.h"
#include "fileio/atomic_file.h"
#include "fileio/csv_text.h"

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

std::string QuantileHeader() {
    std::string h;
    for (const double p : study::kEnsembleProbabilities) {
        const int percent = static_cast<int>(std::lround(p * 100));
        h += percent < 10 ? ",q0" + std::to_string(percent) : ",q" + std::to_string(percent);
    }
    return h;
}

void Add(std::string& text, double value) {
    text += ',';
    text += NumberText(value);
}

void Save(const fs::path& folder, const char* name, const std::string& text) {
    WriteTextFileAtomically((folder / name).string(), text);
}

}  // namespace

void WriteQuantiles(const fs::path& folder, const std::vector<std::string>& variables, const std::vector<double>& times,
                    const std::vector<study::OutputSummary>& summaries) {
    std::string text = "variable,time,members,mean" + QuantileHeader() + "\n";
    for (std::size_t v = 0; v < variables.size(); ++v) {
        for (std::size_t t = 0; t < times.size(); ++t) {
            const study::OutputSummary& s = summaries[v * times.size() + t];
            text += CsvLineField(variables[v]);
            Add(text, times[t]);
            text += ',' + std::to_string(s.members);
            Add(text, s.members == 0 ? NAN : s.mean);
            for (const double q : s.quantiles) Add(text, s.members == 0 ? NAN : q);
            text += '\n';
        }
    }
    Save(folder, "quantiles.csv", text);
}

void WriteMorris(const fs::path& folder, const std::vector<std::string>& parameters,
                 const std::vector<std::string>& variables, const std::vector<std::vector<study::MorrisIndex>>& indices) {
    std::string text = "parameter,variable,mu,mu_star,sigma,effects\n";
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        for (std::size_t v = 0; v < variables.size(); ++v) {
            const study::MorrisIndex& m = indices[p][v];
            text += CsvLineField(parameters[p]) + ',' + CsvLineField(variables[v]);
            Add(text, m.mu);
            Add(text, m.muStar);
            Add(text, m.sigma);
            text += ',' + std::to_string(m.effects) + '\n';
        }
    }
    Save(folder, "sensitivity.csv", text);
}

void WriteSobol(const fs::path& folder, const std::vector<std::string>& parameters,
                const std::vector<std::string>& variables, const study::SobolAnalysis& analysis) {
    std::string text = "parameter,variable,first,first_low,first_high,total,total_low,total_high,base_rows\n";
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        for (std::size_t v = 0; v < variables.size(); ++v) {
            const study::SobolIndex& s = analysis.indices[p][v];
            text += CsvLineField(parameters[p]) + ',' + CsvLineField(variables[v]);
            for (const double x : {s.first, s.firstLow, s.firstHigh, s.total, s.totalLow, s.totalHigh}) Add(text, x);
            text += ',' + std::to_string(analysis.blocksUsed) + '\n';
        }
    }
    Save(folder, "sensitivity.csv", text);
}

void WriteTrace(const fs::path& folder, const std::vector<std::string>& parameters,
                const study::CalibrationResult& result, const std::vector<double>& objectives) {
    std::string text = "evaluation,start";
    for (const auto& p : parameters) text += ',' + CsvLineField(p);
    text += ",objective,error\n";
    for (std::size_t e = 0; e < result.trace.size(); ++e) {
        const study::CalibrationTraceEntry& t = result.trace[e];
        text += std::to_string(e + 1) + ',' + std::to_string(t.start + 1);
        for (const double x : t.parameters) Add(text, x);
        Add(text, t.error.empty() && e < objectives.size() ? objectives[e] : NAN);
        text += ',' + CsvLineField(t.error) + '\n';
    }
    Save(folder, "trace.csv", text);
}

void WriteChains(const fs::path& folder, const std::vector<std::string>& parameters, const study::DreamResult& result) {
    std::string text = "generation,chain";
    for (const auto& p : parameters) text += ',' + CsvLineField(p);
    text += ",log_density,accepted\n";
    for (const study::DreamSample& s : result.samples) {
        text += std::to_string(s.generation) + ',' + std::to_string(s.chain + 1);
        for (const double x : s.parameters) Add(text, x);
        Add(text, s.values.empty() ? NAN : s.values[0]);
        text += s.accepted ? ",1\n" : ",0\n";
    }
    Save(folder, "chains.csv", text);
}

void WritePosterior(const fs::path& folder, const std::vector<std::string>& parameters,
                    const study::DreamResult& result) {
    std::string text = "parameter,mean,sd" + QuantileHeader() + ",r_hat\n";
    for (std::size_t p = 0; p < parameters.size() && p < result.posterior.size(); ++p) {
        const study::PosteriorSummary& s = result.posterior[p];
        text += CsvLineField(parameters[p]);
        Add(text, s.mean);
        Add(text, s.sd);
        for (const double q : s.quantiles) Add(text, q);
        Add(text, p < result.rHat.size() ? result.rHat[p] : NAN);
        text += '\n';
    }
    Save(folder, "posterior.csv", text);
}

}  // namespace fex::experiment
