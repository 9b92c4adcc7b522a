#pragma once

#include <string>

#include "cfexport/cf_dataset.h"
#include "model/stypes.h"

namespace fex::cf {

// What a run's export records beside its rows.
struct RunExport {
    std::string outputFile;
    // The files that made the run, recorded with their SHA-256 when named.
    std::string parameterFile;
    std::string driverFile;
    std::string startDate = "0001-01-01";
    Site site;
    std::string programVersion;
    std::string history;
};

// Every column of a model output file, in full precision, as series along its times; the
// columns' names, units and symbols come from `model`'s definitions. Raises Exception
// naming the file when it is not an output file of this model (its first header line does
// not lay out the model's columns), holds no rows, or a row cannot be read.
Dataset RunDataset(const ModelData& model, const RunExport& request);

// A row labelled t holds day t's drivers and processes and the states at its end, and
// stands at day t's date. The first row, labelled 0, holds the states the run started
// from: where the run started on day 1 that is the end of day 0, the day before the start
// date; a run that started later does not say on which day it did, so that row has no
// place on the time axis and is left out.
void DropUnplacedInitialRow(Dataset& dataset);

}  // namespace fex::cf
