#pragma once
#include <filesystem>
#include <optional>
#include <string>

// A private folder (mode 0700, a name nobody could guess or take first) under the system's
// temporary folder, removed with everything in it when this object goes.
class TemporaryFolder {
 public:
  // nullopt with the system's reason in *error when the folder cannot be made.
  static std::optional<TemporaryFolder> Make(const std::string& prefix, std::string* error);
  ~TemporaryFolder();
  TemporaryFolder(TemporaryFolder&& other) noexcept;
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};
