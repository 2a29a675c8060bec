// The zip file around a written document: each part's bytes kept (deflated through zlib where the
// build has it, stored otherwise) until the part is complete, then written with its local header
// (sizes and CRC-32 known, no data descriptor), the central directory at the end. And one part
// read back from any zip file, however it was written, with every offset checked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tgdelta::record::zip {

// Receives the file's bytes in order; returns "" or the failure's message.
using Sink = std::function<std::string(std::string_view bytes)>;

// Whether this build compresses (zlib) or only stores.
bool CanDeflate();

// One part's bytes as they are handed over: deflated into memory as they come (only the
// compressed bytes are kept) or kept as they are.
class Part {
 public:
  explicit Part(bool deflate);
  ~Part();
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  void Write(std::string_view bytes);
  // Ends the part; "" or the failure's message (also of an earlier Write).
  std::string Close();

  bool deflated() const { return deflated_; }
  std::uint32_t crc() const { return crc_; }
  std::uint64_t size() const { return size_; }
  const std::string& data() const { return data_; }  // after Close: what goes into the file

 private:
  void Flush(bool last);

  bool deflated_;
  std::uint32_t crc_ = 0;
  std::uint64_t size_ = 0;
  std::string pending_;  // handed over, not yet compressed
  std::string data_;
  std::string error_;
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

class Writer {
 public:
  explicit Writer(Sink sink);
  // Writes a closed part as the next entry.
  void Add(std::string_view name, const Part& part);
  // Writes the bytes as the next entry, deflated where the build can.
  void Add(std::string_view name, std::string_view bytes, bool deflate);
  // The central directory; "" or the first failure's message (nothing is written after one).
  std::string Finish();

 private:
  void Put(std::string_view bytes);

  Sink sink_;
  std::string error_;
  std::uint64_t offset_ = 0;
  std::string directory_;
  std::uint64_t entries_ = 0;
};

// One entry's bytes read from a zip file.
struct Read {
  std::string data;
  std::string error;  // empty when read
};
Read ReadEntry(std::string_view zip, std::string_view name);

}  // namespace tgdelta::record::zip
