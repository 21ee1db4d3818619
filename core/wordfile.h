// "word.csv": the learner's collection of registered words, one record a
// line (wordrecord.h).
//
// The file is normally in code page 932 with CR LF line ends.  A file that a
// Linux editor saved back as UTF-8 (with a byte order mark, or valid UTF-8
// holding non-ASCII bytes) is read as UTF-8 and stays UTF-8: lines added to
// it are converted, lines read from it are kept as they are.  A UTF-16 file
// or one holding NUL bytes is refused (never rewritten).  A missing file
// reads as empty; every write replaces the file atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tl::word {

enum class Encoding { Cp932, Utf8, Utf8Bom };

struct WordFile {
  Encoding enc = Encoding::Cp932;
  std::vector<std::string> lines;  // as stored, in the file's encoding, without line ends

  bool utf8() const { return enc != Encoding::Cp932; }
  // A 932 text in the file's encoding, and back.
  std::string fromAnsi(const std::string& text932) const;
  std::string toAnsi(const std::string& stored) const;
  // The whole file: the byte order mark when it had one, every line with CR LF.
  std::string bytes() const;
};

// The same file held as one block of bytes with the place of each line: for
// files far too big for a string per line (the word test reads it so).
struct WordLines {
  Encoding enc = Encoding::Cp932;
  std::string text;                             // the file's bytes (a byte order mark included)
  std::vector<std::pair<size_t, size_t>> at;    // each line's offset in text and length, in order

  bool utf8() const { return enc != Encoding::Cp932; }
  std::string toAnsi(const std::string& stored) const;  // as WordFile::toAnsi
  size_t size() const { return at.size(); }
  std::string_view line(size_t i) const { return std::string_view(text).substr(at[i].first, at[i].second); }
};

// "word.csv" in the data folder (which ends with "/").
std::string wordPath(const std::string& exedir);

// Splits the bytes of a file into lines (CR LF, LF or a lone CR ends a
// line) and finds the encoding.  False with the reason for a file that is
// refused.
bool parseWordFile(const std::string& bytes, WordFile& out, std::string* err);

// The same rules, keeping the bytes (moved in) as they are; parseWordFile
// and readWordFile are these with a string made of each line.
bool parseWordLines(std::string&& bytes, WordLines& out, std::string* err);
bool readWordLines(const std::string& path, WordLines& out, std::string* err, bool* missing = nullptr);

// Reads the file; a missing file gives an empty one (*missing set when given).
// False with the reason when it exists but cannot be read, or is refused.
bool readWordFile(const std::string& path, WordFile& out, std::string* err, bool* missing = nullptr);

// Writes the whole file atomically.
bool writeWordFile(const std::string& path, const WordFile& f, std::string* err);

// Adds one line (932 bytes) at the end, in the file's encoding; creates the
// file when it is missing.  Every byte already there stays (a last line
// without its end gets CR LF first).  Costs the same whatever the file's
// size: only its ends are read.  Crash safe: a marker beside the file names
// its size before the line; a line cut short by a crash is taken away again
// by the next access (recoverAppend), so the file is the old one or the old
// one with the whole line.
bool appendLine(const std::string& path, const std::string& line932, std::string* err);
// Takes back a line that a crash cut short (see appendLine); every read and
// write of the file runs it first.  False with the reason when the file
// could not be cut back.
bool recoverAppend(const std::string& path, std::string* err = nullptr);
// For tests that interrupt a registration: called with 1 (the marker in
// place), 2 (half the line written), 3 (all of it), 4 (the marker gone).
void setAppendStepHook(void (*hook)(int step));

// What a review changed: the line whose text was `original` (as stored)
// becomes `replacement`, or is removed when there is none.
struct LineChange {
  std::string original;
  std::optional<std::string> replacement;
};

// Re-reads the file, applies each change to the first line equal to its
// original that no change took before (a change whose line is gone is
// dropped), sorts the lines and writes the file.  Time and memory grow
// with the file's size, not with the number of changes: the lines are
// views of the bytes read, and the file is written piece by piece.  Lines added since the review started stay.  `changesEnc`
// is the encoding the texts of the changes are in.
bool saveChanges(const std::string& path, const std::vector<LineChange>& changes, Encoding changesEnc,
                 std::string* err);

// The same for a review that holds the file as it read it (held): when the
// file still begins with those bytes only what was added since is read;
// otherwise the whole file is read again.
bool saveChangesOver(const std::string& path, const WordLines& held, const std::vector<LineChange>& changes,
                     std::string* err);

}  // namespace tl::word
