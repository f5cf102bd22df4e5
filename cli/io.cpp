/*
 * Moves bytes between the program and descriptors, streams or a file that gets its final name only
 * at the end. Write and Finish reach Put and End only while the output is open, so the first
 * failure or closed pipe stops all later work. The temporary file's name is also kept in a static
 * buffer, where a signal handler can find it.
 */
#include "cli/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

namespace probcalc {

namespace {

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// The temporary file a signal removes: one FileOutput at a time.
char temporaryPath[4096];
std::atomic<bool> temporaryPathSet{false};

// Only calls allowed in a signal handler are used. Restoring the default action and raising again
// lets the process end by that signal, so its parent sees the true cause.
extern "C" void RemoveTemporaryAndDie(int signal) {
  if (temporaryPathSet.load()) unlink(temporaryPath);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

bool Output::Write(std::string_view data) {
  if (state_ == State::Open && !data.empty()) Put(data);
  return state_ == State::Open;
}

bool Output::Finish() {
  if (state_ == State::Open) End();
  return state_ == State::Open;
}

FdInput::FdInput(const std::string& path) {
  if (path == "-") {
    fd_ = 0;
    return;
  }
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = path + ": " + ErrnoText(errno);
    return;
  }
  owned_ = true;
  name_ = path + ": ";
}

// Standard input and descriptors passed in belong to the caller and stay open.
FdInput::~FdInput() {
  if (owned_) close(fd_);
}

std::ptrdiff_t FdInput::Read(char* data, std::size_t size) {
  if (!error_.empty()) return -1;
  for (;;) {
    const ssize_t n = read(fd_, data, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    error_ = name_ + ErrnoText(errno);
    return -1;
  }
}

std::int64_t FdInput::Size() const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

void FdOutput::Put(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) {
        Close();
      } else {
        Fail(ErrnoText(errno));
      }
      return;
    }
    // A write may take only part of the data: if 4 of 10 bytes went out, the loop goes on with the
    // other 6.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

FileOutput::FileOutput(std::string path) : FdOutput(-1), path_(std::move(path)) {
  temporary_ = path_ + ".XXXXXX";
  // Replaces the X characters in place, so temporary_ then holds the real name.
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    Fail(path_ + ": " + ErrnoText(errno));
    // With no file made, the destructor must have nothing to unlink.
    temporary_.clear();
    return;
  }
  // mkostemp makes the file readable by its owner only; give it the mode a
  // new file would have.
  const mode_t mask = umask(0);
  // The mask can only be read by setting another, so it is put back at once. A mask of 022 gives
  // mode 0644.
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  if (temporary_.size() < sizeof temporaryPath) {
    std::memcpy(temporaryPath, temporary_.c_str(), temporary_.size() + 1);
    // Set after the copy, so the handler never sees half a name.
    temporaryPathSet.store(true);
  }
}

FileOutput::~FileOutput() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) {
    temporaryPathSet.store(false);
    unlink(temporary_.c_str());
  }
}

void FileOutput::End() {
  const int fd = fd_;
  // Cleared before closing, so the destructor cannot close the descriptor again. If a step below
  // fails, temporary_ keeps its name and the destructor removes the file.
  fd_ = -1;
  if (close(fd) != 0) {
    Fail(path_ + ": " + ErrnoText(errno));
    return;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    Fail(path_ + ": " + ErrnoText(errno));
    return;
  }
  temporaryPathSet.store(false);
  temporary_.clear();
}

std::ptrdiff_t StreamInput::Read(char* data, std::size_t size) {
  if (!error_.empty()) return -1;
  in_.read(data, static_cast<std::streamsize>(size));
  const std::streamsize n = in_.gcount();
  // A short last read also sets the stream's fail bit, so only bad() with nothing read counts as
  // an error.
  if (n == 0 && in_.bad()) {
    error_ = "read error";
    return -1;
  }
  return n;
}

void StreamOutput::Put(std::string_view data) {
  out_.write(data.data(), static_cast<std::streamsize>(data.size()));
  out_.flush();
  if (!out_) Fail("write error");
}

void StreamOutput::End() {
  out_.flush();
  if (!out_) Fail("write error");
}

void RemoveTemporaryFilesOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored at the start, as under nohup, stays ignored.
    if (std::signal(signal, RemoveTemporaryAndDie) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}

}  // namespace probcalc
