// The command line's input and output: file descriptors for the program,
// streams for the tests, and a file written beside its final name and
// renamed at the end.  Every error of reading or writing is kept and named.
#ifndef PROBCALC_CLI_IO_H
#define PROBCALC_CLI_IO_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace probcalc {

class Input {
 public:
  virtual ~Input() = default;
  // Reads up to `size` bytes: the count read, 0 at the end of the input, -1
  // on an error (Error() then names it).
  virtual std::ptrdiff_t Read(char* data, std::size_t size) = 0;
  // The size in bytes of a regular file, -1 where it is not known.
  virtual std::int64_t Size() const { return -1; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 protected:
  std::string error_;
};

class Output {
 public:
  enum class State {
    Open,
    Failed,  // a write failed; Error() names why
    Closed,  // the reader downstream went away (a closed pipe)
  };
  virtual ~Output() = default;
  // Writes all of `data` at once; false once the output failed or closed,
  // and then nothing more is written.
  bool Write(std::string_view data);
  // Ends the output: what is still held is written and a file is closed
  // (and put under its final name); false where that failed.
  bool Finish();
  State state() const { return state_; }
  const std::string& Error() const { return error_; }

 protected:
  virtual void Put(std::string_view data) = 0;
  virtual void End() {}
  void Fail(std::string error) {
    if (state_ == State::Open) state_ = State::Failed, error_ = std::move(error);
  }
  void Close() {
    if (state_ == State::Open) state_ = State::Closed;
  }

 private:
  State state_ = State::Open;
  std::string error_;
};

// Standard input or a named file (`-` for standard input).
class FdInput : public Input {
 public:
  explicit FdInput(int fd) : fd_(fd) {}
  // Opens `path`; Failed() says whether that worked.
  explicit FdInput(const std::string& path);
  FdInput(const FdInput&) = delete;
  FdInput& operator=(const FdInput&) = delete;
  ~FdInput() override;
  std::ptrdiff_t Read(char* data, std::size_t size) override;
  std::int64_t Size() const override;

 private:
  int fd_ = -1;
  bool owned_ = false;
  std::string name_;  // "FILE: " before an error, for a named file
};

// Standard output; a closed pipe (EPIPE) is Closed, not Failed.
class FdOutput : public Output {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}

 protected:
  void Put(std::string_view data) override;
  int fd_;
};

// A file written as a temporary file beside `path` and renamed to `path`
// by Finish(); a run that fails or is interrupted leaves nothing under
// `path` and removes the temporary file.
class FileOutput : public FdOutput {
 public:
  explicit FileOutput(std::string path);
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;
  ~FileOutput() override;

 protected:
  void End() override;

 private:
  std::string path_;
  std::string temporary_;
};

class StreamInput : public Input {
 public:
  explicit StreamInput(std::istream& in) : in_(in) {}
  std::ptrdiff_t Read(char* data, std::size_t size) override;

 private:
  std::istream& in_;
};

class StreamOutput : public Output {
 public:
  explicit StreamOutput(std::ostream& out) : out_(out) {}

 protected:
  void Put(std::string_view data) override;
  void End() override;

 private:
  std::ostream& out_;
};

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file of a
// FileOutput before the program ends; called once by main.
void RemoveTemporaryFilesOnSignals();

}  // namespace probcalc

#endif  // PROBCALC_CLI_IO_H
