#pragma once
// Numbers as text, the way the size label, the list editor and the name
// repair write and read them.
//
// Two readings exist on purpose. Reading a number from the start of a text
// knows only "." as the decimal point, whatever the user's settings; taking
// a whole text as a number follows the user's number format. The size label
// goes through both, which is why its fraction disappears where the user's
// decimal separator is not a point.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drivemend {

// The number at the start of a text: blanks, tabs and line feeds are skipped
// wherever they are, "." is the only decimal point, a sign and an exponent
// ("E" or "D", with its own sign) are read, and reading stops at the first
// character that cannot continue the number. 0 when the text does not begin
// with one. A number too large for a double reads as the largest double of
// its sign. Hexadecimal and octal prefixes are not read.
double readNumber(std::string_view text);

// The number as the system writes it: no leading blank, at most 15
// significant digits, trailing zeros dropped, the given decimal separator.
// Magnitudes from 1E+15 up, and below 1E-04, are written with an exponent
// of at least two digits ("1E+15", "1.5E-06"); everything between is plain.
std::string numberText(double value, char decimalSeparator);

// The same for a single-precision number: at most 7 significant digits,
// exponent form from 1E+07 up and below 1E-04.
std::string singleText(float value, char decimalSeparator);

// A whole text that is a number in the user's format: blanks around it, a
// sign, digits with at most one decimal separator, an exponent. Anything
// else ("0.00 MB", "1.5" where the separator is ",") is not a number.
std::optional<double> parseNumericText(std::string_view text, char decimalSeparator);

// A byte count in kilobytes, written exactly in decimal with "." and no
// trailing zeros: 1500 gives "1.5", 999 gives "0.999", 2000 gives "2".
std::string sizeTextFromBytes(std::int64_t bytes);

// The size label's second step on the text it shows: a number in the user's
// format is divided by 1000, written, read back from its start and written
// once more; any other text is returned as it is.
std::string kilobyteText(std::string_view shown, char decimalSeparator);

}  // namespace drivemend
