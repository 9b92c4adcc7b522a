/*
 * Looks for a JSON record beside a driver file and takes from it the start date and the site. A
 * missing record is an ordinary case and gives nothing; a malformed record or an impossible date
 * raises an error, while an absent field or one of another type is simply left unset.
 */
#include "cfexport/driver_provenance.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cfexport/cf_vocabulary.h"
#include "model/exceptions.h"

namespace fex::cf {

std::optional<DriverPlace> ReadDriverPlace(const std::string& driverFile) {
    const std::string record = driverFile + ".json";
    std::error_code error;
    // With the error code given, a path that cannot be examined counts as no record instead of
    // raising.
    if (driverFile.empty() || !std::filesystem::is_regular_file(record, error)) return std::nullopt;
    std::ifstream in(record, std::ios::binary);
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value,
    // tested next.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw EInOutError(record + ": not a JSON record of a driver file");
    DriverPlace place;
    if (const auto start = j.find("start"); start != j.end() && start->is_string()) {
        if (!IsNoLeapDate(start->get<std::string>())) {
            throw EInOutError(record + ": \"start\" is no YYYY-MM-DD date: " + start->dump());
        }
        place.startDate = start->get<std::string>();
    }
    if (const auto site = j.find("site"); site != j.end() && site->is_object()) {
        if (const auto name = site->find("name"); name != site->end() && name->is_string()) {
            place.site.name = name->get<std::string>();
        }
        if (const auto lat = site->find("latitude"); lat != site->end() && lat->is_number()) {
            place.site.latitude = lat->get<double>();
        }
        if (const auto lon = site->find("longitude"); lon != site->end() && lon->is_number()) {
            place.site.longitude = lon->get<double>();
        }
    }
    return place;
}

}  // namespace fex::cf
