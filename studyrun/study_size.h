#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "studyrun/study_model.h"

namespace fex::experiment {

// What a study takes at most, estimated from its settings before anything is written:
// the members it asks for, the memory its design and its records of the members hold,
// and the bytes its results folder grows to. Figures are doubles so that absurd settings
// give absurd figures rather than overflow.
struct StudySize {
    double members = 0;
    double memoryBytes = 0;
    double diskBytes = 0;
};

// The machine's physical memory and the bytes free to this user on the file system of
// a results folder.
struct MachineRoom {
    double memoryBytes = 0;
    double diskBytes = 0;
};

StudySize EstimateStudySize(const StudyModel& model, unsigned threads, std::size_t seriesBlockBytes);

// The folder need not exist: the nearest folder above it that does tells the free space.
MachineRoom RoomFor(const std::filesystem::path& folder);

// Why a study of `need` cannot be run with `room`, with both figures; empty when it fits.
std::string SizeRefusal(const StudySize& need, const MachineRoom& room, const std::filesystem::path& folder);

// "512 kB", "1.4 GB": powers of 1000, two significant digits at least.
std::string ByteText(double bytes);

}  // namespace fex::experiment
