#pragma once
#include <memory>
#include <string>

namespace serversupport {

// A PostgreSQL 15 of the tests' own: made in a temporary folder, run by an unprivileged
// user (nobody when the tests run as root), reached only through its socket in that folder,
// and removed when stopped.
class PostgresCluster {
 public:
  // Starts one in a new folder; nullptr with the reason in why when it cannot. Tests run
  // it without fsync; a measurement wants it durable, as a real one is.
  static std::unique_ptr<PostgresCluster> Start(std::string& why, bool durable = false);
  // The cluster of this test run: the one the test runner started (its folder named in the
  // file that DRIFTLINE_TEST_POSTGRES names), else one of this process's own, stopped at
  // its exit. nullptr with the reason when none can run.
  static PostgresCluster* Shared(std::string& why);

  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // A new empty database: its postgresql:// address for driftline-server's --database.
  std::string NewDatabase();
  const std::string& Folder() const { return folder_; }
  // Stays running after this object is gone (the test runner stops it by its folder).
  void Keep() { owned_ = false; }
  static void StopFolder(const std::string& folder);
  static std::unique_ptr<PostgresCluster> Attach(const std::string& folder, std::string& why);

 private:
  explicit PostgresCluster(std::string folder, bool owned) : folder_(std::move(folder)), owned_(owned) {}

  std::string folder_;
  bool owned_;
};

}  // namespace serversupport
