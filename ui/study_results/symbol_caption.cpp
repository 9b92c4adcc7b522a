/*
 * Builds a symbol's caption by searching the state, process and parameter tables in that order;
 * the first matching row wins.
 */
#include "ui/study_results/symbol_caption.h"

#include "equations/model_tables.h"

namespace fex::ui {

namespace {

template <typename Table>
bool Describe(const Table& table, std::string_view symbol, QString& caption) {
    for (const auto& row : table) {
        if (symbol != row.symbol) continue;
        caption = QString::fromUtf8(row.name) + QStringLiteral(" (") + QString::fromUtf8(row.symbol) + QLatin1Char(')');
        // Units that are blank after trimming drop the comma too: name "Rate", symbol "X" gives
        // "Rate (X)".
        const QString units = QString::fromUtf8(row.units).trimmed();
        if (!units.isEmpty()) caption += QStringLiteral(", ") + units;
        return true;
    }
    return false;
}

}  // namespace

QString SymbolCaption(std::string_view symbol) {
    QString caption;
    if (Describe(tables::kStates, symbol, caption) || Describe(tables::kProcesses, symbol, caption) ||
        Describe(tables::kParams, symbol, caption)) {
        return caption;
    }
    // The size is passed because a string_view need not end in a null character.
    return QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
}

}  // namespace fex::ui
