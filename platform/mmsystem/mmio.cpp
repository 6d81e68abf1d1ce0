// Multimedia file services: files on the host and files in memory behind one handle type.
#include <platform/mmio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/host_open.h"
#include "mmsystem/host_path.h"

namespace orv::mmio_impl {
namespace {

enum class Access { read, write, read_write };

Access access_of(DWORD flags) {
  if (flags & MMIO_READWRITE) return Access::read_write;
  if (flags & MMIO_WRITE) return Access::write;
  return Access::read;
}
bool reads(Access a) { return a != Access::write; }
bool writes(Access a) { return a != Access::read; }

// Sharing rules of the old file services: the mode bits 0x70 of the open flags.
enum class Share { compat, exclusive, deny_write, deny_read, deny_none };

Share share_of(DWORD flags) {
  switch (flags & 0x70) {
    case MMIO_EXCLUSIVE: return Share::exclusive;
    case MMIO_DENYWRITE: return Share::deny_write;
    case MMIO_DENYREAD: return Share::deny_read;
    case MMIO_DENYNONE: return Share::deny_none;
    default: return Share::compat;
  }
}
// Tells whether an opening with this share mode keeps out another opening with this access. A
// read_write access is refused by deny_write as well as by deny_read, since it does both.
bool denies(Share share, Access access) {
  switch (share) {
    case Share::exclusive: return true;
    case Share::deny_write: return writes(access);
    case Share::deny_read: return reads(access);
    case Share::compat:
    case Share::deny_none: return false;
  }
  return false;
}

UINT error_of_errno(int err, const std::string& path) {
  switch (err) {
    case ENOENT: {
      // A missing folder on the way is "path not found", a missing last name "file not found".
      const auto slash = path.find_last_of('/');
      // For "/a/b/c.wav" the folder "/a/b" is looked up: if that fails the path was not found,
      // otherwise the file was not. A name directly under the root ("/c.wav", slash at 0) has no
      // folder to test and counts as file not found.
      if (slash != std::string::npos && slash > 0) {
        struct stat st {};
        if (::stat(path.substr(0, slash).c_str(), &st) != 0) return MMIOERR_PATHNOTFOUND;
      }
      return MMIOERR_FILENOTFOUND;
    }
    case ENOTDIR: return MMIOERR_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return MMIOERR_ACCESSDENIED;
    case EMFILE:
    case ENFILE: return MMIOERR_TOOMANYOPENFILES;
    case ENOMEM: return MMIOERR_OUTOFMEMORY;
    default: return MMIOERR_CANNOTOPEN;
  }
}

// One open file. Positions are 64-bit inside; the old API reports them as LONG.
class File {
 public:
  virtual ~File() = default;
  // Taken by the mmio functions after the registry has let go of its own lock, so a slow read on
  // one handle does not hold up calls on other handles.
  std::mutex mutex;  // one call at a time on one handle
  virtual LONG read(char* out, LONG count) = 0;
  virtual LONG write(const char* in, LONG count) = 0;
  virtual LONG seek(LONG offset, int origin) = 0;
  virtual UINT flush() = 0;
  virtual UINT close() = 0;
};

// Turns offset and origin into an absolute position, or -1. The sum is done in 64 bits, so it
// cannot wrap; a target outside 0..0x7FFFFFFF is refused because the result is reported as a LONG.
// With pos 40 and size 100, SEEK_CUR with -10 gives 30 and SEEK_END with -101 gives -1.
LONG resolve_seek(int64_t pos, int64_t size, LONG offset, int origin) {
  int64_t base = 0;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = pos; break;
    case SEEK_END: base = size; break;
    default: return -1;
  }
  const int64_t target = base + offset;
  if (target < 0 || target > 0x7FFFFFFF) return -1;
  return static_cast<LONG>(target);
}

// A host file through pread/pwrite, so the kernel's file offset never needs tracking. With a
// buffer, reads fill it ahead and writes collect in it until they stop being contiguous.
class HostFile final : public File {
 public:
  HostFile(int fd, Access access, size_t buffer_size, struct stat st)
      : fd_(fd), access_(access), buffer_(buffer_size), dev_(st.st_dev), ino_(st.st_ino) {}
  // close() sets fd_ to -1, so this closes the descriptor only of a file dropped without it, for
  // example when adding it to the registry threw. Buffered bytes are written out by close(), not
  // here.
  ~HostFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  dev_t dev() const { return dev_; }
  ino_t ino() const { return ino_; }

  LONG read(char* out, LONG count) override {
    if (!reads(access_) || count < 0) return -1;
    // Writes still in the buffer go to the file first, so that the read sees them. flush() also
    // empties the buffer, which is then free for reading ahead.
    if (dirty_ && flush() != 0) return -1;
    int64_t done = 0;
    while (done < count) {
      const int64_t want = count - done;
      if (pos_ >= buf_start_ && pos_ < buf_start_ + static_cast<int64_t>(buf_len_)) {
        const int64_t avail = buf_start_ + static_cast<int64_t>(buf_len_) - pos_;
        const int64_t n = std::min(avail, want);
        std::memcpy(out + done, buffer_.data() + (pos_ - buf_start_), static_cast<size_t>(n));
        pos_ += n;
        done += n;
        continue;
      }
      // Filling the buffer pays only when the request is smaller than it. With a 100-byte buffer,
      // a read of 30 at 0 loads 100 and copies 30; a following read of 250 takes the 70 left, then
      // reads the remaining 180 straight into out.
      if (buffer_.empty() || want >= static_cast<int64_t>(buffer_.size())) {
        const ssize_t got = pread_all(out + done, static_cast<size_t>(want), pos_);
        if (got < 0) return done > 0 ? static_cast<LONG>(done) : -1;
        pos_ += got;
        done += got;
        break;  // a direct read either filled the request or met the end
      }
      const ssize_t got = pread_all(buffer_.data(), buffer_.size(), pos_);
      if (got < 0) return done > 0 ? static_cast<LONG>(done) : -1;
      buf_start_ = pos_;
      buf_len_ = static_cast<size_t>(got);
      if (got == 0) break;
    }
    return static_cast<LONG>(done);
  }

  LONG write(const char* in, LONG count) override {
    if (!writes(access_) || count < 0) return -1;
    if (count == 0) return 0;
    if (buffer_.empty()) {
      if (!pwrite_all(in, static_cast<size_t>(count), pos_)) return -1;
      pos_ += count;
      return count;
    }
    // Leaving read mode: what the buffer held is no longer the file's content after this write.
    if (!dirty_) buf_len_ = 0;
    // seek() only moves pos_, so a write elsewhere shows up here as not contiguous, and the bytes
    // collected so far must first go to their own offset. With a 100-byte buffer, writes of 60 and
    // 30 collect; a further 20 would make 110, so the 90 go out and the 20 start a new run.
    const bool contiguous = dirty_ && pos_ == buf_start_ + static_cast<int64_t>(buf_len_);
    if (dirty_ && (!contiguous || buf_len_ + static_cast<size_t>(count) > buffer_.size())) {
      if (flush() != 0) return -1;
    }
    // Pending bytes are flushed by now: a count this large never fits beside them. Older data
    // therefore cannot land on top of this direct write later.
    if (static_cast<size_t>(count) >= buffer_.size()) {
      if (!pwrite_all(in, static_cast<size_t>(count), pos_)) return -1;
      pos_ += count;
      return count;
    }
    if (!dirty_) {
      buf_start_ = pos_;
      buf_len_ = 0;
      dirty_ = true;
    }
    std::memcpy(buffer_.data() + buf_len_, in, static_cast<size_t>(count));
    buf_len_ += static_cast<size_t>(count);
    pos_ += count;
    return count;
  }

  LONG seek(LONG offset, int origin) override {
    int64_t size = 0;
    if (origin == SEEK_END) {
      struct stat st {};
      if (::fstat(fd_, &st) != 0) return -1;
      size = st.st_size;
      // Bytes still in the buffer may reach past the end the kernel knows, and they count as part
      // of the file.
      if (dirty_) size = std::max<int64_t>(size, buf_start_ + static_cast<int64_t>(buf_len_));
    }
    const LONG target = resolve_seek(pos_, size, offset, origin);
    if (target >= 0) pos_ = target;
    return target;
  }

  // Writes the collected bytes at buf_start_, not at pos_, which a seek may have moved. The buffer
  // is empty afterwards, whatever the outcome.
  UINT flush() override {
    if (!dirty_) return 0;
    dirty_ = false;
    const bool ok = pwrite_all(buffer_.data(), buf_len_, buf_start_);
    buf_len_ = 0;
    return ok ? 0 : MMIOERR_CANNOTWRITE;
  }

  UINT close() override {
    UINT result = flush();
    if (::close(fd_) != 0 && result == 0) result = MMIOERR_CANNOTCLOSE;
    fd_ = -1;
    return result;
  }

 private:
  // Repeats until count bytes are in or the end is met, so a result smaller than count means end
  // of file. read() relies on that when it stops after a direct read.
  ssize_t pread_all(char* out, size_t count, int64_t at) {
    size_t done = 0;
    while (done < count) {
      const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(at + static_cast<int64_t>(done)));
      if (n < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
  }

  bool pwrite_all(const char* in, size_t count, int64_t at) {
    size_t done = 0;
    while (done < count) {
      const ssize_t n = ::pwrite(fd_, in + done, count - done, static_cast<off_t>(at + static_cast<int64_t>(done)));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  int fd_;
  Access access_;
  std::vector<char> buffer_;
  // buffer_[0] stands for the file offset buf_start_, and buf_len_ bytes from there are valid.
  // With dirty_ false they are a copy of what was read; with dirty_ true they wait to be written.
  // The buffer never holds both kinds.
  int64_t buf_start_ = 0;
  size_t buf_len_ = 0;
  bool dirty_ = false;
  int64_t pos_ = 0;
  dev_t dev_;
  ino_t ino_;
};

// A file in memory: the caller's block (fixed size) or one of our own (growable when asked).
class MemoryFile final : public File {
 public:
  // A null caller_block makes the file keep its own zero-filled memory. Otherwise the caller's
  // block is used in place, not copied, so it must outlive the handle.
  MemoryFile(char* caller_block, size_t capacity, size_t size, size_t grow_step)
      : caller_(caller_block), capacity_(capacity), size_(size), grow_step_(grow_step) {
    if (!caller_) own_.resize(capacity);
  }

  LONG read(char* out, LONG count) override {
    if (count < 0) return -1;
    const size_t n = pos_ >= size_ ? 0 : std::min(static_cast<size_t>(count), size_ - pos_);
    if (n > 0) std::memcpy(out, data() + pos_, n);
    pos_ += n;
    return static_cast<LONG>(n);
  }

  LONG write(const char* in, LONG count) override {
    if (count < 0) return -1;
    const size_t end = pos_ + static_cast<size_t>(count);
    if (end > capacity_) {
      if (caller_ || grow_step_ == 0) return -1;  // cannot expand: nothing written
      // Rounds the shortfall up to whole steps: capacity 100, step 50 and an end of 230 give (130
      // + 49) / 50 = 3 steps, so a capacity of 250.
      const size_t steps = (end - capacity_ + grow_step_ - 1) / grow_step_;
      capacity_ += steps * grow_step_;
      own_.resize(capacity_);
    }
    if (count > 0) std::memcpy(data() + pos_, in, static_cast<size_t>(count));
    pos_ = end;
    size_ = std::max(size_, end);
    return count;
  }

  LONG seek(LONG offset, int origin) override {
    const LONG target = resolve_seek(static_cast<int64_t>(pos_), static_cast<int64_t>(size_), offset, origin);
    // A memory file has no holes: positions past its end are refused.
    if (target < 0 || static_cast<size_t>(target) > size_) return -1;
    pos_ = static_cast<size_t>(target);
    return target;
  }

  UINT flush() override { return 0; }
  UINT close() override { return 0; }

 private:
  char* data() { return caller_ ? caller_ : own_.data(); }

  char* caller_;
  std::vector<char> own_;
  size_t capacity_;
  size_t size_;
  size_t grow_step_;
  size_t pos_ = 0;
};

struct OpenRecord {
  std::shared_ptr<File> file;
  // For the sharing check of host files.
  bool is_host = false;
  // Device and inode identify the file itself, so two names for one file (a hard or symbolic link)
  // still meet in the sharing check.
  dev_t dev = 0;
  ino_t ino = 0;
  Access access = Access::read;
  Share share = Share::compat;
};

class Registry {
 public:
  static Registry& instance() {
    static Registry registry;
    return registry;
  }

  std::mutex& mutex() { return mutex_; }

  // Caller holds mutex().
  bool sharing_allows(dev_t dev, ino_t ino, Access access, Share share) const {
    for (const auto& [id, rec] : open_) {
      if (!rec.is_host || rec.dev != dev || rec.ino != ino) continue;
      // Both directions count: each side's share mode must allow what the other side does. A file
      // open for reading with deny_write refuses a second opening for writing, and also a second
      // one that asks for exclusive use.
      if (denies(rec.share, access) || denies(share, rec.access)) return false;
    }
    return true;
  }

  // Caller holds mutex().
  bool is_open(dev_t dev, ino_t ino) const {
    return std::any_of(open_.begin(), open_.end(),
                       [&](const auto& entry) { return entry.second.is_host && entry.second.dev == dev && entry.second.ino == ino; });
  }

  // Caller holds mutex(). Handle values count up from a base and are never reused, so a stale
  // handle is refused instead of reaching another file.
  HMMIO add(OpenRecord rec) {
    const uintptr_t id = next_id_;
    next_id_ += 16;
    open_.emplace(id, std::move(rec));
    return reinterpret_cast<HMMIO>(id);
  }

  // Hands out shared ownership, so a file that another thread closes meanwhile stays alive until
  // the call using it has returned.
  std::shared_ptr<File> find(HMMIO handle) {
    std::lock_guard guard(mutex_);
    auto it = open_.find(reinterpret_cast<uintptr_t>(handle));
    return it == open_.end() ? nullptr : it->second.file;
  }

  std::shared_ptr<File> remove(HMMIO handle) {
    std::lock_guard guard(mutex_);
    auto it = open_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == open_.end()) return nullptr;
    auto file = std::move(it->second.file);
    open_.erase(it);
    return file;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<uintptr_t, OpenRecord> open_;
  // The handles run 0x10000, 0x10010, 0x10020 and so on, well clear of the marker value 1.
  uintptr_t next_id_ = 0x10000;
};

// Returned by MMIO_EXIST and MMIO_DELETE: non-null, and never a handle the registry knows.
HMMIO success_marker() { return reinterpret_cast<HMMIO>(static_cast<uintptr_t>(1)); }

HMMIO fail(LPMMIOINFO info, UINT error) {
  if (info) {
    info->wErrorRet = error;
    info->hmmio = nullptr;
  }
  return nullptr;
}

HMMIO open_memory(LPMMIOINFO info, DWORD flags) {
  if (info->cchBuffer < 0) return fail(info, MMIOERR_OUTOFMEMORY);
  const auto capacity = static_cast<size_t>(info->cchBuffer);
  // Without MMIO_CREATE the whole block counts as content at once; with it the file starts empty
  // and cchBuffer is only the room to write into.
  const size_t size = (flags & MMIO_CREATE) ? 0 : capacity;
  std::shared_ptr<File> file;
  try {
    // adwInfo[0] is the growth step in bytes. 0 keeps the size fixed, and a caller's block never
    // grows whatever the step.
    file = std::make_shared<MemoryFile>(info->pchBuffer, capacity, size, info->adwInfo[0]);
  } catch (const std::bad_alloc&) {
    return fail(info, MMIOERR_OUTOFMEMORY);
  }
  OpenRecord rec;
  rec.file = std::move(file);
  std::lock_guard guard(Registry::instance().mutex());
  HMMIO handle = Registry::instance().add(std::move(rec));
  info->wErrorRet = 0;
  info->hmmio = handle;
  return handle;
}

HMMIO open_host(LPSTR filename, LPMMIOINFO info, DWORD flags) {
  if (!filename || !*filename) return fail(info, MMIOERR_FILENOTFOUND);
  const std::string path = orv::mm::host_path(filename);
  if (path.empty()) return fail(info, MMIOERR_PATHNOTFOUND);  // a drive letter that is not mapped

  if (flags & MMIO_PARSE) return fail(info, MMIOERR_CANNOTOPEN);
  if (flags & MMIO_EXIST) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(info, error_of_errno(errno, path));
    return success_marker();
  }

  const Access access = access_of(flags);
  const Share share = share_of(flags);
  auto& registry = Registry::instance();
  // Held from the sharing check until the handle is added, so two threads opening one file cannot
  // both pass the check before either is recorded.
  std::lock_guard guard(registry.mutex());

  // Check the sharing before touching the file, so a refused MMIO_CREATE truncates nothing.
  // A file this process holds open cannot be deleted, as on the old platform.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0) {
    const bool allowed = (flags & MMIO_DELETE) ? !registry.is_open(before.st_dev, before.st_ino)
                                               : registry.sharing_allows(before.st_dev, before.st_ino, access, share);
    if (!allowed) return fail(info, MMIOERR_SHARINGVIOLATION);
  }

  if (flags & MMIO_DELETE) {
    if (::unlink(path.c_str()) != 0) return fail(info, error_of_errno(errno, path));
    return success_marker();
  }

  int oflags = 0;
  switch (access) {
    case Access::read: oflags |= O_RDONLY; break;
    case Access::write: oflags |= O_WRONLY; break;
    case Access::read_write: oflags |= O_RDWR; break;
  }
  if (flags & MMIO_CREATE) {
    oflags |= O_CREAT | O_TRUNC;
    // O_TRUNC needs write access; creating "for reading" gives an empty file that only reads.
    if (access == Access::read) oflags = (oflags & ~O_ACCMODE) | O_RDWR;
  }
  const int fd = orv::kernel::open_host_file(path, oflags, 0666);
  if (fd < 0) return fail(info, error_of_errno(errno, path));
  // The identity is taken from the descriptor, because the file may not have existed yet at the
  // stat above.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return fail(info, MMIOERR_ACCESSDENIED);
  }

  size_t buffer_size = 0;
  // Without this flag the size stays 0 and reads and writes go straight to the file. cchBuffer
  // sets the size only when it is positive.
  if (flags & MMIO_ALLOCBUF) {
    const LONG asked = info ? info->cchBuffer : 0;
    buffer_size = static_cast<size_t>(asked > 0 ? asked : MMIO_DEFAULTBUFFER);
  }
  OpenRecord rec;
  // If the constructor throws there is no HostFile to close fd, so the handler has to do it.
  try {
    rec.file = std::make_shared<HostFile>(fd, access, buffer_size, st);
    } catch (const std::bad_alloc&) {
    ::close(fd);
    return fail(info, MMIOERR_OUTOFMEMORY);
  }
  rec.is_host = true;
  rec.dev = st.st_dev;
  rec.ino = st.st_ino;
  rec.access = access;
  rec.share = share;
  HMMIO handle = registry.add(std::move(rec));
  if (info) {
    info->wErrorRet = 0;
    info->hmmio = handle;
  }
  return handle;
}

}  // namespace
}  // namespace orv::mmio_impl

using orv::mmio_impl::Registry;

// open_memory uses info without a check, so a call with a null info has to go to open_host. The
// catch turns whatever is thrown on the way into an error return, so no C++ exception reaches the
// caller.
HMMIO mmioOpen(LPSTR filename, LPMMIOINFO info, DWORD flags) {
  try {
    if (info && info->fccIOProc == FOURCC_MEM) return orv::mmio_impl::open_memory(info, flags);
    return orv::mmio_impl::open_host(filename, info, flags);
  } catch (...) {
    return orv::mmio_impl::fail(info, MMIOERR_CANNOTOPEN);
  }
}

LONG mmioRead(HMMIO handle, char* buffer, LONG count) {
  auto file = Registry::instance().find(handle);
  if (!file || (!buffer && count > 0)) return -1;
  std::lock_guard guard(file->mutex);
  return file->read(buffer, count);
}

LONG mmioWrite(HMMIO handle, const char* buffer, LONG count) {
  auto file = Registry::instance().find(handle);
  if (!file || (!buffer && count > 0)) return -1;
  std::lock_guard guard(file->mutex);
  try {
    return file->write(buffer, count);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

LONG mmioSeek(HMMIO handle, LONG offset, int origin) {
  auto file = Registry::instance().find(handle);
  if (!file) return -1;
  std::lock_guard guard(file->mutex);
  return file->seek(offset, origin);
}

UINT mmioFlush(HMMIO handle, UINT /*flags*/) {
  auto file = Registry::instance().find(handle);
  if (!file) return MMIOERR_CANNOTWRITE;
  std::lock_guard guard(file->mutex);
  return file->flush();
}

// The handle leaves the registry first, so a second close of it gets MMIOERR_CANNOTCLOSE and later
// calls no longer find the file.
UINT mmioClose(HMMIO handle, UINT /*flags*/) {
  auto file = Registry::instance().remove(handle);
  if (!file) return MMIOERR_CANNOTCLOSE;
  // The guard is declared after file, so the mutex is unlocked before the last reference goes and
  // destroys it.
  std::lock_guard guard(file->mutex);
  return file->close();
}
