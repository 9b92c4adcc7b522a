#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

// A study of the example forest's ten-year run with the annual reset (or of its first
// `stopDay` days), four parameters varied, three outputs kept daily, written into `folder`.
inline std::string WriteBenchStudy(const std::filesystem::path& folder, const char* method, std::size_t samples,
                                   int stopDay = 3650) {
    // The source folder from the build, as __FILE__ may be relative to the build folder
    // while the study file resolves its paths against its own folder.
    const std::filesystem::path examples = std::filesystem::path(FEX_SOURCE_DIR) / "examples";
    const std::filesystem::path file = folder / "bench_study.toml";
    std::ofstream(file) << "[model]\nparameters = \"" << (examples / "temperate-deciduous.par").string()
                        << "\"\ndrivers = \"" << (examples / "temperate-deciduous.drr").string()
                        << "\"\n\n[run]\nstart = 1\nstop = " << stopDay
                        << "\nreset-states = 365\n\n"
                           "[[parameter]]\nsymbol = \"Womega\"\nmin = 45.0\nmax = 75.0\n\n"
                           "[[parameter]]\nsymbol = \"aNf\"\nmin = 1.2\nmax = 1.8\n\n"
                           "[[parameter]]\nsymbol = \"mF\"\nmin = 30.0\nmax = 50.0\n\n"
                           "[[parameter]]\nsymbol = \"Q10XI\"\nmin = 1.5\nmax = 3.0\n\n"
                           "[outputs]\nvariables = [\"Cf\", \"Wr\", \"NepT\"]\n\n[method]\nkind = \""
                        << method << "\"\nsamples = " << samples << "\n";
    return file.string();
}
