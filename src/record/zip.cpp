// The zip format as the document needs it (PKWARE's APPNOTE): local header, data, central
// directory, end record; names in ASCII, times fixed at 1980-01-01 (a document carries its own
// date in its properties), no data descriptors, no zip64 (a part is at most 4 GiB).
#include "record/zip.h"

#include <algorithm>
#include <limits>

#include "record/crc32.h"
#include "record/texts.h"

#if TGDELTA_HAVE_ZLIB
#include <zlib.h>
#endif

namespace tgdelta::record::zip {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersion = 20;          // 2.0: deflate
constexpr std::uint16_t kDosDate = 1 << 5 | 1;  // 1980-01-01
constexpr std::uint64_t kMost32 = 0xFFFFFFFFu;
// Bytes gathered before they are compressed: fewer, larger calls into zlib.
constexpr std::size_t kChunk = 64 * 1024;

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string Text(texts::Text text, std::string_view name = {}) {
  return name.empty() ? std::string(texts::Get(text)) : texts::Format(text, {name});
}

}  // namespace

#if TGDELTA_HAVE_ZLIB
struct Part::Stream {
  z_stream z{};
  bool open = false;
  ~Stream() {
    if (open) deflateEnd(&z);
  }
};
bool CanDeflate() {
  return true;
}
#else
struct Part::Stream {};
bool CanDeflate() {
  return false;
}
#endif

Part::Part(bool deflate) : deflated_(deflate && CanDeflate()) {
#if TGDELTA_HAVE_ZLIB
  if (deflated_) {
    stream_ = std::make_unique<Stream>();
    // Raw deflate (no zlib header): what a zip entry holds.
    if (deflateInit2(&stream_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) ==
        Z_OK)
      stream_->open = true;
    else
      error_ = Text(texts::Text::DocumentCompression);
  }
#endif
  pending_.reserve(kChunk);
}

Part::~Part() = default;

void Part::Write(std::string_view bytes) {
  if (!error_.empty()) return;
  crc_ = Crc32(bytes, crc_);
  size_ += bytes.size();
  if (!deflated_) {
    data_ += bytes;
    return;
  }
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), kChunk - pending_.size());
    pending_ += bytes.substr(0, take);
    bytes.remove_prefix(take);
    if (pending_.size() == kChunk) Flush(false);
  }
}

void Part::Flush([[maybe_unused]] bool last) {
#if TGDELTA_HAVE_ZLIB
  if (!error_.empty() || !stream_->open) return;
  z_stream& z = stream_->z;
  z.next_in = reinterpret_cast<Bytef*>(pending_.data());
  z.avail_in = static_cast<uInt>(pending_.size());
  for (;;) {
    const std::size_t before = data_.size();
    data_.resize(before + kChunk);
    z.next_out = reinterpret_cast<Bytef*>(data_.data() + before);
    z.avail_out = static_cast<uInt>(kChunk);
    const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    data_.resize(before + kChunk - z.avail_out);
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) {
      error_ = Text(texts::Text::DocumentCompression);
      break;
    }
    if (!last && z.avail_in == 0 && z.avail_out != 0) break;
  }
  pending_.clear();
  if (last) {
    deflateEnd(&z);
    stream_->open = false;
  }
#endif
}

std::string Part::Close() {
  if (deflated_) Flush(true);
  if (error_.empty() && (size_ > kMost32 || data_.size() > kMost32))
    error_ = Text(texts::Text::DocumentTooLarge);
  return error_;
}

Writer::Writer(Sink sink) : sink_(std::move(sink)) {}

void Writer::Put(std::string_view bytes) {
  if (!error_.empty() || bytes.empty()) return;
  error_ = sink_(bytes);
  offset_ += bytes.size();
}

void Writer::Add(std::string_view name, const Part& part) {
  if (!error_.empty()) return;
  if (part.size() > kMost32 || part.data().size() > kMost32 || offset_ > kMost32 ||
      entries_ >= 0xFFFF) {
    error_ = Text(texts::Text::DocumentTooLarge);
    return;
  }
  // The fields the local header and the directory share.
  std::string common;
  Put16(common, kVersion);
  Put16(common, 0);  // flags
  Put16(common, part.deflated() ? kDeflated : kStored);
  Put16(common, 0);  // time 00:00
  Put16(common, kDosDate);
  Put32(common, part.crc());
  Put32(common, static_cast<std::uint32_t>(part.data().size()));
  Put32(common, static_cast<std::uint32_t>(part.size()));
  Put16(common, static_cast<std::uint32_t>(name.size()));
  Put16(common, 0);  // extra field

  Put32(directory_, kCentralSignature);
  Put16(directory_, kVersion);  // made by: MS-DOS, 2.0
  directory_ += common;
  Put16(directory_, 0);  // comment
  Put16(directory_, 0);  // disk
  Put16(directory_, 0);  // internal attributes
  Put32(directory_, 0);  // external attributes
  Put32(directory_, static_cast<std::uint32_t>(offset_));
  directory_ += name;
  ++entries_;

  std::string header;
  Put32(header, kLocalSignature);
  header += common;
  header += name;
  Put(header);
  Put(part.data());
}

void Writer::Add(std::string_view name, std::string_view bytes, bool deflate) {
  Part part(deflate);
  part.Write(bytes);
  const std::string failure = part.Close();
  if (!failure.empty() && error_.empty()) error_ = failure;
  Add(name, part);
}

std::string Writer::Finish() {
  if (!error_.empty()) return error_;
  if (offset_ + directory_.size() > kMost32) return error_ = Text(texts::Text::DocumentTooLarge);
  const auto start = static_cast<std::uint32_t>(offset_);
  std::string end;
  Put32(end, kEndSignature);
  Put16(end, 0);  // this disk
  Put16(end, 0);  // the directory's disk
  Put16(end, static_cast<std::uint32_t>(entries_));
  Put16(end, static_cast<std::uint32_t>(entries_));
  Put32(end, static_cast<std::uint32_t>(directory_.size()));
  Put32(end, start);
  Put16(end, 0);  // comment
  Put(directory_);
  Put(end);
  return error_;
}

namespace {

// Little-endian fields at checked offsets: a read past the end gives `ok = false`, never a read
// out of bounds.
struct Bytes {
  std::string_view all;
  bool ok = true;

  std::uint64_t Get(std::uint64_t at, int width) {
    if (at > all.size() || all.size() - at < static_cast<std::uint64_t>(width)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(all[at + i]);
    return v;
  }
  std::uint32_t U16(std::uint64_t at) { return static_cast<std::uint32_t>(Get(at, 2)); }
  std::uint32_t U32(std::uint64_t at) { return static_cast<std::uint32_t>(Get(at, 4)); }
  std::uint64_t U64(std::uint64_t at) { return Get(at, 8); }
  bool Has(std::uint64_t at, std::uint64_t count) const {
    return at <= all.size() && all.size() - at >= count;
  }
};

struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The central directory from the end record (the last one in the file; zip64 where it says so).
bool FindDirectory(Bytes& z, Directory& d) {
  if (z.all.size() < 22) return false;
  const std::uint64_t lowest = z.all.size() > 22 + 0xFFFF ? z.all.size() - 22 - 0xFFFF : 0;
  for (std::uint64_t at = z.all.size() - 22;; --at) {
    if (z.U32(at) == kEndSignature && at + 22 + z.U16(at + 20) <= z.all.size()) {
      d.entries = z.U16(at + 10);
      d.size = z.U32(at + 12);
      d.offset = z.U32(at + 16);
      if ((d.entries == 0xFFFF || d.size == kMost32 || d.offset == kMost32) && at >= 20 &&
          z.U32(at - 20) == kEnd64LocatorSignature) {
        const std::uint64_t end64 = z.U64(at - 20 + 8);
        if (z.U32(end64) != kEnd64Signature) return false;
        d.entries = z.U64(end64 + 32);
        d.size = z.U64(end64 + 40);
        d.offset = z.U64(end64 + 48);
      }
      return z.ok && z.Has(d.offset, d.size);
    }
    if (at == lowest) return false;
  }
}

struct Found {
  std::uint32_t flags = 0, method = 0, crc = 0;
  std::uint64_t compressed = 0, size = 0, local = 0;
};

// The directory's record of `name`: false when it is not there or the directory is damaged
// (`damaged` then set).
bool FindEntry(Bytes& z, const Directory& d, std::string_view name, Found& f, bool& damaged) {
  std::uint64_t at = d.offset;
  const std::uint64_t end = d.offset + d.size;
  std::uint64_t i = 0;
  for (; i < d.entries; ++i) {
    if (end - at < 46 || z.U32(at) != kCentralSignature) break;
    const std::uint32_t nameLength = z.U16(at + 28);
    const std::uint32_t extraLength = z.U16(at + 30);
    const std::uint32_t commentLength = z.U16(at + 32);
    const std::uint64_t next = at + 46 + nameLength + extraLength + commentLength;
    if (!z.ok || next > end) break;
    if (z.all.substr(at + 46, nameLength) == name) {
      f.flags = z.U16(at + 8);
      f.method = z.U16(at + 10);
      f.crc = z.U32(at + 16);
      f.compressed = z.U32(at + 20);
      f.size = z.U32(at + 24);
      f.local = z.U32(at + 42);
      // The zip64 extra field holds, in this order, the fields the record marks as too large.
      for (std::uint64_t e = at + 46 + nameLength; e + 4 <= at + 46 + nameLength + extraLength;) {
        const std::uint32_t id = z.U16(e), length = z.U16(e + 2);
        if (id == 1) {
          std::uint64_t field = e + 4;
          for (std::uint64_t* value : {&f.size, &f.compressed, &f.local}) {
            if (*value != kMost32) continue;
            if (field + 8 > e + 4 + length) break;
            *value = z.U64(field);
            field += 8;
          }
        }
        e += 4 + length;
      }
      return z.ok;
    }
    at = next;
  }
  damaged = !z.ok || i < d.entries;  // the directory ended before its last record
  return false;
}

#if TGDELTA_HAVE_ZLIB
// Raw deflate data inflated to exactly `size` bytes, or false.
bool Inflate(std::string_view in, std::uint64_t size, std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  out.clear();
  constexpr std::uint64_t kFeed = 1u << 30;
  int status = Z_OK;
  std::uint64_t fed = 0;
  while (status == Z_OK) {
    if (z.avail_in == 0 && fed < in.size()) {
      const std::uint64_t take = std::min<std::uint64_t>(kFeed, in.size() - fed);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + fed));
      z.avail_in = static_cast<uInt>(take);
      fed += take;
    }
    // Room for what the entry says it holds, and one byte more to see a longer stream; grown
    // as it comes, so a hostile size reserves nothing.
    const std::uint64_t produced = out.size();
    if (produced > size) break;
    const std::uint64_t room = std::min<std::uint64_t>(size + 1 - produced, 1u << 20);
    out.resize(produced + room);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(room);
    status = inflate(&z, Z_NO_FLUSH);
    out.resize(produced + room - z.avail_out);
    if (status == Z_BUF_ERROR && z.avail_in == 0 && fed == in.size()) break;  // cut short
    if (status == Z_BUF_ERROR) status = Z_OK;
  }
  inflateEnd(&z);
  return status == Z_STREAM_END && out.size() == size;
}
#endif

}  // namespace

Read ReadEntry(std::string_view zip, std::string_view name) {
  Read read;
  Bytes z{zip};
  Directory d;
  if (!FindDirectory(z, d)) {
    read.error = Text(texts::Text::DocumentNotArchive);
    return read;
  }
  Found f;
  bool damaged = false;
  if (!FindEntry(z, d, name, f, damaged)) {
    read.error = damaged ? Text(texts::Text::DocumentNotArchive)
                         : Text(texts::Text::DocumentPartMissing, name);
    return read;
  }
  // The local header's own name and extra field may differ in length from the directory's.
  const std::uint64_t local = f.local;
  if (z.U32(local) != kLocalSignature) {
    read.error = Text(texts::Text::DocumentPartDamaged, name);
    return read;
  }
  const std::uint64_t start = local + 30 + z.U16(local + 26) + z.U16(local + 28);
  if (!z.ok || !z.Has(start, f.compressed)) {
    read.error = Text(texts::Text::DocumentPartDamaged, name);
    return read;
  }
  const std::string_view data = zip.substr(start, f.compressed);
  if ((f.flags & 1) != 0 || (f.method != kStored && f.method != kDeflated)) {
    read.error = Text(texts::Text::DocumentPartMethod, name);
    return read;
  }
  if (f.method == kStored) {
    if (f.compressed != f.size) {
      read.error = Text(texts::Text::DocumentPartDamaged, name);
      return read;
    }
    read.data.assign(data);
  } else {
#if TGDELTA_HAVE_ZLIB
    if (!Inflate(data, f.size, read.data)) {
      read.data.clear();
      read.error = Text(texts::Text::DocumentPartDamaged, name);
      return read;
    }
#else
    read.error = Text(texts::Text::DocumentPartMethod, name);
    return read;
#endif
  }
  if (Crc32(read.data) != f.crc) {
    read.data.clear();
    read.error = Text(texts::Text::DocumentPartChecksum, name);
  }
  return read;
}

}  // namespace tgdelta::record::zip
