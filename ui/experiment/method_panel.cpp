/*
 * Builds a form for a study's method and converts it both ways: Show writes a MethodSettings into
 * the controls and Settings reads one back. The combo boxes carry enum values as item data, so
 * neither direction depends on the order or wording of the items. Picking another method runs
 * ShowRowsOf, which hides the rows whose keys that method does not read, and then emits
 * KindChanged. Hidden controls keep their values, and Settings still returns them.
 */
#include "ui/experiment/method_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

#include "study/method_needs.h"

namespace fex::ui {

namespace {

using study::MethodKind;

// The length is passed because a string_view need not end in a null character.
QString Text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

template <typename E, typename NameOf>
QComboBox* Choices(QWidget* parent, const char* name, std::initializer_list<E> values, NameOf nameOf) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (E v : values) box->addItem(Text(nameOf(v)), static_cast<int>(v));
    return box;
}

// A value with no item makes findData return -1, which clears the selection; Chosen would then
// read 0 from the empty data.
template <typename E>
void Choose(QComboBox* box, E value) {
    box->setCurrentIndex(box->findData(static_cast<int>(value)));
}

template <typename E>
E Chosen(const QComboBox* box) {
    return static_cast<E>(box->currentData().toInt());
}

// The range also clamps what Show passes in: with a least of 1, a stored 0 appears as 1.
QSpinBox* Count(QWidget* parent, const char* name, int least, const QString& tip) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(least, std::numeric_limits<int>::max());
    box->setToolTip(tip);
    return box;
}

// Counts are size_t but a spin box holds an int, so larger ones are capped: 3000000000 shows as
// 2147483647, and Settings then returns the capped number.
int Shown(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max())); }

}  // namespace

MethodPanel::MethodPanel(QWidget* parent) : QGroupBox(QStringLiteral("Method"), parent) {
    setObjectName(QStringLiteral("MethodPanel"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("cbMethod"));
    for (const study::MethodNeeds& method : study::AllMethodNeeds()) kind_->addItem(Text(method.name), static_cast<int>(method.kind));
    kind_->setToolTip(QStringLiteral("ensemble: spread of the outputs; morris, sobol: which parameters matter; "
                                     "calibrate: best fit to the observations; mcmc: posterior of the parameters"));
    samples_ = Count(this, "sbSamples", 1, QStringLiteral("Ensemble members, or the Sobol base sample size"));
    design_ = Choices(this, "cbDesign", {study::DesignKind::LatinHypercube, study::DesignKind::Sobol, study::DesignKind::SobolUnscrambled,
                       study::DesignKind::Random},
                      study::DesignKindName);
    design_->setToolTip(QStringLiteral("How the ensemble's members fill the parameter ranges"));
    seed_ = new QLineEdit(this);
    seed_->setObjectName(QStringLiteral("edSeed"));
    // Nineteen digits always fit an unsigned 64-bit number but can exceed the signed limit, and
    // setText is not held to the validator, so Settings checks the text again.
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,19}")), seed_));
    seed_->setToolTip(QStringLiteral("The same seed gives the same study"));
    trajectories_ = Count(this, "sbTrajectories", 1, QStringLiteral("Morris trajectories through the parameter space"));
    levels_ = Count(this, "sbLevels", 2, QStringLiteral("Morris grid levels per parameter (even)"));
    // From an even count the arrows stay on even ones (2, 4, 6); a typed odd count is not altered
    // here.
    levels_->setSingleStep(2);
    algorithm_ = Choices(this, "cbAlgorithm",
                         {study::CalibrationAlgorithm::NelderMead, study::CalibrationAlgorithm::Bobyqa,
                          study::CalibrationAlgorithm::Crs2, study::CalibrationAlgorithm::Isres},
                         study::CalibrationAlgorithmName);
    maxEvaluations_ = Count(this, "sbMaxEvaluations", 1, QStringLiteral("Model runs allowed in all"));
    starts_ = Count(this, "sbStarts", 1, QStringLiteral("Calibration starts: the parameter file's values, then points over the ranges"));
    chains_ = Count(this, "sbChains", 3, QStringLiteral("DREAM chains (at least 3)"));
    maxRHat_ = new QDoubleSpinBox(this);
    maxRHat_->setObjectName(QStringLiteral("sbMaxRHat"));
    // The box rounds to its decimals, so a limit of 1.01234 given to Show comes back from Settings
    // as 1.0123.
    maxRHat_->setDecimals(4);
    maxRHat_->setRange(1.0, 10.0);
    maxRHat_->setSingleStep(0.01);
    maxRHat_->setToolTip(QStringLiteral("The chains stop once every parameter's rank-normalised R-hat is at most this "
                                        "and its bulk ESS at least the ESS below, or when the model runs are spent"));
    minEss_ = Count(this, "sbMinEss", 1, QStringLiteral("The bulk effective sample size every parameter needs before "
                                                        "the chains stop"));

    form_ = new QFormLayout(this);
    form_->addRow(QStringLiteral("Met&hod:"), kind_);
    form_->addRow(QStringLiteral("Samp&les:"), samples_);
    form_->addRow(QStringLiteral("&Design:"), design_);
    form_->addRow(QStringLiteral("Tra&jectories:"), trajectories_);
    form_->addRow(QStringLiteral("&Levels:"), levels_);
    form_->addRow(QStringLiteral("Al&gorithm:"), algorithm_);
    form_->addRow(QStringLiteral("Starts:"), starts_);
    form_->addRow(QStringLiteral("Chai&ns:"), chains_);
    form_->addRow(QStringLiteral("Mo&del runs:"), maxEvaluations_);
    form_->addRow(QStringLiteral("Largest R̂:"), maxRHat_);
    form_->addRow(QStringLiteral("Least bulk ESS:"), minEss_);
    form_->addRow(QStringLiteral("S&eed:"), seed_);

    // Connected only after the items and rows exist: adding the first item already changes the
    // current index, and ShowRowsOf needs form_ and the fields.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        // The rows change before the signal goes out, so a listener calling RowShown sees the new
        // method's rows.
        ShowRowsOf(Kind());
        emit KindChanged(Kind());
    });
    Show(study::MethodSettings{});
}

study::MethodKind MethodPanel::Kind() const { return Chosen<MethodKind>(kind_); }

void MethodPanel::Show(const study::MethodSettings& m) {
    // If this changes the method, KindChanged is emitted at once, while the controls below still
    // hold the previous settings; a listener should not take the other values from Settings at
    // that point.
    Choose(kind_, m.kind);
    samples_->setValue(Shown(m.samples));
    Choose(design_, m.design);
    seed_->setText(QString::number(m.seed));
    trajectories_->setValue(Shown(m.trajectories));
    levels_->setValue(Shown(m.levels));
    Choose(algorithm_, m.algorithm);
    maxEvaluations_->setValue(Shown(m.maxEvaluations));
    starts_->setValue(Shown(m.starts));
    chains_->setValue(Shown(m.chains));
    maxRHat_->setValue(m.maxRHat);
    minEss_->setValue(Shown(m.minEss));
    // Needed even though the signal handler does the same, because setting the index the box
    // already has emits nothing. Without it, the constructor's first Show could leave every row
    // visible.
    ShowRowsOf(m.kind);
}

// Reads every control, shown or not, and gives up as a whole on a bad seed, even when the chosen
// method's seed row is hidden.
std::optional<study::MethodSettings> MethodPanel::Settings() const {
    study::MethodSettings m;
    m.kind = Kind();
    m.samples = static_cast<std::size_t>(samples_->value());
    m.design = Chosen<study::DesignKind>(design_);
    const std::string seed = seed_->text().toStdString();
    // Parsing stops at the first character that is not a digit, so the end must be compared too:
    // "12a" yields 12 without an error, but end points at the "a".
    const auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), m.seed);
    // TOML integers are signed, so the file holds seeds up to the largest signed 64-bit one.
    if (seed.empty() || error != std::errc{} || end != seed.data() + seed.size() ||
        m.seed > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // For example, 9223372036854775808 passes the validator and parses, yet is one above the
        // signed limit and is refused here.
        return std::nullopt;
    }
    m.trajectories = static_cast<std::size_t>(trajectories_->value());
    m.levels = static_cast<std::size_t>(levels_->value());
    m.algorithm = Chosen<study::CalibrationAlgorithm>(algorithm_);
    m.maxEvaluations = static_cast<std::size_t>(maxEvaluations_->value());
    m.starts = static_cast<std::size_t>(starts_->value());
    m.chains = static_cast<std::size_t>(chains_->value());
    m.maxRHat = maxRHat_->value();
    m.minEss = static_cast<std::size_t>(minEss_->value());
    return m;
}

// Asks for visibility relative to the panel, so the answer holds even while the window itself is
// not on screen. A widget that is not in the form leaves row at -1 and gives false.
bool MethodPanel::RowShown(QWidget* field) const {
    int row = -1;
    QFormLayout::ItemRole role{};
    form_->getWidgetPosition(field, &row, &role);
    return row >= 0 && field->isVisibleTo(const_cast<MethodPanel*>(this));
}

// The method box has no entry in the table below, so its own row stays visible for every kind. A
// new setting needs an entry here, or its row would show for all methods.
void MethodPanel::ShowRowsOf(MethodKind kind) {
    const study::MethodNeeds& needs = study::NeedsOf(kind);
    // Each row by the [method] key it sets.
    const std::pair<std::string_view, QWidget*> rows[] = {
        {"samples", samples_},           {"design", design_},
        {"seed", seed_},                 {"trajectories", trajectories_},
        {"levels", levels_},             {"algorithm", algorithm_},
        {"max-evaluations", maxEvaluations_}, {"starts", starts_},
        {"chains", chains_},             {"max-r-hat", maxRHat_},
        {"min-ess", minEss_},
    };
    // Hiding the whole row takes the label away with the field and closes the gap.
    for (const auto& [key, field] : rows) form_->setRowVisible(field, needs.Reads(key));
}

}  // namespace fex::ui
