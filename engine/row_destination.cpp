/*
 * Implements the places a run can send its rows: the output file, a table in memory, or the states
 * of the last row alone. The two in memory forget an earlier run's rows in Open, and their Write
 * copies values out of the model at once, because the next step overwrites them there.
 */
#include "engine/row_destination.h"

#include <algorithm>

#include "model/exceptions.h"

namespace fex {

void FileRows::Open(const ModelData& model) {
    const TModelDef& def = model.ModelDef;
    OpenOutputFile(file_, model, model.OutputFileName, def.NumStates, model.StateVars, true, model.ProcessVars,
                   def.NumProcesses);
}

void FileRows::Write(const ModelData& model, double time) {
    const TModelDef& def = model.ModelDef;
    WriteOutputRow(file_, model, def.NumStates, model.StateVars, def.NumProcesses, model.ProcessVars, time);
}

void FileRows::Close() { CloseOutputFile(file_); }

MemoryTable::MemoryTable(std::vector<std::string> symbols, std::size_t expectedRows)
    : symbols_(std::move(symbols)), expectedRows_(expectedRows) {}

void MemoryTable::Open(const ModelData& model) {
    columns_.clear();
    for (const std::string& symbol : symbols_) {
        Column column{skState, 0};
        for (const TSymbolKind kind : {skState, skDriver, skProcess}) {
            try {
                column = {kind, FindSymbolIndex(model, kind, symbol)};
                break;
            } catch (const Exception&) {
                // Failures for states and drivers only move the search on; after the last kind the
                // lookup's exception goes to the caller.
                if (kind == skProcess) throw;
            }
        }
        columns_.push_back(column);
    }
    times_.clear();
    values_.clear();
    times_.reserve(expectedRows_);
    values_.reserve(expectedRows_ * symbols_.size());
}

void MemoryTable::Write(const ModelData& model, double time) {
    times_.push_back(time);
    // Appends one value per column in symbol order, the row-by-row layout that Value relies on:
    // with 3 columns, row 2, column 1 is values_[2 * 3 + 1], slot 7.
    for (const Column& c : columns_) {
        switch (c.kind) {
            case skState:
                values_.push_back(model.StateVars[c.index].Value);
                break;
            case skDriver:
                values_.push_back(model.DriverVars[c.index].Value);
                break;
            case skProcess:
                values_.push_back(model.ProcessVars[c.index].Value);
                break;
            case skParam:
                values_.push_back(model.ParamVars[c.index].Value);
                break;
        }
    }
}

void FinalStates::Open(const ModelData& model) {
    hasRow_ = false;
    time_ = 0.0;
    // The clamp keeps the copying loop in Write within values_, whose slot 0 stays unused.
    stateCount_ = std::clamp(model.ModelDef.NumStates, 0, MaxStates);
}

void FinalStates::Write(const ModelData& model, double time) {
    hasRow_ = true;
    time_ = time;
    for (int i = 1; i <= stateCount_; ++i) values_[static_cast<std::size_t>(i)] = model.StateVars[i].Value;
}

}  // namespace fex
