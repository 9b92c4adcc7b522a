/*
 * Makes a shortened copy of an example study and runs it. The text is read from examples/, its
 * file names are made absolute, the lines of the keys in cut are replaced, and the result is
 * written beside the results folder as its name plus .toml. RunStudy then works from that copy, so
 * the example itself stays unchanged.
 */
#include "app/fexshots/cut_down_study.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

#include "studyrun/study_runner.h"

namespace fex::shots {

bool RunCutDownExample(const QString& studyName, const QString& cut, const QString& results) {
    const QString examples = QDir(QStringLiteral("examples")).absolutePath();
    QFile in(QDir(examples).filePath(studyName));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "study results: no %s here, no picture\n", qPrintable(studyName));
        return false;
    }
    QString text = QString::fromUtf8(in.readAll());
    for (const char* file : {"temperate-deciduous.par", "temperate-deciduous.drr", "observed.csv"}) {
        const QString name = QString::fromLatin1(file);
        // The quotes are part of the match, so only a whole quoted name is replaced, not a longer
        // path that ends in it.
        text.replace(QLatin1Char('"') + name + QLatin1Char('"'), QLatin1Char('"') + QDir(examples).filePath(name) + QLatin1Char('"'));
    }
    for (const QString& line : cut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        // The whole line is replaced wherever the key starts one: "runs = 5" would take the place
        // of "runs = 200". A key that the study lacks is not added.
        text.replace(QRegularExpression(QStringLiteral("(?m)^") + QRegularExpression::escape(key) + QStringLiteral("\\s*=.*$")),
                     line);
    }
    const QString study = results + QStringLiteral(".toml");
    QFile out(study);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(text.toUtf8());
    // Closed here so that the text is written out before RunStudy opens the file.
    out.close();
    experiment::StudyRequest request;
    request.studyFile = study.toStdString();
    request.resultsFolder = results.toStdString();
    request.variant = BuildVariant::Full;
    request.program = "fexexp";
    const experiment::StudyOutcome outcome = experiment::RunStudy(request);
    const bool completed = outcome.status == experiment::StudyStatus::Completed;
    if (!completed) std::fprintf(stderr, "study results: %s", experiment::MessageLines(outcome, "fexexp").c_str());
    return completed;
}

}  // namespace fex::shots
