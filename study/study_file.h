#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "study/model_symbols.h"
#include "study/study_settings.h"

namespace fex::study {

// Reads a study (TOML). Every key is checked before anything runs: unknown tables and
// keys, values of the wrong type or out of range, symbols the model does not have and
// keys a method needs but the file lacks raise EStudyFileError naming the key and line.
StudySettings ReadStudyFile(const std::filesystem::path& file, const ModelSymbols& symbols);

// The same for a text already in memory; `file` names it in messages and anchors its
// relative paths.
StudySettings ParseStudyText(std::string_view text, const std::filesystem::path& file, const ModelSymbols& symbols);

// Which [method] keys a study file holds: every one, as a results folder's copy has them,
// or only those the chosen method reads, so that a reader is not told of settings that
// mean nothing to the study.
enum class MethodKeys { All, OfMethod };

// The text of a study file that reads back to `settings` (with `OfMethod`: to `settings`
// with the other methods' keys at their defaults), with paths relative to the folder of
// `file`.
// Raises EStudyFileError naming the key of a path that is not valid UTF-8 there.
std::string StudyFileText(const StudySettings& settings, const std::filesystem::path& file,
                          MethodKeys keys = MethodKeys::All);

// Writes the file whole or not at all.
void WriteStudyFile(const StudySettings& settings, const std::filesystem::path& file,
                    MethodKeys keys = MethodKeys::All);

// The keys of a study file with their meaning, for the program's help.
std::string StudyFileKeysHelp();

}  // namespace fex::study
