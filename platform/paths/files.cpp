/*
 * Every write goes through prepare() and then commit(). prepare() follows links, checks the
 * target, writes a unique temporary beside it with the old mode and fsyncs it. commit() renames
 * that temporary over the target and fsyncs the folder. The public writers differ only in the
 * Writer they hand to prepare and in how many Prepared records they commit. atomicWriteFiles
 * prepares every file before it renames any.
 */
#include "platform/paths/files.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tl::paths {

namespace {

bool fail(std::string* err, const std::string& what, const std::string& path, int e) {
  if (err) *err = what + " " + path + ": " + std::strerror(e);
  return false;
}

// Loops because write() may store fewer bytes than asked. EINTR is retried; any other error
// returns false and leaves errno for prepare to report.
bool writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void syncDir(const std::string& dir) {
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);  // the rename is done; a folder that cannot sync is no failure
    ::close(dfd);
  }
}

// One file written to its temporary name, ready to be renamed into place.
struct Prepared {
  std::string shown;   // the path the caller gave (for messages)
  std::string target;  // the file replaced (links followed)
  std::string tmp;
  std::string keep;    // a hard link to the old file while others commit
};

using Writer = std::function<bool(int fd)>;

// On success p.tmp names a synced temporary that the caller must commit or unlink. Once mkostemp
// has run, any failure has already removed it.
bool prepare(const std::string& path, const Writer& writeTo, Prepared& p, std::string* err) {
  if (path.empty()) {
    if (err) *err = "no file name";
    return false;
  }
  p.shown = path;
  if (!resolveLinks(path, p.target, err)) return false;
  removeStaleTemporaries(p.target);
  // 0644 applies to a new file; fchmod sets it directly, so the umask does not narrow it.
  mode_t mode = 0644;
  struct stat st;
  if (::stat(p.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(err, "cannot write", path, EISDIR);
    // Mode bits, not access(): root may write anything, but a file the user
    // made read-only is kept as it is.
    if ((st.st_mode & 0222) == 0) {
      if (err) *err = "cannot write " + path + ": the file is read-only";
      return false;
    }
    if (::access(p.target.c_str(), W_OK) != 0) return fail(err, "cannot write", path, errno);
    // 07777 keeps the setuid, setgid and sticky bits with the permission bits and drops the
    // file-type bits.
    mode = st.st_mode & 07777;
  }
  const std::string dir = parentDir(p.target);
  p.tmp = dir + "/." + fileName(p.target) + kTempMark + "XXXXXX";
  // mkostemp replaces the six X in place, which is why tmp is built with them and passed through
  // data().
  const int fd = ::mkostemp(p.tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail(err, "cannot create a temporary file for", path, errno);
  int e = 0;
  // errno is cleared first, so a Writer that fails without setting it is reported as EIO rather
  // than with a stale code.
  errno = 0;
  if (!writeTo(fd)) e = errno ? errno : EIO;
  if (!e && ::fchmod(fd, mode) != 0) e = errno;
  if (!e && ::fsync(fd) != 0) e = errno;
  // close always runs, but its error counts only when nothing failed before, so the first cause is
  // the one reported.
  if (::close(fd) != 0 && !e) e = errno;
  if (e) {
    ::unlink(p.tmp.c_str());
    return fail(err, "cannot write", path, e);
  }
  return true;
}

bool commit(const Prepared& p, std::string* err) {
  // Both names are in one folder, so rename replaces the target in one step. On failure the
  // temporary is unlinked so it does not linger.
  if (::rename(p.tmp.c_str(), p.target.c_str()) != 0) {
    const int e = errno;
    ::unlink(p.tmp.c_str());
    return fail(err, "cannot replace", p.shown, e);
  }
  syncDir(parentDir(p.target));
  return true;
}

}  // namespace

std::string parentDir(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string fileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dirExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat x, y;
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool resolveLinks(const std::string& path, std::string& target, std::string* err) {
  std::string cur = path;
  // Follows at most 40 hops. A relative link is joined to the folder of the link holding it: /d/x
  // pointing to y gives /d/y.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = cur;
      return true;
    }
    // Gives st_size plus one byte of room, or 4096 when the reported size is zero.
    std::string link(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096, '\0');
    const ssize_t n = ::readlink(cur.c_str(), link.data(), link.size());
    if (n < 0) return fail(err, "cannot read the link", path, errno);
    link.resize(static_cast<size_t>(n));
    if (link.empty()) return fail(err, "cannot follow the link", path, ENOENT);
    cur = link[0] == '/' ? link : parentDir(cur) + "/" + link;
  }
  return fail(err, "cannot follow the link", path, ELOOP);
}

bool isOurTemporary(const std::string& name, const std::string& target) {
  // Matches the prefix plus exactly six characters, as many as mkostemp fills: for target a.txt,
  // .a.txt.tallisen-save-Ab12Cd matches and .a.txt.tallisen-save-Ab1 does not.
  auto tail6 = [&](const std::string& prefix) {
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
  };
  return tail6("." + target + kTempMark) || tail6(target + ".tmp-");
}

int removeStaleTemporaries(const std::string& path, int maxAgeSeconds) {
  const std::string dir = parentDir(path), name = fileName(path);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    if (!isOurTemporary(e->d_name, name)) continue;
    const std::string full = dir + "/" + e->d_name;
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A young temporary may belong to a save still running in another
    // process.  A name with a second link is the old file kept aside by
    // atomicWriteFiles while the file itself still holds it: not a leftover.
    if (st.st_nlink > 1 || now - st.st_mtime < maxAgeSeconds) continue;
    if (::unlink(full.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

bool readFile(const std::string& path, std::string& out, std::string* err) {
  out.clear();
  // Not blocking: a pipe or device under a file's name must not stall the
  // program; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(err, "cannot open", path, errno);
  struct stat st {};
  // If fstat fails the file is still read; st stays zeroed, so no space is reserved.
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return fail(err, "cannot read", path, EISDIR);
    if (err) *err = "cannot read " + path + ": not a regular file";
    return false;
  }
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      out.clear();
      return fail(err, "cannot read", path, e);
    }
    if (r == 0) break;
    out.append(buf, static_cast<size_t>(r));
  }
  ::close(fd);
  return true;
}

namespace {

// The Writer refers to bytes without copying them, so it may only run while bytes lives. Each
// caller here uses it within the same function.
Writer whole(const std::string& bytes) {
  return [&bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); };
}

}  // namespace

bool atomicWriteFile(const std::string& path, const std::string& bytes, std::string* err) {
  Prepared p;
  return prepare(path, whole(bytes), p, err) && commit(p, err);
}

bool atomicWriteFile(const std::string& path, const Producer& bytes, std::string* err) {
  Prepared p;
  std::string chunk;
  // chunk is cleared after each write, so every Producer call starts empty. A call that returns
  // true with nothing added writes nothing and the loop asks again.
  const Writer pieces = [&](int fd) {
    while (bytes(chunk)) {
      if (!writeAll(fd, chunk.data(), chunk.size())) return false;
      chunk.clear();
    }
    return true;
  };
  return prepare(path, pieces, p, err) && commit(p, err);
}

bool writeTemporary(const std::string& path, const std::string& bytes, std::string& tmp, std::string& target,
                    std::string* err) {
  Prepared p;
  // The temporary is not renamed here: the caller renames tmp over target, or unlinks it, and may
  // then call syncFolder.
  if (!prepare(path, whole(bytes), p, err)) return false;
  tmp = p.tmp;
  target = p.target;
  return true;
}

void syncFolder(const std::string& dir) { syncDir(dir); }

bool atomicWriteFiles(const std::vector<FileWrite>& files, std::string* err) {
  std::vector<Prepared> ready(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (!prepare(files[i].path, whole(files[i].bytes), ready[i], err)) {
      for (size_t k = 0; k < i; ++k) ::unlink(ready[k].tmp.c_str());
      return false;
    }
  }
  // Keep every old file reachable under a temporary name of ours until all
  // are in place, so that a failed rename can put the earlier ones back.
  for (Prepared& p : ready) {
    // A single file or a target that does not exist yet needs no kept copy, since no earlier
    // replacement could need undoing.
    if (!fileExists(p.target) || ready.size() < 2) continue;
    std::string keep = parentDir(p.target) + "/." + fileName(p.target) + kTempMark + "XXXXXX";
    // mkostemp only reserves a unique name. The empty file is removed so link() can take that
    // name; if either step fails, that target simply has no way back.
    const int fd = ::mkostemp(keep.data(), O_CLOEXEC);
    if (fd < 0) continue;
    ::close(fd);
    ::unlink(keep.c_str());
    if (::link(p.target.c_str(), keep.c_str()) == 0) p.keep = keep;
  }
  bool ok = true;
  size_t done = 0;
  for (; done < ready.size(); ++done)
    if (!commit(ready[done], err)) {
      ok = false;
      break;
    }
  if (!ok) {
    // The failed temporary was already removed by commit. Later ones are unlinked here, and
    // earlier targets get their kept link renamed back over them.
    for (size_t k = done + 1; k < ready.size(); ++k) ::unlink(ready[k].tmp.c_str());
    for (size_t k = 0; k < done; ++k)
      if (!ready[k].keep.empty() && ::rename(ready[k].keep.c_str(), ready[k].target.c_str()) == 0)
        ready[k].keep.clear();
  }
  // Kept links still named are removed: every one after success, and those not restored after a
  // failure.
  for (const Prepared& p : ready)
    if (!p.keep.empty()) ::unlink(p.keep.c_str());
  return ok;
}

bool makeDirs(const std::string& dir, std::string* err) {
  if (dir.empty() || dirExists(dir)) return true;
  std::string part;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // The search starts after pos, so a leading slash is skipped: /a/b tries /a, then /a/b (substr
    // to npos gives the whole path).
    pos = dir.find('/', pos + 1);
    part = dir.substr(0, pos);
    if (part.empty() || dirExists(part)) continue;
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return fail(err, "cannot create folder", part, errno);
  }
  // A plain file already at dir makes mkdir report EEXIST, which the loop accepts; this check
  // turns that case into ENOTDIR.
  if (!dirExists(dir)) return fail(err, "cannot create folder", dir, ENOTDIR);
  return true;
}

}  // namespace tl::paths
