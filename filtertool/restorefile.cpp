/*
 * Keeps a record file of "path?name" lines in the ANSI code page. add() and both remove()
 * overloads take an exclusive flock through LockedFile, read the whole file, split it into
 * non-empty lines and, when something changes, write it back through replaceFile()'s
 * temporary-file-and-rename path. list() reads without the lock. Failures store the strerror text
 * in error_ through fail(), which returns false, so a call can end with "|| fail(errno)".
 */
#include "filtertool/restorefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/codepage/codepage.h"

namespace quendle {

namespace {

// Record bytes are ANSI code page text; these convert through UTF-8 between QString and those
// bytes.
std::string toAnsi(const QString& s) { return tl::cp::utf8ToAnsi(s.toStdString()); }
QString fromAnsi(const std::string& s) { return QString::fromStdString(tl::cp::ansiToUtf8(s)); }

// An open record file with its exclusive lock.  The lock is taken on the
// file that is in place when the lock is granted: when another process
// replaced it meanwhile, the new one is opened and locked instead.
class LockedFile {
 public:
  explicit LockedFile(const std::string& path) {
    // Each round opens or creates the file, waits for the lock, then checks that the locked
    // descriptor still names the file at path (same inode and device). If another process renamed
    // a new file over it meanwhile, the lock is useless, so the descriptor is closed and the round
    // repeats, at most 16 times.
    for (int attempt = 0; attempt < 16; ++attempt) {
      fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      if (fd_ < 0) return;
      if (::flock(fd_, LOCK_EX) != 0) break;
      struct stat a {}, b {};
      if (::fstat(fd_, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
          a.st_dev == b.st_dev)
        return;
      ::close(fd_);
      fd_ = -1;
    }
    // errno is saved around close() so that a caller seeing ok() false can report the failing
    // call's errno.
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    errno = error;
  }
  ~LockedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

bool readAll(int fd, std::string& out) {
  out.clear();
  char buf[8192];
  for (;;) {
    // EINTR is retried; the chunks are appended until read() returns 0 at end of file.
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

// Non-empty lines without their line ends.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Stripping a CR accepts both CR LF and LF ends: "a\r\n\r\nb" gives {"a", "b"}.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // write() may take fewer bytes than asked; the loop goes on from done.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the lines to a temporary file beside `path`, syncs it and renames it
// over `path`.  On failure the old file stays as it was.
bool replaceFile(const std::string& path, const std::vector<std::string>& lines, mode_t mode) {
  std::string data;
  for (const std::string& l : lines) data += l + "\r\n";
  // mkstemp fills in the XXXXXX in place. The file sits beside path, so rename() stays within one
  // filesystem.
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  // Copies the old file's permission bits onto the new file. fsync runs before the rename so that
  // the new contents are on disk before they take the old name.
  bool ok = ::fchmod(fd, mode & 07777) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
  // The first failure's errno is kept through close() and unlink() and restored for the caller.
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = error;
    return false;
  }
  // Syncing the directory makes the rename itself durable; a failure here is ignored because the
  // new file is already in place.
  std::string dir = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

mode_t modeOf(int fd) {
  struct stat st {};
  // Falls back to 0644, the mode LockedFile creates the file with.
  return ::fstat(fd, &st) == 0 ? st.st_mode : 0644;
}

// The text before the first '?', or the whole line when it has none.
std::string pathPart(const std::string& line) { return line.substr(0, line.find('?')); }

}  // namespace

bool RestoreFile::canRecord(const QString& name, const QString& path) {
  for (const QString* s : {&name, &path})
    if (s->contains(u'\r') || s->contains(u'\n')) return false;
  // The path must not contain '?', since list() splits each line at the first '?'. The name may
  // hold one.
  if (path.contains(u'?')) return false;
  // The round trip rejects characters without an exact ANSI form, which conversion would replace
  // with '?' or a near letter.
  return fromAnsi(toAnsi(name)) == name && fromAnsi(toAnsi(path)) == path;
}

bool RestoreFile::fail(int error) {
  error_ = QString::fromLocal8Bit(std::strerror(error));
  return false;
}

bool RestoreFile::add(const QString& name, const QString& path) {
  error_.clear();
  if (!canRecord(name, path)) return fail(EILSEQ);
  const std::string file = path_.toStdString();
  LockedFile f(file);
  if (!f.ok()) return fail(errno);
  std::string text;
  if (!readAll(f.fd(), text)) return fail(errno);
  const std::string record = toAnsi(path) + "?" + toAnsi(name);
  std::vector<std::string> lines = splitLines(text);
  // A record already present counts as success, and the file is not rewritten.
  for (const std::string& l : lines)
    if (l == record) return true;
  // New records go first, so the file stays newest first.
  lines.insert(lines.begin(), record);
  return replaceFile(file, lines, modeOf(f.fd())) || fail(errno);
}

template <class Match>
int RestoreFile::dropLines(Match match) {
  error_.clear();
  const std::string file = path_.toStdString();
  LockedFile f(file);
  // The comma operator stores the error text and then yields -1.
  if (!f.ok()) return fail(errno), -1;
  std::string text;
  if (!readAll(f.fd(), text)) return fail(errno), -1;
  std::vector<std::string> kept;
  int dropped = 0;
  for (std::string& l : splitLines(text)) {
    if (match(l))
      ++dropped;
    else
      kept.push_back(std::move(l));
  }
  // When nothing matched, the file is left untouched.
  if (dropped == 0) return 0;
  return replaceFile(file, kept, modeOf(f.fd())) ? dropped : (fail(errno), -1);
}

int RestoreFile::remove(const QString& key, bool wholeLine) {
  const std::string k = toAnsi(key);
  return dropLines([&](const std::string& l) {
    const bool hasMark = l.find('?') != std::string::npos;
    // In whole-line mode a line without '?' matches key "path?", so "a.ax" matches "a.ax?".
    // Otherwise only the path part is compared.
    return wholeLine ? (hasMark ? l == k : l + "?" == k) : pathPart(l) == k;
  });
}

int RestoreFile::remove(const RestoreRecord& record) {
  // A record without its line bytes falls back to the text key path?name.
  if (record.line.empty()) return remove(record.path + u'?' + record.name, true);
  return dropLines([&](const std::string& l) { return l == record.line; });
}

std::vector<RestoreRecord> RestoreFile::list() const {
  std::vector<RestoreRecord> out;
  const std::string file = path_.toStdString();
  // O_CREAT makes a missing file appear empty; if creating fails, a plain read-only open is tried.
  int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  std::string text;
  bool ok = readAll(fd, text);
  ::close(fd);
  if (!ok) return out;
  for (const std::string& l : splitLines(text)) {
    size_t q = l.find('?');
    RestoreRecord r;
    r.line = l;
    // With no '?', substr(0, npos) takes the whole line as the path and the name stays empty.
    r.path = fromAnsi(l.substr(0, q));
    if (q != std::string::npos) r.name = fromAnsi(l.substr(q + 1));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace quendle
