// The framework's byte-string routines and its bounded formatter. Strings are plain bytes: no code pages, and
// upper-casing touches a to z only. A null string is read as the empty string.
#include "platform/core/strings.h"

#include <cstring>

#include "platform/core/memory.h"

namespace {

const char* OrEmpty(const char* string) { return string == nullptr ? "" : string; }

}  // namespace

// Measures up to the first zero byte, and a null string measures 0; the count is cut to 32 bits.
uint32_t PlatformStringLength(const char* string) {
  return static_cast<uint32_t>(std::strlen(OrEmpty(string)));
}

char* PlatformDuplicateString(const char* string) {
  uint32_t length = PlatformStringLength(string);
  // The size is widened before adding 1 so a length of 0xFFFFFFFF cannot wrap to 0. If the
  // allocation fails, null is returned and nothing is copied.
  auto* copy = static_cast<char*>(PlatformNewPointer(size_t{length} + 1));
  if (copy != nullptr) std::memcpy(copy, OrEmpty(string), size_t{length} + 1);
  return copy;
}

char* PlatformCopyString(char* destination, const char* source) {
  // The move covers the terminator, and memmove allows the source and destination to overlap.
  std::memmove(destination, OrEmpty(source), PlatformStringLength(source) + size_t{1});
  return destination;
}

char* PlatformCopyStringBounded(char* destination, const char* source, uint32_t size) {
  if (size == 0) return destination;
  source = OrEmpty(source);
  uint32_t count = 0;
  while (count < size - 1 && source[count] != 0) ++count;
  std::memmove(destination, source, count);
  destination[count] = 0;
  return destination;
}

char* PlatformAppendString(char* destination, const char* source) {
  PlatformCopyString(destination + PlatformStringLength(destination), source);
  return destination;
}

char* PlatformAppendStringBounded(char* destination, const char* source, uint32_t size) {
  // The destination's text is only measured within the size, so an unterminated buffer is never overrun.
  uint32_t length = 0;
  while (length < size && destination[length] != 0) ++length;
  // If no terminator is found within size, length equals size; if length is size - 1, the buffer
  // is full. In both cases nothing is appended.
  if (size == 0 || length >= size - 1) return destination;
  // Passes the room that remains after the existing text. For example, size 8 holding "abc" gets
  // at most 4 more characters from "defgh", giving "abcdefg".
  PlatformCopyStringBounded(destination + length, source, size - length);
  return destination;
}

int PlatformCompareStrings(const char* a, const char* b) {
  auto* x = reinterpret_cast<const unsigned char*>(OrEmpty(a));
  auto* y = reinterpret_cast<const unsigned char*>(OrEmpty(b));
  while (*x != 0 && *x == *y) {
    ++x;
    ++y;
  }
  // Bytes are compared as unsigned values, so bytes above 0x7F sort after ASCII. The result is
  // only ever -1, 0 or 1.
  if (*x == *y) return 0;
  return *x < *y ? -1 : 1;
}

const char* PlatformFindSubstring(const char* string, const char* substring) {
  // An empty substring returns null here, where strstr alone would return the string itself.
  if (string == nullptr || substring == nullptr || *substring == 0) return nullptr;
  return std::strstr(string, substring);
}

const char* PlatformFindFirstOf(const char* string, const char* set) {
  if (string == nullptr || set == nullptr || *set == 0) return nullptr;
  for (; *string != 0; ++string) {
    // strchr would also match the terminator of set, but *string is never 0 inside this loop.
    if (std::strchr(set, *string) != nullptr) return string;
  }
  return nullptr;
}

char* FormatUnsignedDecimal(char* destination, uint32_t value) {
  // Ten digits are enough for 4294967295. The destination needs room for 11 bytes including the
  // terminator.
  char digits[10];
  int count = 0;
  // A do-while, so a value of 0 still produces "0".
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < count; ++i) destination[i] = digits[count - 1 - i];
  destination[count] = 0;
  return destination;
}

uint32_t PlatformParseDecimal(const char* string) {
  uint32_t value = 0;  // wraps modulo 2^32
  // Reading stops at the first non-digit. No sign or leading space is accepted, so " 12" gives 0.
  for (const char* p = OrEmpty(string); *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<uint32_t>(*p - '0');
  return value;
}

char* PlatformUpperCaseBounded(char* destination, const char* source, int32_t size) {
  if (size == 0) return destination;
  source = OrEmpty(source);
  bool bounded = size > 0;  // any negative size means no bound
  size_t i = 0;
  // With a bound, at most size - 1 characters are written before the terminator, so size 1 writes
  // only the terminator.
  for (; source[i] != 0 && (!bounded || i + 1 < static_cast<size_t>(size)); ++i) {
    char c = source[i];
    destination[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  destination[i] = 0;
  return destination;
}

char* PlatformUpperCase(char* string) {
  if (string == nullptr) return string;
  // Works in place: each byte is read before the same index is written.
  return PlatformUpperCaseBounded(string, string, -1);
}

namespace {

// Widths and precisions of numbers are held to this, so that sign and digits fit the number scratch buffer.
constexpr uint32_t kMaxNumberField = 255;
// Parsed widths and precisions stop growing here; the room of the destination bounds strings anyway.
constexpr uint32_t kMaxParsedValue = 0x7FFFFFFF;

// The destination with the room left in it (its size less the terminator).
struct FormatOutput {
  // The destination buffer. room counts the bytes still free, and written counts the bytes stored
  // so far; written is also where the terminator goes and what %n reports.
  char* text;
  uint32_t room;
  uint32_t written = 0;

  void Put(char c) {
    // Once room reaches 0, further output is silently dropped.
    if (room == 0) return;
    text[written++] = c;
    --room;
  }
  void Put(const char* bytes, size_t count) {
    for (size_t i = 0; i < count && room != 0; ++i) Put(bytes[i]);
  }
};

enum class ArgumentLength { kDefault, kShort, kLong64 };

struct Directive {
  bool leftAlign = false;
  bool plus = false;
  bool space = false;
  bool lengthPrefixed = false;
  bool zeroPad = false;
  bool hasWidth = false;
  bool hasPrecision = false;
  uint32_t width = 0;
  uint32_t precision = 0;
  ArgumentLength length = ArgumentLength::kDefault;
};

// Reads digits and advances format past them. The value saturates: if value is over
// (kMaxParsedValue - digit) / 10, then value * 10 + digit would exceed the cap, so the cap is used
// instead.
uint32_t ParseCount(const char*& format) {
  uint32_t value = 0;
  while (*format >= '0' && *format <= '9') {
    uint32_t digit = static_cast<uint32_t>(*format++ - '0');
    value = value > (kMaxParsedValue - digit) / 10 ? kMaxParsedValue : value * 10 + digit;
  }
  return value;
}

void FormatNumber(FormatOutput& out, const Directive& d, char conversion, va_list& arguments) {
  uint64_t magnitude = 0;
  char sign = 0;
  if (conversion == 'd' || conversion == 'i') {
    int64_t value;
    if (d.length == ArgumentLength::kLong64) {
      // A 64-bit argument takes its two slots; its low 32 bits are what is printed.
      value = static_cast<int32_t>(static_cast<uint32_t>(va_arg(arguments, unsigned long long)));
    } else if (d.length == ArgumentLength::kShort) {
      value = static_cast<int16_t>(va_arg(arguments, int));
    } else {
      value = va_arg(arguments, int);
    }
    // Negating through uint64_t keeps the most negative int correct.
    magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) {
      sign = '-';
    } else if (value > 0 && d.plus) {
      sign = '+';
    }
  } else {
    if (d.length == ArgumentLength::kLong64) {
      magnitude = static_cast<uint32_t>(va_arg(arguments, unsigned long long));
    } else if (d.length == ArgumentLength::kShort) {
      magnitude = static_cast<uint16_t>(va_arg(arguments, unsigned));
    } else {
      magnitude = va_arg(arguments, unsigned);
    }
    if (conversion == 'u' && magnitude != 0 && d.plus) sign = '+';
  }

  const char* digitSet = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  // 'o' selects base 8, 'x' and 'X' select base 16, and 'd', 'i' and 'u' select base 10.
  unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
  char digits[12];  // reversed; 11 octal digits at most
  uint32_t digitCount = 0;
  do {
    digits[digitCount++] = digitSet[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  // With precision 0 and the space flag, a zero value prints as a single space.
  if (d.hasPrecision && d.precision == 0 && digitCount == 1 && digits[0] == '0' && d.space) digits[0] = ' ';

  // Without a precision, at least one digit is shown. Both values are capped at kMaxNumberField,
  // so sign plus field never exceeds scratch.
  uint32_t precision = d.hasPrecision ? (d.precision < kMaxNumberField ? d.precision : kMaxNumberField) : 1;
  uint32_t width = d.hasWidth ? (d.width < kMaxNumberField ? d.width : kMaxNumberField) : 0;
  uint32_t shown = digitCount > precision ? digitCount : precision;
  // For example, "%5.3x" of 0x1F gives digits "f1", shown 3 and field 5, so the output is "  01f".
  uint32_t field = width > shown ? width : shown;

  char scratch[1 + kMaxNumberField];
  uint32_t n = 0;
  if (sign != 0) scratch[n++] = sign;
  // Padding is placed after the sign, so "%+4d" of 7 gives "+   7".
  for (uint32_t i = shown; i < field; ++i) scratch[n++] = d.zeroPad ? '0' : ' ';
  for (uint32_t i = digitCount; i < shown; ++i) scratch[n++] = '0';
  for (uint32_t i = digitCount; i > 0; --i) scratch[n++] = digits[i - 1];
  out.Put(scratch, n);
}

void FormatText(FormatOutput& out, const Directive& d, va_list& arguments) {
  const char* pointer = va_arg(arguments, const char*);
  const char* text = pointer;
  size_t available;  // characters the argument holds, or SIZE_MAX when only its terminator ends it
  if (pointer == nullptr) {
    text = "<NULL>";
    available = 6;
  } else if (d.lengthPrefixed) {
    // With '#', the first byte is the count of characters that follow, so at most 255 are read.
    available = static_cast<uint8_t>(pointer[0]);
    text = pointer + 1;
  } else {
    available = SIZE_MAX;
  }
  // When no width is given, the width is the text's full length. It is then capped at the room
  // left, which bounds the padding loops.
  size_t width = d.hasWidth ? d.width : (available != SIZE_MAX ? available : std::strlen(text));
  if (width > out.room) width = out.room;
  size_t take = d.hasPrecision && d.precision < width ? d.precision : width;
  size_t count = 0;
  if (available != SIZE_MAX) {
    count = take < available ? take : available;
  } else {
    while (count < take && text[count] != 0) ++count;
  }
  if (!d.leftAlign) {
    for (size_t i = count; i < width; ++i) out.Put(' ');
  }
  out.Put(text, count);
  if (d.leftAlign) {
    // For example, "%-6s" of "abc" writes "abc" followed by three spaces.
    for (size_t i = count; i < width; ++i) out.Put(' ');
  }
}

void FormatPointer(FormatOutput& out, va_list& arguments) {
  auto value = reinterpret_cast<uintptr_t>(va_arg(arguments, void*));
  char text[2 + 2 * sizeof(uintptr_t)];
  text[0] = '0';
  text[1] = 'x';
  // Prints every nibble with leading zeros in upper case, so an 8-byte pointer becomes "0x"
  // followed by 16 digits.
  for (size_t i = 0; i < 2 * sizeof(uintptr_t); ++i) {
    text[2 + i] = "0123456789ABCDEF"[(value >> (4 * (2 * sizeof(uintptr_t) - 1 - i))) & 0xF];
  }
  out.Put(text, sizeof text);
}

}  // namespace

char* PlatformFormatStringV(char* destination, uint32_t size, const char* format, va_list arguments) {
  if (destination == nullptr || size == 0) return destination;
  // One byte is held back so the terminator written at the end always fits.
  FormatOutput out{destination, size - 1};
  const char* f = OrEmpty(format);
  va_list args;
  // The copy is advanced in place, and the helpers take it by reference, so each directive
  // consumes the next arguments in order.
  va_copy(args, arguments);
  // Output stops once the room is used up; any directives after that point do not consume their
  // arguments.
  while (out.room != 0 && *f != 0) {
    if (*f != '%') {
      out.Put(*f++);
      continue;
    }
    const char* start = f++;
    if (*f == '%') {
      out.Put('%');
      ++f;
      continue;
    }
    Directive d;
    for (bool more = true; more;) {
      switch (*f) {
        case '-': d.leftAlign = true; break;
        case '+': d.plus = true; break;
        case ' ': d.space = true; break;
        case '#': d.lengthPrefixed = true; break;
        case '0': d.zeroPad = true; break;
        // This continue goes to the loop test with more now false, skipping ++f, so f is left on
        // the first character that is not a flag.
        default: more = false; continue;
      }
      ++f;
    }
    if (*f == '*') {
      int value = va_arg(args, int);
      d.hasWidth = value >= 0;  // a negative width counts as not given
      d.width = value < 0 ? 0 : static_cast<uint32_t>(value);
      ++f;
    } else if (*f >= '0' && *f <= '9') {
      d.hasWidth = true;
      d.width = ParseCount(f);
    }
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        int value = va_arg(args, int);
        d.hasPrecision = value >= 0;  // a negative precision counts as not given
        d.precision = value < 0 ? 0 : static_cast<uint32_t>(value);
        ++f;
      } else {
        d.hasPrecision = true;
        d.precision = ParseCount(f);
      }
    }
    if (*f == 'h') {
      d.length = ArgumentLength::kShort;
      ++f;
    } else if (*f == 'l') {
      ++f;
      if (*f == 'l') {
        d.length = ArgumentLength::kLong64;
        ++f;
      }
    } else if (*f == 'L' || *f == 'q') {
      d.length = ArgumentLength::kLong64;
      ++f;
    }
    char conversion = *f;
    switch (conversion) {
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        FormatNumber(out, d, conversion, args);
        break;
      case 'p':
        FormatPointer(out, args);
        break;
      case 'c':
        out.Put(static_cast<char>(va_arg(args, int)));
        break;
      case 's':
        FormatText(out, d, args);
        break;
      case 'n': {
        auto* count = va_arg(args, int32_t*);
        if (count != nullptr) *count = static_cast<int32_t>(out.written);  // never through null (a crash)
        break;
      }
      // Here f points at the terminator, and continue skips the ++f so the outer loop ends.
      case 0:  // the format ends inside the directive: its characters stand as they are
        out.Put(start, static_cast<size_t>(f - start));
        continue;
      default:  // not a conversion: copied unchanged
        // The +1 copies the unknown conversion character along with the rest of the directive.
        out.Put(start, static_cast<size_t>(f - start) + 1);
        break;
    }
    ++f;
  }
  va_end(args);
  destination[out.written] = 0;
  return destination;
}

char* PlatformFormatString(char* destination, uint32_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // The same list is forwarded, and destination is returned whatever the formatter did.
  PlatformFormatStringV(destination, size, format, arguments);
  va_end(arguments);
  return destination;
}
