#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/objectives.h"
#include "engine/ensemble.h"
#include "equations/process_equations.h"
#include "fileio/observation_file.h"
#include "model/stypes.h"
#include "study/study_settings.h"

namespace fex::experiment {

// What one member of a study keeps: the objective (NaN without observations or where it
// is undefined), one scalar per output variable (the study's metric), and, where the
// method needs the outputs over time, the output times and the variables' values at
// them, variable by variable.
struct MemberOutputs {
    double objective = 0.0;
    std::vector<double> metrics;
    std::vector<double> times;
    std::vector<double> series;
    std::string error;  // empty for a member that ran

    bool Failed() const { return !error.empty(); }
};

// The model of a study set up once, as fexrun sets it up from the same options, and the
// translation between a member's parameter values and its run.
class StudyModel {
public:
    // Reads the parameter file and the observations; raises Exception (or the file
    // layer's errors) when one cannot be used. Warnings of the run options' corrections
    // are added to `warnings`.
    StudyModel(const study::StudySettings& settings, BuildVariant variant, std::vector<std::string>& warnings);
    StudyModel(const StudyModel&) = delete;
    StudyModel& operator=(const StudyModel&) = delete;

    const study::StudySettings& Settings() const { return settings_; }
    const ModelData& Base() const { return *base_; }
    BuildVariant Variant() const { return variant_; }
    // The study's parameters, in their order, as its members set them.
    const EnsembleLayout& Layout() const { return layout_; }
    const std::vector<std::string>& Columns() const { return columns_; }
    bool KeepsSeries() const { return keepSeries_; }
    bool HasObjective() const { return objective_.has_value(); }

    EnsembleMember MemberFor(const std::vector<double>& parameters) const;
    MemberOutputs OutputsOf(const fex::MemberResult& run) const;

    // The parameter values of the base model for the study's parameters, in their order.
    std::vector<double> BaseValues() const;

    // Lower is better for calibrate: the objective as it is minimised.
    double Minimised(double objective) const;
    // The log density of the posterior for mcmc: the log likelihood the objective gives
    // plus the log prior density of the parameters (up to a constant).
    double LogDensity(double objective, const std::vector<double>& parameters) const;

private:
    study::StudySettings settings_;
    BuildVariant variant_;
    std::unique_ptr<ModelData> base_;
    EnsembleLayout layout_;
    std::vector<std::string> columns_;
    std::vector<std::size_t> outputColumns_;     // per output variable, its column
    std::vector<std::size_t> objectiveColumns_;  // per objective variable, its column
    std::optional<ObjectiveKind> objective_;
    ObservationSet observations_;
    std::vector<std::size_t> observed_;  // per objective variable, its series in the observations
    bool keepSeries_ = false;
};

}  // namespace fex::experiment
