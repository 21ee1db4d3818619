#include "core/wordfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>

#include "core/wordrecord.h"
#include "platform/codepage/codepage.h"
#include "platform/paths/files.h"

namespace tl::word {

namespace {

const char kBom[] = "\xEF\xBB\xBF";

// True when s is well-formed UTF-8 (no overlong forms, no surrogates).
bool validUtf8(const std::string& s, bool* nonAscii) {
  *nonAscii = false;
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    *nonAscii = true;
    int len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char t = s[i + k];
      unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (t < l || t > h) return false;
    }
    i += len;
  }
  return true;
}

std::string readFailure(const std::string& reason) {
  return "登録単語ファイル「word.csv」を読めませんでした\n" + reason;
}

std::string saveFailure(const std::string& reason) {
  return "登録単語ファイル「word.csv」を保存できませんでした\n" + reason;
}

// A text as stored in a file of either encoding, as 932 bytes.
std::string storedToAnsi(bool utf8, const std::string& stored) { return utf8 ? cp::utf8ToAnsi(stored) : stored; }

}  // namespace

std::string WordFile::fromAnsi(const std::string& text932) const {
  return utf8() ? cp::ansiToUtf8(text932) : text932;
}

std::string WordFile::toAnsi(const std::string& stored) const { return storedToAnsi(utf8(), stored); }

std::string WordLines::toAnsi(const std::string& stored) const { return storedToAnsi(utf8(), stored); }

std::string WordFile::bytes() const {
  std::string out;
  if (enc == Encoding::Utf8Bom) out = kBom;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string wordPath(const std::string& exedir) { return exedir + "word.csv"; }

namespace {

// Where the lines lie in text[from, end): CR LF, LF or a lone CR ends a line.
// The next LF is looked for once and kept until passed, so that a file of
// CR line ends is not searched to its end at every line.
void findLines(const std::string& text, size_t from, std::vector<std::pair<size_t, size_t>>& at) {
  const size_t n = text.size();
  const char* d = text.data();
  size_t i = from, start = from, lf = from;
  bool haveLf = false;
  while (i < n) {
    if (!haveLf || lf < i) {
      const char* p = (const char*)std::memchr(d + i, '\n', n - i);
      lf = p ? (size_t)(p - d) : n;
      haveLf = true;
    }
    const char* q = (const char*)std::memchr(d + i, '\r', lf - i);
    const size_t e = q ? (size_t)(q - d) : lf;
    if (e >= n) break;
    at.emplace_back(start, e - start);
    i = e + ((d[e] == '\r' && e + 1 < n && d[e + 1] == '\n') ? 2 : 1);
    start = i;
  }
  if (start < n) at.emplace_back(start, n - start);
}

// A string per line of the block.
void linesOf(const WordLines& l, WordFile& out) {
  out.enc = l.enc;
  out.lines.reserve(l.size());
  for (size_t i = 0; i < l.size(); ++i) out.lines.emplace_back(l.line(i));
}

}  // namespace

bool parseWordLines(std::string&& bytes, WordLines& out, std::string* err) {
  out = WordLines{};
  const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                           (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
  if (utf16) {
    if (err) *err = readFailure("UTF-16 のファイルは読めません。シフトJIS(CP932)かUTF-8で保存し直してください");
    return false;
  }
  if (std::memchr(bytes.data(), '\0', bytes.size())) {
    if (err) *err = readFailure("テキストファイルではありません（NUL 文字を含んでいます）");
    return false;
  }
  size_t from = 0;
  if (bytes.compare(0, 3, kBom) == 0) {
    out.enc = Encoding::Utf8Bom;
    from = 3;
  } else {
    bool nonAscii = false;
    if (validUtf8(bytes, &nonAscii) && nonAscii) out.enc = Encoding::Utf8;
  }
  out.text = std::move(bytes);
  findLines(out.text, from, out.at);
  return true;
}

bool parseWordFile(const std::string& bytes, WordFile& out, std::string* err) {
  out = WordFile{};
  WordLines l;
  if (!parseWordLines(std::string(bytes), l, err)) return false;
  linesOf(l, out);
  return true;
}

bool readWordLines(const std::string& path, WordLines& out, std::string* err, bool* missing) {
  out = WordLines{};
  if (missing) *missing = false;
  if (!recoverAppend(path, err)) return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
    if (missing) *missing = true;
    return true;
  }
  std::string bytes, why;
  if (!paths::readFile(path, bytes, &why)) {
    if (err) *err = readFailure(why);
    return false;
  }
  return parseWordLines(std::move(bytes), out, err);
}

bool readWordFile(const std::string& path, WordFile& out, std::string* err, bool* missing) {
  out = WordFile{};
  WordLines l;
  if (!readWordLines(path, l, err, missing)) return false;
  linesOf(l, out);
  return true;
}

bool writeWordFile(const std::string& path, const WordFile& f, std::string* err) {
  std::string why;
  if (paths::atomicWriteFile(path, f.bytes(), &why)) return true;
  if (err) *err = saveFailure(why);
  return false;
}

namespace {

void (*appendHook)(int) = nullptr;
void appendStep(int n) {
  if (appendHook) appendHook(n);
}

std::string appendMarkPath(const std::string& path) {
  return paths::parentDir(path) + "/." + paths::fileName(path) + ".tallisen-append";
}

std::string sysReason(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool preadAll(int fd, char* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= (size_t)r;
    at += r;
  }
  return true;
}

bool pwriteAll(int fd, const char* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
    at += w;
  }
  return true;
}

// What the bytes of a piece of the file say about its encoding: 0 plain
// ASCII, 1 valid UTF-8 with other bytes, -1 not UTF-8.  A piece cut from the
// middle may begin inside a character (its continuation bytes are passed
// over) and end inside one (the cut character is not judged).
int pieceEncoding(std::string piece, bool cutAtStart, bool cutAtEnd) {
  if (cutAtStart) {
    size_t k = 0;
    while (k < 3 && k < piece.size() && ((unsigned char)piece[k] & 0xC0) == 0x80) ++k;
    piece.erase(0, k);
  }
  if (cutAtEnd) {
    // Drop an unfinished character at the end.
    size_t k = piece.size(), back = 0;
    while (k > 0 && back < 3 && ((unsigned char)piece[k - 1] & 0xC0) == 0x80) --k, ++back;
    if (k > 0 && (unsigned char)piece[k - 1] >= 0xC0) piece.erase(k - 1);
  }
  bool nonAscii = false;
  if (!validUtf8(piece, &nonAscii)) return -1;
  return nonAscii ? 1 : 0;
}

}  // namespace

void setAppendStepHook(void (*hook)(int step)) { appendHook = hook; }

namespace {

// The marker's check with the file open and locked (fd): a line cut short
// is taken away again.
bool recoverLocked(int fd, const std::string& path, std::string* err) {
  const std::string mark = appendMarkPath(path);
  struct stat ms;
  if (::lstat(mark.c_str(), &ms) != 0) return true;
  std::string text;
  if (S_ISREG(ms.st_mode) && paths::readFile(mark, text)) {
    long long oldSize = -1, newSize = -1;
    struct stat st;
    // Cut short: the line goes again (a size other than these two is
    // someone else's writing, and is left).
    if (std::sscanf(text.c_str(), "append %lld %lld", &oldSize, &newSize) == 2 && oldSize >= 0 &&
        newSize > oldSize && ::fstat(fd, &st) == 0 && st.st_size > oldSize && st.st_size < newSize &&
        (::ftruncate(fd, (off_t)oldSize) != 0 || ::fsync(fd) != 0)) {
      if (err) *err = saveFailure(sysReason("cannot cut back", path));
      return false;
    }
  }
  ::unlink(mark.c_str());
  return true;
}

}  // namespace

bool recoverAppend(const std::string& path, std::string* err) {
  struct stat ms;
  if (::lstat(appendMarkPath(path).c_str(), &ms) != 0) return true;
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return true;  // nothing to cut back; the reader or writer says what is wrong
  }
  // Waits for a registration still running in another program.
  ::flock(fd, LOCK_EX);
  const bool ok = recoverLocked(fd, path, err);
  ::close(fd);
  return ok;
}

bool appendLine(const std::string& path, const std::string& line932, std::string* err) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
    std::string why;
    if (paths::atomicWriteFile(path, line932 + "\r\n", &why)) return true;
    if (err) *err = saveFailure(why);
    return false;
  }
  // Only the ends of the file are read, whatever its size.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    if (err) *err = e == EISDIR ? readFailure(sysReason("cannot read", path)) : saveFailure(sysReason("cannot open", path));
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (err) *err = readFailure("cannot read " + path + ": not a regular file");
    return false;
  }
  if ((st.st_mode & 0222) == 0) {  // read-only, as every save of ours takes it
    if (err) *err = saveFailure("cannot write " + path + ": the file is read-only");
    return false;
  }
  // One registration at a time, also between programs; the lock goes with
  // the descriptor.
  ::flock(fd, LOCK_EX);
  if (!recoverLocked(fd, path, err) || ::fstat(fd, &st) != 0) return false;
  const off_t size = st.st_size;
  constexpr off_t kPiece = 64 * 1024;
  std::string head((size_t)std::min(size, kPiece), '\0');
  std::string tail((size_t)std::min(size, kPiece), '\0');
  if (!preadAll(fd, head.data(), head.size(), 0) || !preadAll(fd, tail.data(), tail.size(), size - (off_t)tail.size())) {
    if (err) *err = readFailure(sysReason("cannot read", path));
    return false;
  }
  // The same refusals as a whole read makes, on what was read.
  WordFile probe;
  if (!parseWordFile(head, probe, err) || !parseWordFile(tail, probe, err)) return false;
  Encoding enc = Encoding::Cp932;
  if (head.compare(0, 3, kBom) == 0) {
    enc = Encoding::Utf8Bom;
  } else if (size > 0) {
    // The file is UTF-8 when its text is; judged on both ends (a file of
    // plain ASCII at both ends is read through until a character decides).
    const int h = pieceEncoding(head, false, size > kPiece), t = pieceEncoding(tail, size > kPiece, false);
    int verdict = h < 0 || t < 0 ? -1 : h || t ? 1 : 0;
    const bool plainLine = std::all_of(line932.begin(), line932.end(), [](char c) { return (unsigned char)c < 0x80; });
    for (off_t at = kPiece; verdict == 0 && !plainLine && at < size - kPiece; at += kPiece) {
      std::string piece((size_t)std::min(kPiece, size - kPiece - at), '\0');
      if (!preadAll(fd, piece.data(), piece.size(), at)) break;
      verdict = pieceEncoding(piece, true, true);
    }
    if (verdict > 0) enc = Encoding::Utf8;
  }
  WordFile f;
  f.enc = enc;
  std::string add;
  const bool onlyBom = enc == Encoding::Utf8Bom && size == 3;
  if (size > 0 && !onlyBom && tail.back() != '\n' && tail.back() != '\r') add = "\r\n";  // the last line's end
  add += f.fromAnsi(line932);
  add += "\r\n";
  // The marker names the size before and after: should the write be cut
  // short, the next access takes the piece away again.
  std::string why;
  const std::string mark = appendMarkPath(path);
  if (!paths::atomicWriteFile(mark, "append " + std::to_string((long long)size) + " " +
                                        std::to_string((long long)size + (long long)add.size()) + "\n", &why)) {
    if (err) *err = saveFailure(why);
    return false;
  }
  appendStep(1);
  const size_t half = add.size() / 2;
  bool ok = pwriteAll(fd, add.data(), half, size);
  appendStep(2);
  ok = ok && pwriteAll(fd, add.data() + half, add.size() - half, size + (off_t)half);
  appendStep(3);
  ok = ok && ::fsync(fd) == 0;
  if (!ok) {
    if (err) *err = saveFailure(sysReason("cannot write", path));
    if (::ftruncate(fd, size) == 0 && ::fsync(fd) == 0) ::unlink(mark.c_str());
    return false;
  }
  ::unlink(mark.c_str());
  appendStep(4);
  return true;
}

namespace {

// Applies the changes to lines (views, in the file's order), sorts them and
// writes the file piece by piece.
bool writeMerged(const std::string& path, std::vector<std::string_view>& lines, const std::vector<LineChange>& changes,
                 Encoding changesEnc, Encoding fileEnc, std::string* err) {
  const bool fileUtf8 = fileEnc != Encoding::Cp932;
  const bool convert = (changesEnc == Encoding::Cp932) != !fileUtf8;
  WordFile from, in;
  from.enc = changesEnc;
  in.enc = fileEnc;
  auto inFile = [&](const std::string& s) { return convert ? in.fromAnsi(from.toAnsi(s)) : s; };
  // The changes waiting for each original text, in order; each takes the
  // next line of that text in the file.
  std::vector<std::string> originals, replacements;
  originals.reserve(changes.size());
  replacements.reserve(changes.size());
  for (const auto& c : changes) {
    originals.push_back(inFile(c.original));
    replacements.push_back(c.replacement ? inFile(*c.replacement) : std::string());
  }
  std::unordered_map<std::string_view, std::vector<size_t>> waiting;
  for (size_t k = changes.size(); k-- > 0;) waiting[originals[k]].push_back(k);  // the first taken from the back
  size_t kept = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto w = waiting.empty() ? waiting.end() : waiting.find(lines[i]);
    if (w == waiting.end() || w->second.empty()) {
      lines[kept++] = lines[i];
      continue;
    }
    const size_t k = w->second.back();
    w->second.pop_back();
    if (changes[k].replacement) lines[kept++] = replacements[k];
  }
  lines.resize(kept);
  sortLineViews(lines, fileUtf8);
  size_t next = 0;
  bool bom = fileEnc == Encoding::Utf8Bom;
  const paths::Producer pieces = [&](std::string& chunk) {
    if (bom) chunk = kBom;
    bom = false;
    while (next < lines.size() && chunk.size() < (1u << 18)) {
      chunk += lines[next++];
      chunk += "\r\n";
    }
    return !chunk.empty();
  };
  std::string why;
  if (paths::atomicWriteFile(path, pieces, &why)) return true;
  if (err) *err = saveFailure(why);
  return false;
}

// Reads what follows `held` in the file when the file still begins with
// it, compared piece by piece.  False when it does not, or cannot be read.
bool readAfter(const std::string& path, const std::string& held, std::string& rest) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (size_t)st.st_size >= held.size();
  std::string buf(1 << 18, '\0');
  for (size_t at = 0; same && at < held.size();) {
    const size_t n = std::min(buf.size(), held.size() - at);
    same = preadAll(fd, buf.data(), n, (off_t)at) && held.compare(at, n, buf.data(), n) == 0;
    at += n;
  }
  if (same) {
    rest.assign((size_t)st.st_size - held.size(), '\0');
    same = preadAll(fd, rest.data(), rest.size(), (off_t)held.size());
  }
  ::close(fd);
  return same;
}

}  // namespace

bool saveChanges(const std::string& path, const std::vector<LineChange>& changes, Encoding changesEnc,
                 std::string* err) {
  WordLines f;
  if (!readWordLines(path, f, err)) return false;
  std::vector<std::string_view> lines;
  lines.reserve(f.size());
  for (size_t i = 0; i < f.size(); ++i) lines.push_back(f.line(i));
  f.at = {};
  return writeMerged(path, lines, changes, changesEnc, f.enc, err);
}

bool saveChangesOver(const std::string& path, const WordLines& held, const std::vector<LineChange>& changes,
                     std::string* err) {
  if (!recoverAppend(path, err)) return false;
  std::string rest;
  const bool open = !held.text.empty() && held.text.back() != '\n' && held.text.back() != '\r' &&
                    !(held.enc == Encoding::Utf8Bom && held.text.size() == 3);
  // Someone else's writing (another text in place of held, or held's last
  // line carried on): the whole file is read again.
  if (!readAfter(path, held.text, rest) || (open && !rest.empty() && rest[0] != '\r' && rest[0] != '\n'))
    return saveChanges(path, changes, held.enc, err);
  WordLines more;
  if (!parseWordLines(std::move(rest), more, err)) return false;
  std::vector<std::string_view> lines;
  lines.reserve(held.size() + more.size());
  for (size_t i = 0; i < held.size(); ++i) lines.push_back(held.line(i));
  // The file's order: held's lines are views of one block.
  std::sort(lines.begin(), lines.end(), [](std::string_view a, std::string_view b) { return a.data() < b.data(); });
  // What follows held starts with the end of held's last line when that
  // had none, or with the LF of a CR LF that held ends inside: no line.
  const std::string_view r(more.text);
  const size_t first = !r.empty() && (open || (held.text.back() == '\r' && r[0] == '\n')) ? 1 : 0;
  for (size_t i = first; i < more.size(); ++i) lines.push_back(more.line(i));
  return writeMerged(path, lines, changes, held.enc, held.enc, err);
}

}  // namespace tl::word
