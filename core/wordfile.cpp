#include "core/wordfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

std::string WordFile::fromAnsi(const std::string& text932) const {
  return utf8() ? cp::ansiToUtf8(text932) : text932;
}

std::string WordFile::toAnsi(const std::string& stored) const {
  return utf8() ? cp::utf8ToAnsi(stored) : stored;
}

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

bool parseWordFile(const std::string& bytes, WordFile& out, std::string* err) {
  out = WordFile{};
  std::string body = bytes;
  const bool utf16 = body.size() >= 2 && ((body[0] == '\xFF' && body[1] == '\xFE') ||
                                          (body[0] == '\xFE' && body[1] == '\xFF'));
  if (utf16) {
    if (err) *err = readFailure("UTF-16 のファイルは読めません。シフトJIS(CP932)かUTF-8で保存し直してください");
    return false;
  }
  if (body.find('\0') != std::string::npos) {
    if (err) *err = readFailure("テキストファイルではありません（NUL 文字を含んでいます）");
    return false;
  }
  if (body.compare(0, 3, kBom) == 0) {
    out.enc = Encoding::Utf8Bom;
    body.erase(0, 3);
  } else {
    bool nonAscii = false;
    if (validUtf8(body, &nonAscii) && nonAscii) out.enc = Encoding::Utf8;
  }
  size_t i = 0, start = 0, n = body.size();
  while (i < n) {
    char c = body[i];
    if (c == '\r' || c == '\n') {
      out.lines.push_back(body.substr(start, i - start));
      i += (c == '\r' && i + 1 < n && body[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < n) out.lines.push_back(body.substr(start));
  return true;
}

bool readWordFile(const std::string& path, WordFile& out, std::string* err, bool* missing) {
  out = WordFile{};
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
  return parseWordFile(bytes, out, err);
}

bool writeWordFile(const std::string& path, const WordFile& f, std::string* err) {
  std::string why;
  if (paths::atomicWriteFile(path, f.bytes(), &why)) return true;
  if (err) *err = "登録単語ファイル「word.csv」を保存できませんでした\n" + why;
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

std::string saveFailure(const std::string& reason) {
  return "登録単語ファイル「word.csv」を保存できませんでした\n" + reason;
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

bool recoverAppend(const std::string& path, std::string* err) {
  const std::string mark = appendMarkPath(path);
  std::string text;
  struct stat ms;
  if (::lstat(mark.c_str(), &ms) != 0) return true;
  if (S_ISREG(ms.st_mode) && paths::readFile(mark, text)) {
    long long oldSize = -1, newSize = -1;
    if (std::sscanf(text.c_str(), "append %lld %lld", &oldSize, &newSize) == 2 && oldSize >= 0 && newSize > oldSize) {
      struct stat st;
      // Cut short: the line goes again (a size other than these two is
      // someone else's writing, and is left).
      if (::stat(path.c_str(), &st) == 0 && st.st_size > oldSize && st.st_size < newSize) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 || ::ftruncate(fd, (off_t)oldSize) != 0 || ::fsync(fd) != 0) {
          if (err) *err = saveFailure(sysReason("cannot cut back", path));
          if (fd >= 0) ::close(fd);
          return false;
        }
        ::close(fd);
      }
    }
  }
  ::unlink(mark.c_str());
  return true;
}

bool appendLine(const std::string& path, const std::string& line932, std::string* err) {
  if (!recoverAppend(path, err)) return false;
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

bool saveChanges(const std::string& path, const std::vector<LineChange>& changes, Encoding changesEnc,
                 std::string* err) {
  WordFile f;
  if (!readWordFile(path, f, err)) return false;
  const bool convert = (changesEnc == Encoding::Cp932) != !f.utf8();
  WordFile from;
  from.enc = changesEnc;
  auto inFile = [&](const std::string& s) { return convert ? f.fromAnsi(from.toAnsi(s)) : s; };
  // A line that a change already replaced is not matched again.
  std::vector<bool> done(f.lines.size(), false);
  for (const auto& c : changes) {
    const std::string original = inFile(c.original);
    for (size_t i = 0; i < f.lines.size(); ++i) {
      if (done[i] || f.lines[i] != original) continue;
      if (c.replacement) {
        f.lines[i] = inFile(*c.replacement);
        done[i] = true;
      } else {
        f.lines.erase(f.lines.begin() + (std::ptrdiff_t)i);
        done.erase(done.begin() + (std::ptrdiff_t)i);
      }
      break;
    }
  }
  sortLines(f.lines, f.utf8());
  return writeWordFile(path, f, err);
}

}  // namespace tl::word
