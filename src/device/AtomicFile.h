#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace device {

// Writes the whole text to a private (0600) temporary file beside `file`, flushes it to disk
// and renames it into place, so a crash leaves the old file or the new one, never half of
// either. On failure `error` says why and no temporary file is left behind.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error);
// The same for a caller that writes often: `scratch` is a buffer it keeps, so a write
// allocates nothing once the buffer has grown.
bool WriteFileAtomically(const std::string& file, std::string_view text, std::string& scratch, std::string& error);

// Reads a regular file of at most maxBytes into `text`; on failure `error` says why.
bool ReadFileText(const std::filesystem::path& file, std::size_t maxBytes, std::string& text, std::string& error);

// Moves a damaged file aside as FILE.damaged (or .damaged1, …), never deleting it, so that
// a new one can take its place; the new path, or empty when it could not be moved.
std::filesystem::path SetDamagedFileAside(const std::filesystem::path& file);

// A write past the file-size limit (ulimit -f) then fails with EFBIG instead of the signal
// ending the game. Safe to call more than once.
void IgnoreFileSizeLimitSignal();

}  // namespace device
