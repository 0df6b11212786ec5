#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace kivo {

// Base of the engine's own failures. `message()` is the bare message; the
// display text adds the kind's prefix (see displayText).
class KivoError : public std::runtime_error {
 public:
  explicit KivoError(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
  virtual std::string prefix() const = 0;
};

// A broken rule: an existing version, nothing to commit. Displays "Bad state: ".
class StateError : public KivoError {
 public:
  using KivoError::KivoError;
  std::string prefix() const override { return "Bad state: "; }
};

// Missing metadata, a corrupted index, a missing folder. Displays "Exception: ".
class GeneralError : public KivoError {
 public:
  using KivoError::KivoError;
  std::string prefix() const override { return "Exception: "; }
};

// Text that cannot be read as what it should be. Displays "FormatException: ".
class FormatError : public KivoError {
 public:
  using KivoError::KivoError;
  std::string prefix() const override { return "FormatException: "; }
};

// A form value the sequence refuses before it does anything ("A commit message
// is required."). Shown as the bare message, under the field it concerns.
class InputError : public KivoError {
 public:
  using KivoError::KivoError;
  std::string prefix() const override { return ""; }
};

// Raised by an operation that stopped because its caller asked it to
// (WorkControl).
// Displays "Exception: Cancelled; nothing was changed." or the operation's
// own account of what stayed.
class OperationCancelled : public GeneralError {
 public:
  explicit OperationCancelled(const std::string& message = "Cancelled; nothing was changed.")
      : GeneralError(message) {}
};

// Raised when a lock stays held by another operation for the whole timeout
// (VaultLock).
class LockTimeoutError : public GeneralError {
 public:
  using GeneralError::GeneralError;
};

// The text every screen and the CLI show after their own prefix: the kind's
// prefix and the message for the engine's errors, the platform's own text for
// file-system errors, and what() for anything else.
std::string displayText(const std::exception& error);

// The display text of the exception currently being handled (for catch (...)).
std::string currentExceptionText();

}  // namespace kivo
