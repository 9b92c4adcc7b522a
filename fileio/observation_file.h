#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/output_columns.h"
#include "model/exceptions.h"

namespace fex {

// A file of observations that cannot be used as it stands; the message names the file,
// the line and the column.
class EInvalidObservationFile : public Exception {
public:
    using Exception::Exception;
};

// What an observed value is compared with: the model's value at the row's time, or, for a
// column named `<symbol>_daily`, the change of the column over the day that ends at the
// row's time (a daily total of a flux against the model's cumulative total).
enum class ObservedMeasure { Value, DailyChange };

inline constexpr std::string_view DailySuffix = "_daily";

// The measured values of one model variable, in the order of the file's rows. Rows where
// the variable is missing are left out. `sd` is empty when the file has no standard
// deviation column for it; otherwise it holds one entry per value, NaN where the row gives
// no standard deviation.
struct ObservedSeries {
    std::string symbol;
    std::vector<double> times;
    std::vector<double> values;
    std::vector<double> sd;
    ObservedMeasure measure = ObservedMeasure::Value;

    bool HasSd() const { return !sd.empty(); }
    // The name of the file's column: the symbol, or the symbol and "_daily".
    std::string ColumnName() const { return measure == ObservedMeasure::DailyChange ? symbol + std::string(DailySuffix) : symbol; }
};

struct ObservationSet {
    std::string fileName;
    std::vector<ObservedSeries> series;  // in the order of the file's columns

    // nullptr when the file has no column of that symbol and measure.
    const ObservedSeries* Find(std::string_view symbol, ObservedMeasure measure = ObservedMeasure::Value) const;
};

// Reads a comma-separated file of observations:
//
//   time,NepT,NepT_sd,Wr
//   7,12.5,3.1,180
//   14,NA,,-9999
//
// The header names a column `time` (any case) and columns named by the symbols of
// `columns`, each with an optional `<symbol>_sd` column of standard deviations (greater
// than zero). A field may be quoted; blanks around fields, a UTF-8 byte order mark and
// CR LF, LF or CR line ends are accepted. An empty field, `NA` (any case) or -9999 is a
// missing value; the time is never missing and must increase from row to row.
//
// A column `<symbol>_daily` (with its `<symbol>_daily_sd`) holds daily totals of a flux:
// the value at time T is compared with the change of the model's column over the day that
// ends at T, S(T) - S(T - 1), where S is a cumulative output such as NepT (see
// PairDailyChange). Both kinds may stand side by side in one file. Blank
// lines and lines of empty fields are skipped, and so are unnamed columns as long as they
// stay empty (the trailing comma some spreadsheets write). Numbers are read as the data
// files read them.
//
// Raises EInvalidObservationFile for a file that breaks these rules, and EInOutError for
// one that cannot be read; nothing is returned then.
ObservationSet ReadObservationFile(const std::string& fileName, std::span<const OutputColumn> columns);

}  // namespace fex
