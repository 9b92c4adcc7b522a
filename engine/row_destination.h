#pragma once

#include <array>
#include <string>
#include <vector>

#include "fileio/output_file.h"
#include "model/calculate.h"
#include "model/stypes.h"

namespace fex {

// Where a run's output rows go. A run opens its destination before the first row, hands
// it every row at the output times with the model as it stands then, and closes it at
// its end, also after an error.
class RowDestination {
public:
    virtual ~RowDestination() = default;
    virtual void Open(const ModelData& model) = 0;
    virtual void Write(const ModelData& model, double time) = 0;
    virtual void Close() {}
    // True when the run leaves an output file for the windows to show.
    virtual bool WritesFile() const { return false; }
};

// The output file named by the model's OutputFileName, written as it always has been:
// the two header lines, then one row per write with 13 significant digits.
class FileRows final : public RowDestination {
public:
    explicit FileRows(OutputFile& file) : file_(file) {}
    void Open(const ModelData& model) override;
    void Write(const ModelData& model, double time) override;
    void Close() override;
    bool WritesFile() const override { return true; }

private:
    OutputFile& file_;
};

// Chosen columns in memory at full precision, one row per output time. Columns are named
// by symbol: a state, a driver or a process (looked up in that order); a symbol none of
// them carries ends the run at its start with the symbol lookup's error.
class MemoryTable final : public RowDestination {
public:
    explicit MemoryTable(std::vector<std::string> symbols = {}, std::size_t expectedRows = 0);
    void Open(const ModelData& model) override;
    void Write(const ModelData& model, double time) override;

    const std::vector<std::string>& Symbols() const { return symbols_; }
    std::size_t ColumnCount() const { return symbols_.size(); }
    std::size_t RowCount() const { return times_.size(); }
    double Time(std::size_t row) const { return times_[row]; }
    double Value(std::size_t row, std::size_t column) const { return values_[row * symbols_.size() + column]; }
    // Bytes held for rows, reserved or used.
    std::size_t HeldBytes() const { return (times_.capacity() + values_.capacity()) * sizeof(double); }

private:
    struct Column {
        TSymbolKind kind;
        int index;
    };
    std::vector<std::string> symbols_;
    std::vector<Column> columns_;
    std::size_t expectedRows_;
    std::vector<double> times_;
    std::vector<double> values_;
};

// Nothing but the states of the last row, and its time.
class FinalStates final : public RowDestination {
public:
    void Open(const ModelData& model) override;
    void Write(const ModelData& model, double time) override;

    bool HasRow() const { return hasRow_; }
    double Time() const { return time_; }
    int StateCount() const { return stateCount_; }
    double State(int i) const { return values_[static_cast<std::size_t>(i)]; }

private:
    bool hasRow_ = false;
    double time_ = 0.0;
    int stateCount_ = 0;
    std::array<double, MaxStates + 1> values_{};
};

}  // namespace fex
