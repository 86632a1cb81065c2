/*
 * Keeps copies of files in one pack and restores them from it. A pack begins with a version line
 * and a line holding its random key; each entry is a plain JSON line followed by the file's bytes,
 * XORed with an XChaCha20 keystream. PackWriter::start() writes the head and add() appends
 * entries, returning the offset, size and hash that restoreFromPack() needs later. The pack has no
 * index, so the caller must keep these values.
 */
#include "drivemend/safety/quarantine_pack.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "drivemend/safety/flat_json.h"

namespace drivemend::safety {

namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kKeyBytes = crypto_stream_xchacha20_KEYBYTES;
constexpr std::size_t kHashBytes = 32;
const char kMagic1[] = "drivemend quarantine 1\n";
const char kMagic2[] = "drivemend quarantine 2\n";
// The magic and the key line: {"key":"<64 hex>"}
constexpr std::size_t kKeyLineBytes = 10 + 2 * kKeyBytes + 3;

bool sodiumReady() {
  // The static runs sodium_init() once. It returns 1 when the library was already set up, so
  // anything not negative counts as ready.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Accepts just what hex() writes: an even number of digits, lower case only. "a7" becomes 10, then
// 10 * 16 + 7 = 167. On failure bytes may be partly filled.
bool unhex(const std::string& text, std::string& bytes) {
  if (text.size() % 2) return false;
  bytes.assign(text.size() / 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return false;
    bytes[i / 2] = static_cast<char>((static_cast<unsigned char>(bytes[i / 2]) << 4) | v);
  }
  return true;
}

// The keystream of one entry, XORed into data that lies `at` bytes into
// the entry: chunks end wherever a read ended, not on the stream's blocks.
void transform(char* data, std::size_t length, std::uint64_t at, std::int64_t entryOffset, const std::string& key) {
  unsigned char nonce[crypto_stream_xchacha20_NONCEBYTES] = {};
  // The entry's offset fills the first 8 nonce bytes, lowest first. Entries of a pack start at
  // different offsets, so under the shared key each gets its own keystream, and restoring needs
  // the very offset that add() returned.
  for (int i = 0; i < 8; ++i) nonce[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(entryOffset) >> (8 * i));
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  auto* bytes = reinterpret_cast<unsigned char*>(data);
  // XOR undoes itself, so this serves writing and restoring alike. With at = 100 and 200 bytes,
  // block 1 is entered at 36 for 28 bytes, blocks 2 and 3 are done in one call, and the last 44
  // bytes use the start of block 4.
  while (length > 0) {
    const std::uint64_t block = at / 64;
    const std::size_t within = static_cast<std::size_t>(at % 64);
    if (within == 0 && length >= 64) {
      const std::size_t whole = length - length % 64;
      crypto_stream_xchacha20_xor_ic(bytes, bytes, whole, nonce, block, k);
      bytes += whole;
      length -= whole;
      at += whole;
      continue;
    }
    unsigned char stream[64] = {};
    crypto_stream_xchacha20_xor_ic(stream, stream, sizeof stream, nonce, block, k);
    const std::size_t n = std::min(length, 64 - within);
    for (std::size_t i = 0; i < n; ++i) bytes[i] ^= stream[within + i];
    bytes += n;
    length -= n;
    at += n;
  }
}

}  // namespace

// sizeof counts the closing zero of the literal, which is not written to the pack, hence the minus
// 1.
std::int64_t PackWriter::headerBytes() { return static_cast<std::int64_t>(sizeof kMagic2 - 1 + kKeyLineBytes); }

Result<std::unique_ptr<PackWriter>> PackWriter::start(FileSystem& own, const std::string& path) {
  if (!sodiumReady()) return ErrorCode::DeviceIoError;
  Result<std::unique_ptr<FileAppender>> out = own.openAppender(path);
  if (!out) return out.code();
  std::string key(kKeyBytes, '\0');
  randombytes_buf(key.data(), key.size());
  FlatObject line;
  line.set("key", hex(reinterpret_cast<const unsigned char*>(key.data()), key.size()));
  // The length of this head becomes the writer's starting size, from which entry offsets are
  // counted, so it must be the first thing in the file.
  const std::string head = std::string(kMagic2) + line.line() + "\n";
  if (Status s = (*out)->append(head); !s) return s.code();
  return std::unique_ptr<PackWriter>(
      new PackWriter(std::move(out.value()), std::move(key), static_cast<std::int64_t>(head.size())));
}

// readFailed tells a fault in the source file from one in writing the pack. After a failed read
// the bytes already appended stay and are counted in m_size, so the next entry's offset is still
// right.
Result<PackWriter::Kept> PackWriter::add(FileReader& reader, const std::string& path, std::int64_t expectedSize,
                                         bool& readFailed) {
  readFailed = false;
  FlatObject entry;
  entry.set("path", path).set("size", expectedSize);
  const std::string line = entry.line() + "\n";
  if (Status s = m_out->append(line); !s) return s.code();
  m_size += static_cast<std::int64_t>(line.size());
  Kept kept;
  // The offset is that of the content, past the JSON line. expectedSize only goes into that line;
  // the size returned is what was really read.
  kept.offset = m_size;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, kHashBytes);
  // One buffer for the run: a fresh megabyte per file cost more than the
  // copying of a shortcut's few hundred bytes.
  if (m_buffer.empty()) m_buffer.resize(kChunk);
  for (;;) {
    Result<std::size_t> got = reader.read(m_buffer.data(), m_buffer.size());
    if (!got) {
      readFailed = true;
      return got.code();
    }
    if (*got == 0) break;
    // The hash must be taken before transform(), which overwrites the buffer in place; it covers
    // the file's own bytes, not those in the pack.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(m_buffer.data()), *got);
    transform(m_buffer.data(), *got, static_cast<std::uint64_t>(kept.size), kept.offset, m_key);
    if (Status s = m_out->append(std::string_view(m_buffer.data(), *got)); !s) return s.code();
    m_size += static_cast<std::int64_t>(*got);
    kept.size += static_cast<std::int64_t>(*got);
  }
  unsigned char digest[kHashBytes];
  crypto_generichash_final(&state, digest, sizeof digest);
  kept.hash = hex(digest, sizeof digest);
  return kept;
}

// Uses the same unkeyed 32-byte hash as add(), so the result can be compared directly with the one
// kept for an entry.
Result<std::string> fileHash(FileSystem& fs, const std::string& path) {
  if (!sodiumReady()) return ErrorCode::DeviceIoError;
  Result<std::unique_ptr<FileReader>> reader = fs.openFile(path);
  if (!reader) return reader.code();
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, kHashBytes);
  std::string buffer(64 << 10, '\0');
  for (;;) {
    Result<std::size_t> got = (*reader)->read(buffer.data(), buffer.size());
    if (!got) return got.code();
    if (*got == 0) break;
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()), *got);
  }
  unsigned char digest[kHashBytes];
  crypto_generichash_final(&state, digest, sizeof digest);
  return hex(digest, sizeof digest);
}

// Writes one entry back as a new file at path. Damaged means the pack's content does not fit, and
// leaves status as the caller passed it.
RestoreFailure restoreFromPack(FileSystem& fs, const std::string& packPath, std::int64_t offset, std::int64_t size,
                               const std::string& hash, const std::string& path, std::string& buffer,
                               Status& status) {
  if (!sodiumReady()) return RestoreFailure::Unreadable;
  // The pack's head tells its version and key; the same reader then goes
  // straight to the entry, which lies past the head.
  Result<std::unique_ptr<FileReader>> pack = fs.openFile(packPath);
  if (!pack) {
    status = pack.code();
    return RestoreFailure::Unreadable;
  }
  std::string key;
  bool transformed = false;
  char bytes[sizeof kMagic2 - 1 + kKeyLineBytes];
  std::size_t have = 0;
  // A read may return less than asked, so the head is collected in steps. An error ends the loop
  // like the end of the file, and the checks below judge what was read.
  while (have < sizeof bytes) {
    Result<std::size_t> got = (*pack)->read(bytes + have, sizeof bytes - have);
    if (!got || *got == 0) break;
    have += *got;
  }
  const std::string text(bytes, have);
  if (text.compare(0, sizeof kMagic2 - 1, kMagic2) == 0) {
    const std::size_t end = text.find('\n', sizeof kMagic2 - 1);
    const std::optional<FlatObject> line =
        end == std::string::npos ? std::nullopt
                                 : FlatObject::parse(std::string_view(text).substr(sizeof kMagic2 - 1, end - (sizeof kMagic2 - 1)));
    if (!line || !unhex(line->text("key"), key) || key.size() != kKeyBytes) return RestoreFailure::Damaged;
    transformed = true;
  } else if (text.compare(0, sizeof kMagic1 - 1, kMagic1) != 0) {
    return RestoreFailure::Damaged;
  }
  if (transformed && hash.size() != 2 * kHashBytes) return RestoreFailure::Damaged;
  // A version 1 head is shorter: its first entry may begin inside what was
  // read, and the reader starts over.
  if (offset < static_cast<std::int64_t>(have)) {
    // skip() counts from the reader's position. With 100 bytes read and an entry at 60, the
    // unsigned difference would wrap to a huge number, so a fresh reader with have = 0 skips 60.
    pack = fs.openFile(packPath);
    if (!pack) {
      status = pack.code();
      return RestoreFailure::Unreadable;
    }
    have = 0;
  }
  if (Status s = (*pack)->skip(static_cast<std::uint64_t>(offset) - have); !s) return RestoreFailure::Damaged;
  // Created only once the head is accepted and the entry's start reached, so a pack refused
  // earlier leaves no new file.
  Result<std::unique_ptr<FileWriter>> file = fs.createFile(path);
  if (!file) {
    status = file.code();
    return RestoreFailure::Unwritable;
  }
  if (buffer.empty()) buffer.resize(kChunk);
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, kHashBytes);
  std::int64_t done = 0;
  while (done < size) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size - done, static_cast<std::int64_t>(buffer.size())));
    Result<std::size_t> got = (*pack)->read(buffer.data(), want);
    if (!got) {
      status = got.code();
      return RestoreFailure::Unreadable;
    }
    if (*got == 0) return RestoreFailure::Damaged;  // the pack was cut short
    // done and offset match the position and offset add() used for the same bytes, whatever the
    // sizes of the reads.
    if (transformed) transform(buffer.data(), *got, static_cast<std::uint64_t>(done), offset, key);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()), *got);
    if (Status s = (*file)->write(std::string_view(buffer.data(), *got)); !s) {
      status = s;
      return RestoreFailure::Unwritable;
    }
    done += static_cast<std::int64_t>(*got);
  }
  unsigned char digest[kHashBytes];
  crypto_generichash_final(&state, digest, sizeof digest);
  // Compared before commit(), so a version 2 entry whose content differs is not committed. An
  // entry of size 0 skips the loop and is checked against the hash of no bytes.
  if (transformed && hex(digest, sizeof digest) != hash) return RestoreFailure::Damaged;
  if (Status s = (*file)->commit(); !s) {
    status = s;
    return RestoreFailure::Unwritable;
  }
  return RestoreFailure::None;
}

}  // namespace drivemend::safety
