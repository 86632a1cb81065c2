#pragma once
// The quarantine's pack of one run: the deleted files' bytes one after
// another, each after a line naming it.
//
// Version 2 stores the bytes XORed with a keystream (XChaCha20, a key of
// the pack's own in its second line, each entry's nonce its offset), so
// that no antivirus finds a payload's signature in drivemend's folder and
// deletes or locks the pack; the key is no secret, only what keeps the
// bytes inert. Each entry's BLAKE2b-256 goes into its journal line, and a
// file is given back only when its bytes hash to it. Version 1 packs (the
// bytes as they were, no hash) are still read.

#include <cstdint>
#include <memory>
#include <string>

#include "drivemend/platform/file_system.h"

namespace drivemend::safety {

inline constexpr int kPackVersion = 2;

class PackWriter {
 public:
  // Starts a new pack at path (its first two lines go in now).
  static Result<std::unique_ptr<PackWriter>> start(FileSystem& own, const std::string& path);

  struct Kept {
    std::int64_t offset = 0;  // of the entry's first byte in the pack
    std::int64_t size = 0;
    std::string hash;  // hex
  };
  // Copies what reader gives into the pack after a line naming path
  // (expectedSize: its length as last seen, for the line). On an error,
  // readFailed tells whether the file or the pack failed.
  Result<Kept> add(FileReader& reader, const std::string& path, std::int64_t expectedSize, bool& readFailed);

  // The bytes of a new pack's first two lines.
  static std::int64_t headerBytes();
  std::int64_t size() const { return m_size; }
  Status sync() { return m_out->sync(); }

 private:
  PackWriter(std::unique_ptr<FileAppender> out, std::string key, std::int64_t size)
      : m_out(std::move(out)), m_key(std::move(key)), m_size(size) {}
  std::unique_ptr<FileAppender> m_out;
  std::string m_key;  // 32 raw bytes
  std::int64_t m_size;
  std::string m_buffer;
};

// The bytes of a file as hashed for the journal (BLAKE2b-256, hex), or an
// error when it cannot be read.
Result<std::string> fileHash(FileSystem& fs, const std::string& path);

enum class RestoreFailure { None, Unreadable, Damaged, Unwritable };

// Makes the file at `path` again from entry (offset, size) of the pack,
// verified against hash when one is given: a damaged entry leaves nothing
// behind at path (the new file takes its name only once checked).
// buffer: one for a whole undo.
RestoreFailure restoreFromPack(FileSystem& fs, const std::string& packPath, std::int64_t offset, std::int64_t size,
                               const std::string& hash, const std::string& path, std::string& buffer,
                               Status& status);

}  // namespace drivemend::safety
