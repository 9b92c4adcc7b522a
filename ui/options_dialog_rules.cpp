/*
 * Turns the text of the dialog's number boxes into changes of the model's run options, one
 * function per box. The output step and offset functions turn a failed conversion into a returned
 * warning; the other three let EConvertError pass to the caller, which reports it.
 */
#include "ui/options_dialog_rules.h"

#include "engine/run_option_checks.h"
#include "fileio/number_parse.h"
#include "model/exceptions.h"

namespace fex::ui {

std::optional<std::string> ApplyOutputStepText(ModelData& model, std::string_view text) {
    if (text.empty()) return std::nullopt;
    double step = 0.0;
    try {
        step = ParseFloatText(text);
    } catch (const EConvertError& error) {
        return MsgInvalidOutputStep + error.Message();
    }
    // Kept outside the try block, so an error raised while applying the step would not be reported
    // as an unreadable number.
    return ApplyOutputStep(model, step);
}

std::optional<std::string> ApplyOutputOffsetText(ModelData& model, std::string_view text) {
    if (text.empty()) return std::nullopt;
    int offset = 0;
    try {
        offset = ParseIntegerText(text);
    } catch (const EConvertError& error) {
        return ResetOutputOffset(model, error.Message());
    }
    return ApplyOutputOffset(model, offset);
}

std::optional<std::string> ApplyTimeStepText(ModelData& model, std::string_view text) {
    if (text.empty()) return std::nullopt;
    return ApplyTimeStep(model, ParseFloatText(text));
}

std::optional<std::string> ApplyDiscreteStepText(ModelData& model, std::string_view text) {
    if (text.empty()) return std::nullopt;
    return ApplyDiscreteStep(model, ParseFloatText(text));
}

std::optional<std::string> ApplyErrorMultText(ModelData& model, std::string_view text) {
    return ApplyErrorMult(model, ParseIntegerText(text));
}

}  // namespace fex::ui
