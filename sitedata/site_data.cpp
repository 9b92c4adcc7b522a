/*
 * Translates between source names and SourceKind, and passes a list of files to the reader of the
 * chosen kind. The two name functions have to stay inverses of each other.
 */
#include "sitedata/site_data.h"

#include "sitedata/site_readers.h"

namespace fex::site {

std::optional<SourceKind> SourceKindFromName(std::string_view name) {
    if (name == "daymet") return SourceKind::Daymet;
    if (name == "fluxnet") return SourceKind::Fluxnet;
    if (name == "cf") return SourceKind::CfNetcdf;
    // The comparison is exact, case included: "Daymet" gives nullopt.
    return std::nullopt;
}

const char* SourceKindName(SourceKind kind) {
    switch (kind) {
        case SourceKind::Daymet: return "daymet";
        case SourceKind::Fluxnet: return "fluxnet";
        case SourceKind::CfNetcdf: return "cf";
    }
    return "";
}

SiteData ReadSiteData(SourceKind kind, const std::vector<std::string>& files) {
    switch (kind) {
        case SourceKind::Daymet: return ReadDaymet(files);
        case SourceKind::Fluxnet: return ReadFluxnet(files);
        case SourceKind::CfNetcdf: return ReadCfNetcdf(files);
    }
    // Reached only by a value outside the enumerators, since each case returns.
    throw ESiteDataError("unknown kind of site data");
}

}  // namespace fex::site
