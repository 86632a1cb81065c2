#pragma once
// Failures cross the platform boundary as values, never as exceptions: each
// caller decides for itself whether it skips the step, falls back or stops.

#include <string>
#include <utility>
#include <variant>

namespace drivemend {

// Error numbers as the run-time library of the original platform uses them,
// so that a code passed up unchanged (DelTree) means something to a reader.
// Never 0: 0 is success wherever a code is returned.
enum class ErrorCode : int {
  BadFileName = 52,
  FileNotFound = 53,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  FileAlreadyExists = 58,
  DiskFull = 61,
  PermissionDenied = 70,
  DiskNotReady = 71,
  PathFileAccessError = 75,
  PathNotFound = 76,
  InvalidArgument = 5,
};

inline int errorNumber(ErrorCode code) { return static_cast<int>(code); }

// The outcome of an operation that yields nothing but success or an error.
class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(ErrorCode code) : m_ok(false), m_code(code) {}  // NOLINT: implicit on purpose

  static Status ok() { return {}; }
  bool isOk() const { return m_ok; }
  explicit operator bool() const { return m_ok; }
  ErrorCode code() const { return m_code; }

 private:
  bool m_ok = true;
  ErrorCode m_code = ErrorCode::InvalidArgument;
};

// A value or an error code.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_v(std::move(value)) {}    // NOLINT: implicit on purpose
  Result(ErrorCode code) : m_v(code) {}          // NOLINT: implicit on purpose

  bool isOk() const { return std::holds_alternative<T>(m_v); }
  explicit operator bool() const { return isOk(); }
  const T& value() const& { return std::get<T>(m_v); }
  T& value() & { return std::get<T>(m_v); }
  T&& value() && { return std::get<T>(std::move(m_v)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }
  ErrorCode code() const { return isOk() ? ErrorCode::InvalidArgument : std::get<ErrorCode>(m_v); }
  Status status() const { return isOk() ? Status() : Status(code()); }
  T valueOr(T fallback) const { return isOk() ? value() : fallback; }

 private:
  std::variant<T, ErrorCode> m_v;
};

}  // namespace drivemend
