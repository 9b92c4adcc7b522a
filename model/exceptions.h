#pragma once

#include <exception>
#include <string>

namespace fex {

// Common base of every error the system raises; carries the message shown to the user.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

class ERunTimeError : public Exception {
public:
    using Exception::Exception;
};
class EIntegratorError : public ERunTimeError {
public:
    using ERunTimeError::ERunTimeError;
};
class EIntStepTooSmall : public EIntegratorError {
public:
    using EIntegratorError::EIntegratorError;
};
class ETooManySteps : public EIntegratorError {
public:
    using EIntegratorError::EIntegratorError;
};

class EStepError : public Exception {
public:
    using Exception::Exception;
};
class EStepTooSmall : public EStepError {
public:
    using EStepError::EStepError;
};
class EStepTooLarge : public EStepError {
public:
    using EStepError::EStepError;
};
class EStepNotMultiple : public EStepError {
public:
    using EStepError::EStepError;
};

class EInvalidParFile : public Exception {
public:
    using Exception::Exception;
};

// File input/output errors ("File not found", "Invalid numeric input", "Disk full").
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A text that does not convert to a number ("'%s' is not a valid floating point value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point faults of a model evaluation, found from the IEEE flags.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EZeroDivide : public EMathError {
public:
    using EMathError::EMathError;
};
class EInvalidOp : public EMathError {
public:
    using EMathError::EMathError;
};
class EOverflow : public EMathError {
public:
    using EMathError::EMathError;
};

}  // namespace fex
