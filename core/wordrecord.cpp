/*
 * Builds and reads the comma-separated lines of registered words in code page 932 and orders them.
 * buildLine makes a line from a work name, slot, word, translation, sentence and stamp, and cleans
 * each text so that it holds no comma, blank or quote. wordread splits a line back with
 * splitCommaText and checks the slot, level, date and time fields, keeping every field.
 * stampSeconds turns a Stamp into wall-clock seconds for the due rules. sortLines and
 * sortLineViews order lines by one key: ASCII bytes fold to lower case, the second byte of a 932
 * character is left alone, and ties keep their order.
 */
#include "core/wordrecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/codepage/ascii.h"
#include "platform/codepage/codepage.h"

namespace tl::word {

namespace {

const char kIdeoSpace[] = "\x81\x40";  // "　"
const char kWideComma[] = "\x81\x43";  // "，"
const char kWideHyphen[] = "\x81\x5D"; // "‐"
const char kWideQuote[] = "\x81\x68";  // "”"

// Bytes 1 to 32 count as blank; NUL does not, as splitCommaText stops at the first one.
bool blank(unsigned char c) { return c >= 1 && c <= ' '; }

// Matches do not overlap and are not scanned again: "a,,b" with "," to "\\c" gives "a\\c\\cb".
std::string replaceAll(const std::string& s, const std::string& from, const std::string& to) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Every byte at or below " " becomes "　".
std::string blanksToIdeo(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c <= ' ') out += kIdeoSpace;
    else out += (char)c;
  }
  return out;
}

// Reads an unsigned decimal number that is the whole of s (1 to 9 digits).
bool readNumber(const std::string& s, int& out) {
  // The cap of 9 digits keeps v below 10^9, so it cannot overflow an int.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (unsigned char)s[a] <= ' ') ++a;
  while (b > a && (unsigned char)s[b - 1] <= ' ') --b;
  return s.substr(a, b - a);
}

// Splits s at sep into numbers; every part one or more digits.
bool readParts(const std::string& s, char sep, std::vector<int>& parts) {
  parts.clear();
  size_t start = 0;
  while (true) {
    // Each part must be one or more digits, so "12:5" gives {12, 5}, while "1::2" or a trailing
    // separator fails.
    size_t p = s.find(sep, start);
    std::string part = s.substr(start, p == std::string::npos ? std::string::npos : p - start);
    int v;
    if (!readNumber(part, v)) return false;
    parts.push_back(v);
    if (p == std::string::npos) return true;
    start = p + 1;
  }
}

int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March so that the leap day falls last; an era of 400 years holds
  // 146097 days.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = (unsigned)(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (int64_t)doe - 719468;
}

// Callers must pass m from 1 to 12, as it indexes kDays.
int daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

}  // namespace

// Stops at the first NUL and skips leading blanks. A field may be quoted with doubled quotes
// inside; an unquoted one ends at a blank or a comma. A comma that ends the text adds an empty
// field, and two commas in a row keep one between them. For example, `a, "b""c" ,` gives {a, b"c,
// ""}.
std::vector<std::string> splitCommaText(const std::string& line) {
  std::vector<std::string> out;
  const size_t n = line.find('\0') == std::string::npos ? line.size() : line.find('\0');
  size_t p = 0;
  while (p < n && blank(line[p])) ++p;
  while (p < n) {
    std::string field;
    if (line[p] == '"') {
      ++p;
      while (p < n) {
        if (line[p] == '"') {
          if (p + 1 < n && line[p + 1] == '"') {
            field += '"';
            p += 2;
          } else {
            ++p;
            break;
          }
        } else {
          field += line[p++];
        }
      }
    } else {
      size_t a = p;
      while (p < n && (unsigned char)line[p] > ' ' && line[p] != ',') ++p;
      field.assign(line, a, p - a);
    }
    out.push_back(std::move(field));
    while (p < n && blank(line[p])) ++p;
    if (p < n && line[p] == ',') {
      if (p + 1 == n) out.emplace_back();
      do ++p;
      while (p < n && blank(line[p]));
    }
  }
  return out;
}

// Quotes a field only when it holds a blank, a quote or a comma, and doubles its quotes, so
// splitCommaText reads the same fields back. An empty last field leaves a trailing comma, which
// splitCommaText turns back into an empty field.
std::string joinCommaText(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    const std::string& f = fields[i];
    bool quote = std::any_of(f.begin(), f.end(), [](char c) {
      return (unsigned char)c <= ' ' || c == '"' || c == ',';
    });
    if (!quote) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// Local wall-clock seconds with no time zone, so the difference of two stamps ignores clock shifts
// between them.
int64_t stampSeconds(const Stamp& s) {
  return daysFromCivil(s.year, (unsigned)s.month, (unsigned)s.day) * 86400 + s.hour * 3600 +
         s.minute * 60 + s.second;
}

Stamp nowStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string dateText(const Stamp& s) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", s.year, s.month, s.day);
  return b;
}

std::string timeText(const Stamp& s) {
  char b[32];
  std::snprintf(b, sizeof b, "%d:%02d:%02d", s.hour, s.minute, s.second);
  return b;
}

std::optional<Stamp> readDateTime(const std::string& date, const std::string& time) {
  std::vector<int> d, t;
  const std::string dt = trim(date);
  // The first slash must come after exactly four characters. Time takes two or three parts, and
  // seconds default to 0.
  if (!readParts(dt, '/', d) || d.size() != 3 || dt.find('/') != 4) return std::nullopt;
  if (!readParts(trim(time), ':', t) || t.size() < 2 || t.size() > 3) return std::nullopt;
  Stamp s{d[0], d[1], d[2], t[0], t[1], t.size() == 3 ? t[2] : 0};
  // The month is checked before daysInMonth runs, and the || stops the check early, so kDays is
  // never indexed out of range.
  if (s.year < 1 || s.year > 9999 || s.month < 1 || s.month > 12 || s.day < 1 ||
      s.day > daysInMonth(s.year, s.month))
    return std::nullopt;
  if (s.hour > 23 || s.minute > 59 || s.second > 59) return std::nullopt;
  return s;
}

// Commas and spaces become backslash escapes before blanksToIdeo runs, so only the ASCII space is
// kept as \s; every other blank becomes kIdeoSpace.
std::string encodeWork(const std::string& name932) {
  std::string s = replaceAll(name932, ",", "\\c");
  s = replaceAll(s, " ", "\\s");
  s = blanksToIdeo(s);
  return replaceAll(s, "\"", kWideQuote);
}

// Two passes undo \c and then \s. Each skips 932 two-byte characters whole, so a second byte equal
// to '\\' is not taken for an escape.
std::string decodeWork(const std::string& field) {
  std::string a;
  for (size_t i = 0; i < field.size(); ++i) {
    unsigned char c = field[i];
    if (cp::isLeadByte(c) && i + 1 < field.size()) {
      a += field[i];
      a += field[++i];
    } else if (c == '\\' && i + 1 < field.size() && field[i + 1] == 'c') {
      a += ',';
      ++i;
    } else {
      a += (char)c;
    }
  }
  std::string b;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char c = a[i];
    if (cp::isLeadByte(c) && i + 1 < a.size()) {
      b += a[i];
      b += a[++i];
    } else if (c == '\\' && i + 1 < a.size() && a[i + 1] == 's') {
      b += ' ';
      ++i;
    } else {
      b += (char)c;
    }
  }
  return b;
}

// CR LF becomes a single kIdeoSpace before the other replacements, so a line break yields one
// space and not two. The result holds no comma and no byte at or below ' ', so it needs no
// quoting.
std::string cleanText(const std::string& text932, bool sentence) {
  std::string s = replaceAll(text932, "\r\n", kIdeoSpace);
  s = replaceAll(s, ",", kWideComma);
  s = replaceAll(s, " ", kIdeoSpace);
  if (sentence) s = replaceAll(s, "-", kWideHyphen);
  return blanksToIdeo(s);
}

std::string buildLine(const std::string& srtname932, int32_t slot, const std::string& word932,
                      const std::string& trans932, const std::string& sentence932, const Stamp& when) {
  char no[24];
  // "%.4d" pads with zeros to four digits: slot 7 gives "no0007", while 12345 stays "no12345".
  std::snprintf(no, sizeof no, "no%.4d", (int)slot);
  std::string line = encodeWork(srtname932) + "," + no + "," + cleanText(word932, false) + "," +
                     cleanText(trans932, false) + "," + cleanText(sentence932, true) + "," +
                     dateText(when) + "," + timeText(when) + ",0";
  // No quote is left in the line, so splitCommaText never meets a quoted field in what this
  // builds. A new record starts at level 0.
  return replaceAll(line, "\"", kWideQuote);
}

// Needs at least 8 fields and keeps all of them in r.fields, extra ones included. The level is
// read with no upper bound here.
std::optional<Record> wordread(const std::string& line) {
  Record r;
  r.fields = splitCommaText(line);
  if (r.fields.size() < 8) return std::nullopt;
  const std::string& no = r.fields[1];
  if (no.size() < 3 || no.compare(0, 2, "no") != 0) return std::nullopt;
  int v;
  if (!readNumber(no.substr(2), v)) return std::nullopt;
  r.slot = v;
  if (!readNumber(trim(r.fields[7]), v)) return std::nullopt;
  r.level = v;
  auto when = readDateTime(r.fields[5], r.fields[6]);
  if (!when) return std::nullopt;
  r.when = *when;
  return r;
}

// Turns each kIdeoSpace pair back into ' '. Pairs are taken whole, so a second byte of 0x40 after
// another lead byte stays.
std::string sentenceForDisplay(const std::string& field932) {
  std::string out;
  for (size_t i = 0; i < field932.size(); ++i) {
    unsigned char c = field932[i];
    if (cp::isLeadByte(c) && i + 1 < field932.size()) {
      if (c == 0x81 && (unsigned char)field932[i + 1] == 0x40) out += ' ';
      else {
        out += field932[i];
        out += field932[i + 1];
      }
      ++i;
    } else {
      out += (char)c;
    }
  }
  return out;
}

// std::string compares bytes as unsigned. The stable sort keeps lines with equal keys in their old
// order.
void sortLines(std::vector<std::string>& lines, bool utf8) {
  auto fold = [utf8](const std::string& s) {
    std::string f = s;
    for (size_t i = 0; i < f.size(); ++i) {
      unsigned char c = f[i];
      if (!utf8 && cp::isLeadByte(c)) ++i;
      else f[i] = cp::lowerAscii(f[i]);
    }
    return f;
  };
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(lines.size());
  for (auto& l : lines) keyed.emplace_back(fold(l), std::move(l));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = std::move(keyed[i].second);
}

namespace {

// cp::isLeadByte, inline for the sort's inner loop.
inline bool lead932(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

// This must give the same order as sortLines' keys, because saveChanges sorts with it.
bool foldedLess(std::string_view a, std::string_view b, bool utf8) {
  // Byte by byte as sortLines' folded copies compare (unsigned); the byte
  // after a 932 lead byte is not folded.  Equal bytes fold alike: the
  // common start is skipped first.
  const size_t n = std::min(a.size(), b.size());
  size_t m = 0;
  while (m + 8 <= n && std::memcmp(a.data() + m, b.data() + m, 8) == 0) m += 8;
  while (m < n && a[m] == b[m]) ++m;
  // When one is a prefix of the other, the shorter comes first, as std::string compare does.
  if (m == n) return a.size() < b.size();
  // Whether byte m is the second of a character: the run of lead-range
  // bytes just before it starts with a lead byte (the byte before the run
  // is a single one or a second byte), so an odd run ends in a lead.
  bool trail = false;
  // Both views share the bytes before m, so one parity serves both. For example, after 'x' L1 L2
  // (two lead-range bytes) byte m starts a character; after three it is a second byte.
  if (!utf8)
    for (size_t k = m; k > 0 && lead932((unsigned char)a[k - 1]); --k) trail = !trail;
  bool trailA = trail, trailB = trail;
  for (size_t i = m; i < n; ++i) {
    const unsigned char ca = a[i], cb = b[i];
    const bool leadA = !utf8 && !trailA && lead932(ca), leadB = !utf8 && !trailB && lead932(cb);
    const unsigned char fa = trailA || leadA ? ca : (unsigned char)cp::lowerAscii((char)ca);
    const unsigned char fb = trailB || leadB ? cb : (unsigned char)cp::lowerAscii((char)cb);
    if (fa != fb) return fa < fb;
    // A byte after a lead byte is a second byte: it is not folded and not taken for a lead.
    trailA = leadA;
    trailB = leadB;
  }
  return a.size() < b.size();
}

// The stable sort keeps lines that fold alike in the file's order.
void sortLineViews(std::vector<std::string_view>& lines, bool utf8) {
  std::stable_sort(lines.begin(), lines.end(),
                   [utf8](std::string_view a, std::string_view b) { return foldedLess(a, b, utf8); });
}

}  // namespace tl::word
