/*
 * Turns a Dataset into a netCDF file in two stages: first the dimensions, variables and attributes
 * are defined, then the values are put. The dataset is checked before anything is created on disk.
 * A NetcdfFile owns the open handle and the partial file through both stages, and each library
 * status passes through its Check, which raises on failure. Only its Finish gives the file its
 * final name; if an exception comes first, the destructor closes and removes the partial copy.
 */
#include "cfexport/netcdf_writer.h"

#include <netcdf.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "cfexport/cf_vocabulary.h"
#include "model/exceptions.h"

namespace fex::cf {
namespace {

// One open file, closed (and its half-written copy removed) however the writing ends.
class NetcdfFile {
public:
    // The members are declared with target_ first, so Check can already name the target if
    // nc_create fails. NC_CLOBBER lets a leftover partial file of the same name be overwritten.
    NetcdfFile(std::string target, std::string partial) : target_(std::move(target)), partial_(std::move(partial)) {
        Check(nc_create(partial_.c_str(), NC_CLOBBER | NC_NETCDF4, &id_));
        open_ = true;
    }
    // Ignores the results of closing and removing, since it may run while an exception is already
    // on its way.
    ~NetcdfFile() {
        if (open_) nc_close(id_);
        if (!done_) std::remove(partial_.c_str());
    }
    NetcdfFile(const NetcdfFile&) = delete;
    NetcdfFile& operator=(const NetcdfFile&) = delete;

    int Id() const { return id_; }

    // Errors name the target, the file the user asked for, and not the hidden partial one.
    void Check(int status) const {
        if (status != NC_NOERR) throw EInOutError(target_ + ": " + nc_strerror(status));
    }

    void Text(int variable, const char* name, const std::string& value) const {
        Check(nc_put_att_text(id_, variable, name, value.size(), value.c_str()));
    }

    // Must be the last call on the file, as the handle is closed afterwards.
    void Finish() {
        // Cleared before nc_close, so that the destructor does not close the handle a second time
        // if the close fails.
        open_ = false;
        Check(nc_close(id_));
        std::error_code error;
        std::filesystem::rename(partial_, target_, error);
        if (error) throw EInOutError(target_ + ": " + error.message());
        // Set only after the rename has succeeded; until then the destructor still removes the
        // partial file.
        done_ = true;
    }

private:
    std::string target_;
    std::string partial_;
    int id_ = -1;
    bool open_ = false;
    bool done_ = false;
};

// The partial file lies in the target's own folder, so the rename stays within one directory, and
// the process id keeps two running programs apart. For process 4321, "out/run.nc" is written as
// "out/.run.nc.partial-4321".
std::string PartialNameOf(const std::string& fileName) {
    const std::filesystem::path path(fileName);
    return (path.parent_path() / ("." + path.filename().string() + ".partial-" + std::to_string(::getpid())))
        .string();
}

// The override wins over the model's unit text. An empty result, as for a text the vocabulary does
// not know, makes DefineAttributes leave the units attribute out; model_units still records the
// text.
std::string UnitsOf(const SeriesVariable& series) {
    if (series.unitsOverride) return *series.unitsOverride;
    if (const auto units = UdunitsOf(series.modelUnits)) return *units;
    return {};
}

void DefineAttributes(const NetcdfFile& file, int id, const SeriesVariable& series, const std::string& coordinates) {
    file.Text(id, "long_name", series.longName);
    const std::string units = UnitsOf(series);
    if (!units.empty()) file.Text(id, "units", units);
    if (series.keepStandardName) {
        if (const auto standard = StandardNameOf(series.modelSymbol)) {
            file.Text(id, "standard_name", standard->name);
            if (!standard->cellMethods.empty()) file.Text(id, "cell_methods", standard->cellMethods);
        }
    }
    file.Text(id, "model_symbol", series.modelSymbol);
    file.Text(id, "model_units", series.modelUnits);
    std::string comment = series.comment;
    // An override means the model's unit text does not describe the values, so its yearly suffix
    // says nothing about them. Otherwise the note joins any comment already there: "ensemble mean"
    // becomes "ensemble mean; accumulated since ...".
    if (!series.unitsOverride && IsAccumulatedTotal(series.modelUnits)) {
        if (!comment.empty()) comment += "; ";
        comment += "accumulated since the last reset of the annual totals (the model's units name the year it covers)";
    }
    if (!comment.empty()) file.Text(id, "comment", comment);
    if (!coordinates.empty()) file.Text(id, "coordinates", coordinates);
    // Declares NaN as the missing value, so that readers treat a quantile without a figure as a
    // gap. The attribute has to have the variable's own type, NC_DOUBLE, and to be set before
    // values are written.
    if (series.perQuantile) {
        const double fill = std::numeric_limits<double>::quiet_NaN();
        file.Check(nc_put_att_double(file.Id(), id, "_FillValue", NC_DOUBLE, 1, &fill));
    }
}

void DefineGlobals(const NetcdfFile& file, const Dataset& d) {
    file.Text(NC_GLOBAL, "Conventions", "CF-1.8");
    file.Text(NC_GLOBAL, "title", d.title);
    file.Text(NC_GLOBAL, "source", "TRQ FEX forest ecosystem model, program version " + d.programVersion);
    file.Text(NC_GLOBAL, "program_version", d.programVersion);
    if (!d.history.empty()) file.Text(NC_GLOBAL, "history", d.history);
    if (!d.site.name.empty()) file.Text(NC_GLOBAL, "site_name", d.site.name);
    // A time series at a station needs both coordinates, so one alone does not earn the feature
    // type.
    if (d.site.latitude && d.site.longitude) file.Text(NC_GLOBAL, "featureType", "timeSeries");
    for (const InputFile& input : d.inputs) {
        // Each input gives two attributes: the role "driver_file" yields driver_file with the path
        // and driver_file_sha256 with the digest.
        file.Text(NC_GLOBAL, input.role.c_str(), input.path);
        file.Text(NC_GLOBAL, (input.role + "_sha256").c_str(), input.sha256);
    }
}

// A variable with no dimensions holds a single value; WriteNetcdf puts it after the definitions
// are closed.
int DefineScalar(const NetcdfFile& file, const char* name, const char* standardName, const char* units) {
    int id = -1;
    file.Check(nc_def_var(file.Id(), name, NC_DOUBLE, 0, nullptr, &id));
    file.Text(id, "standard_name", standardName);
    file.Text(id, "units", units);
    return id;
}

}  // namespace

void WriteNetcdf(const Dataset& d, const std::string& fileName) {
    const std::size_t times = d.modelTimes.size();
    const std::size_t quantiles = d.quantiles.size();
    for (const SeriesVariable& series : d.variables) {
        // The library is given bare pointers and takes the lengths from the dimensions, so a short
        // vector would be read past its end. With 365 times and 3 quantiles, a perQuantile series
        // must hold 1095 values and a plain one 365.
        const std::size_t expected = series.perQuantile ? times * quantiles : times;
        if (series.values.size() != expected) {
            throw Exception(fileName + ": the series " + series.name + " has " + std::to_string(series.values.size()) +
                            " values for " + std::to_string(expected) + " places");
        }
    }
    if (!IsNoLeapDate(d.startDate)) {
        throw Exception(fileName + ": the start date \"" + d.startDate +
                        "\" is no YYYY-MM-DD of the 365-day calendar (February 29 is not one)");
    }

    NetcdfFile file(fileName, PartialNameOf(fileName));
    const int id = file.Id();
    DefineGlobals(file, d);

    int timeDim = -1;
    file.Check(nc_def_dim(id, "time", times, &timeDim));
    int timeVar = -1;
    file.Check(nc_def_var(id, "time", NC_DOUBLE, 1, &timeDim, &timeVar));
    file.Text(timeVar, "standard_name", "time");
    file.Text(timeVar, "long_name", "time");
    file.Text(timeVar, "units", "days since " + d.startDate + " 00:00:00");
    // The model's years have 365 days.
    file.Text(timeVar, "calendar", "noleap");
    file.Text(timeVar, "axis", "T");

    int quantileDim = -1;
    // The ids here and below start at -1 and change only when the item is defined, so the value
    // stage can tell which ones to fill.
    int quantileVar = -1;
    if (quantiles > 0) {
        file.Check(nc_def_dim(id, "quantile", quantiles, &quantileDim));
        file.Check(nc_def_var(id, "quantile", NC_DOUBLE, 1, &quantileDim, &quantileVar));
        file.Text(quantileVar, "long_name", "quantile of the ensemble's members");
        file.Text(quantileVar, "units", "1");
    }

    // Collects the names of the scalar variables that exist, separated by blanks, such as "lat lon
    // site"; each series then points to them through its coordinates attribute.
    std::string coordinates;
    int latVar = -1;
    int lonVar = -1;
    int siteVar = -1;
    if (d.site.latitude) {
        latVar = DefineScalar(file, "lat", "latitude", "degrees_north");
        coordinates += "lat";
    }
    if (d.site.longitude) {
        lonVar = DefineScalar(file, "lon", "longitude", "degrees_east");
        coordinates += coordinates.empty() ? "lon" : " lon";
    }
    if (!d.site.name.empty()) {
        file.Check(nc_def_var(id, "site", NC_STRING, 0, nullptr, &siteVar));
        file.Text(siteVar, "long_name", "site");
        file.Text(siteVar, "cf_role", "timeseries_id");
        coordinates += coordinates.empty() ? "site" : " site";
    }

    std::vector<int> ids;
    ids.reserve(d.variables.size());
    for (const SeriesVariable& series : d.variables) {
        const int dims[2] = {timeDim, quantileDim};
        int var = -1;
        // A plain series passes a count of 1, so the library reads only the time dimension and
        // quantileDim may still be -1.
        file.Check(nc_def_var(id, series.name.c_str(), NC_DOUBLE, series.perQuantile ? 2 : 1, dims, &var));
        // Byte shuffling and deflate at level 4. The storage settings have to be made before the
        // definitions end.
        file.Check(nc_def_var_deflate(id, var, 1, 1, 4));
        DefineAttributes(file, var, series, coordinates);
        ids.push_back(var);
    }
    file.Check(nc_enddef(id));

    std::vector<double> axis(times);
    // Day 1 begins at the start date, which is offset 0 on the axis. Day 366 becomes 365, the same
    // date one year on in the noleap calendar, and a row labelled 0 becomes -1, the day before.
    for (std::size_t t = 0; t < times; ++t) axis[t] = d.modelTimes[t] - 1.0;
    if (times > 0) file.Check(nc_put_var_double(id, timeVar, axis.data()));
    if (quantiles > 0) file.Check(nc_put_var_double(id, quantileVar, d.quantiles.data()));
    if (latVar >= 0) file.Check(nc_put_var_double(id, latVar, &*d.site.latitude));
    if (lonVar >= 0) file.Check(nc_put_var_double(id, lonVar, &*d.site.longitude));
    if (siteVar >= 0) {
        // The library takes strings as an array of char pointers, so even a single name goes in by
        // the address of its pointer.
        const char* name = d.site.name.c_str();
        file.Check(nc_put_var_string(id, siteVar, &name));
    }
    for (std::size_t k = 0; k < d.variables.size(); ++k) {
        // ids was filled in the order of d.variables, so the same index finds a series and its
        // variable.
        if (!d.variables[k].values.empty()) file.Check(nc_put_var_double(id, ids[k], d.variables[k].values.data()));
    }
    file.Finish();
}

}  // namespace fex::cf
