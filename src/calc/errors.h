// Errors of the calculation: the floating-point faults with the messages the operator sees,
// and the not-a-number error of a reading whose text is not a well-formed number.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tgdelta {

// Base of every error the calculation raises. The message is shown as it stands (plus the final
// period rule of DisplayText) in the error box and by tgdelta-calc.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A floating-point fault turned into an error.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// The faults of an extended operation, as the arithmetic reports them.
enum class FloatFault : std::uint8_t {
  kNone,
  kInvalidOp,   // 0/0, 0 * infinity, infinity - infinity, a not-a-number operand
  kZeroDivide,  // a non-zero value divided by zero
  kOverflow,    // a result beyond the extended range
};

// Raises the error of a fault: EInvalidOp, EZeroDivide or EOverflow (nothing for kNone).
void ThrowIfFault(FloatFault fault);

// A reading whose text is not a well-formed number: "TEXT" is not a number.
class EConvertError : public Exception {
 public:
  explicit EConvertError(const std::string& text) : Exception('"' + text + "\" is not a number") {}
};

// The text of an error as the operator sees it: a period is appended when the message is not
// empty and its last character's code is above that of the period (46); bytes outside ASCII
// count as above.
std::string DisplayText(const std::string& message);

}  // namespace tgdelta
