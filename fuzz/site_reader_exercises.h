#pragma once

#include <string>

#include "model/exceptions.h"
#include "sitedata/site_conversion.h"
#include "sitedata/site_readers.h"

// The site readers run over one file as fexdata runs them: read, then converted to
// drivers and to observations. Their own errors (fex::Exception) are proper answers to
// bad input; anything else is a fault. The fuzz targets and the corpus replay share these.
namespace fex::fuzzing {

inline void ConvertEveryWay(const site::SiteData& data) {
    site::DriverOptions options;
    options.co2 = 400;
    options.soilTemperatureFromAir = true;
    try {
        const site::SiteDrivers drivers = site::ConvertToDrivers(data, options);
        (void)site::DriverFileText(drivers);
        (void)site::DriverProvenanceJson(drivers, "fuzz.drr");
    } catch (const Exception&) {
    }
    try {
        const site::SiteObservations observations = site::ConvertToObservations(data, {});
        (void)site::ObservationFileText(observations);
    } catch (const Exception&) {
    }
}

inline void ExerciseSiteReader(site::SourceKind kind, const std::string& fileName) {
    try {
        ConvertEveryWay(site::ReadSiteData(kind, {fileName}));
    } catch (const Exception&) {
    }
}

}  // namespace fex::fuzzing
