#pragma once
// What the program learns from its surroundings besides files and drives.

#include <string>

#include "drivemend/platform/code_page.h"

namespace drivemend {

class Environment {
 public:
  virtual ~Environment() = default;

  // The program's folder as a path the FileSystem accepts, without a
  // trailing separator: an absolute host path on POSIX ("/home/u/.local/
  // share/drivemend"), an extended-length path on Windows
  // ("\\?\C:\Users\u\AppData\Local\drivemend"). Neither can be mistaken for a drive path
  // ("E:\..."), even when the folder lies on a drive. The program's own
  // files are named by appending "\VS\VS.exe" or "\File.txt".
  virtual std::string programFolder() const = 0;

  // Seconds since local midnight, with their fraction.
  virtual double secondsSinceMidnight() const = 0;

  // The next pseudo-random number r, 0 <= r < 1. The sequence is the same
  // at every start of the program.
  virtual double random() = 0;

  // The decimal separator of the user's number format.
  virtual char decimalSeparator() const = 0;

  virtual const CodePage& codePage() const = 0;
};

}  // namespace drivemend
