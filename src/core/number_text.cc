#include "drivemend/core/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace drivemend {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a plain number text that the conversion found out of range is
// too large (rather than too small): its decimal magnitude is the position
// of the first significant digit relative to the point, plus the exponent.
bool tooLarge(const std::string& plain) {
  const std::size_t e = plain.find('e');
  const std::string_view mantissa = std::string_view(plain).substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  long magnitude = first < point ? static_cast<long>(point - first)
                                 : -static_cast<long>(first - point - 1);
  if (e != std::string::npos) {
    long exponent = 0;
    const bool negative = e + 1 < plain.size() && plain[e + 1] == '-';
    for (std::size_t i = e + 1; i < plain.size(); ++i) {
      if (isDigit(plain[i]) && exponent < 100000) exponent = exponent * 10 + (plain[i] - '0');
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

// Turns a plain "[-]digits[.digits][e[+-]digits]" text into a double; the
// C++ conversion is used because it ignores the process locale. Empty when
// the number is too large for a double; too small a number gives 0.
std::optional<double> toDouble(const std::string& plain) {
  double value = 0;
  const char* first = plain.data();
  const char* last = plain.data() + plain.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    if (tooLarge(plain)) return std::nullopt;
    return 0.0;
  }
  if (error != std::errc() || end != last) return 0.0;
  return value;
}

// printf's %.<digits>G in the C locale, with the system's capital "E" and the
// user's decimal separator.
template <typename Number>
std::string generalText(Number value, int digits, char decimalSeparator) {
  if (value == 0) return "0";  // no "-0"
  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::general, digits);
  if (error != std::errc()) return "0";
  std::string text(buffer.data(), end);
  for (char& c : text) {
    if (c == 'e') c = 'E';
    else if (c == '.') c = decimalSeparator;
  }
  return text;
}

}  // namespace

double readNumber(std::string_view text) {
  // Collect the characters that form the number, skipping the blanks that
  // the old reader skipped, then convert once.
  std::string plain;
  enum class Part { Sign, Whole, Fraction, ExponentSign, Exponent } part = Part::Sign;
  bool mantissaDigits = false;
  bool exponentDigits = false;
  std::size_t beforeExponent = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (part == Part::Sign && (c == '+' || c == '-')) {
      if (c == '-') plain += '-';
      part = Part::Whole;
    } else if (part <= Part::Fraction && isDigit(c)) {
      plain += c;
      mantissaDigits = true;
      if (part == Part::Sign) part = Part::Whole;
    } else if (part <= Part::Whole && c == '.') {
      plain += '.';
      part = Part::Fraction;
    } else if (part <= Part::Fraction && mantissaDigits &&
               (c == 'e' || c == 'E' || c == 'd' || c == 'D')) {
      beforeExponent = plain.size();
      plain += 'e';
      part = Part::ExponentSign;
    } else if (part == Part::ExponentSign && (c == '+' || c == '-')) {
      plain += c;
      part = Part::Exponent;
    } else if (part >= Part::ExponentSign && isDigit(c)) {
      plain += c;
      exponentDigits = true;
      part = Part::Exponent;
    } else {
      break;
    }
  }
  if (!mantissaDigits) return 0;
  // "12E" and "12E-" are read as 12: the exponent never started.
  if (part >= Part::ExponentSign && !exponentDigits) plain.resize(beforeExponent);
  if (!plain.empty() && plain.back() == '.') plain.pop_back();
  if (const std::optional<double> value = toDouble(plain)) return *value;
  const double largest = std::numeric_limits<double>::max();
  return plain[0] == '-' ? -largest : largest;
}

std::string numberText(double value, char decimalSeparator) {
  // A whole number of at most 15 digits is its digits under %.15G. The
  // counters a scan shows take this way for every file it handles.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    return value == 0 ? "0" : std::to_string(static_cast<long long>(value));
  }
  return generalText(value, 15, decimalSeparator);
}

std::string singleText(float value, char decimalSeparator) {
  return generalText(value, 7, decimalSeparator);
}

std::optional<double> parseNumericText(std::string_view text, char decimalSeparator) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t i = 0;
  std::size_t end = text.size();
  while (i < end && blank(text[i])) ++i;
  while (end > i && blank(text[end - 1])) --end;

  std::string plain;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  bool digits = false;
  while (i < end && isDigit(text[i])) plain += text[i++], digits = true;
  if (i < end && text[i] == decimalSeparator) {
    plain += '.';
    ++i;
    while (i < end && isDigit(text[i])) plain += text[i++], digits = true;
  }
  if (!digits) return std::nullopt;
  if (i < end && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    plain += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    bool exponentDigits = false;
    while (i < end && isDigit(text[i])) plain += text[i++], exponentDigits = true;
    if (!exponentDigits) return std::nullopt;
  }
  if (i != end) return std::nullopt;
  if (plain.back() == '.') plain.pop_back();
  // Too large a number fails the conversion, as it did for the old runtime.
  return toDouble(plain);
}

std::string sizeTextFromBytes(std::int64_t bytes) {
  // Unsigned magnitude so that the most negative count has one too.
  const bool negative = bytes < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(bytes) + 1 : static_cast<std::uint64_t>(bytes);
  std::string text = std::to_string(magnitude / 1000);
  if (const std::uint64_t rest = magnitude % 1000; rest != 0) {
    std::string digits = std::to_string(rest + 1000).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += '.';
    text += digits;
  }
  return negative ? "-" + text : text;
}

std::string kilobyteText(std::string_view shown, char decimalSeparator) {
  const std::optional<double> number = parseNumericText(shown, decimalSeparator);
  if (!number) return std::string(shown);
  const std::string written = numberText(*number / 1000, decimalSeparator);
  return numberText(readNumber(written), decimalSeparator);
}

}  // namespace drivemend
